#pragma once
// Requests that wait while a dialog answers an earlier one: the dialog
// takes the oldest when it closes, so none is lost to a later one.

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <utility>

class RequestQueue : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
  using QObject::QObject;

  int count() const { return int(m_requests.size()); }
  // Appends a request. One whose key is not empty and already waiting
  // takes that request's place instead: it is the newer of the two.
  Q_INVOKABLE void push(const QVariant& request, const QString& key = QString());
  // The oldest request, removed; an invalid value (undefined) when none waits.
  Q_INVOKABLE QVariant take();

signals:
  void countChanged();

private:
  QList<std::pair<QString, QVariant>> m_requests;
};
