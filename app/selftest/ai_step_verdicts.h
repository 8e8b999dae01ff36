#pragma once
// The verdicts of the assistant's checks that read what left the program
// or what an action set left in the document, apart from the steps so that
// a test can give them cases that must fail.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace SelfTest {

// The personal numbers of the run: the mobile number's last digits in the
// question and the phone number the test document holds.
inline constexpr char kAskedNumber[] = "9876-5432";
inline constexpr char kDocumentNumber[] = "1234-5678";

// Whether a request body is right about personal numbers: a cloud service
// gets neither number, whatever it was asked; a local "ask" gets the
// question's number as typed (masking is for services elsewhere).
bool maskingHolds(bool local, const QString& task, const QByteArray& body);

// What an applied action set must have left in the document, read back.
struct ActionReadBack {
  bool highlightOverText = false;
  bool note = false;
  bool bookmark = false;
  QString fieldValue;
};
// Empty when the read-back shows every action done with the field holding
// `value`; else what is missing, joined by ", ".
QString missingActions(const ActionReadBack& found, const QString& value);
// Empty when every trace is gone and the history stands where it stood
// (position `before`, now `after`); else what remains.
QString remainingActions(const ActionReadBack& found, int before, int after);

}  // namespace SelfTest
