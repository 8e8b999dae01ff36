// Cryptographic building blocks of the standard security handler: MD5 and
// SHA-2 digests, RC4, and AES in CBC mode. Byte strings are std::string
// (raw bytes, no encoding). Digests and the AES block function come from
// the platform's libcrypto; RC4 and the CBC padding rules are our own.
//
// Nothing here fails: with an unusable key the ciphers return empty data,
// and a platform failure (out of memory inside libcrypto) gives empty data
// or an all-zero digest rather than an error.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kx {

enum class HashKind : uint8_t { Md5, Sha256, Sha384, Sha512 };

// Digest length in bytes: 16, 32, 48 or 64.
size_t hash_size(HashKind kind);

// An incremental digest whose platform context is kept between uses, so that
// hashing many small inputs (key derivation loops) costs no allocation.
class Hasher {
 public:
  static constexpr size_t kMaxSize = 64;

  Hasher();
  ~Hasher();
  Hasher(const Hasher&) = delete;
  Hasher& operator=(const Hasher&) = delete;

  // Starts a new digest of `kind`, dropping any unfinished one.
  void start(HashKind kind);
  void update(const void* data, size_t size);
  void update(std::string_view bytes) { update(bytes.data(), bytes.size()); }
  // Writes hash_size(kind) bytes to `out` and returns that count.
  size_t finish(uint8_t* out);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

using Md5Digest = std::array<uint8_t, 16>;
using Sha256Digest = std::array<uint8_t, 32>;

Md5Digest md5(std::string_view bytes);
Sha256Digest sha256(std::string_view bytes);
// Digest of any kind as a byte string of hash_size(kind) bytes.
std::string digest(HashKind kind, std::string_view bytes);

// RC4 keystream state; encryption and decryption are the same operation.
class Rc4 {
 public:
  // An empty key gives the identity transform.
  explicit Rc4(std::string_view key);
  // XORs the next data.size() keystream bytes into `data`.
  void apply(uint8_t* data, size_t size);

 private:
  std::array<uint8_t, 256> state_{};
  uint8_t i_ = 0;
  uint8_t j_ = 0;
  bool identity_ = false;
};

// RC4 of `data` under `key`; an empty key returns the data unchanged.
std::string rc4(std::string_view key, std::string_view data);

// AES-CBC decryption of `data`, whose first 16 bytes are the IV. Only whole
// 16-byte blocks after the IV are decrypted (trailing bytes are ignored);
// the padding stays in place. A key of other than 16 or 32 bytes, or data
// without a whole block after the IV, gives empty data.
std::string aes_cbc_decrypt(std::string_view key, std::string_view data);

// The plaintext size aes_cbc_decrypt gives for `data_size` input bytes with a
// usable key: the whole blocks after the IV.
size_t aes_cbc_plain_size(size_t data_size);
// aes_cbc_decrypt into `out`, which holds aes_cbc_plain_size(data.size())
// bytes; returns the count written, 0 when nothing could be decrypted.
size_t aes_cbc_decrypt_into(std::string_view key, std::string_view data, uint8_t* out);

// Removes PKCS#7 padding when it is well formed; otherwise keeps `plain`
// whole (bad padding is tolerated, never an error).
void strip_aes_padding(std::string& plain);
// The length of `plain` after that rule.
size_t aes_unpadded_size(const uint8_t* plain, size_t size);

// AES-CBC encryption without padding over the whole 16-byte blocks of
// `data` (trailing bytes are dropped). `iv` must hold at least 16 bytes; the
// key must hold 16 (AES-128) or 32 (AES-256) bytes, else the result is empty.
std::string aes128_cbc_encrypt(std::string_view key, std::string_view iv, std::string_view data);
std::string aes256_cbc_encrypt(std::string_view key, std::string_view iv, std::string_view data);

// A reusable AES-CBC context for callers that encrypt or decrypt many
// buffers in a row (the revision 6 password hash runs 64+ rounds).
class AesCbc {
 public:
  AesCbc();
  ~AesCbc();
  AesCbc(const AesCbc&) = delete;
  AesCbc& operator=(const AesCbc&) = delete;

  // CBC over `size` bytes (a multiple of 16) from `in` to `out` (which may
  // be the same buffer) with a 16- or 32-byte key and a 16-byte IV, no
  // padding. Returns false when the key length is unusable or the platform
  // cipher fails; `out` is then unspecified.
  bool encrypt(std::string_view key, const uint8_t* iv, const uint8_t* in, uint8_t* out,
               size_t size);
  bool decrypt(std::string_view key, const uint8_t* iv, const uint8_t* in, uint8_t* out,
               size_t size);

 private:
  bool run(bool encrypting, std::string_view key, const uint8_t* iv, const uint8_t* in,
           uint8_t* out, size_t size);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kx
