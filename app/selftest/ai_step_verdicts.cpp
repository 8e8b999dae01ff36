/*
 * Judges results that callers have already collected, so nothing here touches a document or the
 * network; the two action checks gather complaints into a list and join it into one text.
 */
#include "ai_step_verdicts.h"

namespace SelfTest {

bool maskingHolds(bool local, const QString& task, const QByteArray& body) {
  if (!local)
    return !body.contains(kAskedNumber) && !body.contains(kDocumentNumber);
  if (task == QLatin1String("ask"))
    return body.contains(kAskedNumber);
  // Other local tasks pass whatever the body holds, numbers or not.
  return true;
}

QString missingActions(const ActionReadBack& found, const QString& value) {
  QStringList missing;
  if (!found.highlightOverText)
    missing << QStringLiteral("no highlight");
  if (!found.note)
    missing << QStringLiteral("no note");
  if (!found.bookmark)
    missing << QStringLiteral("no bookmark");
  if (found.fieldValue != value)
    missing << QStringLiteral("field '%1'").arg(found.fieldValue);
  return missing.join(QStringLiteral(", "));
}

QString remainingActions(const ActionReadBack& found, int before, int after) {
  QStringList left;
  if (found.highlightOverText)
    left << QStringLiteral("highlight");
  if (found.note)
    left << QStringLiteral("note");
  if (found.bookmark)
    left << QStringLiteral("bookmark");
  if (!found.fieldValue.isEmpty())
    left << QStringLiteral("field '%1'").arg(found.fieldValue);
  // Position 3 before and 5 after gives "undo position 5, not 3", even when no other trace is
  // left.
  if (before != after)
    left << QStringLiteral("undo position %1, not %2").arg(after).arg(before);
  return left.join(QStringLiteral(", "));
}

}  // namespace SelfTest
