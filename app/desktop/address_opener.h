#pragma once
// Hands a link's address to the desktop's program for addresses and tells
// whether one took it. Qt starts that program (xdg-open) detached, and so
// counts an address that nothing could open (no browser) as opened; here
// its end is awaited, never by the GUI thread: the process reports it.

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

namespace desktop {

// The desktop's program for addresses: xdg-open on the search path, else
// empty.
QString addressOpener();

// Runs program with the address and calls done(true) once it ended well,
// done(false) once it failed or could not start; with no program, Qt's own
// route answers at once. done runs in context's thread, never after context
// is gone (the run goes with it).
void openAddress(const QUrl& url, const QString& program, QObject* context, std::function<void(bool)> done);

}  // namespace desktop
