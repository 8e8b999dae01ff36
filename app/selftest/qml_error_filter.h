#pragma once
// The interface's script errors seen during a scripted run. The filter sits
// in front of the message handler that was installed before it and notes
// every message naming a script error; each distinct one counts as a failure
// when the run ends. Messages come from any thread that logs (render
// workers, pools, the speech worker), so the notes are kept under a lock.

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Forgets the errors noted so far and puts qmlErrorFilter in front of the
// handler installed now (installing again keeps the handler it passes on to).
void installQmlErrorFilter();
// Notes the first 200 characters of a message that contains "TypeError",
// "ReferenceError" or "is not a function" (case-sensitive), whatever its
// type, then passes the message on unchanged.
void qmlErrorFilter(QtMsgType type, const QMessageLogContext& context, const QString& message);
// The distinct errors noted, in the order they first came.
QStringList qmlErrors();
