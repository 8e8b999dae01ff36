// Security::open on hand-made /Encrypt dictionaries: revision and method
// inference, key lengths, password forms, and the failure texts.
#include "kx/core/security.h"

#include <gtest/gtest.h>

#include "crypt_test_support.h"

namespace kx {
namespace {
namespace security_open_test {

using crypt_test::hex;
using crypt_test::make_legacy_entries;
using crypt_test::parse_dict;
using crypt_test::unhex;

const std::string kId = unhex("0123456789abcdeffedcba9876543210");

// A revision 2-4 dictionary: `extra` holds the entries besides /O, /U, /P
// and /Filter; /O and /U are made for the passwords with `revision` and `n`.
struct Legacy {
  std::string text;
  std::string key;
};
Legacy legacy_dict(std::string_view extra, std::string_view user, std::string_view owner, int64_t revision,
                   size_t n, bool encrypt_metadata = true) {
  const auto e = make_legacy_entries(user, owner, -3904, kId, revision, n, encrypt_metadata);
  return {"<< /Filter /Standard /P -3904 /O <" + hex(e.o) + "> /U <" + hex(e.u) + "> " + std::string(extra) + " >>",
          e.key};
}

// Revision 5 and 6 entries of real files (pdfminer samples).
const char* const kR5Entries =
    "/O <c57e3c2eda16be5b842ec6de91316f7d1893df7a06159f4e9bc331dcfca1cbb6d73873ec17f7c10e27b8d2cf38c972c7>"
    " /OE <5bce31c2255a315180dc0e944879d5de2d62e3230f4cbf0a36d3b82b51fa50e7>"
    " /U <b3ec8a57ee4c3f2cbc4226e0590188d8e956ce332b67f8ad1ab75537e5efb49558881c7cf9badf3bb407b2135433f9bc>"
    " /UE <79d14e4809c35d601061bdd8c654c3cd7d49d051ad21c4c309043903e2f71f08> /P -4";
const char* const kR5Owner = "foo";
const char* const kR5Key = "5250e6e3f7b07091b017f36f36312d5574f84b32f2de934a42c0f8068928d0aa";
const char* const kR6Entries =
    "/O <047761f7f568bfacb096382f2fc7cc94ffd87f33dc472ca4a3a3a78c739c77df26a794a7819aff59b3b85780c0fafe9f>"
    " /OE <65012afdd09b34431117b9fa5f557202940dece9758d53c61fc5ff436cf2515c>"
    " /U <446ea469061c56060b56fa0296bfd32cc54fa9175e92ef5c0b945f4c810e309a03af4a2ff103bbd4db065e036f78ac4c>"
    " /UE <71071c8c117abc19d26b5efc44a080667ef3c3665ad3bc8f5f5b58126a15d931> /P -4";
const char* const kR6User = "usersecret";
const char* const kR6Key = "4da3107528657c4765763726f6c5fa22a60e5878a43543086f6387d10e0c08c4";
const char* const kAes256Filters = "/CF << /StdCF << /CFM /AESV3 /Length 32 >> >> /StmF /StdCF /StrF /StdCF";

std::string aes256_dict(const char* entries, std::string_view extra) {
  return "<< /Filter /Standard " + std::string(entries) + " " + std::string(extra) + " >>";
}

TEST(SecurityOpen, LegacyRevisionsAndKeyLengths) {
  struct Case {
    const char* name;
    const char* extra;
    int64_t made_revision;
    size_t made_n;
    int64_t revision;
    size_t key_size;
    CryptMethod stream_method;
    CryptMethod string_method;
  } cases[] = {
      {"R2 V1", "/V 1 /R 2", 2, 5, 2, 5, CryptMethod::Rc4, CryptMethod::Rc4},
      {"R3 V2 128-bit", "/V 2 /R 3 /Length 128", 3, 16, 3, 16, CryptMethod::Rc4, CryptMethod::Rc4},
      {"R3 V2 56-bit", "/V 2 /R 3 /Length 56", 3, 7, 3, 7, CryptMethod::Rc4, CryptMethod::Rc4},
      {"R3 without /Length is 40-bit", "/V 2 /R 3", 3, 5, 3, 5, CryptMethod::Rc4, CryptMethod::Rc4},
      {"R3 /Length above 128 clamps to 16 bytes", "/V 2 /R 3 /Length 256", 3, 16, 3, 16, CryptMethod::Rc4,
       CryptMethod::Rc4},
      {"reals are truncated", "/V 2.0 /R 3.9 /Length 128.7", 3, 16, 3, 16, CryptMethod::Rc4, CryptMethod::Rc4},
      {"R4 AESV2 ignores /Length", "/V 4 /R 4 /Length 40 /CF << /StdCF << /CFM /AESV2 /Length 5 >> >> /StmF /StdCF /StrF /StdCF",
       4, 16, 4, 16, CryptMethod::AesV2, CryptMethod::AesV2},
      {"R4 V2 filter /Length 16 is bytes", "/V 4 /R 4 /Length 40 /CF << /StdCF << /CFM /V2 /Length 16 >> >> /StmF /StdCF /StrF /StdCF",
       4, 16, 4, 16, CryptMethod::Rc4, CryptMethod::Rc4},
      {"R4 V2 filter /Length 128 is bits", "/V 4 /R 4 /CF << /StdCF << /CFM /V2 /Length 128 >> >> /StmF /StdCF /StrF /StdCF",
       4, 16, 4, 16, CryptMethod::Rc4, CryptMethod::Rc4},
      {"R4 V2 filter /Length 5 is bytes", "/V 4 /R 4 /Length 128 /CF << /StdCF << /CFM /V2 /Length 5 >> >> /StmF /StdCF /StrF /StdCF",
       4, 5, 4, 5, CryptMethod::Rc4, CryptMethod::Rc4},
      {"strings not encrypted", "/V 4 /R 4 /CF << /StdCF << /CFM /AESV2 >> >> /StmF /StdCF /StrF /Identity", 4, 16, 4,
       16, CryptMethod::AesV2, CryptMethod::Identity},
      {"absent /StrF in filter mode is Identity", "/V 4 /R 4 /CF << /StdCF << /CFM /AESV2 >> >> /StmF /StdCF", 4, 16, 4,
       16, CryptMethod::AesV2, CryptMethod::Identity},
      {"unknown /StmF name takes the default", "/V 4 /R 4 /Length 128 /CF << /StdCF << /CFM /AESV2 >> >> /StmF /Other /StrF /StdCF",
       4, 16, 4, 16, CryptMethod::Rc4, CryptMethod::AesV2},
      {"V4 without /CF is filter mode", "/V 4 /R 4 /Length 128 /StmF /StdCF /StrF /StdCF", 4, 16, 4, 16,
       CryptMethod::Rc4, CryptMethod::Rc4},
      {"no /R: V2 means R3", "/V 2 /Length 128", 3, 16, 3, 16, CryptMethod::Rc4, CryptMethod::Rc4},
      {"no /R or /V: AESV2 hint means R4", "/CF << /StdCF << /CFM /AESV2 >> >> /StmF /StdCF /StrF /StdCF", 4, 16, 4,
       16, CryptMethod::AesV2, CryptMethod::AesV2},
      {"no /R or /V: /Length 128 means R3", "/Length 128", 3, 16, 3, 16, CryptMethod::Rc4, CryptMethod::Rc4},
      {"no /R or /V or /Length means R2", "", 2, 5, 2, 5, CryptMethod::Rc4, CryptMethod::Rc4},
      {"/R 3 but /U made for R2", "/V 1 /R 3 /Length 40", 2, 5, 2, 5, CryptMethod::Rc4, CryptMethod::Rc4},
      {"/R 2 but /U made for R3", "/V 2 /R 2 /Length 128", 3, 16, 3, 16, CryptMethod::Rc4, CryptMethod::Rc4},
      {"32-byte /O and /U with /R 6 mean R4", "/V 4 /R 6 /CF << /StdCF << /CFM /AESV2 >> >> /StmF /StdCF /StrF /StdCF",
       4, 16, 4, 16, CryptMethod::AesV2, CryptMethod::AesV2},
      {"R2 key is 5 bytes whatever /Length says", "/V 2 /R 2 /Length 128", 2, 5, 2, 5, CryptMethod::Rc4,
       CryptMethod::Rc4},
      // Crypt filters begin with /V 4: an older file is RC4 throughout.
      {"V2 ignores crypt filters", "/V 2 /R 3 /Length 128 /CF << /StdCF << /CFM /None >> >> /StmF /StdCF /StrF /StdCF",
       3, 16, 3, 16, CryptMethod::Rc4, CryptMethod::Rc4},
      {"V1 ignores crypt filters", "/V 1 /R 2 /CF << /X << /CFM /Custom >> >>", 2, 5, 2, 5, CryptMethod::Rc4,
       CryptMethod::Rc4},
  };
  for (const Case& c : cases) {
    for (const char* password : {"user pw", "owner pw"}) {
      const Legacy d = legacy_dict(c.extra, "user pw", "owner pw", c.made_revision, c.made_n);
      const Result<Security> sec = Security::open(parse_dict(d.text), kId, password);
      ASSERT_TRUE(sec.ok()) << c.name << " / " << password << ": " << sec.error().to_string();
      EXPECT_EQ(hex(sec->key), hex(d.key)) << c.name << " / " << password;
      EXPECT_EQ(sec->key.size(), c.key_size) << c.name;
      EXPECT_EQ(sec->revision, c.revision) << c.name;
      EXPECT_EQ(sec->stream_method, c.stream_method) << c.name;
      EXPECT_EQ(sec->string_method, c.string_method) << c.name;
    }
    const Legacy d = legacy_dict(c.extra, "user pw", "owner pw", c.made_revision, c.made_n);
    const Result<Security> wrong = Security::open(parse_dict(d.text), kId, "neither");
    ASSERT_FALSE(wrong.ok()) << c.name;
    EXPECT_EQ(wrong.error().kind(), ErrorKind::Password) << c.name;
  }
}

TEST(SecurityOpen, CryptFiltersAreListedInOrderAndOnlyDictionaries) {
  const Legacy d = legacy_dict(
      "/V 4 /R 4 /CF << /A << /CFM /V2 >> /B 5 /C << /CFM /AESV2 >> /D << /CFM /None >> /E << >> >>"
      " /StmF /C /StrF /A",
      "", "owner", 4, 16);
  const Result<Security> sec = Security::open(parse_dict(d.text), kId, "");
  ASSERT_TRUE(sec.ok()) << sec.error().to_string();
  const std::vector<CryptFilter> expected = {{"A", CryptMethod::Rc4},      {"C", CryptMethod::AesV2},
                                             {"D", CryptMethod::Identity}, {"E", CryptMethod::Identity}};
  EXPECT_EQ(sec->crypt_filters, expected);
  EXPECT_EQ(sec->stream_method, CryptMethod::AesV2);
  EXPECT_EQ(sec->string_method, CryptMethod::Rc4);
  EXPECT_TRUE(sec->encrypt_metadata);
}

// /EFF chooses the method of embedded files by the same rules as /StmF;
// without it, or before crypt filters existed (/V under 4), they follow the
// stream method.
TEST(SecurityOpen, EmbeddedFileFilter) {
  const char* const filters = "/CF << /Aes << /CFM /AESV2 /Length 16 >> /Arc << /CFM /V2 /Length 16 >> >>";
  struct Case {
    const char* name;
    std::string entries;
    std::optional<CryptMethod> file_method;
    CryptMethod stream_method;
    int64_t revision = 4;
  } cases[] = {
      {"no /EFF", "/V 4 /R 4 /StmF /Aes /StrF /Aes", std::nullopt, CryptMethod::AesV2},
      {"/EFF names an RC4 filter", "/V 4 /R 4 /StmF /Aes /StrF /Aes /EFF /Arc", CryptMethod::Rc4, CryptMethod::AesV2},
      {"/EFF /Identity", "/V 4 /R 4 /StmF /Aes /StrF /Aes /EFF /Identity", CryptMethod::Identity, CryptMethod::AesV2},
      {"only embedded files encrypted", "/V 4 /R 4 /StmF /Identity /StrF /Identity /EFF /Aes", CryptMethod::AesV2,
       CryptMethod::Identity},
      {"/EFF naming no listed filter: the default", "/V 4 /R 4 /StmF /Aes /StrF /Aes /EFF /Nope", CryptMethod::Rc4,
       CryptMethod::AesV2},
      {"/EFF not a name", "/V 4 /R 4 /StmF /Aes /StrF /Aes /EFF (Arc)", std::nullopt, CryptMethod::AesV2},
      {"/V 2 ignores crypt filters", "/V 2 /R 3 /Length 128 /StmF /Aes /EFF /Aes", std::nullopt, CryptMethod::Rc4, 3},
  };
  for (const Case& c : cases) {
    const Legacy d = legacy_dict(std::string(filters) + " " + c.entries, "", "owner", c.revision, 16);
    const Result<Security> sec = Security::open(parse_dict(d.text), kId, "");
    ASSERT_TRUE(sec.ok()) << c.name << ": " << sec.error().to_string();
    EXPECT_EQ(sec->key, d.key) << c.name;
    EXPECT_EQ(sec->file_method, c.file_method) << c.name;
    EXPECT_EQ(sec->stream_method, c.stream_method) << c.name;
  }
}

TEST(SecurityOpen, EmptyUserPasswordNeedsNoOwnerPassword) {
  for (int64_t revision : {2, 3, 4}) {
    const Legacy d = legacy_dict("/V 2 /Length 128 /R " + std::to_string(revision), "", "secret owner", revision,
                                 revision == 2 ? 5 : 16);
    const Result<Security> sec = Security::open(parse_dict(d.text), kId, "");
    ASSERT_TRUE(sec.ok()) << "R" << revision;
    EXPECT_EQ(sec->key, d.key) << "R" << revision;
  }
}

TEST(SecurityOpen, ClearMetadataEntersTheKey) {
  const Legacy d = legacy_dict("/V 4 /R 4 /EncryptMetadata false /CF << /StdCF << /CFM /AESV2 >> >> /StmF /StdCF /StrF /StdCF",
                               "u", "o", 4, 16, false);
  const Result<Security> sec = Security::open(parse_dict(d.text), kId, "u");
  ASSERT_TRUE(sec.ok());
  EXPECT_EQ(sec->key, d.key);
  EXPECT_FALSE(sec->encrypt_metadata);
  // /U made with metadata encrypted does not match as revision 4, but does
  // as revision 3 (which ignores the flag), so the file still opens.
  const Legacy d2 = legacy_dict("/V 4 /R 4 /EncryptMetadata false /CF << /StdCF << /CFM /AESV2 >> >> /StmF /StdCF /StrF /StdCF",
                                "u", "o", 4, 16, true);
  const Result<Security> sec2 = Security::open(parse_dict(d2.text), kId, "u");
  ASSERT_TRUE(sec2.ok());
  EXPECT_EQ(sec2->revision, 3);
  EXPECT_EQ(sec2->key, d2.key);
}

TEST(SecurityOpen, PdfDocEncodedPasswordOpensWithUtf8) {
  // The writer stored "pässwört" in PDFDocEncoding; the caller gives UTF-8.
  const std::string pdfdoc = "p\xE4ssw\xF6rt";
  const std::string utf8 = "p\xC3\xA4ssw\xC3\xB6rt";
  for (bool as_owner : {false, true}) {
    const Legacy d = as_owner ? legacy_dict("/V 2 /R 3 /Length 128", "u", pdfdoc, 3, 16)
                              : legacy_dict("/V 2 /R 3 /Length 128", pdfdoc, "o", 3, 16);
    const Result<Security> sec = Security::open(parse_dict(d.text), kId, utf8);
    ASSERT_TRUE(sec.ok()) << (as_owner ? "owner" : "user");
    EXPECT_EQ(sec->key, d.key);
  }
}

TEST(SecurityOpen, Aes256Revisions) {
  struct Case {
    const char* name;
    const char* entries;
    const char* extra;
    const char* password;
    const char* key;
    int64_t revision;
  } cases[] = {
      {"R5 owner", kR5Entries, "/V 5 /R 5", kR5Owner, kR5Key, 5},
      {"R6 user", kR6Entries, "/V 5 /R 6", kR6User, kR6Key, 6},
      {"R5 file declared R6", kR5Entries, "/V 5 /R 6", kR5Owner, kR5Key, 6},
      {"R6 file declared R5", kR6Entries, "/V 5 /R 5", kR6User, kR6Key, 5},
      {"V5 without /R is R6", kR6Entries, "/V 5", kR6User, kR6Key, 6},
      {"48-byte /O and /U with /R 4 are R6", kR6Entries, "/V 4 /R 4", kR6User, kR6Key, 6},
      {"48-byte /O and /U with /R 2 are R6", kR5Entries, "/V 1 /R 2", kR5Owner, kR5Key, 6},
      {"no /R or /V: AESV3 hint is R6", kR6Entries, "", kR6User, kR6Key, 6},
  };
  for (const Case& c : cases) {
    const Dict dict = parse_dict(aes256_dict(c.entries, std::string(c.extra) + " " + kAes256Filters));
    const Result<Security> sec = Security::open(dict, "", c.password);
    ASSERT_TRUE(sec.ok()) << c.name << ": " << sec.error().to_string();
    EXPECT_EQ(hex(sec->key), c.key) << c.name;
    EXPECT_EQ(sec->revision, c.revision) << c.name;
    EXPECT_EQ(sec->stream_method, CryptMethod::AesV3) << c.name;
    EXPECT_EQ(sec->string_method, CryptMethod::AesV3) << c.name;

    const Result<Security> wrong = Security::open(dict, "", "wrong");
    ASSERT_FALSE(wrong.ok()) << c.name;
    EXPECT_EQ(wrong.error().kind(), ErrorKind::Password) << c.name;
  }
}

TEST(SecurityOpen, Aes256WithoutCryptFiltersUsesAesV3) {
  const Result<Security> sec = Security::open(parse_dict(aes256_dict(kR6Entries, "/V 2 /R 6")), "", kR6User);
  ASSERT_TRUE(sec.ok());
  EXPECT_EQ(sec->stream_method, CryptMethod::AesV3);
  EXPECT_EQ(sec->string_method, CryptMethod::AesV3);
}

TEST(SecurityOpen, Aes256PasswordIsCutAt127Bytes) {
  // The hash sees at most 127 bytes: passwords equal there are equal.
  const std::string salt = "12345678";
  const std::string base(127, 'q');
  EXPECT_NE(aes256_password_hash(6, base, salt, ""), aes256_password_hash(6, base + "x", salt, ""));
  // A dictionary whose /U validates the 127-byte password opens with longer ones.
  const std::string hash = aes256_password_hash(6, base, salt, "");
  const std::string u = hash + salt + "keysalt!";
  const std::string o(48, 'o');
  const std::string text = "<< /Filter /Standard /V 5 /R 6 /O <" + hex(o) + "> /U <" + hex(u) + "> /UE <" +
                           hex(std::string(32, 'e')) + "> /OE <" + hex(std::string(32, 'e')) + "> >>";
  for (const std::string& pw : {base, base + "tail", base + "other tail"}) {
    EXPECT_TRUE(Security::open(parse_dict(text), "", pw).ok()) << pw.size();
  }
  EXPECT_FALSE(Security::open(parse_dict(text), "", base.substr(1)).ok());
}

// Files that once opened with any password because nothing seemed
// encrypted: the password decides, whatever the methods are.
TEST(SecurityOpen, IdentityMethodsStillNeedThePassword) {
  struct Case {
    const char* name;
    std::string text;
    std::string key;
    const char* password;
    CryptMethod method = CryptMethod::Identity;  // of streams and strings
  };
  const auto legacy_case = [](const char* name, std::string_view extra, int64_t revision,
                              CryptMethod method = CryptMethod::Identity) {
    const Legacy d = legacy_dict(extra, "u", "o", revision, 16);
    return Case{name, d.text, d.key, "u", method};
  };
  const Case cases[] = {
      // qpdf's AES-128 file with its method renamed /None.
      legacy_case("StdCF /None named by /StmF and /StrF",
                  "/V 4 /R 4 /Length 128 /CF << /StdCF << /CFM /None /Length 16 >> >> /StmF /StdCF /StrF /StdCF", 4),
      legacy_case("StdCF without /CFM", "/V 4 /R 4 /Length 128 /CF << /StdCF << >> >> /StmF /StdCF /StrF /StdCF", 4),
      legacy_case("Identity filters, every /CF None",
                  "/V 4 /R 4 /Length 128 /CF << /StdCF << /CFM /None >> >> /StmF /Identity /StrF /Identity", 4),
      legacy_case("Identity filters, no /CF", "/V 4 /R 4 /Length 128 /StmF /Identity /StrF /Identity", 4),
      legacy_case("V4 with R3 and no filters", "/V 4 /R 3 /Length 128", 3, CryptMethod::Rc4),
      {"AES-256 with StdCF /None",
       aes256_dict(kR6Entries, "/V 5 /R 6 /CF << /StdCF << /CFM /None >> >> /StmF /StdCF /StrF /StdCF"), kR6Key,
       kR6User},
      {"AES-256 with Identity filters",
       aes256_dict(kR6Entries, "/V 5 /R 6 /CF << /StdCF << /CFM /None >> >> /StmF /Identity /StrF /Identity"), kR6Key,
       kR6User},
  };
  for (const Case& c : cases) {
    const Dict dict = parse_dict(c.text);
    const Result<Security> sec = Security::open(dict, kId, c.password);
    ASSERT_TRUE(sec.ok()) << c.name << ": " << sec.error().to_string();
    const bool aes256 = sec->revision >= 5;
    EXPECT_EQ(aes256 ? hex(sec->key) : sec->key, c.key) << c.name;
    EXPECT_EQ(sec->stream_method, c.method) << c.name;
    EXPECT_EQ(sec->string_method, c.method) << c.name;
    for (const char* wrong : {"", "anything"}) {
      const Result<Security> refused = Security::open(dict, kId, wrong);
      ASSERT_FALSE(refused.ok()) << c.name << " / '" << wrong << "'";
      EXPECT_EQ(refused.error().kind(), ErrorKind::Password) << c.name;
    }
    // Revisions 2-4 without /ID cannot check the password at all.
    if (!aes256) {
      EXPECT_EQ(Security::open(dict, "", "anything").error().kind(), ErrorKind::Syntax) << c.name;
    }
  }
}

TEST(SecurityOpen, UnknownMethodsAreUnsupportedOnceThePasswordMatches) {
  struct Case {
    const char* name;
    std::string text;
    const char* user;
    const char* owner;  // nullptr: not known
    std::string message;
  };
  const auto legacy_case = [](const char* name, std::string_view extra, const char* message) {
    return Case{name, legacy_dict(extra, "u", "o", 4, 16).text, "u", "o", message};
  };
  const Case cases[] = {
      // qpdf's AES-128 file with its method renamed.
      legacy_case("StdCF with an unknown method",
                  "/V 4 /R 4 /Length 128 /CF << /StdCF << /CFM /AESV9 /Length 16 >> >> /StmF /StdCF /StrF /StdCF",
                  "crypt filter method AESV9"),
      // Its /Length still sizes the key: /Length 40 alone would check a 5-byte key.
      legacy_case("unknown method whose /Length sizes the key",
                  "/V 4 /R 4 /Length 40 /CF << /StdCF << /CFM /Custom /Length 16 >> >> /StmF /StdCF /StrF /StdCF",
                  "crypt filter method Custom"),
      legacy_case("unknown method used by streams only",
                  "/V 4 /R 4 /Length 128 /CF << /StdCF << /CFM /Custom >> >> /StmF /StdCF /StrF /Identity",
                  "crypt filter method Custom"),
      legacy_case("unknown method of a filter only a stream may name",
                  "/V 4 /R 4 /CF << /StdCF << /CFM /AESV2 >> /Odd << /CFM /Rot13 >> >> /StmF /StdCF /StrF /StdCF",
                  "crypt filter method Rot13"),
      legacy_case("method given as a string",
                  "/V 4 /R 4 /Length 128 /CF << /StdCF << /CFM (AESV2) >> >> /StmF /StdCF /StrF /StdCF",
                  "crypt filter method of StdCF is not a name"),
      {"AES-256 with an unknown method",
       aes256_dict(kR6Entries, "/V 5 /R 6 /CF << /StdCF << /CFM /AESV4 /Length 32 >> >> /StmF /StdCF /StrF /StdCF"),
       kR6User, nullptr, "crypt filter method AESV4"},
      {"AES-256 R5 with an unknown method",
       aes256_dict(kR5Entries, "/V 5 /R 5 /CF << /StdCF << /CFM /AESV4 >> >> /StmF /StdCF /StrF /StdCF"), nullptr,
       kR5Owner, "crypt filter method AESV4"},
  };
  for (const Case& c : cases) {
    const Dict dict = parse_dict(c.text);
    for (const char* password : {c.user, c.owner}) {
      if (password == nullptr) continue;
      const Result<Security> sec = Security::open(dict, kId, password);
      ASSERT_FALSE(sec.ok()) << c.name << " / " << password;
      EXPECT_EQ(sec.error().kind(), ErrorKind::Unsupported) << c.name << " / " << password;
      EXPECT_EQ(sec.error().message(), c.message) << c.name;
    }
    // The password is checked first and alone decides a refusal.
    for (const char* wrong : {"", "anything"}) {
      const Result<Security> refused = Security::open(dict, kId, wrong);
      ASSERT_FALSE(refused.ok()) << c.name << " / '" << wrong << "'";
      EXPECT_EQ(refused.error().kind(), ErrorKind::Password) << c.name;
    }
  }
}

// Parses `text` and then sets `key` to the object `value` (removes it when
// `value` is empty), so that cases can vary one entry of a known dictionary.
Dict edited_dict(const std::string& text, std::string_view key = {}, std::string_view value = {}) {
  Dict dict = parse_dict(text);
  if (key.empty()) return dict;
  if (value.empty()) {
    (void)dict.remove(key);
  } else {
    dict.set(key, crypt_test::parse_object(value));
  }
  return dict;
}

TEST(SecurityOpen, FailureTexts) {
  const std::string aes128 =
      legacy_dict("/V 4 /R 4 /CF << /StdCF << /CFM /AESV2 >> >> /StmF /StdCF /StrF /StdCF", "u", "o", 4, 16).text;
  struct Case {
    const char* name;
    Dict dict;
    std::string id;
    std::string password;
    ErrorKind kind;
    std::string message;
  } cases[] = {
      {"another handler", edited_dict("<< /Filter /Adobe.PubSec /V 1 /R 2 >>"), kId, "", ErrorKind::Unsupported,
       "security handler Adobe.PubSec"},
      {"another handler, invalid UTF-8", edited_dict("<< /Filter /Bad#FFName >>"), kId, "", ErrorKind::Unsupported,
       "security handler Bad\xEF\xBF\xBDName"},
      {"another handler before any password check", edited_dict(aes128, "Filter", "/Other"), kId, "u",
       ErrorKind::Unsupported, "security handler Other"},
      {"wrong password with /ID", edited_dict(aes128), kId, "x", ErrorKind::Password, ""},
      {"wrong password without /ID", edited_dict(aes128), "", "x", ErrorKind::Syntax,
       "encrypted document has no trailer /ID: cannot compute the decryption key"},
      {"short /U for AES-256", edited_dict(aes256_dict(kR6Entries, "/V 5 /R 6"), "U", "<" + hex(std::string(47, 'u')) + ">"),
       "", kR6User, ErrorKind::Syntax, "invalid /O or /U for AES-256"},
      {"short /O for AES-256", edited_dict(aes256_dict(kR6Entries, "/V 5 /R 6"), "O", "<00>"), "", kR6User,
       ErrorKind::Syntax, "invalid /O or /U for AES-256"},
      // The error reported is the one of the second attempt (the other revision).
      {"user password matching on the second attempt, short /UE",
       edited_dict(aes256_dict(kR6Entries, "/V 5 /R 5"), "UE", "<0011>"), "", kR6User, ErrorKind::Syntax,
       "invalid /OE or /UE"},
      {"user password matching on the first attempt only, short /UE",
       edited_dict(aes256_dict(kR6Entries, "/V 5 /R 6"), "UE", "<0011>"), "", kR6User, ErrorKind::Password, ""},
      {"owner password matching second, /OE not a string", edited_dict(aes256_dict(kR5Entries, "/V 5 /R 6"), "OE", "7"),
       "", kR5Owner, ErrorKind::Syntax, "invalid /OE or /UE"},
      {"owner password matching second, no /OE", edited_dict(aes256_dict(kR5Entries, "/V 5 /R 6"), "OE"), "", kR5Owner,
       ErrorKind::Syntax, "invalid /OE or /UE"},
      {"empty dictionary", edited_dict("<< >>"), kId, "", ErrorKind::Password, ""},
  };
  for (const Case& c : cases) {
    const Result<Security> sec = Security::open(c.dict, c.id, c.password);
    ASSERT_FALSE(sec.ok()) << c.name;
    EXPECT_EQ(sec.error().kind(), c.kind) << c.name;
    EXPECT_EQ(sec.error().message(), c.message) << c.name;
    EXPECT_EQ(sec.error().offset(), std::nullopt) << c.name;
  }
}

TEST(SecurityOpen, PasswordNeverAppearsInErrors) {
  const std::string password = "Sup3rSecretPassphrase";
  const std::string texts[] = {
      legacy_dict("/V 2 /R 3 /Length 128", "u", "o", 3, 16).text,
      aes256_dict(kR6Entries, "/V 5 /R 6"),
      "<< /Filter /Standard /V 5 /R 6 /O <00> /U <00> >>",
  };
  for (const std::string& text : texts) {
    for (const std::string& id : {std::string(), kId}) {
      const Result<Security> sec = Security::open(parse_dict(text), id, password);
      ASSERT_FALSE(sec.ok());
      EXPECT_EQ(sec.error().to_string().find(password), std::string::npos) << sec.error().to_string();
      EXPECT_EQ(sec.error().to_string().find("Sup3r"), std::string::npos);
    }
  }
}

TEST(SecurityOpen, PermissionsAsRealsAndOutOfRange) {
  // /P enters the key as its low 32 bits; reals are truncated first.
  const auto e = make_legacy_entries("u", "o", -4, kId, 3, 16);
  const std::string entries = "/V 2 /R 3 /Length 128 /O <" + hex(e.o) + "> /U <" + hex(e.u) + ">";
  for (const char* p : {"-4", "-4.7", "4294967292", "4294967292.5", "-8589934596"}) {
    const Result<Security> sec = Security::open(parse_dict("<< " + entries + " /P " + p + " >>"), kId, "u");
    ASSERT_TRUE(sec.ok()) << "/P " << p;
    EXPECT_EQ(sec->key, e.key) << "/P " << p;
  }
  // Absent /P reads as -1, which is not -4.
  EXPECT_FALSE(Security::open(parse_dict("<< " + entries + " >>"), kId, "u").ok());
  const auto minus_one = make_legacy_entries("u", "o", -1, kId, 3, 16);
  const std::string entries_m1 = "/V 2 /R 3 /Length 128 /O <" + hex(minus_one.o) + "> /U <" + hex(minus_one.u) + ">";
  for (const char* p : {"", "/P /Name", "/P 99999999999999999999.0", "/P (text)"}) {
    EXPECT_TRUE(Security::open(parse_dict("<< " + entries_m1 + " " + p + " >>"), kId, "u").ok()) << p;
  }
}

}  // namespace security_open_test
}  // namespace
}  // namespace kx
