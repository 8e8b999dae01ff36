// The handler against real encrypted files: files that qpdf encrypts here
// with every method, and the encrypted files of the corpus. qpdf reads the
// /Encrypt dictionary, the /ID and the file key; objects are parsed straight
// from the file, decrypted here and compared with qpdf's decrypted view.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "crypt_test_support.h"
#include "kx/core/security.h"
#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"

namespace kx {
namespace {
namespace security_files_test {

namespace fs = std::filesystem;
using crypt_test::hex;
using crypt_test::parse_object;

// Success is the presence of a value, not its content: a command that prints nothing, as --decrypt
// does, still gives an optional that holds an empty string.
std::optional<std::string> qpdf(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"qpdf"};
  argv.insert(argv.end(), args.begin(), args.end());
  const auto out = testing::run_tool(argv);
  // Exit code 3: success with warnings (damaged files).
  if (!out || (out->exit_code != 0 && out->exit_code != 3)) return std::nullopt;
  return out->out;
}

std::optional<Object> qpdf_object(const fs::path& file, const std::string& password, const std::string& which) {
  const auto text = qpdf({"--password=" + password, "--show-object=" + which, file.string()});
  if (!text) return std::nullopt;
  std::string_view view = *text;
  constexpr std::string_view kStreamPrefix = "Object is stream.  Dictionary:\n";
  // For a stream qpdf prints this title line before the dictionary. Without it the text parses,
  // and the stream comes back as a plain dictionary, which same_object allows for.
  if (view.substr(0, kStreamPrefix.size()) == kStreamPrefix) view.remove_prefix(kStreamPrefix.size());
  return parse_object(view);
}

// What document open hands to Security::open, gathered through qpdf.
struct EncryptionInput {
  Dict encrypt;
  std::string id;
  std::optional<uint32_t> encrypt_object;
};

// qpdf has to open the file itself, so a password it refuses gives nothing, as does a file without
// /Encrypt.
std::optional<EncryptionInput> read_encryption_input(const fs::path& file, const std::string& password) {
  const auto trailer = qpdf_object(file, password, "trailer");
  if (!trailer || !trailer->is_dict()) return std::nullopt;
  EncryptionInput in;
  const Object* encrypt = trailer->as_dict()->get("Encrypt");
  if (encrypt == nullptr) return std::nullopt;
  Object resolved = *encrypt;
  if (const auto ref = encrypt->as_ref()) {
    in.encrypt_object = ref->num;
    const auto obj = qpdf_object(file, password, std::to_string(ref->num));
    if (!obj) return std::nullopt;
    resolved = *obj;
  }
  if (!resolved.is_dict()) return std::nullopt;
  in.encrypt = *resolved.as_dict();
  // Top-level indirect values are resolved, one level only.
  for (const DictEntry& entry : resolved.as_dict()->entries()) {
    if (const auto ref = entry.value.as_ref()) {
      const auto value = qpdf_object(file, password, std::to_string(ref->num));
      in.encrypt.set(entry.key.view(), value.value_or(Object()));
    }
  }
  // The first element is the one that enters the key. Without an /ID, or with a first element that
  // is not a string, the id stays empty and opening goes on.
  if (const Array* ids = trailer->as_dict()->get_array("ID"); ids != nullptr && !ids->empty()) {
    in.id = std::string(ids->front().as_string().value_or(""));
  }
  return in;
}

// The file key qpdf derives, in hex.
std::string qpdf_key(const fs::path& file, const std::string& password) {
  const auto out = qpdf({"--password=" + password, "--show-encryption", "--show-encryption-key", file.string()});
  if (!out) return "";
  constexpr std::string_view kLabel = "Encryption key = ";
  const size_t at = out->find(kLabel);
  if (at == std::string::npos) return "";
  const size_t end = out->find('\n', at);
  // The label is 17 characters long. With it at 100 and the newline at 127, the key starts at 117
  // and has 127 - 100 - 17 = 10 digits, a 40-bit key. Without a newline, `end` is npos and substr
  // takes the rest of the output.
  return out->substr(at + kLabel.size(), end - at - kLabel.size());
}

// Equality with dictionaries compared as key sets (qpdf prints keys sorted);
// a stream matches the dictionary qpdf prints for it.
bool same_object(const Object& a, const Object& b) {
  // Has to come before the comparison of kinds, which would reject the pair. The stream's data is
  // not looked at here; check_objects compares it.
  if (a.is_stream() && b.is_dict()) return same_object(Object::from_dict(a.as_stream()->dict), b);
  if (a.kind() != b.kind()) return false;
  if (const Dict* da = a.dict_like()) {
    const Dict* db = b.dict_like();
    // Equal sizes plus each key of `a` found in `b` leave no room for an extra key in `b`, so one
    // pass is enough.
    if (da->size() != db->size()) return false;
    for (const DictEntry& entry : *da) {
      const Object* other = db->get(entry.key.view());
      if (other == nullptr || !same_object(entry.value, *other)) return false;
    }
    return true;
  }
  if (const Array* xa = a.as_array()) {
    // The kinds are equal by now, so `b` is an array as well. Elements go through same_object, not
    // equals, so that dictionaries inside arrays are also compared without regard to order.
    const Array& xb = *b.as_array();
    if (xa->size() != xb.size()) return false;
    for (size_t k = 0; k < xa->size(); ++k) {
      if (!same_object((*xa)[k], xb[k])) return false;
    }
    return true;
  }
  return a.equals(b);
}

// Offsets of the objects stored uncompressed in the file, as qpdf finds them.
std::map<uint32_t, uint64_t> uncompressed_offsets(const fs::path& file, const std::string& password) {
  std::map<uint32_t, uint64_t> offsets;
  const auto out = qpdf({"--password=" + password, "--show-xref", file.string()});
  if (!out) return offsets;
  std::istringstream lines(*out);
  std::string line;
  while (std::getline(lines, line)) {
    unsigned num = 0, gen = 0;
    unsigned long long offset = 0;
    // "12/0: uncompressed; offset = 4711" stores 4711 for object 12. Lines for objects in object
    // streams do not fit the pattern and yield fewer than 3 values, so they are dropped.
    if (std::sscanf(line.c_str(), "%u/%u: uncompressed; offset = %llu", &num, &gen, &offset) == 3) {
      offsets[num] = offset;
    }
  }
  return offsets;
}

// The object at `offset` as stored, with the stored data of a stream.
std::optional<Object> read_stored_object(std::string_view file, uint64_t offset, uint16_t& gen) {
  Parser parser(file, offset);
  const std::optional<ObjRef> header = parser.lexer().read_object_header();
  if (!header) return std::nullopt;
  // Handed back because the RC4 and AESv2 key of an object depends on its generation, and the
  // offsets map does not carry it.
  gen = header->gen;
  Result<Object> obj = parser.parse_object();
  if (!obj.ok()) return std::nullopt;
  if (!obj->is_dict() || !parser.lexer().eat_keyword("stream")) return std::move(*obj);
  uint64_t start = parser.lexer().position();
  // Exactly one line ending is skipped after the keyword. Further bytes belong to the data, even
  // if they look like line endings: after "stream\r\n\n" the data starts with the last "\n".
  if (file.substr(start, 2) == "\r\n") {
    start += 2;
  } else if (start < file.size() && (file[start] == '\n' || file[start] == '\r')) {
    start += 1;
  }
  std::optional<int64_t> length = obj->as_dict()->get_int("Length");
  // The sign is checked before the cast to unsigned, where -1 would turn into a huge number. When
  // the length is missing, negative or runs past the file, the search for endstream takes over.
  if (!length || *length < 0 || start + static_cast<uint64_t>(*length) > file.size()) {
    const size_t end = file.find("endstream", start);
    if (end == std::string_view::npos) return std::nullopt;
    size_t stop = end;
    // Drops one line ending before endstream, "\n", "\r" or "\r\n". The order matters: "\r\n" goes
    // whole because the "\n" is taken first. The tests against `start` keep an empty stream at
    // length 0.
    if (stop > start && file[stop - 1] == '\n') --stop;
    if (stop > start && file[stop - 1] == '\r') --stop;
    length = static_cast<int64_t>(stop - start);
  }
  const auto data = file.substr(start, static_cast<size_t>(*length));
  return Object::from_stream(Stream{*obj->as_dict(), SharedBytes::copy_of(data)});
}

// Decrypts up to `limit` stored objects and compares them with qpdf's view.
// Returns the number of objects compared.
size_t check_objects(const fs::path& path, const std::string& password, const Security& sec,
                     std::optional<uint32_t> encrypt_object, size_t limit) {
  // `sec` does the decrypting and `password` is for qpdf alone, so the two may rest on different
  // passwords, as when the user password opens `sec` and qpdf gets the owner's.
  const std::string file = testing::read_file(path);
  size_t compared = 0;
  for (const auto& [num, offset] : uncompressed_offsets(path, password)) {
    if (compared == limit) break;
    // Its strings are stored in clear, so decrypting would garble them. An empty optional equals
    // no number, so a direct /Encrypt skips nothing.
    if (num == encrypt_object) continue;
    uint16_t gen = 0;
    std::optional<Object> stored = read_stored_object(file, offset, gen);
    if (!stored) continue;
    Object decrypted = *stored;
    sec.decrypt_loaded(num, gen, decrypted);
    const auto expected = qpdf_object(path, password, std::to_string(num));
    // Objects that cannot be compared are passed over without counting, so the callers' minimum
    // shows how many were really checked.
    if (!expected) continue;
    EXPECT_TRUE(same_object(decrypted, *expected)) << path.filename() << " object " << num;
    if (const Stream* stream = decrypted.as_stream()) {
      // Raw here means decrypted but not unfiltered, the same state as the data after
      // decrypt_loaded.
      const auto data = qpdf({"--password=" + password, "--show-object=" + std::to_string(num), "--raw-stream-data",
                              path.string()});
      if (!data) {
        ADD_FAILURE() << path.filename() << " stream " << num << ": qpdf gave no data";
        continue;
      }
      EXPECT_TRUE(stream->data.view() == *data)
          << path.filename() << " stream " << num << ": " << stream->data.size() << " bytes vs " << data->size();
    }
    ++compared;
  }
  return compared;
}

class SecurityFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf not installed";
  }
};

TEST_F(SecurityFiles, FilesEncryptedByQpdf) {
  const fs::path source = testing::corpus_dir() / "qpdf/20-pages.pdf";
  testing::TempDir dir;
  const fs::path plain = dir.file("plain.pdf");
  ASSERT_TRUE(qpdf({"--password=user", "--decrypt", source.string(), plain.string()}));

  // Longer than the 32 bytes that revisions 2 to 4 use, yet within the 127 of the AES-256
  // revisions.
  const std::string long_password(120, 'L');
  const std::string accented = "p\xC3\xA4ssw\xC3\xB6rt";  // UTF-8; qpdf stores PDFDocEncoding for R2-R4
  struct Case {
    const char* name;
    std::string user;
    std::string owner;
    std::vector<std::string> options;  // between --encrypt u o and --
    int64_t revision;
    CryptMethod method;
  } cases[] = {
      {"RC4 40-bit", "user", "owner", {"40"}, 2, CryptMethod::Rc4},
      {"RC4 128-bit", "user", "owner", {"128", "--use-aes=n"}, 3, CryptMethod::Rc4},
      {"RC4 128-bit, accented passwords", accented, "\xC3\xA9t\xC3\xA9", {"128", "--use-aes=n"}, 3, CryptMethod::Rc4},
      {"AES-128", "user", "owner", {"128", "--use-aes=y"}, 4, CryptMethod::AesV2},
      {"AES-128, clear metadata", "user", "owner", {"128", "--use-aes=y", "--cleartext-metadata"}, 4,
       CryptMethod::AesV2},
      {"AES-128, empty user password", "", "owner", {"128", "--use-aes=y"}, 4, CryptMethod::AesV2},
      {"AES-256 R6", "user", "owner", {"256"}, 6, CryptMethod::AesV3},
      {"AES-256 R5", "user", "owner", {"256", "--force-R5"}, 5, CryptMethod::AesV3},
      {"AES-256, empty user password", "", "owner", {"256"}, 6, CryptMethod::AesV3},
      {"AES-256, UTF-8 and long passwords", accented, long_password, {"256"}, 6, CryptMethod::AesV3},
  };
  for (const Case& c : cases) {
    const fs::path out = dir.file("out.pdf");
    // qpdf refuses to write RC4 without --allow-weak-crypto. With object streams disabled the
    // objects lie directly in the file, where uncompressed_offsets can find them; objects packed
    // in streams would not be compared.
    std::vector<std::string> args = {"--allow-weak-crypto", "--object-streams=disable", "--encrypt", c.user, c.owner};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {"--", plain.string(), out.string()});
    ASSERT_TRUE(qpdf(args)) << c.name;

    const auto in = read_encryption_input(out, c.owner);
    ASSERT_TRUE(in.has_value()) << c.name;
    const std::string expected_key = qpdf_key(out, c.owner);
    ASSERT_FALSE(expected_key.empty()) << c.name;

    // Both passwords must lead to the one file key that qpdf reported for the owner. The accented
    // passwords go in as UTF-8, so for RC4 open() also has to match the PDFDocEncoding form stored
    // by qpdf.
    for (const std::string& password : {c.user, c.owner}) {
      const Result<Security> sec = Security::open(in->encrypt, in->id, password);
      ASSERT_TRUE(sec.ok()) << c.name << ": " << sec.error().to_string();
      EXPECT_EQ(hex(sec->key), expected_key) << c.name;
      EXPECT_EQ(sec->revision, c.revision) << c.name;
      EXPECT_EQ(sec->stream_method, c.method) << c.name;
      EXPECT_EQ(sec->string_method, c.method) << c.name;
    }
    const Result<Security> wrong = Security::open(in->encrypt, in->id, "not it");
    ASSERT_FALSE(wrong.ok()) << c.name;
    EXPECT_EQ(wrong.error().kind(), ErrorKind::Password) << c.name;

    const Result<Security> sec = Security::open(in->encrypt, in->id, c.user);
    ASSERT_TRUE(sec.ok());
    EXPECT_GE(check_objects(out, c.owner, *sec, in->encrypt_object, 8), 8u) << c.name;
  }
}

// The password column of the manifest as the password to give, or nothing
// when it is not known.
std::optional<std::string> manifest_password(const testing::CorpusFile& f) {
  // The empty string is a real password to try, while nullopt makes the caller skip the file.
  if (f.password == "(none)") return std::string();
  if (f.password == "unknown" || f.password == "pubkey-cert" || f.password == "-") return std::nullopt;
  // rfind with position 0 tests the prefix alone: "owner:master" gives "master".
  if (f.password.rfind("owner:", 0) == 0) return f.password.substr(6);
  return f.password;
}

TEST_F(SecurityFiles, CorpusKeysMatchQpdf) {
  size_t opened = 0;
  for (const testing::CorpusFile& f : testing::corpus_manifest()) {
    if (!f.encrypted) continue;
    const std::optional<std::string> password = manifest_password(f);
    if (!password) continue;
    const auto in = read_encryption_input(f.full_path(), *password);
    if (!in) continue;  // not readable by qpdf either
    const std::string expected_key = qpdf_key(f.full_path(), *password);
    const Result<Security> sec = Security::open(in->encrypt, in->id, *password);
    ASSERT_TRUE(sec.ok()) << f.path << ": " << sec.error().to_string();
    EXPECT_EQ(hex(sec->key), expected_key) << f.path;
    // Changed at the front: revisions 2-4 look at the first 32 bytes only.
    const Result<Security> wrong = Security::open(in->encrypt, in->id, "wrong-" + *password);
    // Where open() leaves the key empty, the outcome for the wrong password is not checked.
    if (!sec->key.empty()) {
      EXPECT_FALSE(wrong.ok()) << f.path;
    }
    ++opened;
  }
  // Files without a known password, or that qpdf cannot read, are passed over above; this minimum
  // stops the test from passing with little or nothing opened.
  EXPECT_GE(opened, 30u);
}

TEST_F(SecurityFiles, CorpusObjectsDecryptLikeQpdf) {
  struct Case {
    const char* path;
    const char* password;
  } cases[] = {
      {"pdfminer/encryption/rc4-40.pdf", "baz"},
      {"pdfminer/encryption/rc4-128.pdf", "foo"},
      {"pdfminer/encryption/aes-128.pdf", "baz"},
      {"pdfminer/encryption/aes-128-m.pdf", "baz"},
      {"pdfminer/encryption/aes-256.pdf", "foo"},
      {"pdfminer/encryption/aes-256-r6.pdf", "usersecret"},
      {"pdfminer/encryption/encrypted_doc_no_id.pdf", ""},
      {"qpdf/enc-R2_V1_U_view_O_master.pdf", "master"},
      {"qpdf/nontrivial-crypt-filter.pdf", "asdfqwer"},
      {"pdfjs/issue21579.pdf", "p\xC3\xA4ssw\xC3\xB6rt"},
      {"pyhanko/minimal-rc4.pdf", "usersecret"},
  };
  for (const Case& c : cases) {
    const fs::path path = testing::corpus_dir() / c.path;
    const auto in = read_encryption_input(path, c.password);
    ASSERT_TRUE(in.has_value()) << c.path;
    const Result<Security> sec = Security::open(in->encrypt, in->id, c.password);
    ASSERT_TRUE(sec.ok()) << c.path << ": " << sec.error().to_string();
    // Up to eight objects are compared, but three are enough, as a small file may not have eight.
    EXPECT_GE(check_objects(path, c.password, *sec, in->encrypt_object, 8), 3u) << c.path;
  }
}

}  // namespace security_files_test
}  // namespace
}  // namespace kx
