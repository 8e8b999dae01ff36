/*
 * Asks the file manager over D-Bus to show a file, without blocking the caller. With no bus
 * connection, or when the call ends in an error, it opens the containing folder instead.
 */
#include "show_in_folder.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace desktop {

namespace {

void openFolder(const QString& path) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

}  // namespace

void showInFolder(const QString& path, const QDBusConnection& bus, QObject* context) {
  if (path.isEmpty())
    return;
  if (!bus.isConnected()) {
    openFolder(path);
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  const QString url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
  call << QStringList{url} << QString();
  // No reply within 5000 ms counts as an error and leads to the fallback. The context owns the
  // watcher, so its destruction drops the fallback too.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), context);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, path] {
    // No file manager on the bus (or one that refused): the folder at least.
    if (watcher->isError())
      openFolder(path);
    watcher->deleteLater();
  });
}

}  // namespace desktop
