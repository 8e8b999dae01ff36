// Key derivation of every revision against files made by other writers:
// /O, /U, /P and /ID taken from the files, expected keys as qpdf reports them.
#include "kx/core/security_keys.h"

#include <gtest/gtest.h>

#include "kx/core/crypto.h"
#include "kx/testing/hex.h"

namespace kx {
namespace {

using testing::unhex;

// Entries, ID and key are in hex, as unhex reads them; the two passwords are plain text.
struct LegacyCase {
  const char* name;
  const char* o;
  const char* u;
  // Signed as in the file; its four bytes enter the key lowest first, so -4 is hashed as FC FF FF
  // FF.
  int32_t p;
  const char* id;
  int64_t revision;
  // Key length in bytes: 5 for 40 bits, 16 for 128.
  size_t n;
  // Matters from revision 4 on: when false, four more bytes, FF FF FF FF, are hashed into the key.
  // That is why the two R4 rows below with the same /O have different keys.
  bool encrypt_metadata;
  const char* user;
  const char* owner;
  const char* key;
};

const char* const kMinerId = "651a94feeb7868d312a97b377270860e";
// The rc4-128 and aes-128 rows share /O, /U and key, since the cipher has no part in deriving the
// file key and revision 4 with encrypted metadata derives it like revision 3. From revision 3 on,
// /U has 16 meaningful bytes, and the zeros after them are filler.
const LegacyCase kLegacyCases[] = {
    {"rc4-40 (R2)", "01a9f0cef28d00f8dfb0258f5ef0c55c9df7c816958f363100af77ec02262454",
     "694b9da2f809c77c72778cfbcac20481b27205d0e7d3226236828364666a9708", -4, kMinerId, 2, 5, true, "baz",
     "foo", "115e6afda4"},
    {"rc4-128 (R3)", "d048d1529e535d1884cd3856367b184b4a90df01e637d16eca065baf4e64900b",
     "093412363b9d327c7ac50144c7c755f100000000000000000000000000000000", -4, kMinerId, 3, 16, true, "baz",
     "foo", "c2a59ca0a50e5b4ccff13e4bcf0e3b18"},
    {"aes-128 (R4)", "d048d1529e535d1884cd3856367b184b4a90df01e637d16eca065baf4e64900b",
     "093412363b9d327c7ac50144c7c755f100000000000000000000000000000000", -4, kMinerId, 4, 16, true, "baz",
     "foo", "c2a59ca0a50e5b4ccff13e4bcf0e3b18"},
    {"aes-128-m (R4, metadata clear)", "d048d1529e535d1884cd3856367b184b4a90df01e637d16eca065baf4e64900b",
     "958c4913c05b2024060165ea145d888d00000000000000000000000000000000", -4, kMinerId, 4, 16, false, "baz",
     "foo", "2d84f29de818dfdff9a2f1ecfb14364b"},
    {"qpdf enc-R2 (user view, owner master)", "5707f7978844c2d6230b737e3295a2e9c945fcc46569f8339661c0a4264ceaa0",
     "a8fc291a1fb00f10fd255b84e39e5b0cc840d80973c478570af871f5a552bcfa", -64,
     "66d36a30a97e0f16f39955c6221e0c2a", 2, 5, true, "view", "master", "14dc26c47f"},
};

TEST(LegacyKeys, UserAndOwnerPasswordsGiveTheFileKey) {
  for (const LegacyCase& c : kLegacyCases) {
    const std::string o = unhex(c.o), u = unhex(c.u), id = unhex(c.id), key = unhex(c.key);
    EXPECT_EQ(compute_file_key(c.user, o, c.p, id, c.revision, c.n, c.encrypt_metadata), key) << c.name;
    const auto by_user = check_user_password(c.user, o, c.p, id, c.revision, c.n, c.encrypt_metadata, u);
    ASSERT_TRUE(by_user.has_value()) << c.name;
    EXPECT_EQ(*by_user, key) << c.name;

    // Works without knowing the user password: /O decrypts to all 32 bytes of it with padding, so
    // "baz" comes back as 3 characters plus 29 padding bytes. Padding that again changes nothing,
    // which is why the next check can take it as a user password.
    const std::string recovered = user_password_from_owner(c.owner, o, c.revision, c.n);
    EXPECT_EQ(recovered, pad_password(c.user)) << c.name << ": owner password hides the padded user password";
    const auto by_owner = check_user_password(recovered, o, c.p, id, c.revision, c.n, c.encrypt_metadata, u);
    ASSERT_TRUE(by_owner.has_value()) << c.name;
    EXPECT_EQ(*by_owner, key) << c.name;

    EXPECT_FALSE(check_user_password("wrong", o, c.p, id, c.revision, c.n, c.encrypt_metadata, u)) << c.name;
    EXPECT_FALSE(check_user_password(c.owner, o, c.p, id, c.revision, c.n, c.encrypt_metadata, u))
        << c.name << ": the owner password is not a user password";
    // Flips one bit of /P: -4 becomes -8 and -64 becomes -60.
    EXPECT_FALSE(check_user_password(c.user, o, c.p ^ 4, id, c.revision, c.n, c.encrypt_metadata, u))
        << c.name << ": /P enters the key";
    EXPECT_FALSE(check_user_password(c.user, o, c.p, id + "x", c.revision, c.n, c.encrypt_metadata, u))
        << c.name << ": /ID enters the key";
  }
}

TEST(LegacyKeys, ShortUserEntryNeverMatches) {
  const LegacyCase& r2 = kLegacyCases[0];
  const LegacyCase& r3 = kLegacyCases[1];
  // Revision 2 compares the whole 32 bytes of /U, so 31 are too few. Revision 3 compares the first
  // 16, so 16 are enough and 15 are not.
  EXPECT_FALSE(check_user_password(r2.user, unhex(r2.o), r2.p, unhex(r2.id), 2, 5, true, unhex(r2.u).substr(0, 31)));
  EXPECT_TRUE(check_user_password(r3.user, unhex(r3.o), r3.p, unhex(r3.id), 3, 16, true, unhex(r3.u).substr(0, 16)));
  EXPECT_FALSE(check_user_password(r3.user, unhex(r3.o), r3.p, unhex(r3.id), 3, 16, true, unhex(r3.u).substr(0, 15)));
}

TEST(LegacyKeys, PasswordPadding) {
  // The results are 32 bytes long: 0 + 32, 3 + 29, and the first 32 of 40. The length is passed to
  // std::string because the standard padding contains a zero byte, where a plain C string would
  // end.
  EXPECT_EQ(pad_password(""), std::string(kPasswordPadding, 32));
  EXPECT_EQ(pad_password("abc"), "abc" + std::string(kPasswordPadding, 29));
  const std::string long_pw(40, 'z');
  EXPECT_EQ(pad_password(long_pw), long_pw.substr(0, 32));
}

// /O and /U are 48 bytes: a 32-byte hash, an 8-byte validation salt and an 8-byte key salt. /OE
// and /UE are the 32-byte file key, encrypted once for the owner and once for the user.
struct Aes256Case {
  const char* name;
  int64_t revision;
  const char* password;
  bool is_owner;
  const char* o;
  const char* u;
  const char* oe;
  const char* ue;
  const char* key;
};

const Aes256Case kAes256Cases[] = {
    {"pdfminer aes-256 (R5, owner)", 5, "foo", true,
     "c57e3c2eda16be5b842ec6de91316f7d1893df7a06159f4e9bc331dcfca1cbb6d73873ec17f7c10e27b8d2cf38c972c7",
     "b3ec8a57ee4c3f2cbc4226e0590188d8e956ce332b67f8ad1ab75537e5efb49558881c7cf9badf3bb407b2135433f9bc",
     "5bce31c2255a315180dc0e944879d5de2d62e3230f4cbf0a36d3b82b51fa50e7",
     "79d14e4809c35d601061bdd8c654c3cd7d49d051ad21c4c309043903e2f71f08",
     "5250e6e3f7b07091b017f36f36312d5574f84b32f2de934a42c0f8068928d0aa"},
    {"pdfminer aes-256-r6 (R6, user)", 6, "usersecret", false,
     "047761f7f568bfacb096382f2fc7cc94ffd87f33dc472ca4a3a3a78c739c77df26a794a7819aff59b3b85780c0fafe9f",
     "446ea469061c56060b56fa0296bfd32cc54fa9175e92ef5c0b945f4c810e309a03af4a2ff103bbd4db065e036f78ac4c",
     "65012afdd09b34431117b9fa5f557202940dece9758d53c61fc5ff436cf2515c",
     "71071c8c117abc19d26b5efc44a080667ef3c3665ad3bc8f5f5b58126a15d931",
     "4da3107528657c4765763726f6c5fa22a60e5878a43543086f6387d10e0c08c4"},
    {"qpdf c-r5 (R5, user)", 5, "user3", false,
     "584a5353c424c1f963b6b5f0a092d720f07bf120eb329add8663fe33a8589adcad4fca2653793d0994948f7f6f30a035",
     "d77cd882af29e7bec7579157187616c324a6a00e8b90f0959e6b01f83972065ec5b7c45121f5963430ffe03a06a22301",
     "50b2415e8dc204235c837e85b6a336ae857b366ede9e9cc7d30657db00033ec3",
     "86560d35a15c067457dcbfb57edd495cb0f5c2c1ce77c9cf462a496ce484ccfd",
     "35ea16a48b6a3045133b69ac0906c2e8fb0a2cc97903ae17b51a5786ebdba020"},
    {"qpdf c-r6 (R6, user)", 6, "user4", false,
     "763da292b812f8dc28b06a3c761cf326d10d3ce4466c57e1190591c46ef175908a6937494850bf868acadf7895f624d3",
     "f13b5bad8897f5dd742a2ba8ce3054421fd9e1aa129dae482b3e78a79809f64a3e2b28a0c0600c55b869930d80c56e9c",
     "05fccc7814374c557cb73488072c88fa7451c9d57b4a24fb3576d6cd87ff7423",
     "1d6380d0205dd324bf64913a1a2f7455bf594b90540d3b843765e713f8cd1b72",
     "be73147b6295376c94585d3e551632601bc4fb9bbfde18753e3a0b59edca16ac"},
    {"pdf.js issue6010_2 (R6, UTF-8 user)", 6, "\xC3\xA6\xC3\xB8\xC3\xA5", false,
     "0beb93b71b047f585819420c96a2f4de7020f14726a7c2a77130d23cbc9fe3be195078816115b855b7fd91a481c0bd59",
     "57506bfe44a3b95fc3918c4c5e97b7c344130c2e43dd73b772ccc3f6465c4e55bfb14cb80ba8b5348b46c917a6d039dc",
     "6837e9a5b7f3e2b481436e98e7f378a4b788a6bee5d027372b8e816e35338045",
     "9e57805b895ad1aa3d51a911a5a8c730798523dc23f4d4adfd26dab9a3d95076",
     "f89ae72b29e6a04ab9032ba23a37fb004332907068dd9e3db1b3568d322b595d"},
};

// Checks the validation hash and unwraps the file key the way the handler does.
TEST(Aes256Keys, PasswordHashValidatesAndUnwrapsTheKey) {
  for (const Aes256Case& c : kAes256Cases) {
    const std::string o = unhex(c.o), u = unhex(c.u);
    const std::string& entry = c.is_owner ? o : u;
    // The owner hash also covers the 48 bytes of /U, which ties /O to it; the user hash takes
    // nothing extra.
    const std::string user_data = c.is_owner ? u.substr(0, 48) : "";
    EXPECT_EQ(aes256_password_hash(c.revision, c.password, entry.substr(32, 8), user_data), entry.substr(0, 32))
        << c.name;
    EXPECT_NE(aes256_password_hash(c.revision, "nope", entry.substr(32, 8), user_data), entry.substr(0, 32))
        << c.name;
    const int64_t other = c.revision == 5 ? 6 : 5;
    EXPECT_NE(aes256_password_hash(other, c.password, entry.substr(32, 8), user_data), entry.substr(0, 32))
        << c.name << ": the revisions hash differently";

    // The same hash with the key salt, bytes 40 to 47, in place of the validation salt gives the
    // key that unwraps the file key.
    const std::string intermediate = aes256_password_hash(c.revision, c.password, entry.substr(40, 8), user_data);
    const std::string wrapped = unhex(c.is_owner ? c.oe : c.ue);
    // The wrapped key is encrypted with an IV of zeros that the file does not store.
    // aes_cbc_decrypt takes the IV from the front of its input, so 16 + 32 = 48 bytes go in and 32
    // come out.
    EXPECT_EQ(aes_cbc_decrypt(intermediate, std::string(16, '\0') + wrapped), unhex(c.key)) << c.name;
  }
}

TEST(Aes256Keys, HashIsAlways32Bytes) {
  const std::string long_password(300, 'p');
  // Revision 6 runs through rounds of SHA-256, SHA-384 and SHA-512, whose results differ in
  // length, and keeps the first 32 bytes of the last one.
  EXPECT_EQ(aes256_password_hash(6, long_password, "saltsalt", std::string(48, 'u')).size(), 32u);
  EXPECT_EQ(aes256_password_hash(6, "", "saltsalt", "").size(), 32u);
  EXPECT_EQ(aes256_password_hash(5, "", "saltsalt", "").size(), 32u);
}

TEST(PasswordToPdfdoc, FormsOfUtf8Passwords) {
  struct Case {
    const char* name;
    std::string password;
    // No value stands for three outcomes: the PDFDocEncoding form would be the same bytes, some
    // character has no code there, or the input is not valid UTF-8.
    std::optional<std::string> expected;
  } cases[] = {
      {"pure ASCII has no second form", "secret", std::nullopt},
      {"empty has no second form", "", std::nullopt},
      {"Latin-1 letters keep their code", "p\xC3\xA4ss", std::string("p\xE4ss")},
      {"euro sign", "\xE2\x82\xAC", std::string("\xA0")},
      {"bullet and breve", "\xE2\x80\xA2\xCB\x98", std::string("\x80\x18")},
      {"fi ligature", "\xEF\xAC\x81", std::string("\x93")},
      {"Latin Z caron", "\xC5\xBD", std::string("\x99")},
      {"CJK has no code", "\xE4\xB8\xAD", std::nullopt},
      {"U+0080 has no code", "\xC2\x80", std::nullopt},
      {"soft hyphen has no code", "\xC2\xAD", std::nullopt},
      {"replacement character has no code", "\xEF\xBF\xBD", std::nullopt},
      {"invalid UTF-8", "\xC3", std::nullopt},
      {"overlong UTF-8", "\xC0\xA9", std::nullopt},
      {"encoded surrogate", "\xED\xA0\x80", std::nullopt},
  };
  // The euro sign's bytes E2 82 AC are U+20AC, which becomes A0. The overlong C0 A9 would decode
  // to U+0029 if its length were not checked, and ED A0 80 to U+D800.
  for (const Case& c : cases) EXPECT_EQ(password_to_pdfdoc(c.password), c.expected) << c.name;
}

}  // namespace
}  // namespace kx
