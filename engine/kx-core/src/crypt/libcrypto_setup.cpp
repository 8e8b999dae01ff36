#include "libcrypto_setup_p.h"

#include <openssl/crypto.h>

namespace kx {

void setup_libcrypto() {
  static const bool done = OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG, nullptr) == 1;
  (void)done;
}

}  // namespace kx
