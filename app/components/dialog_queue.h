#pragma once
// The window's modal requests (a password, an error, a question), shown one
// at a time in the order asked, whichever dialog shows each: a request made
// while another is on screen waits, and the next one shows once the dialog
// before it has closed, however it closed. So a key reaches only the
// request on screen, and closing one never takes a waiting one with it.

#include <QJSValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class DialogQueue : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The requests waiting behind the one on screen.
  Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
  using QObject::QObject;

  int count() const { return int(m_waiting.size()); }

  // Asks dialog to show request: at once when no request is on screen,
  // else after the requests asked before it. A key (when not empty) names
  // what the request is about: a request for the key the same dialog shows
  // is dropped, as asked already; one for a key waiting for the same
  // dialog takes that request's place, as the newer of the two.
  Q_INVOKABLE void ask(QObject* dialog, const QJSValue& request, const QString& key = QString());
  // The same, ahead of every waiting request: for what the request on
  // screen led to (a wrong password, asked for again).
  Q_INVOKABLE void askNext(QObject* dialog, const QJSValue& request, const QString& key = QString());
  // A dialog opened by itself, outside its turn, holds the screen as a
  // request would when none is on screen.
  Q_INVOKABLE void opened(QObject* dialog);
  // The dialog on screen has closed, by a key, a button or a call: the next
  // request shows. A dialog not on screen changes nothing.
  Q_INVOKABLE void closed(QObject* dialog);

signals:
  void countChanged();
  // It is dialog's turn: it shows request now.
  void turn(QObject* dialog, const QJSValue& request);

private:
  struct Request {
    QObject* dialog;
    QJSValue request;
    QString key;
  };

  void enqueue(QObject* dialog, const QJSValue& request, const QString& key, bool first);
  void show(const Request& next);
  void showNext();
  void forget(QObject* dialog);

  // Pointers are dropped when their dialog is destroyed (forget).
  QList<Request> m_waiting;
  QObject* m_current = nullptr;
  QString m_currentKey;
};
