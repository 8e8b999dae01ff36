// Attached files of encrypted documents whose embedded files have a crypt
// filter of their own (/EFF) or name one through a /Crypt filter: each
// file's bytes come back decrypted as its writer meant, page streams keep
// the stream method, and a stream that is neither typed nor names a crypt
// filter is read by the stream method, as other readers read it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "files_fixture.h"
#include "kx/annot/embedded_files.h"
#include "kx/core/encrypt_for_save.h"
#include "kx/testing/hex.h"

namespace kx {
namespace {

using testing::stream_body;

class StringOutput final : public ByteOutput {
 public:
  uint8_t* reallocate(size_t capacity, size_t) override {
    bytes.resize(capacity);
    return capacity == 0 ? nullptr : reinterpret_cast<uint8_t*>(bytes.data());
  }
  std::string bytes;
};

const std::string kId = testing::unhex("00112233445566778899aabbccddeeff");
const std::string kContent = "BT /F1 12 Tf (page) Tj ET";

// An AES-128 document whose /Encrypt lists /StdCF (AESV2) and an RC4
// filter /Arc, names `stream_filter` as /StmF and /StrF and ends with
// `eff_entry`; the keys of a writer for the empty user password.
struct CryptDoc {
  CryptDoc(const std::string& eff_entry, const std::string& stream_filter = "/StdCF")
      : clear(stream_filter == "/Identity") {
    Result<SaveEncryption> made = Security::for_writing(SaveCryptMethod::Aes128, "", "owner", -4, kId);
    EXPECT_TRUE(made.ok());
    sec = made->security;
    const Dict& e = made->encrypt;
    encrypt = "<< /Filter /Standard /V 4 /R 4 /Length 128 /P " + std::to_string(*e.get("P")->as_int()) + " /O <" +
              testing::hex(*e.get("O")->as_string()) + "> /U <" + testing::hex(*e.get("U")->as_string()) +
              "> /CF << /StdCF << /CFM /AESV2 /Length 16 >> /Arc << /CFM /V2 /Length 16 >> >> /StmF " +
              stream_filter + " /StrF " + stream_filter + " " + eff_entry + " >>";
  }

  // `data` encrypted for object num 0 with `method`.
  std::string sealed(CryptMethod method, uint32_t num, const std::string& data) const {
    Result<std::string> out = sec.encrypt_bytes(method, num, 0, data);
    EXPECT_TRUE(out.ok());
    return out.ok() ? *out : std::string();
  }
  std::string text(uint32_t num, const std::string& s) const {
    return "<" + testing::hex(clear ? s : sealed(CryptMethod::AesV2, num, s)) + ">";
  }

  // The document: files named a, b, c... in the name tree (object 20), one
  // file dictionary per stream from object 30 and the stream at 40 on;
  // page 10 draws the content stream 60, encrypted by /StmF.
  DocPtr open(const std::vector<std::string>& streams) const {
    std::map<uint32_t, std::string> objects;
    std::string names;
    for (size_t i = 0; i < streams.size(); ++i) {
      const auto file_num = static_cast<uint32_t>(30 + i);
      const std::string key(1, static_cast<char>('a' + i));
      names += text(20, key) + " " + std::to_string(file_num) + " 0 R ";
      objects[file_num] =
          "<< /Type /Filespec /F " + text(file_num, key) + " /EF << /F " + std::to_string(40 + i) + " 0 R >> >>";
      objects[static_cast<uint32_t>(40 + i)] = streams[i];
    }
    objects[20] = "<< /Names [" + names + "] >>";
    objects[60] = stream_body(clear ? kContent : sealed(CryptMethod::AesV2, 60, kContent));
    objects[70] = encrypt;
    std::string bytes = testing::FilesDoc::bytes("/Names << /EmbeddedFiles 20 0 R >>", {"/Contents 60 0 R"}, objects);
    const std::string id = "<" + testing::hex(kId) + ">";
    const size_t at = bytes.rfind("/Root 1 0 R >>");
    bytes.replace(at, 14, "/Root 1 0 R /Encrypt 70 0 R /ID [" + id + id + "] >>");
    return testing::document_of_bytes(bytes);
  }

  bool clear;
  Security sec;
  std::string encrypt;
};

struct Read {
  std::string name;
  std::string bytes;  // or the error text
};

std::vector<Read> read_all(const Document& doc) {
  const DocumentProvider provider(doc);
  std::vector<Read> out;
  const std::vector<EmbeddedFileInfo> files = list_embedded_files(provider);
  for (size_t i = 0; i < files.size(); ++i) {
    StringOutput buf;
    const Result<size_t> got = embedded_file_data(provider, i, buf);
    out.push_back({files[i].name, got.ok() ? buf.bytes : got.error().to_string()});
  }
  return out;
}

TEST(EncryptedEmbeddedFiles, EachStreamUnderItsOwnMethod) {
  const std::string plain = "attached text";
  struct Case {
    const char* what;
    std::string eff_entry;
    std::string stream_filter;
    CryptMethod method;  // of embedded files
    CryptMethod stream_method;
  } cases[] = {
      {"/EFF names the RC4 filter", "/EFF /Arc", "/StdCF", CryptMethod::Rc4, CryptMethod::AesV2},
      {"/EFF /Identity", "/EFF /Identity", "/StdCF", CryptMethod::Identity, CryptMethod::AesV2},
      {"no /EFF: embedded files follow /StmF", "", "/StdCF", CryptMethod::AesV2, CryptMethod::AesV2},
      {"only embedded files encrypted", "/EFF /StdCF", "/Identity", CryptMethod::AesV2, CryptMethod::Identity},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CryptDoc d(c.eff_entry, c.stream_filter);
    const DocPtr doc = d.open({
        stream_body(d.sealed(c.method, 40, plain), "/Type /EmbeddedFile"),
        stream_body(d.sealed(CryptMethod::Rc4, 41, plain), "/Filter /Crypt /DecodeParms << /Name /Arc >>"),
        stream_body(d.sealed(c.stream_method, 42, plain)),
    });
    ASSERT_TRUE(doc);
    const std::vector<Read> got = read_all(*doc);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].name, "a");
    EXPECT_EQ(got[0].bytes, plain);
    EXPECT_EQ(got[1].bytes, plain);
    EXPECT_EQ(got[2].bytes, plain);

    Result<Object> content = doc->resolve(Object::from_ref(60, 0));
    ASSERT_TRUE(content.ok() && content->is_stream());
    EXPECT_EQ(content->as_stream()->data.view(), kContent);
  }
}

}  // namespace
}  // namespace kx
