#pragma once
// The program as the desktop's PDF program: its desktop entry in the user's
// applications folder, and the user's choice of default program read from
// the mimeapps.list files the way the desktop reads them. Reading starts no
// process and writes nothing, so it may run on every window activation.

#include <QString>
#include <QStringList>

namespace desktop {

inline constexpr char kDesktopEntryName[] = "kestrel.desktop";
inline constexpr char kPdfMimeType[] = "application/pdf";

// The entry's text: Exec runs `program` (quoted as the format asks) with
// the files opened; `comment` is the translated description.
QString desktopEntryText(const QString& program, const QString& comment);

// $XDG_DATA_HOME/applications, or ~/.local/share/applications.
QString applicationsFolder();

// Writes the entry into the applications folder (made when missing) so a
// reader sees the old file or the new one; the failure's reason, or empty.
QString writeDesktopEntry(const QString& text);

// The mimeapps.list files in the order they are consulted: the user's
// configuration, the system's, then the applications folders of the user
// and the system; a desktop's own file (from XDG_CURRENT_DESKTOP) before
// the plain one of each folder.
QStringList mimeAppsFiles();

// The desktop id chosen as default for the MIME type: the first installed
// entry of the first file whose [Default Applications] lists the type and
// any installed entry; empty when none does.
QString defaultApplication(const QString& mimeType);

}  // namespace desktop
