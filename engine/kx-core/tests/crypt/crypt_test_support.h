// Shared helpers of the security handler tests: hex conversion, PDF text to
// objects, and /O and /U entries made for chosen passwords.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "kx/core/crypto.h"
#include "kx/core/object.h"
#include "kx/core/parser.h"
#include "kx/core/security_keys.h"
#include "kx/testing/hex.h"

namespace kx::crypt_test {

using testing::hex;
using testing::unhex;

// One object from PDF syntax; a parse failure fails the test and gives null.
inline Object parse_object(std::string_view text) {
  Parser parser(text, 0);
  Result<Object> obj = parser.parse_object();
  EXPECT_TRUE(obj.ok()) << "cannot parse: " << text;
  return obj.ok() ? std::move(*obj) : Object();
}

inline Dict parse_dict(std::string_view text) {
  const Object obj = parse_object(text);
  EXPECT_TRUE(obj.is_dict()) << "not a dictionary: " << text;
  return obj.is_dict() ? *obj.as_dict() : Dict();
}

struct LegacyEntries {
  std::string o;
  std::string u;
  std::string key;
};

// /O and /U of a revision 2-4 document with these passwords, as a writer
// makes them, and the file key they lead to.
inline LegacyEntries make_legacy_entries(std::string_view user, std::string_view owner, int32_t p,
                                         std::string_view id, int64_t revision, size_t n,
                                         bool encrypt_metadata = true) {
  LegacyEntries e;
  const std::string owner_key = owner_password_key(owner, revision, n);
  e.o = pad_password(user);
  for (int pass = 0; pass < (revision < 3 ? 1 : 20); ++pass) {
    std::string k = owner_key;
    for (char& c : k) c = static_cast<char>(c ^ pass);
    e.o = rc4(k, e.o);
  }
  e.key = compute_file_key(user, e.o, p, id, revision, n, encrypt_metadata);
  const std::string padding(kPasswordPadding, 32);
  if (revision < 3) {
    e.u = rc4(e.key, padding);
    return e;
  }
  const Md5Digest d = md5(padding + std::string(id));
  e.u.assign(reinterpret_cast<const char*>(d.data()), 16);
  for (int pass = 0; pass < 20; ++pass) {
    std::string k = e.key;
    for (char& c : k) c = static_cast<char>(c ^ pass);
    e.u = rc4(k, e.u);
  }
  e.u.append(16, '\0');
  return e;
}

}  // namespace kx::crypt_test
