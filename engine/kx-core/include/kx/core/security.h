// The standard security handler: opening a file's /Encrypt dictionary with a
// password (revisions 2 to 6), decrypting the strings and streams of the
// objects read from such a file, and encrypting those of a file being saved.
//
// A Security is immutable once made; any number of threads read it at once.
// Passwords never appear in errors or warnings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kx/core/object.h"
#include "kx/core/security_keys.h"
#include "kx/core/shared_bytes.h"
#include "kx/result.h"

namespace kx {

// How a string, a stream or a crypt filter is encrypted.
enum class CryptMethod : uint8_t {
  Identity = 0,  // not encrypted: the Identity filter, or /CFM /None
  Rc4 = 1,       // /CFM /V2: RC4 under the per-object key
  AesV2 = 2,     // /CFM /AESV2: AES-128-CBC under the per-object key
  AesV3 = 3,     // /CFM /AESV3: AES-256-CBC under the file key itself
};

// One entry of the /CF dictionary.
struct CryptFilter {
  std::string name;  // the key under /CF, as bytes
  CryptMethod method = CryptMethod::Identity;

  bool operator==(const CryptFilter&) const = default;
};

// Declared with the save path in kx/core/encrypt_for_save.h.
enum class SaveCryptMethod : uint8_t;
struct SaveEncryption;

// The deepest nesting level whose strings decrypt_object still decrypts.
inline constexpr uint32_t kMaxDecryptDepth = 64;

struct Security {
  // The file key: 5..16 bytes for revisions 2-4, 32 for 5 and 6.
  std::string key;
  std::vector<CryptFilter> crypt_filters;  // in /CF order
  int64_t revision = 0;
  bool encrypt_metadata = true;
  CryptMethod stream_method = CryptMethod::Identity;  // streams naming no crypt filter
  CryptMethod string_method = CryptMethod::Identity;
  // /EFF: embedded-file streams naming no crypt filter; nothing when they
  // follow the stream method.
  std::optional<CryptMethod> file_method;

  // Authenticates `password` against the /Encrypt dictionary (indirect values
  // of its top level already resolved) and derives the file key. `id` is the
  // first string of the trailer's /ID, or empty. The password is checked
  // whatever the crypt methods are (all Identity included). Errors:
  // unsupported (another handler; after a matching password, a crypt filter
  // whose /CFM is not None, V2, AESV2 or AESV3), password (no password form
  // matched), syntax (unusable /O, /U, /OE or /UE for AES-256; no /ID for
  // revisions 2-4).
  static Result<Security> open(const Dict& encrypt, std::string_view id, std::string_view password);

  // The key of one object: the file key itself from revision 5 on, else the
  // salted MD5 of the file key, object number and generation.
  std::string object_key(uint32_t num, uint16_t gen, bool aes) const;

  // Plaintext of `data` encrypted with `method` inside object num gen. Never
  // fails: AES data under 32 bytes or under an unusable key gives empty data;
  // bad padding leaves the plaintext whole.
  std::string decrypt_bytes(CryptMethod method, uint32_t num, uint16_t gen, std::string_view data) const;

  // The method a stream's data is encrypted with: "Identity" selects
  // Identity, a listed crypt filter its method, any other name or none the
  // file method for an embedded file (a stream of /Type /EmbeddedFile),
  // else the stream method.
  CryptMethod stream_method_for(std::optional<std::string_view> crypt_filter_name, bool embedded_file = false) const;

  // Plaintext of a stream body; the bytes are ready to become stream data.
  std::vector<uint8_t> decrypt_stream(uint32_t num, uint16_t gen, Bytes data,
                                      std::optional<std::string_view> crypt_filter_name,
                                      bool embedded_file = false) const;

  // Decrypts every string of `object` in place, walking arrays and
  // dictionaries (copied first when shared) down to depth kMaxDecryptDepth;
  // deeper strings stay encrypted. Callers start at depth 0.
  void decrypt_object(uint32_t num, uint16_t gen, Object& object, uint32_t depth) const;

  // What the object loader does with an object read from the file (not the
  // /Encrypt dictionary itself, which is never decrypted): decrypts its
  // strings (stream dictionary values included) unless strings are not
  // encrypted, and the data of a stream unless it is clear metadata or its
  // method (stream_method_for, by its leading /Crypt filter and its /Type)
  // is Identity. A cross-reference stream is left whole.
  void decrypt_loaded(uint32_t num, uint16_t gen, Object& object) const;

  // A fresh file key with its /Encrypt dictionary for saving with `method`
  // (revision 3, 4 or 6); `id` is the first string of the /ID the written
  // file carries. An empty owner password stands for the user password.
  // Errors: I/O when the system random source fails; invalid argument for
  // a method outside SaveCryptMethod.
  static Result<SaveEncryption> for_writing(SaveCryptMethod method, std::string_view user_password,
                                            std::string_view owner_password, int32_t permissions,
                                            std::string_view id);

  // `data` encrypted with `method` for object num gen: the inverse of
  // decrypt_bytes. AES output is a fresh random IV, then the padded
  // ciphertext. Errors: I/O when the random source fails (AES only).
  Result<std::string> encrypt_bytes(CryptMethod method, uint32_t num, uint16_t gen, std::string_view data) const;

  // A stream body encrypted with the method stream_method_for chooses.
  Result<std::vector<uint8_t>> encrypt_stream(uint32_t num, uint16_t gen, Bytes data,
                                              std::optional<std::string_view> crypt_filter_name,
                                              bool embedded_file = false) const;

  // A string encrypted with the string method.
  Result<std::string> encrypt_string(uint32_t num, uint16_t gen, std::string_view data) const;
};

// The crypt filter a stream asks for through a leading /Crypt filter: the
// /Name of its decode parameters, "Identity" when that is missing; nothing
// when the first filter is not /Crypt.
std::optional<std::string> stream_crypt_filter_name(const Dict& stream_dict);

}  // namespace kx
