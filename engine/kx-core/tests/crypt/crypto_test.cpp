// The cryptographic primitives against published vectors, and the lenient
// AES padding and short-data rules.
#include "kx/core/crypto.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "kx/testing/hex.h"
#include "kx/testing/own_process.h"

namespace kx {
namespace {

using testing::hex;
using testing::unhex;

// Checks RC4, the digests and AES-CBC against fixed known answers, then pins down what they do
// with odd lengths, unusable keys and malformed padding. The tests share the two-block AES vectors
// held in the constants below, and mostly compare results as hex text through this overload, which
// views a digest array as a string. One-shot functions are checked first for each algorithm, and
// the stateful objects are then held to the same answers when fed in pieces or reused. The last
// libcrypto tests change the process environment, so they have to run before anything else in
// their process touches that library.
template <size_t N>
std::string hex(const std::array<uint8_t, N>& d) {
  return hex(std::string_view(reinterpret_cast<const char*>(d.data()), N));
}

TEST(Rc4, PublishedVectors) {
  struct Case {
    const char* name;
    std::string key;
    std::string plain;
    const char* cipher_hex;
  } cases[] = {
      // RFC 6229, offsets 0 and 16 of the keystream.
      {"rfc6229 40-bit", unhex("0102030405"), std::string(32, '\0'),
       "b2396305f03dc027ccc3524a0a1118a86982944f18fc82d589c403a47a0d0919"},
      {"rfc6229 128-bit", unhex("0102030405060708090a0b0c0d0e0f10"), std::string(32, '\0'),
       "9ac7cc9a609d1ef7b2932899cde41b975248c4959014126a6e8a84f11d1a9e1c"},
      {"Key/Plaintext", "Key", "Plaintext", "bbf316e8d940af0ad3"},
      {"Wiki/pedia", "Wiki", "pedia", "1021bf0420"},
      {"Secret/Attack at dawn", "Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333"},
  };
  for (const Case& c : cases) {
    // Where the plaintext is 32 zero bytes, the ciphertext is the bare keystream, because RC4 only
    // XORs the two.
    EXPECT_EQ(hex(rc4(c.key, c.plain)), c.cipher_hex) << c.name;
    // XORing the same keystream a second time restores the input, so one function serves for both
    // directions.
    EXPECT_EQ(rc4(c.key, rc4(c.key, c.plain)), c.plain) << c.name << ": not its own inverse";
  }
}

TEST(Rc4, KeystreamContinuesAcrossCalls) {
  const std::string key = unhex("0102030405060708090a0b0c0d0e0f10");
  std::string data(1000, 'x');
  const std::string whole = rc4(key, data);
  // The cipher object keeps its keystream position between calls. The pieces 1 + 300 + 699 add up
  // to the 1000 bytes encrypted in one go above, and a position reset or skipped at a boundary
  // would make every later byte suspect.
  Rc4 cipher(key);
  auto* p = reinterpret_cast<uint8_t*>(data.data());
  cipher.apply(p, 1);
  cipher.apply(p + 1, 300);
  cipher.apply(p + 301, 699);
  EXPECT_EQ(data, whole);
}

// RC4 has no keystream for an empty key, since its key schedule repeats the key bytes. The rule
// here is to pass the data through and not to fail.
TEST(Rc4, EmptyKeyLeavesDataUnchanged) {
  EXPECT_EQ(rc4("", "plain text"), "plain text");
  EXPECT_EQ(rc4("k", ""), "");
}

TEST(Hash, DigestsOfAbc) {
  EXPECT_EQ(hex(md5("abc")), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(hex(sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(hex(digest(HashKind::Sha384, "abc")),
            "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed"
            "8086072ba1e7cc2358baeca134c825a7");
  EXPECT_EQ(hex(digest(HashKind::Sha512, "abc")),
            "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
            "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f");
  EXPECT_EQ(hex(md5("")), "d41d8cd98f00b204e9800998ecf8427e");
}

// One hasher goes through digests of different sizes. The result of finish is the digest length,
// 64 for SHA-512 and 16 for MD5, and only that many bytes of the buffer belong to the current
// digest; the rest may be left from an earlier one.
TEST(Hash, HasherIsReusableAcrossKinds) {
  Hasher hasher;
  uint8_t out[Hasher::kMaxSize];
  hasher.start(HashKind::Sha512);
  hasher.update("a");
  ASSERT_EQ(hasher.finish(out), 64u);
  hasher.start(HashKind::Md5);
  hasher.update("a");
  hasher.update("bc");
  ASSERT_EQ(hasher.finish(out), 16u);
  EXPECT_EQ(hex(std::string_view(reinterpret_cast<const char*>(out), 16)), hex(md5("abc")));
  // An unfinished digest is dropped by the next start.
  hasher.start(HashKind::Sha256);
  hasher.update("junk");
  hasher.start(HashKind::Sha256);
  hasher.update("abc");
  hasher.finish(out);
  EXPECT_EQ(hex(std::string_view(reinterpret_cast<const char*>(out), 32)), hex(sha256("abc")));
}

// NIST SP 800-38A F.2.1 (AES-128) and F.2.5 (AES-256), first two blocks.
const std::string kSpIv = unhex("000102030405060708090a0b0c0d0e0f");
// Two blocks are the least that shows chaining: the second ciphertext block depends on the first,
// which a single block would not test.
const std::string kSpPlain = unhex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
const std::string kSpKey128 = unhex("2b7e151628aed2a6abf7158809cf4f3c");
const std::string kSpKey256 = unhex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const char* kSpCipher128 = "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2";
const char* kSpCipher256 = "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d";

TEST(AesCbc, PublishedVectors) {
  EXPECT_EQ(hex(aes128_cbc_encrypt(kSpKey128, kSpIv, kSpPlain)), kSpCipher128);
  EXPECT_EQ(hex(aes256_cbc_encrypt(kSpKey256, kSpIv, kSpPlain)), kSpCipher256);
  // Encryption returns the ciphertext without the IV, while decryption expects the IV as the first
  // 16 bytes of its data, hence the prefix. Decryption has no separate function per key size: the
  // key length selects AES-128 or AES-256.
  EXPECT_EQ(aes_cbc_decrypt(kSpKey128, kSpIv + unhex(kSpCipher128)), kSpPlain);
  EXPECT_EQ(aes_cbc_decrypt(kSpKey256, kSpIv + unhex(kSpCipher256)), kSpPlain);
  // FIPS-197 C.1 and C.3: one block with a zero IV is the bare block function.
  const std::string zero_iv(16, '\0');
  EXPECT_EQ(hex(aes128_cbc_encrypt(unhex("000102030405060708090a0b0c0d0e0f"), zero_iv,
                                   unhex("00112233445566778899aabbccddeeff"))),
            "69c4e0d86a7b0430d8cdb78070b4c55a");
  EXPECT_EQ(hex(aes256_cbc_encrypt(unhex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"),
                                   zero_iv, unhex("00112233445566778899aabbccddeeff"))),
            "8ea2b7ca516745bfeafc49904b496089");
}

TEST(AesCbc, ShapesOfInputAndKey) {
  // This is 48 bytes, the IV and two blocks. Cut to 40 it leaves 24 bytes after the IV, so one
  // block is decrypted and 8 bytes are ignored; cut to 31 it leaves 15, which is no block at all
  // and gives an empty result.
  const std::string ct = kSpIv + unhex(kSpCipher128);
  struct Case {
    const char* name;
    std::string key;
    std::string data;
    std::string expected;
  } cases[] = {
      {"trailing partial block ignored", kSpKey128, ct + "12345678", kSpPlain},
      {"one block after a partial second", kSpKey128, ct.substr(0, 40), kSpPlain.substr(0, 16)},
      {"IV alone", kSpKey128, kSpIv, ""},
      {"shorter than the IV", kSpKey128, "abc", ""},
      {"IV and part of a block", kSpKey128, ct.substr(0, 31), ""},
      {"key of 5 bytes", "12345", ct, ""},
      {"key of 24 bytes", std::string(24, 'k'), ct, ""},
      {"empty key", "", ct, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(aes_cbc_decrypt(c.key, c.data), c.expected) << c.name;

  // Encryption adds no padding: of the 35 bytes given, 32 are encrypted and the last 3 are lost.
  // Callers must pad first if they need the tail.
  EXPECT_EQ(aes128_cbc_encrypt(kSpKey128, kSpIv, kSpPlain + "xyz").size(), 32u) << "partial block dropped";
  // A wrong key or IV size is reported only by an empty string, the same value that empty input
  // would be expected to give.
  EXPECT_EQ(aes128_cbc_encrypt(kSpKey256, kSpIv, kSpPlain), "") << "AES-128 with a 32-byte key";
  EXPECT_EQ(aes256_cbc_encrypt(kSpKey128, kSpIv, kSpPlain), "") << "AES-256 with a 16-byte key";
  EXPECT_EQ(aes128_cbc_encrypt(kSpKey128, "short", kSpPlain), "") << "IV under 16 bytes";
}

// One context serves both key sizes in turn, each call starting from its own
// IV, and works in place.
TEST(AesCbc, ContextAlternatesKeySizesAndWorksInPlace) {
  // Going through both key sizes twice shows that no key, IV or direction left from the previous
  // call leaks into the next. In the second round the first encryption follows a decryption under
  // the other key.
  AesCbc aes;
  const auto* iv = reinterpret_cast<const uint8_t*>(kSpIv.data());
  const auto* plain = reinterpret_cast<const uint8_t*>(kSpPlain.data());
  std::string buf(kSpPlain.size(), '\0');
  auto* out = reinterpret_cast<uint8_t*>(buf.data());
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(aes.encrypt(kSpKey128, iv, plain, out, buf.size()));
    EXPECT_EQ(hex(buf), kSpCipher128) << "round " << round;
    ASSERT_TRUE(aes.encrypt(kSpKey256, iv, plain, out, buf.size()));
    EXPECT_EQ(hex(buf), kSpCipher256) << "round " << round;
    // Source and destination are the same buffer here, so each ciphertext block has to be kept for
    // chaining before it is overwritten.
    ASSERT_TRUE(aes.decrypt(kSpKey256, iv, out, out, buf.size()));
    EXPECT_EQ(buf, kSpPlain) << "round " << round;
  }
  EXPECT_FALSE(aes.encrypt("12345", iv, plain, out, buf.size())) << "key of 5 bytes";
  // Unlike the string functions, which drop a partial block, the context refuses a length that is
  // not a multiple of 16.
  EXPECT_FALSE(aes.encrypt(kSpKey128, iv, plain, out, 20)) << "partial block";
}

TEST(AesCbc, LargeBufferRoundTrip) {
  std::string plain(1 << 20, '\0');
  // The first term alone repeats every 256 bytes. The shift adds 1 after each 512 bytes, so byte 0
  // is 0 and byte 512 is 1, and neighbouring stretches of the buffer differ.
  for (size_t k = 0; k < plain.size(); ++k) plain[k] = static_cast<char>(k * 7 + (k >> 9));
  const std::string ct = aes256_cbc_encrypt(kSpKey256, kSpIv, plain);
  EXPECT_EQ(aes_cbc_decrypt(kSpKey256, kSpIv + ct), plain);
}

// The system's libcrypto configuration is never read. One that allows only
// FIPS algorithms would leave the default provider's digests and ciphers
// unavailable (all-zero digests, empty ciphertext) had it been loaded. The
// test runs in a process of its own, before anything else used libcrypto.
TEST(Libcrypto, SystemConfigurationIsNotRead) {
  // Libcrypto sets itself up once per process, so the variable below has an effect only if nothing
  // used the library before.
  if (!testing::in_own_process()) return;
  const std::filesystem::path conf =
      std::filesystem::temp_directory_path() / ("kx-fips-only-" + std::to_string(::getpid()) + ".cnf");
  // The stream is a temporary, closed at the end of this statement, so the file is complete on
  // disk before libcrypto could look at it.
  std::ofstream(conf) << "openssl_conf = openssl_init\n[openssl_init]\nalg_section = algorithms\n"
                         "[algorithms]\ndefault_properties = fips=yes\n";
  ::setenv("OPENSSL_CONF", conf.c_str(), 1);
  EXPECT_EQ(hex(md5("abc")), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(hex(aes128_cbc_encrypt(kSpKey128, kSpIv, kSpPlain)), kSpCipher128);
  ::unsetenv("OPENSSL_CONF");
  std::filesystem::remove(conf);
}

// Digests and ciphers leave the process's default libcrypto context alone:
// its configuration file is not even opened (libcrypto's engine lookup for
// a digest used to read it). Runs in its own process, like the test above.
TEST(Libcrypto, SystemConfigurationFileIsNeverOpened) {
  if (!testing::in_own_process()) return;
  const std::filesystem::path conf =
      std::filesystem::temp_directory_path() / ("kx-watched-" + std::to_string(::getpid()) + ".cnf");
  std::ofstream(conf) << "openssl_conf = openssl_init\n[openssl_init]\n";
  // Non-blocking mode matters for the passing case: with no event queued, a blocking read at the
  // end of the test would wait forever.
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // The watch is added after the file was written, so the test's own opening of it is not counted.
  ASSERT_GE(inotify_add_watch(watch, conf.c_str(), IN_OPEN), 0);
  ::setenv("OPENSSL_CONF", conf.c_str(), 1);
  EXPECT_EQ(hex(md5("abc")), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(hex(digest(HashKind::Sha512, "abc")).substr(0, 8), "ddaf35a1");
  EXPECT_EQ(aes_cbc_decrypt(kSpKey256, kSpIv + aes256_cbc_encrypt(kSpKey256, kSpIv, kSpPlain)), kSpPlain);
  ::unsetenv("OPENSSL_CONF");
  alignas(inotify_event) char events[4096];
  // A negative result means that the event queue is empty; a recorded opening would give a
  // positive byte count. The read has to come before the file is removed, since deleting a watched
  // file queues events of its own.
  EXPECT_LT(::read(watch, events, sizeof events), 0) << "the configuration file was opened";
  ::close(watch);
  std::filesystem::remove(conf);
}

// The last byte n counts as padding only if it is 1 to 16, is no larger than the data, and the
// last n bytes all equal n. Nine bytes ending in four 4s become "hello", while two 5s stay because
// 5 exceeds the length of 2. The data need not be a whole number of blocks.
TEST(AesPadding, StrippedOnlyWhenWellFormed) {
  struct Case {
    const char* name;
    std::string plain;
    std::string expected;
  } cases[] = {
      {"one byte of 1", "abc\x01", "abc"},
      {"full block of 16", std::string(16, '\x10'), ""},
      {"four bytes of 4", "hello\x04\x04\x04\x04", "hello"},
      {"last byte 0 kept", std::string("abc\0", 4), std::string("abc\0", 4)},
      {"last byte above 16 kept", "abc\x11", "abc\x11"},
      {"padding bytes differ", "abc\x03\x02\x03", "abc\x03\x02\x03"},
      {"pad longer than data", "\x05\x05", "\x05\x05"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    std::string plain = c.plain;
    strip_aes_padding(plain);
    EXPECT_EQ(plain, c.expected) << c.name;
  }
}

}  // namespace
}  // namespace kx
