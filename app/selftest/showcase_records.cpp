/*
 * Has the recovery manager write two records dated back from the caller's clock and passes on both
 * results.
 */
#include "showcase_records.h"

#include "shell/recovery_manager.h"

namespace SelfTest::Showcase {

QStringList plantTourRecords(const QString& contract, const QString& quote, const QDateTime& now) {
  // Braced values are evaluated left to right, so the contract's record is written first.
  return {
      RecoveryManager::writeOrphanRecord(contract, kRecordHome + QStringLiteral("/Documents/계약서.pdf"),
                                         QStringLiteral("계약서.pdf"), 2, now.addSecs(-4 * 60)),
      RecoveryManager::writeOrphanRecord(quote, kRecordHome + QStringLiteral("/Desktop/견적서.pdf"),
                                         QStringLiteral("견적서.pdf"), 1, now.addSecs(-9 * 60)),
  };
}

}  // namespace SelfTest::Showcase
