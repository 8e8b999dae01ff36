/*
 * Builds and installs the program's desktop entry, and finds which installed application is the
 * default for a MIME type. For the entry, the text is composed first and then written into the
 * user's applications folder, with failures returned as text. The lookup walks the mimeapps.list
 * files in order of precedence, parses each one's defaults and returns the first id whose entry
 * file exists. Both sides take their folders from the XDG variables, read afresh on each call, so
 * no state is kept between calls.
 */
#include "default_pdf_app.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "desktop_entry.h"
#include "safe_file.h"

namespace desktop {

namespace {

// Only absolute folders count: the base-directory rules ignore relative ones.
QString xdgHome(const char* variable, const QString& underHome) {
  // An unset variable reads as an empty string, which is not absolute, so it takes the fallback
  // below the home folder as a relative value does.
  const QString value = qEnvironmentVariable(variable);
  return QDir::isAbsolutePath(value) ? value : QDir::homePath() + QLatin1Char('/') + underHome;
}

QStringList xdgDirs(const char* variable, const QString& fallback) {
  // Unset or empty, the variable has its default.
  const QString value = qEnvironmentVariable(variable);
  QStringList dirs;
  // "/a::rel:/b" gives /a and /b. The fallback replaces an empty value only: a variable holding
  // nothing but relative folders yields an empty list.
  for (const QString& dir : (value.isEmpty() ? fallback : value).split(QLatin1Char(':'), Qt::SkipEmptyParts))
    if (QDir::isAbsolutePath(dir))
      dirs.append(dir);
  return dirs;
}

QStringList applicationFolders() {
  // The user's folder comes first, an order that mimeAppsFiles() relies on for precedence.
  QStringList folders{applicationsFolder()};
  for (const QString& dir : xdgDirs("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share")))
    folders.append(dir + QStringLiteral("/applications"));
  return folders;
}

// A desktop id names a file below an applications folder with the folders'
// slashes written as dashes: "vendor-viewer.desktop" may be
// vendor/viewer.desktop. Only folders that exist are looked into.
bool foundBelow(const QString& folder, const QString& id) {
  if (QFileInfo(folder + QLatin1Char('/') + id).isFile())
    return true;
  // Tries each dash in turn as a folder separator and recurses on the rest: "a-b-c.desktop" may be
  // found as a/b-c.desktop, a/b/c.desktop or a-b/c.desktop. For "vendor-viewer.desktop" the dash
  // is at 6, so "viewer.desktop" is sought in vendor.
  for (qsizetype dash = id.indexOf(QLatin1Char('-')); dash > 0; dash = id.indexOf(QLatin1Char('-'), dash + 1)) {
    const QString below = folder + QLatin1Char('/') + id.left(dash);
    if (QFileInfo(below).isDir() && foundBelow(below, id.mid(dash + 1)))
      return true;
  }
  return false;
}

bool installed(const QString& desktopId, const QStringList& folders) {
  if (desktopId.contains(QLatin1Char('/')) || desktopId.startsWith(QLatin1Char('.')))
    return false;
  for (const QString& folder : folders)
    if (foundBelow(folder, desktopId))
      return true;
  return false;
}

// The entries the file's [Default Applications] group lists for the type.
QStringList listedDefaults(const QString& file, const QString& mimeType) {
  QFile list(file);
  if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
    return {};
  QTextStream in(&list);
  bool inDefaults = false;
  QStringList found;
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
      continue;
    if (line.startsWith(QLatin1Char('['))) {
      // Any other group header switches this off again, so the same MIME type listed under another
      // group is not taken for a default.
      inDefaults = line == QLatin1String("[Default Applications]");
      continue;
    }
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (!inDefaults || equals < 0 || line.left(equals).trimmed() != mimeType)
      continue;
    // A repeated key: the last one stands, as key files read.
    found.clear();
    // "a.desktop; ;b.desktop;" gives two ids in their written order, which is the order of
    // preference. An empty value leaves the list empty, even if an earlier line for the key had
    // entries.
    for (const QString& id : line.mid(equals + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts))
      if (!id.trimmed().isEmpty())
        found.append(id.trimmed());
  }
  return found;
}

}  // namespace

QString desktopEntryText(const QString& program, const QString& comment) {
  const std::string exec = kestrel::thumbnail::exec_argument(program.toStdString());
  // simplified() turns line breaks into single spaces, so the description stays one line of the
  // entry.
  const std::string description = kestrel::thumbnail::escape_string_value(comment.simplified().toStdString());
  // One arg() call takes both strings, so a "%2" inside the description is not replaced in a
  // second pass. "%F" is no numbered marker and stays for the desktop to fill in.
  return QStringLiteral(
             "[Desktop Entry]\n"
             "Type=Application\n"
             "Name=Kestrel\n"
             "Comment=%1\n"
             "Exec=%2 %F\n"
             "Terminal=false\n"
             "MimeType=application/pdf;\n"
             "Categories=Office;Viewer;\n")
      .arg(QString::fromStdString(description), QString::fromStdString(exec));
}

QString applicationsFolder() {
  return xdgHome("XDG_DATA_HOME", QStringLiteral(".local/share")) + QStringLiteral("/applications");
}

QString writeDesktopEntry(const QString& text) {
  namespace thumbnail = kestrel::thumbnail;
  const std::string folder = applicationsFolder().toStdString();
  // The folder has to exist before the file can be put in it; a failure here ends the call with
  // its reason.
  thumbnail::Outcome made = thumbnail::make_folders(folder, 0700);
  if (!made)
    return QString::fromStdString(made.reason());
  const std::string bytes = text.toStdString();
  thumbnail::Outcome written =
      thumbnail::replace_file(folder + '/' + kDesktopEntryName, thumbnail::text_bytes(bytes), 0644);
  return written ? QString() : QString::fromStdString(written.reason());
}

QStringList mimeAppsFiles() {
  QStringList desktops;
  // "ubuntu:GNOME" makes each folder offer ubuntu-mimeapps.list, then gnome-mimeapps.list, then
  // the plain file.
  for (const QString& name : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts))
    desktops.append(name.toLower());
  QStringList folders{xdgHome("XDG_CONFIG_HOME", QStringLiteral(".config"))};
  folders += xdgDirs("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
  folders += applicationFolders();
  QStringList files;
  for (const QString& folder : std::as_const(folders)) {
    for (const QString& desktop : std::as_const(desktops))
      files.append(folder + QLatin1Char('/') + desktop + QStringLiteral("-mimeapps.list"));
    files.append(folder + QStringLiteral("/mimeapps.list"));
  }
  return files;
}

QString defaultApplication(const QString& mimeType) {
  const QStringList folders = applicationFolders();
  // An id that is not installed is passed over, not taken as the answer: if the user's file names
  // only a removed viewer, the search goes on to the later files.
  for (const QString& file : mimeAppsFiles())
    for (const QString& id : listedDefaults(file, mimeType))
      if (installed(id, folders))
        return id;
  return {};
}

}  // namespace desktop
