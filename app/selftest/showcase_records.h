#pragma once
// The two recovery records the tour plants so that the window offers the
// recovery of a contract and a quotation, as after a crash: written by the
// recovery manager's own writer, under fresh ids, owned by no process.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace SelfTest::Showcase {

// The sample user whose documents the records say they were.
inline const QString kRecordHome = QStringLiteral("/home/honggildong");

// Records of copies of contract (2 pages, 4 minutes before now) and quote
// (1 page, 9 minutes before), in that order: their ids, empty for a record
// that could not be written.
QStringList plantTourRecords(const QString& contract, const QString& quote, const QDateTime& now);

}  // namespace SelfTest::Showcase
