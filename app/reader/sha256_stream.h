#pragma once
// A SHA-256 digest worked out over bytes as they come (a download as it
// arrives), so that no file is read again to be checked.

#include <QByteArray>

#include <memory>

struct evp_md_ctx_st;

class Sha256Stream {
 public:
  Sha256Stream();
  ~Sha256Stream();
  Sha256Stream(const Sha256Stream&) = delete;
  Sha256Stream& operator=(const Sha256Stream&) = delete;

  void add(const char* data, qint64 size);
  // The first `size` bytes of a file added; false when fewer could be read.
  bool addFile(const QString& path, qint64 size);
  // The digest so far as 64 lower-case hexadecimal digits; the stream goes
  // on from there.
  QByteArray hex() const;

 private:
  struct Free {
    void operator()(evp_md_ctx_st* context) const;
  };
  std::unique_ptr<evp_md_ctx_st, Free> m_context;
};
