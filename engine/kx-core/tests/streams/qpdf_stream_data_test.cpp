// Every stream of a sample of real files that qpdf decodes completely
// (its filters are all general-purpose ones) decodes to the same bytes
// through the document's stream data.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/filters.h"
#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"
#include "stream_fixtures.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

// Just enough JSON for qpdf's --json output: objects, arrays, strings and
// bare words (numbers, true, false, null).
struct Json {
  std::vector<std::pair<std::string, Json>> members;  // objects
  std::vector<Json> items;                            // arrays
  std::string text;                                   // strings and bare words

  const Json* get(std::string_view key) const {
    for (const auto& [k, v] : members) {
      if (k == key) return &v;
    }
    return nullptr;
  }
};

class JsonReader {
 public:
  explicit JsonReader(std::string_view s) : s_(s) {}

  bool value(Json& out) {
    skip_space();
    if (pos_ >= s_.size()) return false;
    const char c = s_[pos_];
    if (c == '"') return string(out.text);
    if (c == '{') return container(out, '}', true);
    if (c == '[') return container(out, ']', false);
    while (pos_ < s_.size() && std::string_view(",]} \n\r\t").find(s_[pos_]) == std::string_view::npos) {
      out.text += s_[pos_++];
    }
    return !out.text.empty();
  }

 private:
  bool container(Json& out, char close, bool keyed) {
    ++pos_;
    for (skip_space(); pos_ < s_.size() && s_[pos_] != close; skip_space()) {
      Json item;
      std::string key;
      if (keyed) {
        if (!string(key)) return false;
        skip_space();
        if (pos_ >= s_.size() || s_[pos_++] != ':') return false;
      }
      if (!value(item)) return false;
      if (keyed) out.members.emplace_back(std::move(key), std::move(item));
      else out.items.push_back(std::move(item));
      skip_space();
      if (pos_ < s_.size() && s_[pos_] == ',') ++pos_;
    }
    if (pos_ >= s_.size()) return false;
    ++pos_;
    return true;
  }

  bool string(std::string& out) {
    if (pos_ >= s_.size() || s_[pos_] != '"') return false;
    for (++pos_; pos_ < s_.size() && s_[pos_] != '"'; ++pos_) {
      if (s_[pos_] == '\\' && pos_ + 1 < s_.size()) ++pos_;  // escapes kept loosely: only paths are read
      out += s_[pos_];
    }
    return pos_++ < s_.size();
  }

  void skip_space() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\n' || s_[pos_] == '\r' || s_[pos_] == '\t')) ++pos_;
  }

  std::string_view s_;
  size_t pos_ = 0;
};

// Streams whose /Length is wrong: their data ends at the first "endstream"
// less the line end in front of it, where qpdf keeps that line end.
struct KnownDifference {
  const char* file;
  uint32_t num;
};
const KnownDifference kLineEndKept[] = {
    {"pdf20examples/pdf20-utf8-test.pdf", 17},
    {"pdf20examples/pdf20-utf8-test.pdf", 18},
};

bool line_end_kept(const std::string& file, uint32_t num) {
  for (const KnownDifference& k : kLineEndKept) {
    if (file == k.file && num == k.num) return true;
  }
  return false;
}

struct Tally {
  int files = 0;
  int streams = 0;
  std::map<std::string, int> chains;
};

std::string chain_label(const Document& doc, const Stream& stream) {
  Result<FilterChain> chain = doc.stream_filters(stream.dict);
  if (!chain.ok()) return "?";
  std::string label;
  for (const FilterSpec& f : *chain) {
    label += (label.empty() ? "" : ",") + std::string(expand_filter_abbreviation(f.name.view()));
    if (f.parms && has_predictor(f.parms_dict())) label += "+predictor";
  }
  return label.empty() ? "none" : label;
}

// Decodes every stream that qpdf decoded completely (its listing drops
// /Filter then) and compares the bytes.
void compare_file(const std::string& relative, const fs::path& work, Tally& tally) {
  const fs::path pdf = testing::corpus_dir() / relative;
  const std::string prefix = (work / "s").string();
  auto run = testing::run_tool({"qpdf", "--json", "--json-key=qpdf", "--json-stream-data=file",
                                "--json-stream-prefix=" + prefix, "--decode-level=specialized", pdf.string()});
  // Exit code 3: warnings.
  if (!run || (run->exit_code != 0 && run->exit_code != 3)) return;
  Json root;
  ASSERT_TRUE(JsonReader(run->out).value(root)) << relative;
  const Json* objects = root.get("qpdf");
  if (!objects || objects->items.size() < 2) return;

  auto src = Source::open(FileData::from_bytes(as_bytes(testing::read_file(pdf))), "", Limits{}, false);
  ASSERT_TRUE(src.ok()) << relative << ": " << src.error().to_string();
  DocPtr doc = Document::from_source(std::move(src).value());
  ++tally.files;
  for (const auto& [key, value] : objects->items[1].members) {
    const Json* stream = value.get("stream");
    if (key.rfind("obj:", 0) != 0 || !stream) continue;
    const Json* dict = stream->get("dict");
    const Json* datafile = stream->get("datafile");
    if (!dict || !datafile || dict->get("/Filter")) continue;  // not decoded by qpdf
    // Cross-reference streams are read with the table, not as objects.
    if (const Json* type = dict->get("/Type"); type && type->text == "/XRef") continue;
    const uint32_t num = static_cast<uint32_t>(std::stoul(key.substr(4)));
    Result<Object> obj = doc->object(num);
    ASSERT_TRUE(obj.ok()) << relative << " object " << num;
    const Stream* ours = obj->as_stream();
    ASSERT_TRUE(ours) << relative << " object " << num << " is a " << obj->kind_name();
    const std::string label = chain_label(*doc, *ours);
    Result<std::vector<uint8_t>> data = doc->stream_data(*ours);
    ASSERT_TRUE(data.ok()) << relative << " object " << num << " [" << label << "]: " << data.error().to_string();
    std::string expected = testing::read_file(datafile->text);
    if (line_end_kept(relative, num) && !expected.empty() && expected.back() == '\n') expected.pop_back();
    EXPECT_TRUE(stream_test::text(*data) == expected)
        << relative << " object " << num << " [" << label << "]: " << data->size() << " bytes, qpdf "
        << expected.size();
    ++tally.streams;
    ++tally.chains[label];
  }
}

// Every seventh unencrypted corpus file under 3 MB, files with the less
// common filters, and files encrypted with an empty user password.
std::vector<std::string> sample_files() {
  std::vector<std::string> files = {
      "pdfcpu/testdata/T6.pdf",       "pdfjs/SimFang-variant.pdf", "qpdf/lin5.pdf",
      "pdfjs/S2.pdf",                 "pdfjs/issue19326.pdf",      "qpdf/png-filters.pdf",
      "pdfminer/encryption/encrypted_doc_no_id.pdf",               "qpdf/V4-aes.pdf",
      "qpdf/leading-junk.pdf",        "pdfjs/issue17215.pdf",      "pdfminer/contrib/issue-625-identity-cmap.pdf",
  };
  int seen = 0;
  for (const testing::CorpusFile& f : testing::corpus_manifest()) {
    if (f.encrypted || f.bytes >= 3000000) continue;
    if (seen++ % 7 == 0) files.push_back(f.path);
  }
  return files;
}

TEST(QpdfStreamData, DecodedStreamsEqualQpdfs) {
  if (!testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf not installed";
  Tally tally;
  int index = 0;
  for (const std::string& file : sample_files()) {
    testing::TempDir work;
    compare_file(file, work.path(), tally);
    ++index;
  }
  std::string summary;
  for (const auto& [label, count] : tally.chains) summary += label + " x" + std::to_string(count) + "  ";
  std::cout << tally.files << " files, " << tally.streams << " streams: " << summary << "\n";
  EXPECT_GE(tally.files, 50);
  for (const char* kind : {"FlateDecode", "LZWDecode", "ASCII85Decode", "RunLengthDecode", "+predictor", "none"}) {
    bool found = false;
    for (const auto& [label, count] : tally.chains) found = found || label.find(kind) != std::string::npos;
    EXPECT_TRUE(found) << "no stream compared with " << kind;
  }
}

}  // namespace
}  // namespace kx
