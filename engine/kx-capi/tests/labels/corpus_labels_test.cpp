// Page label ranges of the corpus files that have them, compared with the
// ranges qpdf reports in its JSON output.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../support/owned_doc.h"
#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"
#include "label_fixtures.h"

namespace kx::capi_test {
namespace {

// A cursor over the small part of qpdf's JSON that holds the page labels.
class JsonCursor {
 public:
  explicit JsonCursor(std::string_view text) : s_(text) {}

  bool find(std::string_view token) {
    const size_t at = s_.find(token, pos_);
    if (at == std::string_view::npos) return false;
    pos_ = at + token.size();
    return true;
  }
  void skip_blanks() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\n' || s_[pos_] == ':' || s_[pos_] == ',')) ++pos_;
  }
  char peek() {
    skip_blanks();
    return pos_ < s_.size() ? s_[pos_] : '\0';
  }
  void take(char c) {
    if (peek() == c) ++pos_;
  }
  std::optional<long long> number() {
    skip_blanks();
    size_t used = 0;
    try {
      const long long v = std::stoll(std::string(s_.substr(pos_, 24)), &used);
      pos_ += used;
      return v;
    } catch (...) {
      return std::nullopt;
    }
  }
  // A JSON string with its escapes undone (\uXXXX within the BMP).
  std::optional<std::string> string() {
    if (peek() != '"') return std::nullopt;
    ++pos_;
    std::string out;
    while (pos_ < s_.size() && s_[pos_] != '"') {
      char c = s_[pos_++];
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      const char e = s_[pos_++];
      switch (e) {
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'u': {
          const unsigned cp = static_cast<unsigned>(std::stoul(std::string(s_.substr(pos_, 4)), nullptr, 16));
          pos_ += 4;
          if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
          } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
          } else {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
          }
          break;
        }
        default: out.push_back(e); break;
      }
    }
    ++pos_;
    return out;
  }

 private:
  std::string_view s_;
  size_t pos_ = 0;
};

// qpdf's ranges: "pagelabels": [{"index": n, "label": {"/P": "u:..", "/S": "/r", "/St": n}}, ...].
// A prefix qpdf shows as binary ("b:") is returned as nothing in `binary`.
std::optional<std::vector<Range>> qpdf_ranges(const std::string& path, bool& binary_prefix) {
  auto run = kx::testing::run_tool({"qpdf", "--json", "--json-key=pagelabels", path});
  if (!run || (run->exit_code != 0 && run->exit_code != 3)) return std::nullopt;  // 3: warnings
  JsonCursor json(run->out);
  if (!json.find("\"pagelabels\"")) return std::nullopt;
  json.take('[');
  std::vector<Range> out;
  while (json.peek() == '{') {
    json.take('{');
    Range r{0, 0, 1, ""};
    json.find("\"index\"");
    r.start_page = static_cast<int>(json.number().value_or(-1));
    json.find("\"label\"");
    json.take('{');
    while (json.peek() == '"') {
      const std::string key = *json.string();
      if (key == "/St") {
        r.first_number = static_cast<int>(json.number().value_or(0));
      } else {
        const std::string value = json.string().value_or("");
        if (key == "/S" && value.size() == 2) r.style = value[1];
        if (key == "/P") {
          if (value.rfind("u:", 0) == 0) {
            r.prefix = value.substr(2);
          } else {
            binary_prefix = true;
          }
        }
      }
    }
    json.take('}');
    json.take('}');
    out.push_back(r);
  }
  return out;
}

TEST(CorpusLabels, RangesMatchQpdf) {
  if (!kx::testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf not installed";
  int files = 0;
  for (const kx::testing::CorpusFile& f : kx::testing::corpus_manifest()) {
    if (!f.has_tag("pagelabels") || !f.pages || f.has_tag("damaged")) continue;
    if (f.encrypted && f.password != "(none)") continue;
    bool binary_prefix = false;
    const std::string path = f.full_path().string();
    const auto theirs = qpdf_ranges(path, binary_prefix);
    if (!theirs || binary_prefix) continue;
    OwnedDoc doc = open_corpus(f.path);
    if (!doc) continue;
    ++files;
    EXPECT_EQ(read_ranges(doc.get()), *theirs) << f.path;
    EXPECT_EQ(kx_doc_has_page_labels(doc.get()), theirs->empty() ? 0 : 1) << f.path;
  }
  EXPECT_GE(files, 20);
  RecordProperty("files", files);
}

}  // namespace
}  // namespace kx::capi_test
