#pragma once
// Shows a file in the desktop's file manager with the file selected, or
// opens its folder when no file manager answers on the session bus.

#include <QString>

class QDBusConnection;
class QObject;

namespace desktop {

// Returns at once and never reports a failure: the file manager's answer
// (or its absence) arrives later, while `context` lives.
void showInFolder(const QString& path, const QDBusConnection& bus, QObject* context);

}  // namespace desktop
