#pragma once
// The OpenDocument text export: a minimal package of one paragraph per text
// line, each page after the first starting on a new page.

#include <QList>
#include <QString>
#include <QStringList>

// Writes the package of the pages' lines to path: the stored mimetype, the
// manifest and the content, nothing else. A page without lines is one empty
// paragraph; a tab in a line stays a tab. False with *error (when given)
// set to the engine's reason; a failed package never replaces the file.
bool writeOdt(const QString& path, const QList<QStringList>& pages, QString* error);
