// What QML may do with a family of the document: hold it in a typed
// property, but not make one (its document makes it).
#pragma once

#include <QByteArray>
#include <QQmlEngine>
#include <QString>
#include <QtTest>
#include <memory>

#include "tests/meta_contract.h"

// typeName is the family's QML name, refusal the text QML gives when asked
// to make one.
inline void verifyFamilyNotMadeByQml(const char* typeName, const QString& refusal) {
  QQmlEngine engine;
  std::unique_ptr<QObject> made;
  makeFromQml(QByteArray("import Kestrel\n") + typeName + " {}\n", refusal, engine, made);
}
