// MD5 and SHA-2 through libcrypto. The algorithm objects are fetched once per
// process (an implicit fetch on every digest would cost a provider lookup
// each time), and a Hasher keeps its context between digests.
#include <openssl/evp.h>

#include <cstring>

#include "kx/core/crypto.h"
#include "libcrypto_setup_p.h"

namespace kx {
namespace {

struct FetchedDigests {
  EVP_MD* md[4];
  FetchedDigests() {
    md[0] = EVP_MD_fetch(engine_libcrypto(), "MD5", nullptr);
    md[1] = EVP_MD_fetch(engine_libcrypto(), "SHA256", nullptr);
    md[2] = EVP_MD_fetch(engine_libcrypto(), "SHA384", nullptr);
    md[3] = EVP_MD_fetch(engine_libcrypto(), "SHA512", nullptr);
  }
  ~FetchedDigests() {
    for (EVP_MD* m : md) EVP_MD_free(m);
  }
};

const EVP_MD* fetched(HashKind kind) {
  static const FetchedDigests digests;
  return digests.md[static_cast<size_t>(kind)];
}

}  // namespace

size_t hash_size(HashKind kind) {
  switch (kind) {
    case HashKind::Md5: return 16;
    case HashKind::Sha256: return 32;
    case HashKind::Sha384: return 48;
    case HashKind::Sha512: return 64;
  }
  return 0;
}

struct Hasher::Impl {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  HashKind kind = HashKind::Md5;
  bool ok = false;
  ~Impl() { EVP_MD_CTX_free(ctx); }
};

Hasher::Hasher() : impl_(std::make_unique<Impl>()) {}
Hasher::~Hasher() = default;

void Hasher::start(HashKind kind) {
  impl_->kind = kind;
  const EVP_MD* md = fetched(kind);
  impl_->ok = impl_->ctx != nullptr && md != nullptr && EVP_DigestInit_ex2(impl_->ctx, md, nullptr) == 1;
}

void Hasher::update(const void* data, size_t size) {
  if (impl_->ok && size > 0) impl_->ok = EVP_DigestUpdate(impl_->ctx, data, size) == 1;
}

size_t Hasher::finish(uint8_t* out) {
  const size_t size = hash_size(impl_->kind);
  unsigned int written = 0;
  if (!impl_->ok || EVP_DigestFinal_ex(impl_->ctx, out, &written) != 1 || written != size) {
    std::memset(out, 0, size);
  }
  impl_->ok = false;
  return size;
}

namespace {

void one_shot(HashKind kind, std::string_view bytes, uint8_t* out) {
  // One context per thread: digests of short strings (per-object keys) are frequent.
  thread_local Hasher hasher;
  hasher.start(kind);
  hasher.update(bytes);
  hasher.finish(out);
}

}  // namespace

Md5Digest md5(std::string_view bytes) {
  Md5Digest out;
  one_shot(HashKind::Md5, bytes, out.data());
  return out;
}

Sha256Digest sha256(std::string_view bytes) {
  Sha256Digest out;
  one_shot(HashKind::Sha256, bytes, out.data());
  return out;
}

std::string digest(HashKind kind, std::string_view bytes) {
  uint8_t out[Hasher::kMaxSize];
  one_shot(kind, bytes, out);
  return std::string(reinterpret_cast<const char*>(out), hash_size(kind));
}

}  // namespace kx
