// A new /Encrypt dictionary for saving, with its Security: revision 3
// (RC4-128), 4 (AES-128) or 6 (AES-256). Every key, salt and padding byte
// that is not derived from the passwords comes from the system random
// source; a failing source fails the save rather than weakening it.
#include <string>

#include "kx/core/crypto.h"
#include "kx/core/encrypt_for_save.h"
#include "kx/core/random.h"
#include "kx/core/security.h"
#include "kx/core/security_keys.h"

namespace kx {
namespace {

constexpr size_t kLegacyKeySize = 16;
constexpr size_t kAes256KeySize = 32;
// Each hash uses its own salt of this size. The opening code finds them by fixed offsets in /O and
// /U: hash at bytes 0 to 31, validation salt at 32, key salt at 40.
constexpr size_t kSaltSize = 8;
constexpr size_t kMaxAes256Password = 127;
constexpr char kStdCF[] = "StdCF";

// Revisions 3 and 4 take passwords in PDFDocEncoding where one exists.
std::string legacy_password(std::string_view password) {
  // No value means the password has no PDFDocEncoding form; its bytes are then used unchanged.
  // Opening tries both the bytes as given and the PDFDocEncoding form, so either choice can be
  // matched.
  std::optional<std::string> pdfdoc = password_to_pdfdoc(password);
  return pdfdoc ? std::move(*pdfdoc) : std::string(password);
}

// Streams and strings both name the one filter that /CF defines, so its key must stay the same
// name as /StmF and /StrF. The length is in bytes: 16 is read back as 128 bits.
void set_crypt_filter_entries(Dict& dict, std::string_view cfm, int64_t length) {
  dict.set("CF", Object::from_dict(std_crypt_filter_dict(cfm, length)));
  dict.set("StmF", Object::new_name(kStdCF));
  dict.set("StrF", Object::new_name(kStdCF));
}

Result<SaveEncryption> legacy_for_writing(bool aes, std::string_view user_password, std::string_view owner_password,
                                          int32_t permissions, std::string_view id, Dict dict) {
  const int64_t revision = aes ? 4 : 3;
  const std::string user = legacy_password(user_password);
  const std::string owner = legacy_password(owner_password);
  // The order is fixed: the file key is derived from /O, and /U from the file key. The key also
  // depends on the permissions and id, so /P and the file's trailer /ID must keep these same
  // values or no password will open the file.
  const std::string o = compute_owner_entry(owner, user, revision, kLegacyKeySize);
  std::string key = compute_file_key(user, o, permissions, id, revision, kLegacyKeySize, true);
  // Only the first 16 bytes of /U are checked; the rest is arbitrary.
  KX_TRY_ASSIGN(const std::string u_tail, random_bytes(16));
  const std::string u = user_entry_digest(key, id) + u_tail;

  dict.set("V", Object::from_int(aes ? 4 : 2));
  dict.set("R", Object::from_int(revision));
  dict.set("Length", Object::from_int(128));
  dict.set("O", Object::new_string(o));
  dict.set("U", Object::new_string(u));
  if (aes) set_crypt_filter_entries(dict, "AESV2", 16);

  Security sec;
  sec.key = std::move(key);
  // Only AES has a named filter to list. RC4 is written with /V 2, for which the opening code
  // ignores crypt filters and uses RC4 throughout.
  if (aes) sec.crypt_filters.push_back({kStdCF, CryptMethod::AesV2});
  sec.revision = revision;
  sec.encrypt_metadata = true;
  sec.stream_method = aes ? CryptMethod::AesV2 : CryptMethod::Rc4;
  sec.string_method = sec.stream_method;
  return SaveEncryption{std::move(sec), std::move(dict)};
}

// The 32-byte file key wrapped under a password hash: one AES-256-CBC pass
// with a zero IV over exactly two blocks.
Result<std::string> wrap_key(std::string_view hash, std::string_view file_key) {
  std::string wrapped = aes256_cbc_encrypt(hash, std::string(16, '\0'), file_key);
  // The result must be as long as the input, 32 bytes for a file key or 16 for /Perms. Any other
  // length fails the save before a broken entry is written.
  if (wrapped.size() != file_key.size()) return Error::internal("AES encryption failed");
  return wrapped;
}

// /Perms: P (least significant byte first), FF FF FF FF, "T" (metadata is
// encrypted), "adb" and 4 random bytes, as one AES-256 block.
Result<std::string> perms_entry(std::string_view file_key, int32_t permissions) {
  // Going through unsigned makes the shifts well defined for negative permissions: -4 is
  // 0xFFFFFFFC and gives the bytes FC FF FF FF.
  const auto p = static_cast<uint32_t>(permissions);
  std::string block = {static_cast<char>(p), static_cast<char>(p >> 8), static_cast<char>(p >> 16),
                       static_cast<char>(p >> 24)};
  block.append("\xFF\xFF\xFF\xFF" "Tadb", 8);
  KX_TRY_ASSIGN(const std::string tail, random_bytes(4));
  block += tail;
  // The roles shift here: the file key encrypts, and the 16-byte block (4 + 8 + 4) is the data.
  // With one block and a zero IV, CBC equals plain block encryption.
  return wrap_key(file_key, block);
}

Result<SaveEncryption> aes256_for_writing(std::string_view user_password, std::string_view owner_password,
                                          int32_t permissions, Dict dict) {
  KX_TRY_ASSIGN(std::string key, random_bytes(kAes256KeySize));
  // One draw of 32 bytes is cut into four salts of 8; the views point into this string, which must
  // outlive them.
  KX_TRY_ASSIGN(const std::string salts, random_bytes(4 * kSaltSize));
  const std::string_view salt_view(salts);
  const std::string_view user_validation = salt_view.substr(0, kSaltSize);
  const std::string_view user_key_salt = salt_view.substr(kSaltSize, kSaltSize);
  const std::string_view owner_validation = salt_view.substr(2 * kSaltSize, kSaltSize);
  const std::string_view owner_key_salt = salt_view.substr(3 * kSaltSize, kSaltSize);
  // Bytes past 127 are dropped without an error. Opening cuts the password at the same length, so
  // a longer one still matches.
  const std::string_view user = user_password.substr(0, kMaxAes256Password);
  const std::string_view owner = owner_password.substr(0, kMaxAes256Password);

  std::string u = aes256_password_hash(6, user, user_validation, {});
  // /U is now complete at 32 + 8 + 8 = 48 bytes. It must be so before the owner hashes below,
  // which take all 48 bytes as input; opening passes the same 48.
  u.append(user_validation).append(user_key_salt);
  KX_TRY_ASSIGN(std::string ue, wrap_key(aes256_password_hash(6, user, user_key_salt, {}), key));
  std::string o = aes256_password_hash(6, owner, owner_validation, u);
  o.append(owner_validation).append(owner_key_salt);
  KX_TRY_ASSIGN(std::string oe, wrap_key(aes256_password_hash(6, owner, owner_key_salt, u), key));
  KX_TRY_ASSIGN(std::string perms, perms_entry(key, permissions));

  dict.set("V", Object::from_int(5));
  dict.set("R", Object::from_int(6));
  dict.set("Length", Object::from_int(256));
  set_crypt_filter_entries(dict, "AESV3", 32);
  dict.set("O", Object::new_string(o));
  dict.set("U", Object::new_string(u));
  dict.set("OE", Object::new_string(oe));
  dict.set("UE", Object::new_string(ue));
  dict.set("Perms", Object::new_string(perms));

  Security sec;
  // The key is moved only now, since both wraps and /Perms above still needed it.
  sec.key = std::move(key);
  sec.crypt_filters.push_back({kStdCF, CryptMethod::AesV3});
  sec.revision = 6;
  sec.encrypt_metadata = true;
  sec.stream_method = CryptMethod::AesV3;
  sec.string_method = CryptMethod::AesV3;
  return SaveEncryption{std::move(sec), std::move(dict)};
}

}  // namespace

Dict std_crypt_filter_dict(std::string_view cfm, int64_t length) {
  Dict filter;
  filter.set("CFM", Object::new_name(cfm));
  filter.set("AuthEvent", Object::new_name("DocOpen"));
  filter.set("Length", Object::from_int(length));
  Dict cf;
  cf.set(kStdCF, Object::from_dict(std::move(filter)));
  return cf;
}

Result<SaveEncryption> Security::for_writing(SaveCryptMethod method, std::string_view user_password,
                                             std::string_view owner_password, int32_t permissions,
                                             std::string_view id) {
  // An empty owner password would otherwise yield an /O entry that opening accepts for an empty
  // password, bypassing the user password.
  if (owner_password.empty()) owner_password = user_password;
  Dict dict;
  dict.set("Filter", Object::new_name("Standard"));
  dict.set("P", Object::from_int(permissions));
  switch (method) {
    case SaveCryptMethod::Rc4Key128:
    case SaveCryptMethod::Aes128:
      return legacy_for_writing(method == SaveCryptMethod::Aes128, user_password, owner_password, permissions, id,
                                std::move(dict));
    case SaveCryptMethod::Aes256:
      return aes256_for_writing(user_password, owner_password, permissions, std::move(dict));
  }
  // Reached only when the value matches no case above, such as a number cast to the enum.
  return Error::invalid_argument("unknown encryption method " + std::to_string(static_cast<int>(method)));
}

}  // namespace kx
