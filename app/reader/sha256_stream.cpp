#include "sha256_stream.h"

#include <QFile>

#include <openssl/evp.h>

void Sha256Stream::Free::operator()(evp_md_ctx_st* context) const { EVP_MD_CTX_free(context); }

Sha256Stream::Sha256Stream() : m_context(EVP_MD_CTX_new()) {
  if (m_context) EVP_DigestInit_ex(m_context.get(), EVP_sha256(), nullptr);
}

Sha256Stream::~Sha256Stream() = default;

void Sha256Stream::add(const char* data, qint64 size) {
  if (m_context && size > 0) EVP_DigestUpdate(m_context.get(), data, size_t(size));
}

bool Sha256Stream::addFile(const QString& path, qint64 size) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return size == 0;
  QByteArray block(1 << 20, Qt::Uninitialized);
  qint64 left = size;
  while (left > 0) {
    const qint64 got = file.read(block.data(), qMin<qint64>(left, block.size()));
    if (got <= 0) return false;
    add(block.constData(), got);
    left -= got;
  }
  return true;
}

QByteArray Sha256Stream::hex() const {
  if (!m_context) return {};
  // Finished on a copy, so that more bytes may follow.
  std::unique_ptr<evp_md_ctx_st, Free> copy(EVP_MD_CTX_new());
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!copy || EVP_MD_CTX_copy_ex(copy.get(), m_context.get()) != 1 ||
      EVP_DigestFinal_ex(copy.get(), digest, &length) != 1)
    return {};
  return QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex();
}
