// What QML sees of a family of the document: it comes with its document,
// which QML reaches it through, and QML may hold it in a typed property but
// not make one.
#pragma once

#include <QByteArray>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QString>
#include <QUrl>
#include <QtTest>
#include <memory>

#include "document/pdf_document.h"

// typeName is the family's QML name, property the document's property that
// holds it, member its C++ accessor, refusal the text QML gives when asked
// to make one.
template <typename Family>
void verifyFamilyOfDocument(const char* typeName, const char* property, Family* (PdfDocument::*member)() const,
                            const QString& refusal) {
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  QQmlComponent made(&engine);
  made.setData(QByteArray("import Kestrel\n") + typeName + " {}\n", QUrl(QStringLiteral("file:///made.qml")));
  QVERIFY(made.isError());
  QVERIFY2(made.errorString().contains(refusal), qPrintable(made.errorString()));

  QQmlComponent held(&engine);
  held.setData(QStringLiteral("import QtQml\nimport Kestrel\nQtObject { property PdfDocument doc\n"
                              "  property %1 family: doc ? doc.%2 : null }\n")
                   .arg(QLatin1String(typeName), QLatin1String(property))
                   .toUtf8(),
               QUrl(QStringLiteral("file:///held.qml")));
  std::unique_ptr<QObject> object(held.create());
  QVERIFY2(object, qPrintable(held.errorString()));
  PdfDocument doc;
  Family* family = (doc.*member)();
  QVERIFY(family);
  QCOMPARE(family->parent(), &doc);
  QVERIFY(object->setProperty("doc", QVariant::fromValue(&doc)));
  QCOMPARE(object->property("family").value<Family*>(), family);
}
