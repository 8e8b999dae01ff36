#pragma once
// KeyBindings: QML's singleton that lists the key sequences of a shortcut
// bound both to literals and to a standard key. A sequence listed twice in
// one Shortcut is registered twice, and the toolkit then reports the press as
// ambiguous and runs nothing; so each sequence appears once.

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class KeyBindings : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_DISABLE_COPY_MOVE(KeyBindings)

public:
  explicit KeyBindings(QObject* parent = nullptr) : QObject(parent) {}

  // The literals (portable text) in their order, then the platform's
  // sequences of the standard key named standardKey (a name of
  // QKeySequence::StandardKey such as "Redo"; empty for none), each sequence
  // once, in portable text. Literals that name no key are dropped.
  Q_INVOKABLE static QVariantList merged(const QStringList& literals, const QString& standardKey = QString());
};
