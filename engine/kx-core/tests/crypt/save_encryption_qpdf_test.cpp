// Files encrypted for saving, checked by qpdf: a small hand-made PDF whose
// strings and stream are encrypted with each method under a new /Encrypt
// dictionary must pass `qpdf --check` with either password, give qpdf the
// same file key, and decrypt in qpdf to the plain text.
#include <gtest/gtest.h>

#include <map>

#include "crypt_test_support.h"
#include "kx/core/encrypt_for_save.h"
#include "kx/core/security.h"
#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"

namespace kx {
namespace {
namespace save_encryption_qpdf_test {

using crypt_test::hex;
using crypt_test::parse_object;

// PDF syntax of an object; strings in hex, as encrypted bytes need.
std::string pdf_text(const Object& obj) {
  // Recurses through arrays and dictionaries, so the whole /Encrypt dictionary comes out as one
  // direct object. An array of 1 and 2 gives "[1 2 ]"; the space before the bracket is plain white
  // space to a PDF reader.
  switch (obj.kind()) {
    case ObjKind::Null: return "null";
    case ObjKind::Bool: return *obj.as_bool() ? "true" : "false";
    case ObjKind::Integer: return std::to_string(*obj.as_int());
    case ObjKind::String: return "<" + hex(*obj.as_string()) + ">";
    case ObjKind::Name: return "/" + std::string(*obj.as_name());
    case ObjKind::Ref: return std::to_string(obj.as_ref()->num) + " " + std::to_string(obj.as_ref()->gen) + " R";
    case ObjKind::Array: {
      std::string out = "[";
      for (const Object& item : *obj.as_array()) out += pdf_text(item) + " ";
      return out + "]";
    }
    case ObjKind::Dict: {
      std::string out = "<<";
      for (const DictEntry& e : *obj.as_dict()) out += " /" + std::string(e.key.view()) + " " + pdf_text(e.value);
      return out + " >>";
    }
    default: ADD_FAILURE() << "cannot write " << obj.kind_name(); return "null";
  }
}

// A classic file of numbered objects with an xref table of one section.
class FileBuilder {
 public:
  // add() takes offsets from the length of bytes_, so the header has to be there first; it is 15
  // bytes long, which puts the first object at offset 15.
  FileBuilder() { bytes_ = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n"; }

  void add(uint32_t num, uint16_t gen, std::string_view body) {
    // Recorded before the object header is appended, because an xref entry must point at the first
    // digit of the object number.
    entries_[num] = {bytes_.size(), gen};
    bytes_ += std::to_string(num) + " " + std::to_string(gen) + " obj\n";
    bytes_.append(body);
    bytes_ += "\nendobj\n";
  }

  std::string finish(std::string_view trailer_entries) {
    const size_t xref = bytes_.size();
    // The map is sorted, so its last key is the highest number: objects 1 to 7 give size 8,
    // counting object 0. At least one add() must have come before, or there is no last entry to
    // read.
    const uint32_t size = entries_.rbegin()->first + 1;
    bytes_ += "xref\n0 " + std::to_string(size) + "\n0000000000 65535 f \n";
    char line[32];
    for (uint32_t num = 1; num < size; ++num) {
      const auto it = entries_.find(num);
      if (it == entries_.end()) {
        // A number that was not added is listed as free, so the entries after it keep their place
        // in the table.
        bytes_ += "0000000000 00000 f \n";
        continue;
      }
      // An xref entry is 20 bytes, counting the space and newline at its end, because readers find
      // entries by multiplying.
      std::snprintf(line, sizeof line, "%010zu %05u n \n", it->second.first, static_cast<unsigned>(it->second.second));
      bytes_ += line;
    }
    bytes_ += "trailer\n<< /Size " + std::to_string(size) + " " + std::string(trailer_entries) + " >>\n";
    bytes_ += "startxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return bytes_;
  }

 private:
  std::string bytes_;
  std::map<uint32_t, std::pair<size_t, uint16_t>> entries_;
};

constexpr std::string_view kContent = "0 0 1 rg 20 20 160 160 re f\n";
constexpr std::string_view kTitle = "Encrypted title \xC3\xA9";
constexpr std::string_view kNested = "nested string";
// Used twice, for the key in Security::for_writing and in the trailer's /ID. Revisions 3 and 4 mix
// the ID into the file key, so the two must agree.
constexpr std::string_view kId = "0123456789abcdef";

std::string stream_object(std::string_view data) {
  // /Length counts the encrypted bytes, without the newline before endstream; an AES stream is
  // longer than its plain text by the IV and padding.
  return "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + std::string(data) + "\nendstream";
}

// The file, its strings and stream encrypted under `sec`.
std::string encrypted_file(const SaveEncryption& made) {
  const Security& sec = made.security;
  // The numbers must be those of the object the string ends up in, since RC4 and AESv2 derive a
  // key per object from them.
  auto string = [&](uint32_t num, uint16_t gen, std::string_view plain) {
    const Result<std::string> enc = sec.encrypt_string(num, gen, plain);
    EXPECT_TRUE(enc.ok());
    return pdf_text(Object::new_string(enc.value_or("")));
  };
  const Result<std::vector<uint8_t>> content = sec.encrypt_stream(4, 0, as_bytes(kContent), std::nullopt);
  EXPECT_TRUE(content.ok());

  FileBuilder file;
  file.add(1, 0, "<< /Type /Catalog /Pages 2 0 R >>");
  file.add(2, 0, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  file.add(3, 0, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>");
  file.add(4, 0, stream_object(as_chars(content.value_or(std::vector<uint8_t>{}))));
  file.add(5, 0, "<< /Title " + string(5, 0, kTitle) + " >>");
  // Written without encryption: a reader needs these strings to derive the key in the first place.
  file.add(6, 0, pdf_text(Object::from_dict(made.encrypt)));
  // With generation 3, a key derived from the object number alone would not decrypt this string in
  // the RC4 and AESv2 files.
  file.add(7, 3, "[ 1 [ " + string(7, 3, kNested) + " ] ]");
  const std::string id = "<" + hex(kId) + ">";
  return file.finish("/Root 1 0 R /Info 5 0 R /Encrypt 6 0 R /ID [" + id + " " + id + "]");
}

struct QpdfRun {
  // Stays -1 when the tool gave no result, which matches neither the 0 nor the 2 expected below.
  int exit_code = -1;
  std::string out;
};

QpdfRun qpdf(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"qpdf"};
  argv.insert(argv.end(), args.begin(), args.end());
  const auto out = testing::run_tool(argv);
  return out ? QpdfRun{out->exit_code, out->out} : QpdfRun{};
}

TEST(SaveEncryptionQpdf, WrittenFilesPassQpdfCheckAndDecryptInQpdf) {
  if (!testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf not installed";
  struct Case {
    SaveCryptMethod method;
    const char* revision_line;
    const char* method_line;  // qpdf names methods from revision 4 on
  };
  const Case cases[] = {
      {SaveCryptMethod::Rc4Key128, "R = 3", nullptr},
      {SaveCryptMethod::Aes128, "R = 4", "stream encryption method: AESv2"},
      {SaveCryptMethod::Aes256, "R = 6", "stream encryption method: AESv3"},
  };
  const std::string user = "user \xC3\xA9";
  const std::string owner = "owner";
  testing::TempDir dir;
  for (const Case& c : cases) {
    const std::string name = c.revision_line;
    Result<SaveEncryption> made = Security::for_writing(c.method, user, owner, -3904, kId);
    ASSERT_TRUE(made.ok()) << name;
    // "R = 3" from position 4 on is "3", so the file is named r3.pdf.
    const std::string path = dir.file("r" + name.substr(4) + ".pdf").string();
    testing::write_file(path, encrypted_file(*made));

    for (const std::string& password : {user, owner}) {
      const std::string what = name + ", password " + password;
      const std::string pw = "--password=" + password;
      const QpdfRun check = qpdf({pw, "--check", path});
      // qpdf exits with 3 for warnings, so 0 also demands that there are none.
      EXPECT_EQ(check.exit_code, 0) << what << "\n" << check.out;
      EXPECT_NE(check.out.find("No syntax or stream encoding errors"), std::string::npos) << what;

      const QpdfRun shown = qpdf({pw, "--show-encryption", "--show-encryption-key", path});
      EXPECT_EQ(shown.exit_code, 0) << what;
      EXPECT_NE(shown.out.find(c.revision_line), std::string::npos) << what << "\n" << shown.out;
      EXPECT_NE(shown.out.find("P = -3904"), std::string::npos) << what;
      if (c.method_line != nullptr) {
        EXPECT_NE(shown.out.find(c.method_line), std::string::npos) << what;
      }
      EXPECT_NE(shown.out.find("Encryption key = " + hex(made->security.key)), std::string::npos) << what;
      const char* kind = password == owner ? "owner" : "user";
      EXPECT_NE(shown.out.find(std::string("Supplied password is ") + kind + " password"), std::string::npos)
          << what;
      // Up to revision 4, /O is the padded user password encrypted under a key made from the owner
      // password, so it can be read back. Revision 6 keeps a hash there, which is why Aes256 is
      // left out.
      if (c.method != SaveCryptMethod::Aes256 && password == owner) {
        // qpdf recovers the user password from /O (with the accent in PDFDocEncoding).
        EXPECT_NE(shown.out.find("User password = user \xE9\n"), std::string::npos) << what << "\n" << shown.out;
      }

      const QpdfRun content = qpdf({pw, "--show-object=4", "--filtered-stream-data", path});
      EXPECT_EQ(content.out, kContent) << what;
      const QpdfRun info = qpdf({pw, "--show-object=5", path});
      // Parsed rather than searched as text, because qpdf picks its own notation for a string with
      // non-ASCII bytes.
      const Object info_obj = parse_object(info.out);
      ASSERT_TRUE(info_obj.is_dict()) << what;
      EXPECT_EQ(info_obj.as_dict()->get("Title")->as_string(), kTitle) << what;
      const QpdfRun nested = qpdf({pw, "--show-object=7,3", path});
      EXPECT_NE(nested.out.find(std::string(kNested)), std::string::npos) << what << "\n" << nested.out;
    }
    const QpdfRun wrong = qpdf({"--password=nope", "--check", path});
    EXPECT_EQ(wrong.exit_code, 2) << name << ": a wrong password must be refused";
  }
}

}  // namespace save_encryption_qpdf_test
}  // namespace
}  // namespace kx
