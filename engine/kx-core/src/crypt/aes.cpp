// AES in CBC mode through libcrypto's default provider with padding switched
// off: the padding rules of encrypted PDF data are more lenient than the
// platform's, so they are applied here (strip_aes_padding).
#include <openssl/core_dispatch.h>
#include <openssl/core_names.h>
#include <openssl/params.h>

#include "kx/core/crypto.h"
#include "libcrypto_setup_p.h"

namespace kx {
namespace {

constexpr size_t kBlock = 16;

struct CipherFunctions {
  void* provider_context = nullptr;
  OSSL_FUNC_cipher_newctx_fn* newctx = nullptr;
  OSSL_FUNC_cipher_freectx_fn* freectx = nullptr;
  OSSL_FUNC_cipher_encrypt_init_fn* encrypt_init = nullptr;
  OSSL_FUNC_cipher_decrypt_init_fn* decrypt_init = nullptr;
  OSSL_FUNC_cipher_update_fn* update = nullptr;

  explicit CipherFunctions(const char* name) {
    const ProviderAlgorithm a = provider_algorithm(OSSL_OP_CIPHER, name);
    const OSSL_DISPATCH *n = a.entry(OSSL_FUNC_CIPHER_NEWCTX), *f = a.entry(OSSL_FUNC_CIPHER_FREECTX),
                        *e = a.entry(OSSL_FUNC_CIPHER_ENCRYPT_INIT),
                        *d = a.entry(OSSL_FUNC_CIPHER_DECRYPT_INIT), *u = a.entry(OSSL_FUNC_CIPHER_UPDATE);
    if (n == nullptr || f == nullptr || e == nullptr || d == nullptr || u == nullptr) return;
    provider_context = a.provider_context;
    newctx = OSSL_FUNC_cipher_newctx(n);
    freectx = OSSL_FUNC_cipher_freectx(f);
    encrypt_init = OSSL_FUNC_cipher_encrypt_init(e);
    decrypt_init = OSSL_FUNC_cipher_decrypt_init(d);
    update = OSSL_FUNC_cipher_update(u);
  }
};

// AES-128 and AES-256, each null when the provider lacks it.
const CipherFunctions* cipher_in_slot(int slot) {
  static const CipherFunctions ciphers[2] = {CipherFunctions("AES-128-CBC"), CipherFunctions("AES-256-CBC")};
  if (slot < 0 || slot > 1 || ciphers[slot].newctx == nullptr) return nullptr;
  return &ciphers[slot];
}

// The slot of a key size: 0 for 16 bytes, 1 for 32, -1 for others.
int slot_for_key(size_t key_size) { return key_size == 16 ? 0 : key_size == 32 ? 1 : -1; }

const CipherFunctions* cipher_for_key(size_t key_size) { return cipher_in_slot(slot_for_key(key_size)); }

const uint8_t* bytes_of(std::string_view s) { return reinterpret_cast<const uint8_t*>(s.data()); }

}  // namespace

struct AesCbc::Impl {
  void* contexts[2] = {};  // the provider's for AES-128 and AES-256, made on first use
  ~Impl() {
    for (int slot = 0; slot < 2; ++slot) {
      if (contexts[slot] != nullptr) cipher_in_slot(slot)->freectx(contexts[slot]);
    }
  }
};

AesCbc::AesCbc() : impl_(std::make_unique<Impl>()) {}
AesCbc::~AesCbc() = default;

bool AesCbc::encrypt(std::string_view key, const uint8_t* iv, const uint8_t* in, uint8_t* out,
                     size_t size) {
  return run(true, key, iv, in, out, size);
}

bool AesCbc::decrypt(std::string_view key, const uint8_t* iv, const uint8_t* in, uint8_t* out,
                     size_t size) {
  return run(false, key, iv, in, out, size);
}

bool AesCbc::run(bool encrypting, std::string_view key, const uint8_t* iv, const uint8_t* in,
                 uint8_t* out, size_t size) {
  const CipherFunctions* cipher = cipher_for_key(key.size());
  if (cipher == nullptr || size % kBlock != 0) return false;
  void*& context = impl_->contexts[slot_for_key(key.size())];
  if (context == nullptr) context = cipher->newctx(cipher->provider_context);
  if (context == nullptr) return false;
  unsigned int padding = 0;
  const OSSL_PARAM no_padding[] = {OSSL_PARAM_construct_uint(OSSL_CIPHER_PARAM_PADDING, &padding),
                                   OSSL_PARAM_construct_end()};
  const auto init = encrypting ? cipher->encrypt_init : cipher->decrypt_init;
  if (init(context, bytes_of(key), key.size(), iv, kBlock, no_padding) != 1) return false;
  if (size == 0) return true;
  // Without padding every whole block comes out at once.
  size_t written = 0;
  return cipher->update(context, out, &written, size, in, size) == 1 && written == size;
}

namespace {

AesCbc& thread_cipher() {
  thread_local AesCbc cipher;
  return cipher;
}

std::string cbc_encrypt(std::string_view key, std::string_view iv, std::string_view data) {
  if (cipher_for_key(key.size()) == nullptr || iv.size() < kBlock) return {};
  const size_t size = data.size() - data.size() % kBlock;
  std::string out(size, '\0');
  if (size == 0) return out;
  if (!thread_cipher().encrypt(key, bytes_of(iv), bytes_of(data), reinterpret_cast<uint8_t*>(out.data()),
                               size)) {
    return {};
  }
  return out;
}

}  // namespace

size_t aes_cbc_plain_size(size_t data_size) {
  return data_size < 2 * kBlock ? 0 : (data_size - kBlock) / kBlock * kBlock;
}

size_t aes_cbc_decrypt_into(std::string_view key, std::string_view data, uint8_t* out) {
  const size_t size = aes_cbc_plain_size(data.size());
  if (size == 0 || cipher_for_key(key.size()) == nullptr) return 0;
  if (!thread_cipher().decrypt(key, bytes_of(data), bytes_of(data) + kBlock, out, size)) return 0;
  return size;
}

std::string aes_cbc_decrypt(std::string_view key, std::string_view data) {
  if (cipher_for_key(key.size()) == nullptr) return {};
  std::string out(aes_cbc_plain_size(data.size()), '\0');
  out.resize(aes_cbc_decrypt_into(key, data, reinterpret_cast<uint8_t*>(out.data())));
  return out;
}

size_t aes_unpadded_size(const uint8_t* plain, size_t size) {
  if (size == 0) return 0;
  const uint8_t pad = plain[size - 1];
  if (pad < 1 || pad > kBlock || size < pad) return size;
  for (size_t k = size - pad; k < size; ++k) {
    if (plain[k] != pad) return size;
  }
  return size - pad;
}

void strip_aes_padding(std::string& plain) {
  plain.resize(aes_unpadded_size(reinterpret_cast<const uint8_t*>(plain.data()), plain.size()));
}

std::string aes128_cbc_encrypt(std::string_view key, std::string_view iv, std::string_view data) {
  return key.size() == 16 ? cbc_encrypt(key, iv, data) : std::string();
}

std::string aes256_cbc_encrypt(std::string_view key, std::string_view iv, std::string_view data) {
  return key.size() == 32 ? cbc_encrypt(key, iv, data) : std::string();
}

}  // namespace kx
