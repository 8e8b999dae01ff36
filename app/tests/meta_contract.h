// What QML sees of a back-end class, read from its meta-object: the checks
// the contract tests of the document and its families share.
#pragma once

#include <QMetaMethod>
#include <QMetaObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QStringList>
#include <QtTest>
#include <memory>

// The class's own signals, in declared order.
inline QStringList ownSignals(const QMetaObject& meta) {
  QStringList list;
  for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
    if (meta.method(i).methodType() == QMetaMethod::Signal)
      list.append(QString::fromLatin1(meta.method(i).methodSignature()));
  return list;
}

// A method of the class itself that QML can call, with its return type.
inline void verifyInvokable(const QMetaObject& meta, const QString& signature, const QString& returnType) {
  const int index = meta.indexOfMethod(signature.toLatin1().constData());
  QVERIFY2(index >= meta.methodOffset(), qPrintable(signature));
  QCOMPARE(meta.method(index).methodType(), QMetaMethod::Method);
  QCOMPARE(QString::fromLatin1(meta.method(index).typeName()), returnType);
}

// No method, signal or slot of the class itself is called `name`.
inline void verifyNotInvokable(const QMetaObject& meta, const QString& name) {
  for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
    QVERIFY2(QString::fromLatin1(meta.method(i).name()) != name, qPrintable(meta.method(i).methodSignature()));
}

// Compiles source against the module: with an expected error, checks that it
// fails with that text and leaves object null; else puts the object made in
// object. A failed check shows in QTest::currentTestFailed().
inline void makeFromQml(const QByteArray& source, const QString& error, QQmlEngine& engine,
                        std::unique_ptr<QObject>& object) {
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  QQmlComponent component(&engine);
  component.setData(source, QUrl(QStringLiteral("file:///contract.qml")));
  if (!error.isEmpty()) {
    QVERIFY(component.isError());
    QVERIFY2(component.errorString().contains(error), qPrintable(component.errorString()));
    return;
  }
  object.reset(component.create());
  QVERIFY2(object, qPrintable(component.errorString()));
}
