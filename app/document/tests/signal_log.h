#pragma once
// Records every signal an object emits, in order, with the thread it was
// emitted on.

#include <QList>
#include <QMetaMethod>
#include <QObject>
#include <QStringList>
#include <QThread>

class SignalLog : public QObject {
  Q_OBJECT

public:
  explicit SignalLog(QObject* source) {
    const QMetaObject* meta = source->metaObject();
    const QMetaMethod record = staticMetaObject.method(staticMetaObject.indexOfSlot("record()"));
    for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i)
      if (meta->method(i).methodType() == QMetaMethod::Signal)
        connect(source, meta->method(i), this, record, Qt::DirectConnection);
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
    threads.append(QThread::currentThread());
  }
};
