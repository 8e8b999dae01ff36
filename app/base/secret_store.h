#pragma once
// The program's one store of secrets (the AI services' keys, and whatever
// else must not lie on disk in the clear): AES-256-GCM under a 32-byte key
// of this user kept in a file only this user may read. Every call reads the
// key afresh and wipes it afterwards, so a store holds no key and any
// thread may use any store; the key file is the only shared state.
//
// A sealed text is "kx1:" + Base64(nonce (12) | ciphertext | tag (16)). The
// associated data is authenticated with it, so a text sealed for one name
// (e.g. the settings key "ai/key/<provider id>") does not open under another.

#include <QByteArray>
#include <QString>

class SecretStore {
 public:
  // keyPath empty: $XDG_DATA_HOME/Kestrel/secret.key.
  explicit SecretStore(const QString& keyPath = QString());

  // The sealed text; the key file is made on first use (0600, its folder
  // 0700). Empty and *error set on failure.
  QString seal(const QByteArray& plain, const QByteArray& associated, QString* error = nullptr) const;
  // The plain bytes; empty and *error set when the key file is missing,
  // unsafe or damaged, the associated data differs, or the text is not a
  // sound "kx1:" text. A missing key file is not made here: nothing sealed
  // under it can exist.
  QByteArray open(const QString& sealed, const QByteArray& associated, QString* error = nullptr) const;

  QString keyPath() const { return m_keyPath; }

 private:
  QString m_keyPath;
};

// Overwrites the bytes (OPENSSL_cleanse), then clears them.
void wipeSecret(QByteArray& bytes);
