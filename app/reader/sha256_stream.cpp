/*
 * Feeds bytes from memory, a descriptor or a path into one running OpenSSL digest. A failed setup
 * or update sets m_failed, after which add refuses more and hex gives nothing.
 */
#include "sha256_stream.h"

#include <QFile>

#include <openssl/evp.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

void Sha256Stream::Free::operator()(evp_md_ctx_st* context) const { EVP_MD_CTX_free(context); }

Sha256Stream::Sha256Stream() : m_context(EVP_MD_CTX_new()) {
  m_failed = !m_context || EVP_DigestInit_ex(m_context.get(), EVP_sha256(), nullptr) != 1;
}

Sha256Stream::~Sha256Stream() = default;

bool Sha256Stream::add(const char* data, qint64 size) {
  if (!m_failed && size > 0) m_failed = EVP_DigestUpdate(m_context.get(), data, size_t(size)) != 1;
  return !m_failed;
}

// Reads in blocks of 1 MiB: a size of 1500000 takes at most 1048576 bytes, then the rest. Size 0
// reads nothing and succeeds. After false, bytes already read remain in the digest, so the result
// must be checked before hex is used.
bool Sha256Stream::addFd(int fd, qint64 size) {
  QByteArray block(1 << 20, Qt::Uninitialized);
  qint64 left = size;
  while (size < 0 || left > 0) {
    const size_t want = size < 0 ? size_t(block.size()) : size_t(qMin<qint64>(left, block.size()));
    const ssize_t got = ::read(fd, block.data(), want);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    // End of file is success only when no size was given; otherwise the file was shorter than
    // promised.
    if (got == 0) return size < 0;
    if (!add(block.constData(), got)) return false;
    left -= got;
  }
  return true;
}

bool Sha256Stream::addFile(const QString& path, qint64 size) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  const bool read = addFd(fd, size);
  ::close(fd);
  return read;
}

QByteArray Sha256Stream::hex() const {
  if (m_failed) return {};
  // Finished on a copy, so that more bytes may follow.
  std::unique_ptr<evp_md_ctx_st, Free> copy(EVP_MD_CTX_new());
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!copy || EVP_MD_CTX_copy_ex(copy.get(), m_context.get()) != 1 ||
      EVP_DigestFinal_ex(copy.get(), digest, &length) != 1)
    return {};
  return QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex();
}
