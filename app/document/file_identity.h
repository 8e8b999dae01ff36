#pragma once
// Which file a path names. Two paths name one file when their identities are
// equal, compared exactly: names differing only in letter case are different
// files here.

#include <QString>

// The canonical path (links and ".." resolved); the cleaned absolute path
// when the file does not exist.
QString fileIdentity(const QString& path);

bool sameFile(const QString& a, const QString& b);

// Whether both paths reach one existing file on disk (same device and
// inode): also through hard links and other spellings of a path.
bool sameStoredFile(const QString& a, const QString& b);
