// Encryption for saving: the /Encrypt dictionaries of revisions 3, 4 and 6
// must authenticate through Security::open with either password, and every
// string and stream encrypted for saving must decrypt back through the
// reading code.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <climits>
#include <thread>
#include <vector>

#include "crypt_test_support.h"
#include "kx/core/crypto.h"
#include "kx/core/encrypt_for_save.h"
#include "kx/core/random.h"
#include "kx/core/security.h"

namespace kx {
namespace {
namespace encrypt_for_save_test {

using crypt_test::hex;
using crypt_test::unhex;

constexpr std::string_view kId = "\x1f\x8b\x00\x42kestrel-id-0001";

// The loops that must cover each method run over this array, so a method added to the enum goes
// untested there until it is listed here too.
constexpr SaveCryptMethod kMethods[] = {SaveCryptMethod::Rc4Key128, SaveCryptMethod::Aes128,
                                        SaveCryptMethod::Aes256};

// Labels failure messages. The switch has no default label, so a compiler with switch warnings on
// can point out an enumerator added later; a value outside the listed ones falls through to "?".
const char* method_name(SaveCryptMethod m) {
  switch (m) {
    case SaveCryptMethod::Rc4Key128: return "RC4-128";
    case SaveCryptMethod::Aes128: return "AES-128";
    case SaveCryptMethod::Aes256: return "AES-256";
  }
  return "?";
}

// Wraps Security::for_writing for tests that expect success. A failure is recorded as non-fatal
// and an empty SaveEncryption is returned, because gtest's ASSERT macros cannot be used in a
// function that returns a value. The test then goes on with empty entries, so the first message is
// the one to read.
SaveEncryption make(SaveCryptMethod method, std::string_view user, std::string_view owner, int32_t p = -3904,
                    std::string_view id = kId) {
  Result<SaveEncryption> made = Security::for_writing(method, user, owner, p, id);
  EXPECT_TRUE(made.ok()) << method_name(method) << ": " << (made.ok() ? "" : made.error().to_string());
  return made.ok() ? std::move(*made) : SaveEncryption{};
}

// Keeps the order in which the dictionary iterates, so comparing the result with a list checks the
// order of the entries as well as their presence.
std::vector<std::string> keys_of(const Dict& dict) {
  std::vector<std::string> keys;
  for (const DictEntry& e : dict) keys.emplace_back(e.key.view());
  return keys;
}

// A missing entry and an entry that is not a string both give an empty string. The size checks
// then fail with a plain message instead of dereferencing null.
std::string string_entry(const Dict& dict, std::string_view key) {
  const Object* value = dict.get(key);
  return value != nullptr ? std::string(value->as_string().value_or("")) : std::string();
}

// Compares the Security rebuilt from the dictionary with the one that wrote it, field by field.
// All checks are non-fatal, so one run shows each field that differs; the key is compared as hex
// to keep binary bytes readable in the output.
void expect_same_security(const Security& opened, const Security& written, const std::string& what) {
  EXPECT_EQ(hex(opened.key), hex(written.key)) << what;
  EXPECT_EQ(opened.crypt_filters, written.crypt_filters) << what;
  EXPECT_EQ(opened.revision, written.revision) << what;
  EXPECT_EQ(opened.encrypt_metadata, written.encrypt_metadata) << what;
  EXPECT_EQ(opened.stream_method, written.stream_method) << what;
  EXPECT_EQ(opened.string_method, written.string_method) << what;
}

TEST(SaveEncryption, DictionaryAndSecurityOfEachMethod) {
  // One row per method. `length` is the dictionary's /Length in bits, while `cf_length` and
  // `key_size` are in bytes: AES-128 has 128, 16 and 16.
  struct Case {
    SaveCryptMethod method;
    std::vector<std::string> keys;
    int64_t v, r, length;
    size_t o_size, u_size;
    const char* cfm;  // nullptr: no crypt filter
    int64_t cf_length;
    size_t key_size;
    CryptMethod data_method;
  };
  const Case cases[] = {
      {SaveCryptMethod::Rc4Key128, {"Filter", "P", "V", "R", "Length", "O", "U"}, 2, 3, 128, 32, 32, nullptr, 0,
       16, CryptMethod::Rc4},
      {SaveCryptMethod::Aes128,
       {"Filter", "P", "V", "R", "Length", "O", "U", "CF", "StmF", "StrF"},
       4, 4, 128, 32, 32, "AESV2", 16, 16, CryptMethod::AesV2},
      {SaveCryptMethod::Aes256,
       {"Filter", "P", "V", "R", "Length", "CF", "StmF", "StrF", "O", "U", "OE", "UE", "Perms"},
       5, 6, 256, 48, 48, "AESV3", 32, 32, CryptMethod::AesV3},
  };
  for (const Case& c : cases) {
    const std::string name = method_name(c.method);
    const SaveEncryption made = make(c.method, "user", "owner");
    const Dict& d = made.encrypt;
    // The order matters here: the AES-128 row has CF, StmF and StrF after U, the AES-256 row has
    // them before O.
    EXPECT_EQ(keys_of(d), c.keys) << name;
    EXPECT_EQ(d.get_name("Filter"), "Standard") << name;
    EXPECT_EQ(d.get_int("P"), -3904) << name;
    EXPECT_EQ(d.get_int("V"), c.v) << name;
    EXPECT_EQ(d.get_int("R"), c.r) << name;
    EXPECT_EQ(d.get_int("Length"), c.length) << name;
    EXPECT_EQ(string_entry(d, "O").size(), c.o_size) << name;
    EXPECT_EQ(string_entry(d, "U").size(), c.u_size) << name;
    // The entry is left out although the Security below has encrypt_metadata set: absence means
    // true in the PDF format, so a reader arrives at the same value.
    EXPECT_EQ(d.get("EncryptMetadata"), nullptr) << name;
    if (c.method == SaveCryptMethod::Aes256) {
      EXPECT_EQ(string_entry(d, "OE").size(), 32u) << name;
      EXPECT_EQ(string_entry(d, "UE").size(), 32u) << name;
      EXPECT_EQ(string_entry(d, "Perms").size(), 16u) << name;
    }
    if (c.cfm != nullptr) {
      EXPECT_EQ(d.get_name("StmF"), "StdCF") << name;
      EXPECT_EQ(d.get_name("StrF"), "StdCF") << name;
      const Dict* cf = d.get_dict("CF");
      // Fatal, because the pointer is dereferenced next. It ends the whole test, so the methods
      // still to come in the loop are not checked after such a failure.
      ASSERT_NE(cf, nullptr) << name;
      EXPECT_EQ(keys_of(*cf), std::vector<std::string>{"StdCF"}) << name;
      const Dict* std_cf = cf->get_dict("StdCF");
      ASSERT_NE(std_cf, nullptr) << name;
      EXPECT_EQ(keys_of(*std_cf), (std::vector<std::string>{"CFM", "AuthEvent", "Length"})) << name;
      EXPECT_EQ(std_cf->get_name("CFM"), c.cfm) << name;
      EXPECT_EQ(std_cf->get_name("AuthEvent"), "DocOpen") << name;
      EXPECT_EQ(std_cf->get_int("Length"), c.cf_length) << name;
      // The in-memory filter list has to agree with the /CF dictionary just checked: the same
      // single name, mapped to the method that /CFM stands for.
      EXPECT_EQ(made.security.crypt_filters, (std::vector<CryptFilter>{{"StdCF", c.data_method}})) << name;
    } else {
      EXPECT_TRUE(made.security.crypt_filters.empty()) << name;
    }
    EXPECT_EQ(made.security.key.size(), c.key_size) << name;
    EXPECT_EQ(made.security.revision, c.r) << name;
    EXPECT_TRUE(made.security.encrypt_metadata) << name;
    EXPECT_EQ(made.security.stream_method, c.data_method) << name;
    EXPECT_EQ(made.security.string_method, c.data_method) << name;
  }
}

TEST(SaveEncryption, StdCryptFilterDictWritesTheLengthUnchanged) {
  const Dict cf = std_crypt_filter_dict("AESV2", 16);
  EXPECT_EQ(cf, crypt_test::parse_dict("<< /StdCF << /CFM /AESV2 /AuthEvent /DocOpen /Length 16 >> >>"));
}

// Opens each written dictionary once with the user password and once with the owner password, and
// expects the full Security of the writer both times. A wrong password must be reported as
// ErrorKind::Password, so that callers can tell it from a damaged dictionary.
TEST(SaveEncryption, EitherPasswordOpensTheWrittenDictionaryWithTheSameKey) {
  const std::string long_user(200, 'u');
  // The accented letter starts at byte 150, beyond the 32 and the 127 bytes that count, so this
  // covers cutting a password that also holds a non-ASCII character.
  const std::string long_owner = std::string(150, 'o') + "\xC3\xA9";
  struct Case {
    const char* name;
    std::string user, owner;
    // Differs from `owner` only where the owner password is empty: the user password then takes
    // its place, so "only" has to open the file in both roles.
    std::string owner_effective;  // what opens as owner password
  };
  const Case cases[] = {
      {"distinct passwords", "user pw", "owner pw", "owner pw"},
      {"empty owner password stands for the user password", "only", "", "only"},
      {"both empty", "", "", ""},
      {"empty user password", "", "boss", "boss"},
      {"accented Latin", "caf\xC3\xA9", "propri\xC3\xA9taire", "propri\xC3\xA9taire"},
      {"outside PDFDocEncoding", "\xEB\xB9\x84\xEB\xB0\x80", "\xEC\x86\x8C\xEC\x9C\xA0", "\xEC\x86\x8C\xEC\x9C\xA0"},
      {"long passwords", long_user, long_owner, long_owner},
  };
  for (const SaveCryptMethod method : kMethods) {
    for (const Case& c : cases) {
      const std::string what = std::string(method_name(method)) + ", " + c.name;
      const SaveEncryption made = make(method, c.user, c.owner);
      for (const std::string& password : {c.user, c.owner_effective}) {
        const Result<Security> opened = Security::open(made.encrypt, kId, password);
        ASSERT_TRUE(opened.ok()) << what << ", password '" << password << "'";
        expect_same_security(*opened, made.security, what);
      }
      const Result<Security> wrong = Security::open(made.encrypt, kId, "not the password");
      ASSERT_FALSE(wrong.ok()) << what;
      EXPECT_EQ(wrong.error().kind(), ErrorKind::Password) << what;
    }
  }
}

// Finds the cut-off from both sides: the prefix of exactly `counted` bytes must open the file and
// one byte less must not. For AES-256 the prefix is 100 letters a and 27 letters b, so the limit
// falls within the second run and a cut at 100 would be noticed.
TEST(SaveEncryption, PasswordsCountUpTo32BytesForRc4AndAes128And127ForAes256) {
  const std::string password = std::string(100, 'a') + std::string(100, 'b');
  struct Case {
    SaveCryptMethod method;
    size_t counted;
  };
  for (const Case c : {Case{SaveCryptMethod::Rc4Key128, 32}, Case{SaveCryptMethod::Aes128, 32},
                       Case{SaveCryptMethod::Aes256, 127}}) {
    const SaveEncryption made = make(c.method, password, "owner");
    const Result<Security> prefix = Security::open(made.encrypt, kId, password.substr(0, c.counted));
    ASSERT_TRUE(prefix.ok()) << method_name(c.method);
    EXPECT_EQ(prefix->key, made.security.key) << method_name(c.method);
    // A legacy password shorter than 32 bytes is filled up with the standard padding string, whose
    // first byte is not 'a'. 31 letters therefore give another key than 32.
    EXPECT_FALSE(Security::open(made.encrypt, kId, password.substr(0, c.counted - 1)).ok())
        << method_name(c.method);
  }
}

TEST(SaveEncryption, LegacyPasswordsUsePdfDocEncodingWhereItHasTheCharacters) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string stored;  // the bytes the key derivation sees
  };
  // The euro literals are split before the 5 because a hex escape takes in each hex digit that
  // follows; "\xAC5" would be read as one oversized character.
  const Case cases[] = {
      {"accented Latin", "caf\xC3\xA9", "caf\xE9"},
      {"euro sign", "\xE2\x82\xAC" "5", "\xA0" "5"},
      {"Hangul stays UTF-8", "\xEB\xB9\x84\xEB\xB0\x80", "\xEB\xB9\x84\xEB\xB0\x80"},
      {"ASCII", "plain", "plain"},
  };
  for (const SaveCryptMethod method : {SaveCryptMethod::Rc4Key128, SaveCryptMethod::Aes128}) {
    const int64_t revision = method == SaveCryptMethod::Aes128 ? 4 : 3;
    for (const Case& c : cases) {
      const std::string what = std::string(method_name(method)) + ", " + c.name;
      const SaveEncryption made = make(method, c.utf8, "owner", -4);
      const std::string o = string_entry(made.encrypt, "O");
      // /O as an independent writer makes it from the stored bytes.
      EXPECT_EQ(hex(o), hex(crypt_test::make_legacy_entries(c.stored, "owner", -4, kId, revision, 16).o)) << what;
      // Takes the stored bytes directly, without the password conversion that Security::open would
      // apply. Getting the writer's key back therefore proves which bytes went into the
      // derivation, where a round trip through open would also pass if both sides converted
      // wrongly in the same way.
      const auto key = check_user_password(c.stored, o, -4, kId, revision, 16, true, string_entry(made.encrypt, "U"));
      ASSERT_TRUE(key.has_value()) << what;
      EXPECT_EQ(*key, made.security.key) << what;
    }
  }
  // Revision 6 takes the UTF-8 bytes as they are.
  const SaveEncryption made = make(SaveCryptMethod::Aes256, "caf\xC3\xA9", "owner");
  EXPECT_TRUE(Security::open(made.encrypt, kId, "caf\xC3\xA9").ok());
  // The single byte E9 is what the legacy methods derive from, but under revision 6 it is simply a
  // different password.
  EXPECT_FALSE(Security::open(made.encrypt, kId, "caf\xE9").ok());
}

// Only the legacy methods can be compared this way, since their /O has no random part. For AES-256
// the /O entry is salted, and the empty owner password is covered by opening the file with the
// user password instead.
TEST(SaveEncryption, EmptyOwnerPasswordGivesTheOwnerEntryOfTheUserPassword) {
  for (const SaveCryptMethod method : {SaveCryptMethod::Rc4Key128, SaveCryptMethod::Aes128}) {
    const SaveEncryption implicit = make(method, "secret", "");
    const SaveEncryption explicit_owner = make(method, "secret", "secret");
    EXPECT_EQ(hex(string_entry(implicit.encrypt, "O")), hex(string_entry(explicit_owner.encrypt, "O")))
        << method_name(method);
  }
}

TEST(SaveEncryption, EverySaveDrawsFreshRandomBytes) {
  for (const SaveCryptMethod method : kMethods) {
    const std::string name = method_name(method);
    const SaveEncryption a = make(method, "user", "owner");
    const SaveEncryption b = make(method, "user", "owner");
    const std::string ua = string_entry(a.encrypt, "U");
    const std::string ub = string_entry(b.encrypt, "U");
    if (method == SaveCryptMethod::Aes256) {
      EXPECT_NE(a.security.key, b.security.key) << name;
      for (const char* key : {"O", "U", "OE", "UE", "Perms"}) {
        // /O and /U carry random salts, and the other three depend on the random file key, so two
        // saves with equal passwords must differ in all five entries.
        EXPECT_NE(string_entry(a.encrypt, key), string_entry(b.encrypt, key)) << name << " /" << key;
      }
    } else {
      // The legacy key and /O follow from passwords, /P and /ID alone; only
      // the unchecked second half of /U is random.
      EXPECT_EQ(a.security.key, b.security.key) << name;
      EXPECT_EQ(string_entry(a.encrypt, "O"), string_entry(b.encrypt, "O")) << name;
      // These 16 bytes are the part of /U that a reader compares, so they must be reproducible
      // from the same input.
      EXPECT_EQ(ua.substr(0, 16), ub.substr(0, 16)) << name;
      EXPECT_NE(ua.substr(16), ub.substr(16)) << name;
    }
  }
}

// Runs through both ends of the 32-bit range, zero and values of either sign, to catch a /P that
// is written unsigned or loses its sign on the way. How the value is bound differs: AES-256
// repeats it in the encrypted /Perms, the legacy methods mix it into the key.
TEST(SaveEncryption, PermissionValueIsWrittenAsPassedAndBindsTheKey) {
  for (const int32_t p : {-3904, -4, -1, 0, INT32_MIN, INT32_MAX, 0x7FFFF0C4}) {
    for (const SaveCryptMethod method : kMethods) {
      const std::string what = std::string(method_name(method)) + ", P " + std::to_string(p);
      const SaveEncryption made = make(method, "user", "owner", p);
      EXPECT_EQ(made.encrypt.get_int("P"), p) << what;
      const Result<Security> opened = Security::open(made.encrypt, kId, "user");
      ASSERT_TRUE(opened.ok()) << what;
      EXPECT_EQ(opened->key, made.security.key) << what;
      if (method == SaveCryptMethod::Aes256) {
        // /Perms is one AES-256 block under the file key (CBC with a zero IV).
        const std::string perms = string_entry(made.encrypt, "Perms");
        // aes_cbc_decrypt takes the IV from the first 16 bytes of its input, so 16 zero bytes are
        // put in front of /Perms. The result keeps all 16 bytes because this function does not
        // strip padding.
        const std::string block = aes_cbc_decrypt(made.security.key, std::string(16, '\0') + perms);
        ASSERT_EQ(block.size(), 16u) << what;
        const auto u = static_cast<uint32_t>(p);
        // Low byte first: -3904 is 0xFFFFF0C0 and gives C0 F0 FF FF.
        const std::string expected_p = {static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16),
                                        static_cast<char>(u >> 24)};
        EXPECT_EQ(hex(block.substr(0, 4)), hex(expected_p)) << what;
        // Four FF bytes extend /P to 64 bits, T says that metadata is encrypted, and "adb" is the
        // fixed marker. The last four bytes of the block are random and are left unchecked.
        EXPECT_EQ(block.substr(4, 8), std::string("\xFF\xFF\xFF\xFF" "Tadb", 8)) << what;
      } else {
        // /P enters the legacy key: another /P no longer authenticates.
        Dict changed = made.encrypt;
        // Flips bit 2 alone, so the value always changes and stays within 32 bits: -4 becomes -8
        // and 0 becomes 4.
        changed.set("P", Object::from_int(static_cast<int64_t>(p) ^ 4));
        EXPECT_FALSE(Security::open(changed, kId, "user").ok()) << what;
      }
    }
  }
}

// Opens with the owner password on purpose. In the legacy scheme that password only recovers the
// user password from /O, which is then checked with the file identifier, so a wrong identifier has
// to fail on this path as well.
TEST(SaveEncryption, FileIdentifierEntersTheLegacyKeyOnly) {
  for (const SaveCryptMethod method : kMethods) {
    const std::string name = method_name(method);
    const SaveEncryption made = make(method, "user", "owner");
    const Result<Security> other_id = Security::open(made.encrypt, "another file id!", "owner");
    if (method == SaveCryptMethod::Aes256) {
      ASSERT_TRUE(other_id.ok()) << name;
      EXPECT_EQ(other_id->key, made.security.key) << name;
    } else {
      ASSERT_FALSE(other_id.ok()) << name;
      EXPECT_EQ(other_id.error().kind(), ErrorKind::Password) << name;
      // The same passwords and /P with the other identifier must give another key, which shows
      // that the identifier enters the derivation on the writing side too.
      const SaveEncryption other = make(method, "user", "owner", -3904, "another file id!");
      EXPECT_NE(other.security.key, made.security.key) << name;
    }
  }
}

// A code without a matching method must come back as InvalidArgument, not be saved under some
// fallback method.
TEST(SaveEncryption, UnknownMethodCodeIsRefused) {
  const Result<SaveEncryption> made = Security::for_writing(static_cast<SaveCryptMethod>(3), "u", "o", -4, kId);
  ASSERT_FALSE(made.ok());
  EXPECT_EQ(made.error().kind(), ErrorKind::InvalidArgument);
}

// Behaves like a failed system read: -1 with errno set. The buffer is left untouched, so a caller
// that ignored the result would go on with bytes that are not random.
std::ptrdiff_t failing_source(void*, size_t) {
  errno = EIO;
  return -1;
}

TEST(SaveEncryption, FailingRandomSourceFailsTheSave) {
  // Both must be made before the failing source is installed, because for_writing itself draws
  // random bytes, even for RC4.
  const SaveEncryption rc4 = make(SaveCryptMethod::Rc4Key128, "u", "o");
  const SaveEncryption aes = make(SaveCryptMethod::Aes128, "u", "o");
  ScopedRandomSource scoped(failing_source);
  for (const SaveCryptMethod method : kMethods) {
    const Result<SaveEncryption> made = Security::for_writing(method, "u", "o", -4, kId);
    ASSERT_FALSE(made.ok()) << method_name(method);
    EXPECT_EQ(made.error().kind(), ErrorKind::Io) << method_name(method);
  }
  // Each AES encryption needs a new IV, so a Security that was created without trouble can still
  // fail here. The error has to reach the caller instead of data under a predictable IV.
  const Result<std::string> aes_string = aes.security.encrypt_string(4, 0, "text");
  ASSERT_FALSE(aes_string.ok());
  EXPECT_EQ(aes_string.error().kind(), ErrorKind::Io);
  EXPECT_FALSE(aes.security.encrypt_stream(4, 0, as_bytes("data"), std::nullopt).ok());
  // RC4 needs no random bytes.
  EXPECT_TRUE(rc4.security.encrypt_string(4, 0, "text").ok());
  EXPECT_TRUE(rc4.security.encrypt_stream(4, 0, as_bytes("data"), std::nullopt).ok());
}

// A sample of data with a value at every position.
std::string sample(size_t n, uint32_t seed) {
  std::string data(n, '\0');
  // 131 is odd, so the values run through all 256 bytes before they repeat, and the seed shifts
  // the start. With seed 1 the data begins 10, 141, 16. Swapped or shifted blocks therefore show
  // up in a comparison.
  for (size_t k = 0; k < n; ++k) data[k] = static_cast<char>((k * 131 + seed * 7 + 3) & 0xFF);
  return data;
}

// RC4 keeps the length. AES adds a 16-byte IV and pads to the next full block, with a whole extra
// block when the data already fits: 0 and 15 bytes give 32, 16 and 17 give 48, 1000 gives 1024.
size_t encrypted_size(CryptMethod method, size_t n) {
  return method == CryptMethod::Rc4 ? n : 16 + (n / 16 + 1) * 16;
}

// Crosses methods, passwords, object ids and sizes. The writer encrypts a string and a stream, the
// reader opened from the dictionary decrypts them inside a loaded object, and then the roles are
// swapped.
TEST(SaveEncryption, StringsAndStreamsDecryptBackThroughTheReadingCode) {
  struct ObjectId {
    uint32_t num;
    uint16_t gen;
  };
  // 16777217 is 2^24 + 1. The legacy object key uses only the low three bytes of the number, so
  // writer and reader must both drop the upper byte; the last pair sets every bit of both fields.
  constexpr ObjectId kObjects[] = {{1, 0}, {7, 1}, {16777217, 0}, {UINT32_MAX, UINT16_MAX}};
  // The sizes lie on both sides of the 16-byte block boundary, where the padding changes, and
  // include empty data.
  constexpr size_t kSizes[] = {0, 1, 15, 16, 17, 1000};
  for (const SaveCryptMethod method : kMethods) {
    const SaveEncryption made = make(method, "user", "owner");
    const Security& writer = made.security;
    for (const std::string& password : {std::string("user"), std::string("owner")}) {
      const Result<Security> reader = Security::open(made.encrypt, kId, password);
      ASSERT_TRUE(reader.ok()) << method_name(method);
      for (const ObjectId id : kObjects) {
        for (const size_t n : kSizes) {
          const std::string what = std::string(method_name(method)) + ", " + password + ", object " +
                                   std::to_string(id.num) + " " + std::to_string(id.gen) + ", " +
                                   std::to_string(n) + " bytes";
          const std::string plain = sample(n, id.num);
          const Result<std::string> s = writer.encrypt_string(id.num, id.gen, plain);
          const Result<std::vector<uint8_t>> data = writer.encrypt_stream(id.num, id.gen, as_bytes(plain),
                                                                          std::nullopt);
          ASSERT_TRUE(s.ok() && data.ok()) << what;
          EXPECT_EQ(s->size(), encrypted_size(writer.string_method, n)) << what;
          EXPECT_EQ(data->size(), encrypted_size(writer.stream_method, n)) << what;
          // Empty data stays empty under RC4 and would equal the plain text. The one-byte RC4 case
          // cannot vary between runs, because its key follows from fixed inputs.
          if (n > 0) {
            EXPECT_NE(*s, plain) << what;
          }

          // A stream whose dictionary holds the string, loaded as the
          // object loader does.
          Dict dict;
          dict.set("Title", Object::new_string(*s));
          // The length of the encrypted data, as a file on disk would state it; for AES it is
          // larger than the plain length.
          dict.set("Length", Object::from_int(static_cast<int64_t>(data->size())));
          Object loaded = Object::from_stream(Stream{dict, SharedBytes::copy_of(Bytes(*data))});
          // Decrypts in place, both the stream data and the string in its dictionary, under the
          // number and generation of the enclosing object. That is why both were encrypted with
          // the same id.
          reader->decrypt_loaded(id.num, id.gen, loaded);
          EXPECT_EQ(hex(loaded.as_stream()->data.view()), hex(plain)) << what;
          EXPECT_EQ(loaded.as_stream()->dict.get("Title")->as_string(), plain) << what;

          // And the other way: the opened file's Security encrypts new objects.
          const Result<std::string> again = reader->encrypt_string(id.num, id.gen, plain);
          ASSERT_TRUE(again.ok()) << what;
          EXPECT_EQ(writer.decrypt_bytes(writer.string_method, id.num, id.gen, *again), plain) << what;
        }
      }
    }
  }
}

TEST(SaveEncryption, ObjectNumberAndGenerationSelectTheLegacyKey) {
  for (const SaveCryptMethod method : {SaveCryptMethod::Rc4Key128, SaveCryptMethod::Aes128}) {
    // Binding the reference to a member of the temporary keeps the whole SaveEncryption alive
    // until the end of the scope. This would no longer hold if the member were reached through a
    // function that returns a reference.
    const Security& sec = make(method, "u", "o").security;
    const Result<std::string> enc = sec.encrypt_string(7, 0, "a string of some length");
    ASSERT_TRUE(enc.ok());
    EXPECT_EQ(sec.decrypt_bytes(sec.string_method, 7, 0, *enc), "a string of some length") << method_name(method);
    // A wrong object key is not reported as an error; the result is merely other bytes. Neither
    // the generation nor the number may be dropped from the key derivation.
    EXPECT_NE(sec.decrypt_bytes(sec.string_method, 7, 1, *enc), "a string of some length") << method_name(method);
    EXPECT_NE(sec.decrypt_bytes(sec.string_method, 8, 0, *enc), "a string of some length") << method_name(method);
  }
  // Revision 6 encrypts under the file key itself.
  const Security& sec = make(SaveCryptMethod::Aes256, "u", "o").security;
  const Result<std::string> enc = sec.encrypt_string(7, 0, "text");
  ASSERT_TRUE(enc.ok());
  // Object 99 3 did not encrypt this string, yet it decrypts, because AesV3 ignores the number and
  // generation.
  EXPECT_EQ(sec.decrypt_bytes(CryptMethod::AesV3, 99, 3, *enc), "text");
}

TEST(SaveEncryption, AesEncryptsTheSameDataDifferentlyEachTime) {
  for (const SaveCryptMethod method : {SaveCryptMethod::Aes128, SaveCryptMethod::Aes256}) {
    const Security& sec = make(method, "u", "o").security;
    const Result<std::string> a = sec.encrypt_string(3, 0, "same text");
    const Result<std::string> b = sec.encrypt_string(3, 0, "same text");
    ASSERT_TRUE(a.ok() && b.ok());
    // The first 16 bytes are the IV itself, stored in front of the ciphertext. This check tells a
    // repeated IV apart from other causes of equal output.
    EXPECT_NE(a->substr(0, 16), b->substr(0, 16)) << method_name(method) << ": IV reused";
    EXPECT_NE(*a, *b) << method_name(method);
    EXPECT_EQ(sec.decrypt_bytes(sec.string_method, 3, 0, *a), "same text");
    EXPECT_EQ(sec.decrypt_bytes(sec.string_method, 3, 0, *b), "same text");
  }
}

// The name is the crypt filter a stream asks for. No name means the document's stream method,
// Identity leaves the data as it is, and an unknown name still encrypts, so a mistyped filter does
// not write plain text.
TEST(SaveEncryption, StreamCryptFilterNameChoosesTheMethod) {
  const Security& sec = make(SaveCryptMethod::Aes128, "u", "o").security;
  const std::string plain = "BT /F1 12 Tf (Hello) Tj ET";
  struct Case {
    std::optional<std::string_view> name;
    bool encrypted;
  };
  const Case cases[] = {{std::nullopt, true}, {"StdCF", true}, {"Identity", false}, {"NoSuchFilter", true}};
  for (const Case& c : cases) {
    const std::string label(c.name.value_or("no name"));
    const Result<std::vector<uint8_t>> data = sec.encrypt_stream(5, 0, as_bytes(plain), c.name);
    ASSERT_TRUE(data.ok()) << label;
    EXPECT_EQ(as_chars(*data) == plain, !c.encrypted) << label;
    // Reading must resolve the name in the same way as writing, including the unknown one;
    // otherwise the stream could not be recovered.
    EXPECT_EQ(as_chars(sec.decrypt_stream(5, 0, *data, c.name)), plain) << label;
  }
  // Identity as a method copies the data.
  EXPECT_EQ(sec.encrypt_bytes(CryptMethod::Identity, 5, 0, plain).value_or(""), plain);
}

// All threads share one const Security, so this relies on encrypting and decrypting without
// unguarded shared state. It is of most use when run under a thread sanitizer.
TEST(SaveEncryption, EncryptsOnManyThreadsAtOnce) {
  const SaveEncryption made = make(SaveCryptMethod::Aes128, "u", "o");
  std::vector<std::thread> threads;
  std::array<int, 6> failures{};
  for (size_t t = 0; t < failures.size(); ++t) {
    // `t` is captured by value because the loop goes on changing it while the threads run. The
    // rest is captured by reference, which requires the joins below to come before those locals go
    // out of scope.
    threads.emplace_back([&, t] {
      for (uint32_t k = 0; k < 200; ++k) {
        const std::string plain = sample(k, static_cast<uint32_t>(t));
        // Gives each call its own object number: thread 2 at step 5 uses 2005, and as k stays
        // below 200 the ranges do not meet.
        const uint32_t num = static_cast<uint32_t>(t * 1000 + k);
        const Result<std::string> enc = made.security.encrypt_string(num, 0, plain);
        // Each thread writes only to its own slot, so no lock is needed, and the counts are read
        // after all threads have been joined.
        if (!enc.ok() || made.security.decrypt_bytes(CryptMethod::AesV2, num, 0, *enc) != plain) ++failures[t];
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failures, (std::array<int, 6>{}));
}

TEST(AesCbcEncryptPadded, KnownAnswerPaddingAndUnusableKeys) {
  // NIST SP 800-38A F.2.1, first block: the padding block follows it.
  const std::string key = unhex("2b7e151628aed2a6abf7158809cf4f3c");
  const std::string iv = unhex("000102030405060708090a0b0c0d0e0f");
  const std::string block = unhex("6bc1bee22e409f96e93d7e117393172a");
  const std::string out = aes_cbc_encrypt_padded(key, iv, block);
  // 16 bytes of IV, 16 of data and 16 of padding.
  ASSERT_EQ(out.size(), 48u);
  EXPECT_EQ(hex(out.substr(0, 32)), "000102030405060708090a0b0c0d0e0f7649abac8119b246cee98e9b12e9197d");
  // The data fills its block, so the padding is a full block of sixteen bytes with value 16. It is
  // visible because aes_cbc_decrypt leaves the padding in place.
  EXPECT_EQ(hex(aes_cbc_decrypt(key, out).substr(16)), "10101010101010101010101010101010");

  struct Case {
    const char* name;
    size_t key_size;
    size_t data_size;
    size_t out_size;  // SIZE_MAX: the data comes back unchanged
  };
  const Case cases[] = {
      {"AES-128, empty data is one block of padding", 16, 0, 32},
      {"AES-128, a whole block gains a block", 16, 16, 48},
      {"AES-256, partial block", 32, 21, 48},
      {"AES-256, empty", 32, 0, 32},
      {"5-byte key", 5, 21, SIZE_MAX},
      {"24-byte key", 24, 16, SIZE_MAX},
      {"empty key", 0, 3, SIZE_MAX},
  };
  for (const Case& c : cases) {
    const std::string k = sample(c.key_size, 1);
    const std::string data = sample(c.data_size, 2);
    const std::string enc = aes_cbc_encrypt_padded(k, iv, data);
    if (c.out_size == SIZE_MAX) {
      // With a key of neither 16 nor 32 bytes the input comes back as it was, without an IV or
      // padding and without an error. Callers have to make sure of the key size themselves.
      EXPECT_EQ(enc, data) << c.name;
      continue;
    }
    ASSERT_EQ(enc.size(), c.out_size) << c.name;
    EXPECT_EQ(enc.substr(0, 16), iv) << c.name;
    std::string plain = aes_cbc_decrypt(k, enc);
    // Between 1 and 16, never 0: 21 bytes leave 5 in the last block and need 11 more, while 0 and
    // 16 bytes both need 16.
    const size_t pad = 16 - c.data_size % 16;
    EXPECT_EQ(plain.substr(c.data_size), std::string(pad, static_cast<char>(pad))) << c.name;
    // Edits the string in place. The padding was checked before this call, as it is gone
    // afterwards.
    strip_aes_padding(plain);
    EXPECT_EQ(plain, data) << c.name;
  }
}

}  // namespace encrypt_for_save_test
}  // namespace
}  // namespace kx
