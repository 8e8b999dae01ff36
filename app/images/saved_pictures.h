#pragma once
// The last pictures placed as signatures or seals, offered again by the
// sign toolbar, the erase bar and the seal-across-pages dialog. They are
// pictures of the user's signature, so they live in a file of their own
// that only the user can read, $XDG_DATA_HOME/Kestrel/signatures.json (a
// JSON array of picture URLs, newest first), and not in the settings.

#include <QByteArray>
#include <QString>
#include <QStringList>

inline constexpr int kSavedPictureCount = 3;

// Empty when the data folder is unknown or not absolute.
QString savedPicturesPath();

// The first three distinct, non-empty string entries of a JSON array, in
// order; anything else in the array is passed over, and any text that is
// not an array gives nothing.
QStringList savedPicturesFromJson(const QByteArray& json);

// The stored list; empty when there is none, or when the file is not a
// regular file of this user (a symbolic link in its place is not followed).
QStringList readSavedPictures();
// Replaces the stored list: the folder made when missing, the file written
// whole with mode 0600 through a temporary file renamed over it. False when
// it could not be written or the place is not safe to write to.
bool writeSavedPictures(const QStringList& pictures);

// url first, then the stored entries that differ from it, at most three;
// stored; the new list.
QStringList rememberSavedPicture(const QString& url);
// The stored list without any entry equal to url; stored; the new list.
QStringList forgetSavedPicture(const QString& url);
