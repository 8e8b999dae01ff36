#pragma once
// Where the font files behind the program's font keys are installed. On
// Windows these are fixed file names in the system and user font folders;
// here they are fontconfig families (the Windows family first, then its Linux
// stand-in) and, for the one key that may live in the user's folder, a file
// name under ~/.local/share/fonts.

#include <QString>

struct InstalledFontFile {
  QString path;  // empty when nothing is installed
  int face = 0;  // index inside a collection
  bool isNull() const { return path.isEmpty(); }
};

// The installed face of exactly this family (no nearest match): bold asks
// for a bold face and finds nothing where the family has none. Upright faces
// only; TrueType outlines are preferred over CFF at equal weight, since only
// TrueType programs can be cut down when saving. Reads the fontconfig
// configuration the environment names at the time of the call.
InstalledFontFile installedFamilyFace(const QString& family, bool bold);

// A font file of that name in the user's own font folder or below it.
InstalledFontFile userFolderFontFile(const QString& fileName);

// The installed face standing in for a key's Windows file ("malgun",
// "malgun-light", "batang", "gulim", "dotum", "gungsuh", "nanum"); bold asks
// for the key's bold file, which only "malgun" and "nanum" have. "malgun-light"
// takes only a face lighter than regular (Semilight, else NanumGothic Light).
// Null for other keys and when none of the key's families is installed.
InstalledFontFile keyFontFile(const QString& key, bool bold);

// The family whose face keyFontFile finds for the key: its Windows family
// when installed, else the stand-in; empty for other keys. Drawing with it
// (Qt's fonts) shows what the key's engine font writes.
QString keyFontFamily(const QString& key);
