// The libcrypto library context the security handler fetches from.
#pragma once

#include <openssl/types.h>

namespace kx {

// A library context of the engine's own, made on first use (so only once a
// document needs a digest or cipher) and kept for the process: it reads no
// configuration file and loads only the default provider, which holds the
// MD5, SHA-2 and AES the handler needs. Reading the system's file (and
// what it names) cost a fresh process time and memory on its first
// encrypted document; the process's default context, which other users of
// libcrypto (TLS) rely on, is left to its own configuration.
OSSL_LIB_CTX* engine_libcrypto();

}  // namespace kx
