#pragma once
// A SHA-256 digest worked out over bytes as they come (a download as it
// arrives, a file read in blocks), so that nothing is held whole or read
// again to be checked.

#include <QByteArray>
#include <QString>

#include <memory>

struct evp_md_ctx_st;

class Sha256Stream {
 public:
  Sha256Stream();
  ~Sha256Stream();
  Sha256Stream(const Sha256Stream&) = delete;
  Sha256Stream& operator=(const Sha256Stream&) = delete;

  // False once the digest cannot go on (the stream then gives no digest).
  bool add(const char* data, qint64 size);
  // The first `size` bytes of an open file, or all of it from where it
  // stands when `size` is negative; false when fewer could be read.
  bool addFd(int fd, qint64 size = -1);
  // The same for a file opened here, never through a link.
  bool addFile(const QString& path, qint64 size = -1);
  // The digest so far as 64 lower-case hexadecimal digits, empty after a
  // failure; the stream goes on from there.
  QByteArray hex() const;

 private:
  struct Free {
    void operator()(evp_md_ctx_st* context) const;
  };
  std::unique_ptr<evp_md_ctx_st, Free> m_context;
  bool m_failed = false;
};
