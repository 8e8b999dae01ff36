#pragma once
// An object a whole step group relies on, found by objectName among the
// root's descendants each time a step asks. When it is missing the group
// fails one "<name> exists" check, however many steps ask, and each step
// that has to skip its work says so in a line of its own.

#include <QString>

class QObject;
class Runner;

namespace SelfTest {

class RequiredObject {
 public:
  RequiredObject(QString objectName, QString checkName);
  // The object, or null after the check (first time only) and the line
  // "  no <checkName>: <step> skipped".
  QObject* find(Runner& run, const QString& step);
  // The object or null, with no report.
  QObject* peek(const Runner& run) const;

 private:
  QString m_objectName;
  QString m_checkName;
  bool m_reported = false;
};

}  // namespace SelfTest
