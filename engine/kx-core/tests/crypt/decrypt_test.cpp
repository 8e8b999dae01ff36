// Per-object keys, decryption of bytes, streams and object trees, and the
// rules of what the loader leaves as stored.
#include <gtest/gtest.h>

#include <thread>

#include "crypt_test_support.h"
#include "kx/core/security.h"

namespace kx {
namespace {
namespace decrypt_test {

using crypt_test::hex;
using crypt_test::parse_dict;
using crypt_test::parse_object;
using crypt_test::unhex;

// Builds small security settings with fixed keys, encrypts known text under them with the
// primitives, and checks that the decryption methods restore it or leave it as stored. The tests
// go from the inside out: the key of an object, then bytes, then streams with a named filter, then
// object trees, and last whole loaded objects, where all the rules meet. Since ciphertext depends
// on the object number and generation, a test has to decrypt with the same pair it encrypted with.
// The final test shares settings between threads.
Security rc4_security() {
  Security sec;
  sec.key = unhex("0102030405");
  sec.revision = 2;
  sec.stream_method = CryptMethod::Rc4;
  sec.string_method = CryptMethod::Rc4;
  return sec;
}

// The three named filters cover AES, no encryption and RC4, so a test can reach a method by name
// that differs from the default for streams. The 16-byte key gives object keys of 16 bytes, as
// AES-128 needs.
Security aes128_security() {
  Security sec;
  sec.key = unhex("000102030405060708090a0b0c0d0e0f");
  sec.revision = 4;
  sec.crypt_filters = {{"StdCF", CryptMethod::AesV2}, {"Clear", CryptMethod::Identity}, {"Arc", CryptMethod::Rc4}};
  sec.stream_method = CryptMethod::AesV2;
  sec.string_method = CryptMethod::AesV2;
  return sec;
}

// With revision 6 the 32-byte key is used directly for every object, so data made for one object
// number also decrypts under another.
Security aes256_security() {
  Security sec;
  sec.key = unhex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
  sec.revision = 6;
  sec.crypt_filters = {{"StdCF", CryptMethod::AesV3}};
  sec.stream_method = CryptMethod::AesV3;
  sec.string_method = CryptMethod::AesV3;
  return sec;
}

// A fixed IV makes the test ciphertext repeatable. It is stored in front of the ciphertext, where
// decryption looks for it.
const std::string kIv = unhex("f0e0d0c0b0a090807060504030201000");

// IV + AES-CBC of `plain` with PKCS#7 padding added (`pad` false: none).
std::string aes_encrypt(std::string_view key, std::string plain, bool pad = true) {
  // The pad is 1 to 16 bytes, never 0: "Hello, world" has 12 bytes and gets four bytes of 4, while
  // empty text gets a full block of 16. Both arguments are computed before the string grows.
  if (pad) plain.append(16 - plain.size() % 16, static_cast<char>(16 - plain.size() % 16));
  return kIv + (key.size() == 16 ? aes128_cbc_encrypt(key, kIv, plain) : aes256_cbc_encrypt(key, kIv, plain));
}

// For object 7, generation 0, the bytes hashed after the key are 07 00 00 and 00 00. The 5-byte
// key gives a 10-byte object key, 5 + 5. The last argument chooses the salted form that AES uses;
// RC4 takes the unsalted one.
TEST(ObjectKey, SaltedDigestOfNumberAndGeneration) {
  const Security rc4 = rc4_security();
  // MD5(key, num as 3 bytes LE, gen as 2 bytes LE [, "sAlT"]), cut to n + 5 bytes.
  const std::string base = rc4.key + std::string("\x07\x00\x00\x00\x00", 5);
  const Md5Digest plain = md5(base);
  const Md5Digest salted = md5(base + "sAlT");
  EXPECT_EQ(hex(rc4.object_key(7, 0, false)), hex(std::string_view(reinterpret_cast<const char*>(plain.data()), 10)));
  EXPECT_EQ(hex(rc4.object_key(7, 0, true)), hex(std::string_view(reinterpret_cast<const char*>(salted.data()), 10)));
  EXPECT_NE(rc4.object_key(7, 0, false), rc4.object_key(7, 1, false));
  // Adding 2^24 changes only the fourth byte of the number, which is not hashed, so both numbers
  // give 07 00 00. Adding 2^23 in the next check turns the third byte into 80, and the key
  // changes.
  EXPECT_EQ(rc4.object_key(7, 0, false), rc4.object_key(7 + (1u << 24), 0, false)) << "only 3 bytes of the number count";
  EXPECT_NE(rc4.object_key(7, 0, false), rc4.object_key(7 + (1u << 23), 0, false));

  const Security aes = aes128_security();
  // 16 + 5 would be 21 bytes, more than the 16 an MD5 digest has.
  EXPECT_EQ(aes.object_key(1, 0, true).size(), 16u) << "16-byte key + 5 is capped at 16";
  const Security aes256 = aes256_security();
  EXPECT_EQ(aes256.object_key(12, 3, true), aes256.key) << "revision 6 uses the file key";
  EXPECT_EQ(aes256.object_key(99, 0, false), aes256.key);
}

TEST(DecryptBytes, MethodsAndShortOrBadData) {
  const Security aes = aes128_security();
  // The salted key of object 12, generation 0. Rows that use it must name object 12 to get their
  // text back; the row with object 13 shows what happens otherwise.
  const std::string k12 = aes.object_key(12, 0, true);
  const Security aes256 = aes256_security();
  // Rows that encrypt without padding put chosen bytes at the end of the last block, to show that
  // malformed padding keeps the whole block instead of failing. The 40-byte row is a 16-byte IV,
  // one block and 8 bytes that are ignored.
  struct Case {
    const char* name;
    const Security* sec;
    CryptMethod method;
    uint32_t num;
    std::string data;
    std::string expected;
  } cases[] = {
      {"identity copies", &aes, CryptMethod::Identity, 12, "as is", "as is"},
      {"AESV2 string", &aes, CryptMethod::AesV2, 12, aes_encrypt(k12, "Hello, world"), "Hello, world"},
      {"AESV2 under another object's key is garbage", &aes, CryptMethod::AesV2, 13,
       aes_encrypt(k12, "Hello, world"), "?"},
      {"AESV2 empty string is 32 bytes", &aes, CryptMethod::AesV2, 12, aes_encrypt(k12, ""), ""},
      {"AESV2 exactly 16 bytes", &aes, CryptMethod::AesV2, 12, kIv, ""},
      {"AESV2 31 bytes", &aes, CryptMethod::AesV2, 12, aes_encrypt(k12, "").substr(0, 31), ""},
      {"AESV2 40 bytes: one block, 8 ignored", &aes, CryptMethod::AesV2, 12,
       aes_encrypt(k12, "0123456789abcdef", false) + "12345678", "0123456789abcdef"},
      {"AESV2 last byte 0 kept whole", &aes, CryptMethod::AesV2, 12,
       aes_encrypt(k12, std::string("0123456789abcde\0", 16), false), std::string("0123456789abcde\0", 16)},
      {"AESV2 last byte 17 kept whole", &aes, CryptMethod::AesV2, 12,
       aes_encrypt(k12, "0123456789abcde\x11", false), "0123456789abcde\x11"},
      {"AESV2 differing padding bytes kept whole", &aes, CryptMethod::AesV2, 12,
       aes_encrypt(k12, "0123456789abc\x03\x02\x03", false), "0123456789abc\x03\x02\x03"},
      {"AESV3 ignores the object number", &aes256, CryptMethod::AesV3, 999, aes_encrypt(aes256.key, "text"), "text"},
      {"AESV3 long data", &aes256, CryptMethod::AesV3, 1, aes_encrypt(aes256.key, std::string(1000, 'z')),
       std::string(1000, 'z')},
  };
  for (const Case& c : cases) {
    const std::string out = c.sec->decrypt_bytes(c.method, c.num, 0, c.data);
    // The question mark stands for output that cannot be written down in advance: the wrong key
    // gives arbitrary bytes, so the test only asks that they are not the original text.
    if (c.expected == "?") {
      EXPECT_NE(out, "Hello, world") << c.name;
    } else {
      EXPECT_EQ(out, c.expected) << c.name;
    }
  }
}

TEST(DecryptBytes, Rc4UnderTheObjectKey) {
  const Security sec = rc4_security();
  const std::string plain = "some string (with parens)";
  // The generation is part of the key, so data encrypted for 5 2 does not come back when it is
  // read as 5 0.
  const std::string encrypted = rc4(sec.object_key(5, 2, false), plain);
  EXPECT_EQ(sec.decrypt_bytes(CryptMethod::Rc4, 5, 2, encrypted), plain);
  EXPECT_NE(sec.decrypt_bytes(CryptMethod::Rc4, 5, 0, encrypted), plain);
  EXPECT_EQ(sec.decrypt_bytes(CryptMethod::Rc4, 5, 2, ""), "");
}

// AES works with neither the 5-byte file key nor the 10-byte object key made from it, and the
// result is empty data, not an error or the ciphertext.
TEST(DecryptBytes, UnusableAesKeyGivesEmptyData) {
  Security sec = rc4_security();  // a 5-byte file key: object keys of 10 bytes
  const std::string data(48, 'x');
  EXPECT_EQ(sec.decrypt_bytes(CryptMethod::AesV2, 1, 0, data), "");
  EXPECT_EQ(sec.decrypt_bytes(CryptMethod::AesV3, 1, 0, data), "");
  sec.key.clear();
  EXPECT_EQ(sec.decrypt_bytes(CryptMethod::AesV3, 1, 0, data), "");
  // RC4 accepts keys of other lengths and keeps the data length, so three bytes still come out
  // even though the file key is empty. Their content is not checked.
  EXPECT_EQ(sec.decrypt_bytes(CryptMethod::Rc4, 1, 0, "abc").size(), 3u);
}

TEST(DecryptStream, CryptFilterNameSelectsTheMethod) {
  const Security sec = aes128_security();
  const std::string plain = "BT /F1 12 Tf (Hi) Tj ET";
  // The same text under both methods. The two ciphertexts also use different object keys, salted
  // for AES and unsalted for RC4, so picking the wrong method cannot give the text by chance.
  const std::string aes = aes_encrypt(sec.object_key(3, 0, true), plain);
  const std::string arc = rc4(sec.object_key(3, 0, false), plain);
  struct Case {
    const char* name;
    // No name and the name Identity are different requests: without a name the stream method
    // applies, while Identity leaves the data as stored even though the filter list has no entry
    // for it. A name that is not listed falls back to the stream method.
    std::optional<std::string_view> filter;
    std::string data;
    std::string expected;
  } cases[] = {
      {"no name: stream method", std::nullopt, aes, plain},
      {"listed AES filter", "StdCF", aes, plain},
      {"Identity leaves data", "Identity", aes, aes},
      {"listed Identity filter", "Clear", aes, aes},
      {"listed RC4 filter", "Arc", arc, plain},
      {"unknown name: stream method", "Nope", aes, plain},
      {"names compare by bytes", "stdcf", aes, plain},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> out = sec.decrypt_stream(3, 0, as_bytes(c.data), c.filter);
    EXPECT_EQ(std::string(out.begin(), out.end()), c.expected) << c.name;
  }
}

// A name is returned only if Crypt is the first filter and written as a name object. If its
// parameters give no usable name, the result is Identity, which switches decryption off. In an
// array of parameters only the first entry belongs to Crypt, so a name in the second is ignored,
// and a reference in place of the parameters is not followed. The name need not be a known one.
TEST(StreamCryptFilterName, FromFilterAndDecodeParms) {
  struct Case {
    const char* dict;
    std::optional<std::string> expected;
  } cases[] = {
      {"<< /Filter /FlateDecode >>", std::nullopt},
      {"<< >>", std::nullopt},
      {"<< /Filter [/FlateDecode /Crypt] >>", std::nullopt},
      {"<< /Filter /Crypt >>", "Identity"},
      {"<< /Filter [/Crypt /FlateDecode] >>", "Identity"},
      {"<< /Filter /Crypt /DecodeParms << /Name /StdCF >> >>", "StdCF"},
      {"<< /Filter [/Crypt /FlateDecode] /DecodeParms [<< /Name /Identity >> null] >>", "Identity"},
      {"<< /Filter [/Crypt /FlateDecode] /DecodeParms [<< /Name /Other >> << /Predictor 12 >>] >>", "Other"},
      {"<< /Filter [/Crypt] /DecodeParms [null << /Name /Other >>] >>", "Identity"},
      {"<< /Filter /Crypt /DecodeParms << /Name (StdCF) >> >>", "Identity"},
      {"<< /Filter /Crypt /DecodeParms << /Type /CryptFilterDecodeParms >> >>", "Identity"},
      {"<< /Filter /Crypt /DecodeParms 5 0 R >>", "Identity"},
      {"<< /Filter (Crypt) >>", std::nullopt},
      {"<< /Filter [] >>", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(stream_crypt_filter_name(parse_dict(c.dict)), c.expected) << c.dict;
}

// A string of RC4 ciphertext for object 4 0 of the RC4 security.
Object rc4_string(std::string_view plain) {
  // Encrypted for object 4, generation 0, so the tests below have to pass that pair when they
  // decrypt.
  return Object::new_string(rc4(rc4_security().object_key(4, 0, false), plain));
}

// The depth of a value is the number of containers around it plus the starting depth. A string at
// depth 64 is still decrypted and one at 65 is not, which bounds the recursion on deeply nested
// input.
TEST(DecryptObject, WalksArraysAndDictionariesToDepth64) {
  const Security sec = rc4_security();
  // [ [ ... [ (s) ] ... ] ] with the string at the given depth.
  auto nested = [](uint32_t depth) {
    Object obj = rc4_string("deep");
    for (uint32_t k = 0; k < depth; ++k) obj = Object::from_array({obj});
    return obj;
  };
  auto innermost = [](Object obj) {
    while (obj.is_array()) obj = obj.as_array()->front();
    return std::string(*obj.as_string());
  };
  Object at64 = nested(64);
  sec.decrypt_object(4, 0, at64, 0);
  EXPECT_EQ(innermost(at64), "deep");
  Object at65 = nested(65);
  sec.decrypt_object(4, 0, at65, 0);
  // RC4 gives the same bytes each time, so a freshly built tree serves as the expected ciphertext.
  EXPECT_EQ(innermost(at65), innermost(nested(65))) << "too deep: stays encrypted";
  Object started_late = nested(1);
  // Starting at 65 is already past the limit, so even a single array around the string is left
  // alone.
  sec.decrypt_object(4, 0, started_late, 65);
  EXPECT_EQ(innermost(started_late), innermost(nested(1)));
}

// Copies of an object can share their content, so decryption has to detach what it changes, at
// each nested level too. Otherwise a second holder would see its strings altered, and decrypting
// that copy later would garble them.
TEST(DecryptObject, DecryptsValuesNotKeysAndLeavesSharedCopiesAlone) {
  const Security sec = rc4_security();
  Dict inner;
  inner.set("T", rc4_string("title"));
  Dict dict;
  dict.set("A", rc4_string("alpha"));
  dict.set("K", Object::from_dict(inner));
  dict.set("N", Object::new_name("Name"));
  // Numbers, names, booleans and references are not encrypted in PDF, so they must pass through
  // with their values and places in the containers unchanged.
  dict.set("I", Object::from_int(5));
  dict.set("R", Object::from_ref(9, 0));
  dict.set("L", Object::from_array({rc4_string("one"), Object::from_bool(true), rc4_string("two")}));
  Object obj = Object::from_dict(dict);
  const Object before = obj;  // shares the payload

  sec.decrypt_object(4, 0, obj, 0);
  const Dict& out = *obj.as_dict();
  EXPECT_EQ(out.get("A")->as_string(), "alpha");
  EXPECT_EQ(out.get_dict("K")->get("T")->as_string(), "title");
  EXPECT_EQ(out.get("N")->as_name(), "Name");
  EXPECT_EQ(out.get_int("I"), 5);
  EXPECT_EQ(out.get_ref("R"), (ObjRef{9, 0}));
  EXPECT_EQ(out.get_array("L")->at(0).as_string(), "one");
  EXPECT_EQ(out.get_array("L")->at(2).as_string(), "two");
  // The key was stored as plain text. Running it through RC4 would change its bytes, and lookups
  // by name would then fail.
  EXPECT_EQ(out.entries()[0].key.view(), "A");

  EXPECT_TRUE(before.equals(Object::from_dict(dict))) << "the shared original was changed";
  // This compares with ciphertext made anew, which shares nothing with the decrypted object.
  EXPECT_EQ(before.as_dict()->get("A")->as_string(), rc4_string("alpha").as_string());
}

TEST(DecryptObject, ScalarsAndStreamsAreLeftAlone) {
  const Security sec = rc4_security();
  for (const char* text : {"null", "true", "12", "1.5", "/Name", "3 0 R"}) {
    Object obj = parse_object(text);
    const Object copy = obj;
    sec.decrypt_object(4, 0, obj, 0);
    EXPECT_TRUE(obj.equals(copy)) << text;
  }
  Dict sd;
  // An encrypted string in the dictionary makes a walk into the stream visible, since decrypting
  // it would change the object. Streams need the rules for type and filter, which decrypt_loaded
  // applies.
  sd.set("S", rc4_string("s"));
  Object stream = Object::from_stream(Stream{sd, SharedBytes::copy_of("data")});
  const Object copy = stream;
  sec.decrypt_object(4, 0, stream, 0);
  EXPECT_TRUE(stream.equals(copy)) << "a stream is not walked by decrypt_object";
}

// A stream object of object 4 0 with the dictionary text and stored data.
Object stream_object(std::string_view dict, std::string_view data) {
  return Object::from_stream(Stream{parse_dict(dict), SharedBytes::copy_of(data)});
}

// The stored data is ciphertext in each row, so the body ends up either as the plain text or as
// the very bytes that went in. Cross-reference streams are exempt, and a filter name in the
// dictionary overrides the general stream method in both directions: it can switch decryption off,
// or on where the default is Identity.
TEST(DecryptLoaded, StreamRules) {
  const std::string plain = "stream body";
  Security rc4sec = rc4_security();
  const std::string enc = rc4(rc4sec.object_key(4, 0, false), plain);
  Security clear_meta = rc4sec;
  // This setting affects only streams of type Metadata; the XObject row under the same settings is
  // still decrypted.
  clear_meta.encrypt_metadata = false;
  Security strings_only = rc4sec;
  strings_only.stream_method = CryptMethod::Identity;
  // The filter stays listed although streams default to no encryption, so a stream can still ask
  // for RC4 by name.
  strings_only.crypt_filters = {{"StdCF", CryptMethod::Rc4}};

  struct Case {
    const char* name;
    const Security* sec;
    const char* dict;
    bool decrypted;
  } cases[] = {
      {"plain stream", &rc4sec, "<< /Length 11 >>", true},
      {"XRef stream", &rc4sec, "<< /Type /XRef >>", false},
      {"metadata, encrypted", &rc4sec, "<< /Type /Metadata /Subtype /XML >>", true},
      {"metadata, clear", &clear_meta, "<< /Type /Metadata /Subtype /XML >>", false},
      {"other type with clear metadata", &clear_meta, "<< /Type /XObject >>", true},
      {"Identity crypt filter", &rc4sec, "<< /Filter [/Crypt /FlateDecode] /DecodeParms [<< /Name /Identity >> null] >>", false},
      {"Crypt without parameters", &rc4sec, "<< /Filter /Crypt >>", false},
      {"stream method Identity", &strings_only, "<< >>", false},
      {"stream method Identity, named filter", &strings_only, "<< /Filter /Crypt /DecodeParms << /Name /StdCF >> >>", true},
  };
  for (const Case& c : cases) {
    Object obj = stream_object(c.dict, enc);
    c.sec->decrypt_loaded(4, 0, obj);
    EXPECT_EQ(obj.as_stream()->data.view(), c.decrypted ? plain : enc) << c.name;
    // Decryption does not remove the Crypt filter or adjust the length entry; the dictionary still
    // describes the stream as it was stored.
    EXPECT_TRUE(obj.as_stream()->dict.eq(parse_dict(c.dict))) << c.name << ": dictionary changed";
  }
}

// Embedded files take the /EFF method unless their /Crypt filter names one;
// every other stream keeps the stream method, and encryption mirrors it.
TEST(DecryptLoaded, EmbeddedFilesUnderTheFileMethod) {
  // A filter name in the dictionary comes first, then the file method for type EmbeddedFile, then
  // the stream method. With RC4 for files and AES for streams, an unnamed attachment has to be
  // read as RC4, but one that names StdCF as AES. The settings all have the same key, so one
  // ciphertext per method serves every row.
  const std::string plain = "attached bytes";
  Security sec = aes128_security();
  sec.file_method = CryptMethod::Rc4;
  Security only_files = aes128_security();
  only_files.stream_method = CryptMethod::Identity;
  only_files.file_method = CryptMethod::AesV2;
  Security no_eff = aes128_security();
  const std::string aes = aes_encrypt(sec.object_key(4, 0, true), plain);
  const std::string arc = rc4(sec.object_key(4, 0, false), plain);

  struct Case {
    const char* name;
    const Security* sec;
    const char* dict;
    std::string stored;
  } cases[] = {
      {"embedded file: /EFF", &sec, "<< /Type /EmbeddedFile /Filter /FlateDecode >>", arc},
      {"other stream: /StmF", &sec, "<< /Type /XObject >>", aes},
      {"no /Type: /StmF", &sec, "<< >>", aes},
      {"embedded file naming its filter", &sec, "<< /Type /EmbeddedFile /Filter /Crypt /DecodeParms << /Name /StdCF >> >>",
       aes},
      {"embedded file under /Crypt without a name", &sec, "<< /Type /EmbeddedFile /Filter [/Crypt] >>", plain},
      {"only embedded files encrypted", &only_files, "<< /Type /EmbeddedFile >>", aes},
      {"only embedded files encrypted, other stream", &only_files, "<< /Subtype /Image >>", plain},
      {"without /EFF: /StmF", &no_eff, "<< /Type /EmbeddedFile >>", aes},
  };
  for (const Case& c : cases) {
    // Only the encryption is undone. The row with FlateDecode holds text that was never
    // compressed, and it passes because no filter is run here.
    Object obj = stream_object(c.dict, c.stored);
    c.sec->decrypt_loaded(4, 0, obj);
    EXPECT_EQ(obj.as_stream()->data.view(), plain) << c.name;

    const Dict dict = parse_dict(c.dict);
    const std::optional<std::string> name = stream_crypt_filter_name(dict);
    // The encrypting side has to be told the filter name and whether the stream is an embedded
    // file, while decrypt_loaded works both out from the dictionary. If the two disagreed on the
    // method, the text would not survive the round trip.
    const Result<std::vector<uint8_t>> sealed =
        c.sec->encrypt_stream(4, 0, as_bytes(plain), name, dict.get_type() == "EmbeddedFile");
    ASSERT_TRUE(sealed.ok()) << c.name;
    // The same dictionary is attached again so that reading sees the type and filter used for
    // writing. The sealed bytes themselves are not compared, only what they decrypt to.
    Object again = Object::from_stream(Stream{dict, SharedBytes::adopt(std::vector<uint8_t>(*sealed))});
    c.sec->decrypt_loaded(4, 0, again);
    EXPECT_EQ(again.as_stream()->data.view(), plain) << c.name << ": written and read back";
  }
}

TEST(DecryptLoaded, StringsOfObjectsAndStreamDictionaries) {
  const Security sec = rc4_security();
  Object plain_obj = Object::from_array({rc4_string("a"), Object::from_array({rc4_string("b")})});
  sec.decrypt_loaded(4, 0, plain_obj);
  EXPECT_EQ(plain_obj.as_array()->at(0).as_string(), "a");
  EXPECT_EQ(plain_obj.as_array()->at(1).as_array()->at(0).as_string(), "b");

  // Values of a stream dictionary are walked from depth 0: a string inside
  // 64 nested arrays under a key is still decrypted.
  Object deep = rc4_string("deep");
  // The string sits at depth 64, the last one that is decrypted. If the stream or its dictionary
  // counted as a level, it would be at 65 and stay encrypted.
  for (int k = 0; k < 64; ++k) deep = Object::from_array({deep});
  Dict sd;
  sd.set("S", rc4_string("s"));
  sd.set("D", deep);
  const std::string raw = rc4(sec.object_key(4, 0, false), "raw");
  Object stream = Object::from_stream(Stream{sd, SharedBytes::copy_of(raw)});
  // One call handles both parts of the stream: the strings of its dictionary and its data, under
  // the same object number and generation.
  sec.decrypt_loaded(4, 0, stream);
  const Dict& out = stream.as_stream()->dict;
  EXPECT_EQ(out.get("S")->as_string(), "s");
  Object walk = *out.get("D");
  while (walk.is_array()) walk = walk.as_array()->front();
  EXPECT_EQ(walk.as_string(), "deep");
  EXPECT_EQ(stream.as_stream()->data.view(), "raw");

  // A cross-reference stream keeps its /ID strings as well as its data.
  Dict xref = sd;
  // The copy still holds the encrypted strings and data from above, so any decryption of a
  // cross-reference stream would show as a difference.
  xref.set("Type", Object::new_name("XRef"));
  Object xref_stream = Object::from_stream(Stream{xref, SharedBytes::copy_of(raw)});
  const Object xref_copy = xref_stream;
  sec.decrypt_loaded(4, 0, xref_stream);
  EXPECT_TRUE(xref_stream.equals(xref_copy));

  Security no_strings = sec;
  // With Identity for strings, the string keeps its bytes even though the stream method is still
  // RC4.
  no_strings.string_method = CryptMethod::Identity;
  Object untouched = rc4_string("x");
  const Object copy = untouched;
  no_strings.decrypt_loaded(4, 0, untouched);
  EXPECT_TRUE(untouched.equals(copy));
}

// Eight threads read two constant settings at once. The object number changes at each step, so
// each call needs a different key, and state shared between calls would soon mix up keys or data.
TEST(DecryptBytes, ThreadsShareOneSecurity) {
  const Security aes = aes128_security();
  const Security arc = rc4_security();
  std::vector<std::string> aes_data, rc4_data;
  for (uint32_t num = 0; num < 64; ++num) {
    aes_data.push_back(aes_encrypt(aes.object_key(num, 0, true), "string " + std::to_string(num)));
    rc4_data.push_back(rc4(arc.object_key(num, 0, false), "string " + std::to_string(num)));
  }
  // Each thread counts in its own element, so the counters need no lock. They are read only after
  // all threads have been joined.
  std::vector<int> failures(8, 0);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < failures.size(); ++t) {
    // The index is captured by value because the loop variable moves on while the thread is
    // running; everything else is captured by reference and outlives the threads.
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        for (uint32_t num = 0; num < 64; ++num) {
          const std::string want = "string " + std::to_string(num);
          failures[t] += aes.decrypt_bytes(CryptMethod::AesV2, num, 0, aes_data[num]) != want;
          failures[t] += arc.decrypt_bytes(CryptMethod::Rc4, num, 0, rc4_data[num]) != want;
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (int f : failures) EXPECT_EQ(f, 0);
}

}  // namespace decrypt_test
}  // namespace
}  // namespace kx
