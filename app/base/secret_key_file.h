#pragma once
// The secret store's key file: 32 random bytes in a regular file of this
// user, mode 0600, in a folder of this user that no one else may write in.
// Anything else in its place (a link, a loose mode, another owner, a wrong
// size) is refused and left alone.

#include <QString>

#include <cstddef>

constexpr std::size_t kSecretKeySize = 32;

// The key's bytes, wiped when it goes.
class SecretKey {
 public:
  SecretKey() = default;
  SecretKey(const SecretKey&) = delete;
  SecretKey& operator=(const SecretKey&) = delete;
  ~SecretKey();

  unsigned char* data() { return m_bytes; }
  const unsigned char* data() const { return m_bytes; }

 private:
  unsigned char m_bytes[kSecretKeySize] = {};
};

// Reads the key at path into *key. With create, a missing key file is made
// (from getrandom) first, its folder too; two processes making it at once
// end with the same key. Empty on success, else the reason.
QString loadSecretKey(const QString& path, bool create, SecretKey* key);
