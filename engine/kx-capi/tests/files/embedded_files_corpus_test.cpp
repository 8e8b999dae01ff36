// Every corpus file with attachments that pdfdetach reads: the names in its
// order, each file's bytes as it saves them, and the name tree's sizes and
// types as qpdf reads the streams.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "../support/owned_doc.h"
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

std::vector<std::string> pdfdetach_names(const std::string& path, const Access& access) {
  std::vector<std::string> out;
  const auto run = kx::testing::run_tool(with({"pdfdetach"}, access.poppler, {"-list", path}));
  if (!run || run->exit_code != 0) return out;
  size_t at = run->out.find('\n');
  while (at != std::string::npos && at + 1 < run->out.size()) {
    const size_t end = run->out.find('\n', at + 1);
    const std::string line = run->out.substr(at + 1, end - at - 1);
    const size_t colon = line.find(": ");
    if (colon != std::string::npos) out.push_back(line.substr(colon + 2));
    at = end;
  }
  return out;
}

// Size and type of each name-tree file by its file specification's object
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
    const JsonValue* spec = a.get("filespec");
    const JsonValue* contents = a.get("preferredcontents");
    if (!spec || !contents || spec->kind != JsonValue::String || contents->kind != JsonValue::String ||
        !spec->text.ends_with(" R")) {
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
    out[std::stoi(spec->text)] = facts;
  }
  return out;
}

// Files whose bytes the engine refuses rather than hands out wrong: their
// embedded-file streams are encrypted under the /EFF crypt filter while
// other streams are not (/StmF /Identity), and the core decrypts streams
// by /StmF alone.
const std::string kEffRefusal =
    "unsupported: embedded files encrypted under a crypt filter of their own (/EFF) are not decrypted";
const std::map<std::string, std::string> kRefusedData = {
    {"pyhanko/embedded-encrypted-nocf.pdf", kEffRefusal},
    {"qpdf/nontrivial-crypt-filter.pdf", kEffRefusal},
    {"qpdf/enc-XI-R6_V5_U_attachment_encrypted-attachments.pdf", kEffRefusal},
    {"qpdf/unfilterable-with-crypt.pdf", kEffRefusal},
    {"pdfjs/encrypted-attachment.pdf", kEffRefusal},
    {"pdfjs/auth-event-ef-open.pdf", kEffRefusal},
};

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
    const std::vector<std::string> want = pdfdetach_names(path, *access);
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
      const auto run = kx::testing::run_tool(
          with({"pdfdetach"}, access->poppler, {"-save", std::to_string(i + 1), "-o", out, path}));
      ASSERT_TRUE(run && run->exit_code == 0);
      KxBuffer buf{};
      if (const auto refused = kRefusedData.find(file.path); refused != kRefusedData.end()) {
        EXPECT_NE(kx_doc_embedded_file_data(doc.get(), i, &buf), 0);
        EXPECT_EQ(last_error(), refused->second);
        continue;
      }
      ASSERT_EQ(kx_doc_embedded_file_data(doc.get(), i, &buf), 0) << kx_last_error();
      const std::string got(reinterpret_cast<const char*>(buf.data), buf.len);
      kx_free_buffer(&buf);
      EXPECT_TRUE(got == kx::testing::read_file(out)) << got.size() << " bytes";
      std::filesystem::remove(out);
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

}  // namespace
}  // namespace kx::capi_test
