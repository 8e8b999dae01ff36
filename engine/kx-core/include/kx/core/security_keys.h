// Password checks and key derivation of the standard security handler:
// revisions 2 to 4 (MD5 and RC4) and revisions 5 and 6 (SHA-2 and AES).
// Shared by opening encrypted files and by writing them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kx {

// The 32 bytes that fill a password up to 32 bytes.
extern const char kPasswordPadding[32];

// The first min(size, 32) bytes of the password followed by the start of
// kPasswordPadding: always 32 bytes.
std::string pad_password(std::string_view password);

// The file key of revisions 2 to 4 (n bytes, n at most 16) from a password
// and the /O, /P, /ID and /EncryptMetadata of the document.
std::string compute_file_key(std::string_view password, std::string_view owner_entry, int32_t permissions,
                             std::string_view id, int64_t revision, size_t n, bool encrypt_metadata);

// The file key when `password` is the user password of a revision 2 to 4
// document (checked against /U), else nothing.
std::optional<std::string> check_user_password(std::string_view password, std::string_view owner_entry,
                                               int32_t permissions, std::string_view id, int64_t revision,
                                               size_t n, bool encrypt_metadata, std::string_view user_entry);

// The RC4 key (n bytes) that an owner password gives in revisions 2 to 4:
// MD5 of the padded password, rehashed 50 times from revision 3 on.
std::string owner_password_key(std::string_view owner_password, int64_t revision, size_t n);

// The user password that /O hides under an owner password (revisions 2 to 4):
// the first 32 bytes of /O run back through RC4 (20 passes from revision 3 on).
std::string user_password_from_owner(std::string_view owner_password, std::string_view owner_entry,
                                     int64_t revision, size_t n);

// /O of revisions 2 to 4 for writing: the padded user password encrypted
// under owner_password_key (20 RC4 passes from revision 3 on). 32 bytes.
std::string compute_owner_entry(std::string_view owner_password, std::string_view user_password,
                                int64_t revision, size_t n);

// The 16 bytes that /U starts with from revision 3 on: MD5 of the password
// padding and the /ID, encrypted in 20 RC4 passes under the file key.
std::string user_entry_digest(std::string_view file_key, std::string_view id);

// The revision 5 and 6 password hash: SHA-256 of password, 8-byte salt and
// user data (empty or the 48-byte /U), extended for revision 6 by the
// AES/SHA-2 rounds. Always 32 bytes.
std::string aes256_password_hash(int64_t revision, std::string_view password, std::string_view salt,
                                 std::string_view user_data);

// The PDFDocEncoding form of a UTF-8 password, for revisions 2 to 4 files
// whose password was set in that encoding. Nothing when the password is not
// valid UTF-8, is pure ASCII, or holds a character without a code.
std::optional<std::string> password_to_pdfdoc(std::string_view password);

}  // namespace kx
