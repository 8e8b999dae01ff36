/*
 * Looks an object up afresh at each request, so one created or destroyed between steps is noticed,
 * and remembers only whether its absence was reported.
 */
#include "required_object.h"

#include <QObject>

#include "runner.h"

namespace SelfTest {

RequiredObject::RequiredObject(QString objectName, QString checkName)
    : m_objectName(std::move(objectName)), m_checkName(std::move(checkName)) {}

QObject* RequiredObject::peek(const Runner& run) const {
  QObject* root = run.root();
  return root ? root->findChild<QObject*>(m_objectName) : nullptr;
}

QObject* RequiredObject::find(Runner& run, const QString& step) {
  QObject* found = peek(run);
  if (!found) {
    // Later misses add a log line but no further failure.
    if (!m_reported)
      run.check(false, QStringLiteral("%1 exists").arg(m_checkName));
    m_reported = true;
    run.log(QStringLiteral("  no %1: %2 skipped").arg(m_checkName, step));
  }
  return found;
}

}  // namespace SelfTest
