// Encryption of a document being saved: a new /Encrypt dictionary with the
// Security that belongs to it (Security::for_writing), and the padded
// AES-CBC used for every string and stream written under AES.
//
// The per-object operations themselves (Security::encrypt_string,
// Security::encrypt_stream, Security::encrypt_bytes) are members of
// Security, declared in kx/core/security.h; they work the same with a
// Security that Security::open made for an opened file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kx/core/object.h"
#include "kx/core/security.h"

namespace kx {

// The encryption methods a save offers, by their method code.
enum class SaveCryptMethod : uint8_t {
  Rc4Key128 = 0,  // revision 3, /V 2: RC4 with a 128-bit key
  Aes128 = 1,     // revision 4, /V 4: the /StdCF crypt filter with /AESV2
  Aes256 = 2,     // revision 6, /V 5: the /StdCF crypt filter with /AESV3
};

// What Security::for_writing makes: the Security to encrypt with and the
// /Encrypt dictionary to write.
struct SaveEncryption {
  Security security;
  Dict encrypt;
};

// The /CF dictionary of a written file: << /StdCF << /CFM cfm /AuthEvent
// /DocOpen /Length length >> >>, `length` being the key size in bytes.
Dict std_crypt_filter_dict(std::string_view cfm, int64_t length);

// PKCS#7 padding (1 to 16 bytes of the pad count) and AES-CBC under a 16- or
// 32-byte key; the result is the 16 bytes of `iv` followed by the
// ciphertext. A key of any other length returns the data unchanged, without
// padding or IV. `iv` holds at least 16 bytes.
std::string aes_cbc_encrypt_padded(std::string_view key, std::string_view iv, std::string_view data);

}  // namespace kx
