// MD5 and SHA-2 through libcrypto's default provider. The algorithms are
// looked up once per process, and a Hasher keeps one context per kind
// between digests.
#include <openssl/core_dispatch.h>
#include <openssl/core_names.h>

#include <array>
#include <cstring>

#include "kx/core/crypto.h"
#include "libcrypto_setup_p.h"

namespace kx {
namespace {

constexpr size_t kKinds = 4;

struct DigestFunctions {
  void* provider_context = nullptr;
  OSSL_FUNC_digest_newctx_fn* newctx = nullptr;
  OSSL_FUNC_digest_freectx_fn* freectx = nullptr;
  OSSL_FUNC_digest_init_fn* init = nullptr;
  OSSL_FUNC_digest_update_fn* update = nullptr;
  OSSL_FUNC_digest_final_fn* final = nullptr;

  explicit DigestFunctions(const char* name) {
    const ProviderAlgorithm a = provider_algorithm(OSSL_OP_DIGEST, name);
    const OSSL_DISPATCH *n = a.entry(OSSL_FUNC_DIGEST_NEWCTX), *f = a.entry(OSSL_FUNC_DIGEST_FREECTX),
                        *i = a.entry(OSSL_FUNC_DIGEST_INIT), *u = a.entry(OSSL_FUNC_DIGEST_UPDATE),
                        *e = a.entry(OSSL_FUNC_DIGEST_FINAL);
    if (n == nullptr || f == nullptr || i == nullptr || u == nullptr || e == nullptr) return;
    provider_context = a.provider_context;
    newctx = OSSL_FUNC_digest_newctx(n);
    freectx = OSSL_FUNC_digest_freectx(f);
    init = OSSL_FUNC_digest_init(i);
    update = OSSL_FUNC_digest_update(u);
    final = OSSL_FUNC_digest_final(e);
  }
  bool usable() const { return newctx != nullptr; }
};

const DigestFunctions& functions_of(HashKind kind) {
  static const std::array<DigestFunctions, kKinds> digests = {
      DigestFunctions(OSSL_DIGEST_NAME_MD5), DigestFunctions(OSSL_DIGEST_NAME_SHA2_256),
      DigestFunctions(OSSL_DIGEST_NAME_SHA2_384), DigestFunctions(OSSL_DIGEST_NAME_SHA2_512)};
  return digests[static_cast<size_t>(kind)];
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
  std::array<void*, kKinds> contexts{};  // the provider's, made on first use of each kind
  void* current = nullptr;
  const DigestFunctions* functions = nullptr;
  HashKind kind = HashKind::Md5;
  bool ok = false;
  ~Impl() {
    for (size_t k = 0; k < kKinds; ++k) {
      if (contexts[k] != nullptr) functions_of(static_cast<HashKind>(k)).freectx(contexts[k]);
    }
  }
};

Hasher::Hasher() : impl_(std::make_unique<Impl>()) {}
Hasher::~Hasher() = default;

void Hasher::start(HashKind kind) {
  Impl& h = *impl_;
  h.kind = kind;
  h.ok = false;
  h.functions = &functions_of(kind);
  if (!h.functions->usable()) return;
  void*& context = h.contexts[static_cast<size_t>(kind)];
  if (context == nullptr) context = h.functions->newctx(h.functions->provider_context);
  h.current = context;
  h.ok = context != nullptr && h.functions->init(context, nullptr) == 1;
}

void Hasher::update(const void* data, size_t size) {
  Impl& h = *impl_;
  if (h.ok && size > 0) h.ok = h.functions->update(h.current, static_cast<const unsigned char*>(data), size) == 1;
}

size_t Hasher::finish(uint8_t* out) {
  Impl& h = *impl_;
  const size_t size = hash_size(h.kind);
  size_t written = 0;
  if (!h.ok || h.functions->final(h.current, out, &written, size) != 1 || written != size) {
    std::memset(out, 0, size);
  }
  h.ok = false;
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
