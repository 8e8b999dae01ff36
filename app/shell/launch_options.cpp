/*
 * Turns the argument list into launch options: first the scripted switch and the two values after
 * it, then the plain flags, and file paths only when the run is not scripted.
 */
#include "launch_options.h"

#include <QFileInfo>
#include <QUrl>

namespace {

// Looked for in this order: the first present wins, wherever it stands.
const char* const kScriptedSwitches[] = {"--perftest", "--showcase", "--stresstest", "--uiaudit", "--selftest"};

QStringList existingFiles(const QStringList& arguments) {
  QStringList files;
  for (const QString& argument : arguments) {
    if (argument.startsWith(QLatin1Char('-')))
      continue;
    const QUrl url(argument, QUrl::TolerantMode);
    const QString path = url.isLocalFile() ? url.toLocalFile() : argument;
    const QFileInfo info(path);
    if (!path.isEmpty() && info.exists())
      files << info.absoluteFilePath();
  }
  return files;
}

}  // namespace

QString LaunchOptions::applicationName() const {
  return scripted() ? QStringLiteral("Kestrel-SelfTest") : QStringLiteral("Kestrel");
}

LaunchOptions parseLaunchOptions(const QStringList& arguments) {
  LaunchOptions options;
  for (const char* name : kScriptedSwitches) {
    const qsizetype at = arguments.indexOf(QLatin1String(name));
    if (at < 0)
      continue;
    options.scriptedSwitch = QLatin1String(name);
    // True only if two values follow: with the switch at 1, four entries give 3 < 4. With three it
    // is false, yet first is still filled and second is empty, as value() tolerates an index past
    // the end.
    options.scriptedWithArguments = at + 2 < arguments.size();
    options.first = arguments.value(at + 1);
    options.second = arguments.value(at + 2);
    break;
  }
  options.showcase = arguments.contains(QStringLiteral("--showcase"));
  options.newWindow = arguments.contains(QStringLiteral("--new-window"));
  if (!options.scripted())
    options.files = existingFiles(arguments);
  return options;
}
