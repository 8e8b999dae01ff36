// The digests and ciphers of libcrypto's default provider, called directly.
#pragma once

#include <openssl/core.h>

#include <string_view>

namespace kx {

// One algorithm of libcrypto's default provider: its function table and the
// provider context its functions take.
//
// The provider is loaded into a library context of the engine's own on
// first use (so only once a document needs a digest or cipher) and kept for
// the process. That context reads no configuration file; the process's
// default context, which other users of libcrypto (TLS) rely on, is left to
// its own configuration. The algorithms are called without libcrypto's EVP
// layer: its first fetch of a digest or cipher builds every algorithm of
// that kind, names all of the library's legacy algorithms and reads the
// system's configuration file (through its engine lookup), which cost a
// fresh process about 1 MB of code and heap for its first encrypted
// document. The provider's own code still picks the processor's AES
// instructions.
struct ProviderAlgorithm {
  const OSSL_DISPATCH* functions = nullptr;  // null when the provider lacks it
  void* provider_context = nullptr;

  // The table's entry for `function_id` (an OSSL_FUNC_* number), or null;
  // OpenSSL's OSSL_FUNC_<name>(entry) gives it its type.
  const OSSL_DISPATCH* entry(int function_id) const;
};

// The default provider's algorithm of `operation` (OSSL_OP_DIGEST,
// OSSL_OP_CIPHER) that has `name` among its names (case ignored). Empty when
// the provider cannot be loaded or has no such algorithm.
ProviderAlgorithm provider_algorithm(int operation, std::string_view name);

}  // namespace kx
