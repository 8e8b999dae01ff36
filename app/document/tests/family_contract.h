// What QML sees of a family of the document: it comes with its document,
// which QML reaches it through, and QML may hold it in a typed property but
// not make one.
#pragma once

#include <QByteArray>
#include <QQmlEngine>
#include <QString>
#include <QtTest>
#include <memory>

#include "document/pdf_document.h"
#include "tests/meta_contract.h"

// typeName is the family's QML name, property the document's property that
// holds it, member its C++ accessor, refusal the text QML gives when asked
// to make one.
template <typename Family>
void verifyFamilyOfDocument(const char* typeName, const char* property, Family* (PdfDocument::*member)() const,
                            const QString& refusal) {
  QQmlEngine engine;
  std::unique_ptr<QObject> made;
  makeFromQml(QByteArray("import Kestrel\n") + typeName + " {}\n", refusal, engine, made);
  std::unique_ptr<QObject> held;
  makeFromQml(QStringLiteral("import QtQml\nimport Kestrel\nQtObject { property PdfDocument doc\n"
                             "  property %1 family: doc ? doc.%2 : null }\n")
                  .arg(QLatin1String(typeName), QLatin1String(property))
                  .toUtf8(),
              QString(), engine, held);
  if (QTest::currentTestFailed())
    return;
  PdfDocument doc;
  Family* family = (doc.*member)();
  QVERIFY(family);
  QCOMPARE(family->parent(), &doc);
  QVERIFY(held->setProperty("doc", QVariant::fromValue(&doc)));
  QCOMPARE(held->property("family").value<Family*>(), family);
}
