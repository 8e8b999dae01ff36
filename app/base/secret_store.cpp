#include "secret_store.h"

#include "secret_key_file.h"

#include <sys/random.h>

#include <QStandardPaths>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>

namespace {

constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
const QLatin1String kPrefix("kx1:");

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newContext() {
  return CipherContext(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
}

void fail(QString* error, const QString& text) {
  if (error)
    *error = text;
}

bool randomNonce(unsigned char* nonce) {
  int done = 0;
  while (done < kNonceSize) {
    const ssize_t got = getrandom(nonce + done, size_t(kNonceSize - done), 0);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      return false;
    done += int(got);
  }
  return true;
}

const unsigned char* bytesOf(const QByteArray& bytes) {
  return reinterpret_cast<const unsigned char*>(bytes.constData());
}

// The key, nonce and associated data set into a context made for
// encrypting or decrypting.
bool startCipher(EVP_CIPHER_CTX* context, bool encrypt, const SecretKey& key, const unsigned char* nonce,
                 const QByteArray& associated) {
  if (EVP_CipherInit_ex(context, EVP_aes_256_gcm(), nullptr, nullptr, nullptr, encrypt ? 1 : 0) != 1 ||
      EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1 ||
      EVP_CipherInit_ex(context, nullptr, nullptr, key.data(), nonce, encrypt ? 1 : 0) != 1)
    return false;
  int ignored = 0;
  return associated.isEmpty() ||
         EVP_CipherUpdate(context, nullptr, &ignored, bytesOf(associated), int(associated.size())) == 1;
}

// Inputs of EVP's int-sized calls.
bool fitsCipher(const QByteArray& plain, const QByteArray& associated) {
  return plain.size() <= INT_MAX - kNonceSize - kTagSize && associated.size() <= INT_MAX;
}

}  // namespace

void wipeSecret(QByteArray& bytes) {
  // A shared buffer is left to its last holder: wiping it here would
  // detach, copying the secret once more first.
  if (!bytes.isEmpty() && bytes.isDetached())
    OPENSSL_cleanse(bytes.data(), size_t(bytes.size()));
  bytes.clear();
}

SecretStore::SecretStore(const QString& keyPath)
    : m_keyPath(keyPath.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                        QStringLiteral("/Kestrel/secret.key")
                                  : keyPath) {}

QString SecretStore::seal(const QByteArray& plain, const QByteArray& associated, QString* error) const {
  if (!fitsCipher(plain, associated)) {
    fail(error, QStringLiteral("the secret is too long to seal"));
    return {};
  }
  SecretKey key;
  if (const QString refused = loadSecretKey(m_keyPath, true, &key); !refused.isEmpty()) {
    fail(error, refused);
    return {};
  }
  QByteArray sealed(kNonceSize + plain.size() + kTagSize, Qt::Uninitialized);
  auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
  unsigned char* cipher = nonce + kNonceSize;
  unsigned char* tag = cipher + plain.size();
  const CipherContext context = newContext();
  int written = 0;
  int finished = 0;
  if (!randomNonce(nonce) || !context || !startCipher(context.get(), true, key, nonce, associated) ||
      (!plain.isEmpty() &&
       EVP_EncryptUpdate(context.get(), cipher, &written, bytesOf(plain), int(plain.size())) != 1) ||
      EVP_EncryptFinal_ex(context.get(), cipher + written, &finished) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag) != 1) {
    fail(error, QStringLiteral("the secret could not be encrypted"));
    return {};
  }
  return kPrefix + QString::fromLatin1(sealed.toBase64());
}

QByteArray SecretStore::open(const QString& sealed, const QByteArray& associated, QString* error) const {
  const QString notSealed = QStringLiteral("the text is not a sealed secret");
  if (!sealed.startsWith(kPrefix)) {
    fail(error, notSealed);
    return {};
  }
  const QStringView encoded = QStringView(sealed).mid(kPrefix.size());
  for (const QChar c : encoded) {
    if (c.unicode() > 0x7f) {
      fail(error, notSealed);
      return {};
    }
  }
  auto decoded = QByteArray::fromBase64Encoding(encoded.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || decoded.decoded.size() < kNonceSize + kTagSize || associated.size() > INT_MAX) {
    fail(error, notSealed);
    return {};
  }
  const QByteArray& blob = decoded.decoded;
  SecretKey key;
  if (const QString refused = loadSecretKey(m_keyPath, false, &key); !refused.isEmpty()) {
    fail(error, refused);
    return {};
  }
  const int cipherSize = int(blob.size()) - kNonceSize - kTagSize;
  const unsigned char* nonce = bytesOf(blob);
  const unsigned char* cipher = nonce + kNonceSize;
  // The tag is set through a non-const pointer; the call only reads it.
  unsigned char tag[kTagSize];
  memcpy(tag, cipher + cipherSize, kTagSize);
  QByteArray plain(cipherSize, Qt::Uninitialized);
  auto* out = reinterpret_cast<unsigned char*>(plain.data());
  const CipherContext context = newContext();
  int written = 0;
  int finished = 0;
  const bool opened =
      context && startCipher(context.get(), false, key, nonce, associated) &&
      (cipherSize == 0 || EVP_DecryptUpdate(context.get(), out, &written, cipher, cipherSize) == 1) &&
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag) == 1 &&
      EVP_DecryptFinal_ex(context.get(), out + written, &finished) == 1;
  if (!opened) {
    // Bytes that failed the tag are no one's to see.
    wipeSecret(plain);
    fail(error, QStringLiteral("the sealed secret does not open: damaged, sealed under another key or for another name"));
    return {};
  }
  return plain;
}
