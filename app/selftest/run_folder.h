#pragma once
// The output folder of a scripted run. A run replaces and removes files
// there (the working copy, its report, whole folders of downloads), so it
// takes only a folder that is empty or that an earlier run left its marker
// in, never one holding the document it was given, and never removes
// anything through a symbolic link: `--selftest doc.pdf ~` must not empty
// the user's own folders.

#include <QString>

namespace SelfTest {

// Left in every output folder a run takes.
inline constexpr char kRunMarker[] = ".kestrel-scripted-run";

// Takes outDir for a run on the document at documentPath: makes the folder
// with its parents when missing and writes the marker. Empty when taken,
// else why it was refused (nothing in the folder changed).
QString claimRunFolder(const QString& outDir, const QString& documentPath);

// Removes the file or folder `name` (one component) of outDir with
// everything in it. A symbolic link is never followed nor removed: false,
// and it stays as it is, as does anything but a plain name. True when
// nothing of that name is left.
bool removeFromRunFolder(const QString& outDir, const QString& name);

}  // namespace SelfTest
