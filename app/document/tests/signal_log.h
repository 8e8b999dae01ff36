/*
 * The constructor walks each source's meta-object and ties its signals to one slot, which appends
 * the signal's name to one list and the thread to another, so equal indexes in the two describe
 * the same emission.
 */
#pragma once
// Records every signal the objects given emit, in order, with the thread it
// was emitted on.

#include <QList>
#include <QMetaMethod>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <initializer_list>

class SignalLog : public QObject {
  Q_OBJECT

public:
  explicit SignalLog(QObject* source) : SignalLog({source}) {}
  explicit SignalLog(std::initializer_list<QObject*> sources) {
    const QMetaMethod record = staticMetaObject.method(staticMetaObject.indexOfSlot("record()"));
    for (QObject* source : sources) {
      const QMetaObject* meta = source->metaObject();
      // Starting past QObject's own methods leaves out signals such as destroyed.
      for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i)
        if (meta->method(i).methodType() == QMetaMethod::Signal)
          connect(source, meta->method(i), this, record, Qt::DirectConnection);
    }
  }

  QStringList names;
  QList<QThread*> threads;

  void clear() {
    names.clear();
    threads.clear();
  }

public slots:
  void record() {
    names.append(QString::fromLatin1(sender()->metaObject()->method(senderSignalIndex()).name()));
    // The connection is direct, so the slot runs inside the emit.
    threads.append(QThread::currentThread());
  }
};
