// Every corpus file with attachments that pdfdetach reads: the names in its
// order, each file's bytes as it saves them (as qpdf shows them where
// pdfdetach does not decrypt them), and the name tree's sizes and types as
// qpdf reads the streams.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../support/owned_doc.h"
#include "../support/pdfdetach.h"
#include "kx/testing/corpus.h"
#include "kx/testing/json_value.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {
namespace {

using kx::testing::JsonParser;
using kx::testing::JsonValue;

struct Access {
  std::vector<std::string> poppler;  // pdfdetach's and qpdf's password options
  std::vector<std::string> qpdf;
  std::string engine;
};

// The password to open a manifest row with; none for rows no password opens.
std::optional<Access> access_of(const kx::testing::CorpusFile& file) {
  const std::string& p = file.password;
  if (p == "-" || p == "(none)") return Access{};
  if (p == "unknown" || p == "pubkey-cert") return std::nullopt;
  if (p.rfind("owner:", 0) == 0) {
    const std::string owner = p.substr(6);
    return Access{{"-opw", owner}, {"--password=" + owner}, owner};
  }
  return Access{{"-upw", p}, {"--password=" + p}, p};
}

std::vector<std::string> with(std::vector<std::string> head, const std::vector<std::string>& options,
                              const std::vector<std::string>& tail) {
  head.insert(head.end(), options.begin(), options.end());
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Size and type of each name-tree file by its file dictionary's object
// number, from the stream dictionaries qpdf gives.
struct QpdfFacts {
  std::string mime;
  int64_t size = 0;
};

std::map<int, QpdfFacts> qpdf_facts(const std::string& path, const Access& access) {
  std::map<int, QpdfFacts> out;
  const auto run = kx::testing::run_tool(with({"qpdf"}, access.qpdf, {"--json", path}));
  if (!run || (run->exit_code != 0 && run->exit_code != 3)) return out;
  JsonValue json;
  if (!JsonParser(run->out).parse(json)) return out;
  const JsonValue* attachments = json.get("attachments");
  const JsonValue* objects = nullptr;
  if (const JsonValue* q = json.get("qpdf"); q && q->items.size() > 1) objects = &q->items[1];
  if (!attachments || !objects) return out;
  for (const auto& [key, a] : attachments->members) {
    const JsonValue* file_ref = a.get("filespec");
    const JsonValue* contents = a.get("preferredcontents");
    if (!file_ref || !contents || file_ref->kind != JsonValue::String || contents->kind != JsonValue::String ||
        !file_ref->text.ends_with(" R")) {
      continue;
    }
    const JsonValue* stream = objects->get("obj:" + contents->text);
    const JsonValue* dict = stream && stream->get("stream") ? stream->get("stream")->get("dict") : nullptr;
    if (!dict) continue;
    QpdfFacts facts;
    if (const JsonValue* subtype = dict->get("/Subtype"); subtype && subtype->kind == JsonValue::String) {
      facts.mime = subtype->text.substr(1);
    }
    // A value given by reference, as the object holds it.
    auto direct = [&](const JsonValue* value) {
      if (value && value->kind == JsonValue::String && value->text.ends_with(" R")) {
        const JsonValue* object = objects->get("obj:" + value->text);
        return object ? object->get("value") : nullptr;
      }
      return value;
    };
    const JsonValue* params = direct(dict->get("/Params"));
    const JsonValue* size = params ? direct(params->get("/Size")) : nullptr;
    if (size && size->kind == JsonValue::Number) {
      facts.size = static_cast<int64_t>(std::stod(size->text));
    } else {
      // The stored length: where a damaged file's stream ends is each
      // reader's own finding, so it is compared in the engine's tests.
      facts.size = -1;
    }
    out[std::stoi(file_ref->text)] = facts;
  }
  return out;
}

// Files whose attachments pdfdetach does not decrypt (it reads them by
// /StmF and saves ciphertext or nothing): their bytes are compared with what
// qpdf shows.
const std::set<std::string> kShownByQpdf = {
    "qpdf/nontrivial-crypt-filter.pdf", "qpdf/enc-XI-R6_V5_U_attachment_encrypted-attachments.pdf",
    "qpdf/unfilterable-with-crypt.pdf", "pdfjs/encrypted-attachment.pdf", "pdfjs/auth-event-ef-open.pdf"};

// Attachments no installed reader gives (qpdf and MuPDF read the first by
// /StmF as well; qpdf does not list the second): the MD5 their own /Params
// /CheckSum holds.
const std::map<std::pair<std::string, int>, std::string> kCheckSums = {
    {{"pyhanko/embedded-encrypted-nocf.pdf", 0}, "caaf24354fd2e68c08826d65b309b404"},
    {{"qpdf/nontrivial-crypt-filter.pdf", 1}, "cfe1d335f4b562010a199bcaa1883070"},
};

// Files whose bytes the engine refuses rather than hands out wrong, by file
// and index.
const std::map<std::pair<std::string, int>, std::string> kRefusedData = {
    // A filter that does not exist (/ZlateDecode) after the crypt filter.
    {{"qpdf/unfilterable-with-crypt.pdf", 0}, "unsupported: unknown filter ZlateDecode"},
};

// Names pdfdetach reads otherwise: a UTF-16LE text string (FF FE first),
// which it takes for PDFDocEncoding; the name as qpdf reads it.
const std::map<std::pair<std::string, int>, std::string> kOtherNames = {
    {{"qpdf/utf16le.pdf", 0}, "\xCF\x80.png"},  // "π.png"
};

std::string md5_of_file(const std::string& path) {
  const auto run = kx::testing::run_tool({"md5sum", path});
  return run && run->exit_code == 0 ? run->out.substr(0, run->out.find(' ')) : std::string();
}

struct FilesFree {
  KxEmbeddedFile* rows;
  int count;
  ~FilesFree() { kx_free_embedded_files(rows, count); }
};

TEST(EmbeddedFilesCorpus, NamesBytesSizesAndTypesAsPopplerAndQpdfReadThem) {
  if (!kx::testing::have_tool("pdfdetach") || !kx::testing::have_tool("qpdf")) {
    GTEST_SKIP() << "pdfdetach or qpdf is not installed";
  }
  const kx::testing::TempDir dir;
  int files_with_attachments = 0;
  for (const kx::testing::CorpusFile& file : kx::testing::corpus_manifest()) {
    const std::optional<Access> access = access_of(file);
    if (!access) continue;
    const std::string path = file.full_path().string();
    const std::vector<std::string> want = pdfdetach_names(path, access->poppler);
    if (want.empty()) continue;
    SCOPED_TRACE(file.path);
    ++files_with_attachments;
    OwnedDoc doc = open_corpus(file.path, access->engine.empty() ? nullptr : access->engine.c_str());
    ASSERT_TRUE(doc);
    KxEmbeddedFile* rows = nullptr;
    int count = 0;
    ASSERT_EQ(kx_doc_embedded_files(doc.get(), &rows, &count), 0) << kx_last_error();
    const FilesFree release{rows, count};
    ASSERT_EQ(static_cast<size_t>(count), want.size());
    const std::map<int, QpdfFacts> facts = qpdf_facts(path, *access);
    for (int i = 0; i < count; ++i) {
      SCOPED_TRACE(i);
      const KxEmbeddedFile& row = rows[i];
      // Texts leave the engine with their NUL bytes made spaces.
      std::string name = want[static_cast<size_t>(i)];
      std::replace(name.begin(), name.end(), '\0', ' ');
      if (const auto other = kOtherNames.find({file.path, i}); other != kOtherNames.end()) name = other->second;
      EXPECT_EQ(row.name, name);
      if (row.page < 0) {
        const auto fact = facts.find(row.object);
        if (fact != facts.end()) {
          EXPECT_EQ(row.mime, fact->second.mime);
          if (fact->second.size >= 0) {
            EXPECT_EQ(row.size, fact->second.size);
          }
        }
      }
      const std::string out = dir.file("detached").string();
      const auto check_sum = kCheckSums.find({file.path, i});
      const bool by_check_sum = check_sum != kCheckSums.end();
      std::string want_bytes;
      if (!by_check_sum && kShownByQpdf.count(file.path) != 0) {
        const auto run = kx::testing::run_tool(
            with({"qpdf"}, access->qpdf, {"--show-attachment=" + want[static_cast<size_t>(i)], path}));
        ASSERT_TRUE(run && (run->exit_code == 0 || run->exit_code == 3));
        want_bytes = run->out;
      } else if (!by_check_sum) {
        const auto run = kx::testing::run_tool(
            with({"pdfdetach"}, access->poppler, {"-save", std::to_string(i + 1), "-o", out, path}));
        ASSERT_TRUE(run && run->exit_code == 0);
        want_bytes = kx::testing::read_file(out);
        std::filesystem::remove(out);
      }
      KxBuffer buf{};
      if (const auto refused = kRefusedData.find({file.path, i}); refused != kRefusedData.end()) {
        EXPECT_NE(kx_doc_embedded_file_data(doc.get(), i, &buf), 0);
        EXPECT_EQ(last_error(), refused->second);
        continue;
      }
      ASSERT_EQ(kx_doc_embedded_file_data(doc.get(), i, &buf), 0) << kx_last_error();
      const std::string got(reinterpret_cast<const char*>(buf.data), buf.len);
      kx_free_buffer(&buf);
      if (by_check_sum) {
        kx::testing::write_file(out, got);
        EXPECT_EQ(md5_of_file(out), check_sum->second);
        std::filesystem::remove(out);
      } else {
        EXPECT_TRUE(got == want_bytes) << got.size() << " bytes, " << want_bytes.size() << " expected";
      }
    }
    if (file.path == "qpdf/annotations-rotated-90.pdf") {
      ASSERT_EQ(count, 2);
      EXPECT_EQ(rows[0].page, -1);
      EXPECT_EQ(rows[1].page, 0);
      EXPECT_GT(rows[1].annot, 0);
    }
  }
  EXPECT_GE(files_with_attachments, 16);
}

// Every file's bytes, or the refusal's message.
std::vector<std::string> all_file_bytes(KxDocument* doc) {
  KxEmbeddedFile* rows = nullptr;
  int count = 0;
  EXPECT_EQ(kx_doc_embedded_files(doc, &rows, &count), 0) << kx_last_error();
  const FilesFree release{rows, count};
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) {
    KxBuffer buf{};
    if (kx_doc_embedded_file_data(doc, i, &buf) != 0) {
      out.push_back(std::string("refused: ") + kx_last_error());
      continue;
    }
    out.emplace_back(reinterpret_cast<const char*>(buf.data), buf.len);
    kx_free_buffer(&buf);
  }
  return out;
}

// Equal lists; a difference named by its index, sizes and any refusal (the
// bytes themselves are too long to print).
::testing::AssertionResult same_files(const std::vector<std::string>& got, const std::vector<std::string>& want) {
  if (got.size() != want.size()) {
    return ::testing::AssertionFailure() << got.size() << " files, " << want.size() << " expected";
  }
  for (size_t i = 0; i < got.size(); ++i) {
    if (got[i] == want[i]) continue;
    auto shown = [](const std::string& s) { return s.rfind("refused: ", 0) == 0 ? s : std::to_string(s.size()) + " bytes"; };
    return ::testing::AssertionFailure() << "file " << i << ": " << shown(got[i]) << ", expected " << shown(want[i]);
  }
  return ::testing::AssertionSuccess();
}

// Files whose attachments have a crypt filter of their own keep it through
// both writers: the old files and a newly attached one read back the same
// after a full rewrite keeping the encryption and after an appended update.
TEST(EmbeddedFilesCorpus, OwnCryptFiltersSurviveBothWriters) {
  const kx::testing::TempDir dir;
  std::set<std::string> paths = kShownByQpdf;
  for (const auto& [key, sum] : kCheckSums) paths.insert(key.first);
  for (const kx::testing::CorpusFile& file : kx::testing::corpus_manifest()) {
    if (paths.count(file.path) == 0) continue;
    SCOPED_TRACE(file.path);
    const std::optional<Access> access = access_of(file);
    ASSERT_TRUE(access);
    const char* password = access->engine.empty() ? nullptr : access->engine.c_str();
    OwnedDoc doc = open_corpus(file.path, password);
    ASSERT_TRUE(doc);
    KxObj* added = kx_doc_add_embedded_file(doc.get(), "added.txt", "text/plain", "new bytes", 9, 1);
    ASSERT_NE(added, nullptr) << kx_last_error();
    kx_obj_free(added);
    const std::vector<std::string> before = all_file_bytes(doc.get());
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(std::count(before.begin(), before.end(), "new bytes"), 1);

    KxBuffer rewritten{};
    ASSERT_EQ(kx_doc_save_memory(doc.get(), "garbage=yes", &rewritten), 0) << kx_last_error();
    const std::string whole(reinterpret_cast<const char*>(rewritten.data), rewritten.len);
    kx_free_buffer(&rewritten);
    OwnedDoc reread = open_bytes(whole, password);
    ASSERT_TRUE(reread);
    EXPECT_TRUE(same_files(all_file_bytes(reread.get()), before)) << "after a full rewrite";

    const std::string update = dir.file("update.pdf").string();
    ASSERT_EQ(kx_doc_save(doc.get(), update.c_str(), "incremental=yes"), 0) << kx_last_error();
    OwnedDoc appended = open_bytes(kx::testing::read_file(update), password);
    ASSERT_TRUE(appended);
    EXPECT_TRUE(same_files(all_file_bytes(appended.get()), before)) << "after an appended update";
  }
}

}  // namespace
}  // namespace kx::capi_test
