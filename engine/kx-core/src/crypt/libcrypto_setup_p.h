// Sets libcrypto up once before the first digest or cipher is fetched.
#pragma once

namespace kx {

// Initialises libcrypto without reading the system's configuration file:
// the security handler needs only the default provider's MD5, SHA-2 and
// AES, and reading the file (and loading what it names) cost a fresh
// process time and memory on its first encrypted document. Idempotent and
// thread-safe; a no-op when the process set libcrypto up before.
void setup_libcrypto();

}  // namespace kx
