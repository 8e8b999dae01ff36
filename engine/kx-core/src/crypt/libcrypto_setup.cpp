#include "libcrypto_setup_p.h"

#include <openssl/crypto.h>

namespace kx {

OSSL_LIB_CTX* engine_libcrypto() {
  // Never freed: ciphers and digests fetched from it live as long as the
  // process, and freeing at exit would race with other threads' last uses.
  static OSSL_LIB_CTX* const context = OSSL_LIB_CTX_new();
  return context;
}

}  // namespace kx
