#pragma once
// What a save is asked to do: the settings of the save dialogs, read from
// their option map, which the document turns into the engine's options.

#include <QByteArray>
#include <QString>
#include <QVariantMap>

// A save request; the defaults are those of a plain Save As.
struct DocumentSaveSettings {
  bool garbage = true;
  bool compress = true;
  bool subsetFonts = true;
  int imageDpi = 0;
  int jpegQuality = 75;
  bool encrypt = false;
  bool removeEncryption = false;
  QString userPassword;
  QString ownerPassword;
  bool allowPrint = true;
  bool allowCopy = true;
  bool allowEdit = true;
  bool sanitize = false;
  // With encrypt: the owner password is made fresh for this save (and kept
  // nowhere) even when a user password is given, so that knowing the
  // password that opens the copy does not lift its permissions.
  bool randomOwnerPassword = false;
  // A copy written whole leaves out the document's signatures, which it
  // would leave invalid; without it such a save of a signed document fails.
  bool dropSignatures = false;
  // The save dialog's option map: keys are the field names, each absent
  // one keeps its default (sanitize has no key).
  static DocumentSaveSettings fromOptions(const QVariantMap& options);
  // The engine's option string for the request. With encryption and no
  // password given at all, the owner password is fresh random text, made
  // anew for every call and kept nowhere.
  QByteArray engineOptions() const;
};

// Why a signed document that must be written whole is not: the way is a
// copy without its signatures, which the copying dialogs make.
QString signedRewriteRefusal();