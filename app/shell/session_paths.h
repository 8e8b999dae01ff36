#pragma once
// Which of a stored session's paths are opened again at start-up.

#include <QStringList>

// The paths in order, without files that are gone and without the scratch
// files of scripted runs (the temporary folder's "kestrel_" files and its
// "kestreltest" folder).
QStringList restorableSessionPaths(const QStringList& paths);
