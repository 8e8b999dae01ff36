// Page label ranges of the corpus files that have them, compared with the
// ranges qpdf reports in its JSON output.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kx/testing/json_value.h"
#include "../support/owned_doc.h"
#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"
#include "label_fixtures.h"

namespace kx::capi_test {
namespace {

using kx::testing::JsonParser;
using kx::testing::JsonValue;

// Compares two readings of the same corpus files: the page label ranges in qpdf's JSON output and
// those the C interface returns. `qpdf_ranges` converts the tool's output into the `Range` records
// that `read_ranges` also builds, so the test can compare the two vectors directly. A file counts
// only once qpdf's ranges were usable and the document opened. At least 20 files must count, so a
// run that skips nearly everything fails instead of passing with nothing compared.
int integer_or(const JsonValue* value, int fallback) {
  if (!value || value->kind != JsonValue::Number) return fallback;
  return static_cast<int>(std::strtoll(value->text.c_str(), nullptr, 10));
}

// qpdf's ranges: "pagelabels": [{"index": n, "label": {"/P": "u:..", "/S": "/r", "/St": n}}, ...].
// A prefix qpdf shows as binary ("b:") is returned as nothing in `binary`.
std::optional<std::vector<Range>> qpdf_ranges(const std::string& path, bool& binary_prefix) {
  auto run = kx::testing::run_tool({"qpdf", "--json", "--json-key=pagelabels", path});
  if (!run || (run->exit_code != 0 && run->exit_code != 3)) return std::nullopt;  // 3: warnings
  JsonValue json;
  if (!JsonParser(run->out).parse(json)) return std::nullopt;
  const JsonValue* labels = json.get("pagelabels");
  if (!labels) return std::nullopt;
  std::vector<Range> out;
  for (const JsonValue& item : labels->items) {
    // An entry without /S, /St or /P keeps these defaults: no numbering style, first number 1,
    // empty prefix.
    Range r{0, 0, 1, ""};
    // A missing index becomes -1, which names no page, so it cannot pass for a range at page 0.
    r.start_page = integer_or(item.get("index"), -1);
    if (const JsonValue* label = item.get("label")) {
      for (const auto& [key, value] : label->members) {
        if (key == "/St") {
          r.first_number = integer_or(&value, 0);
          continue;
        }
        const std::string text = value.kind == JsonValue::String ? value.text : "";
        // Names arrive with their slash: "/r" has size 2 and gives 'r'. A longer name leaves the
        // style 0.
        if (key == "/S" && text.size() == 2) r.style = text[1];
        if (key == "/P") {
          if (text.rfind("u:", 0) == 0) {
            r.prefix = text.substr(2);
          } else {
            binary_prefix = true;
          }
        }
      }
    }
    out.push_back(r);
  }
  return out;
}

TEST(CorpusLabels, RangesMatchQpdf) {
  if (!kx::testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf not installed";
  int files = 0;
  for (const kx::testing::CorpusFile& f : kx::testing::corpus_manifest()) {
    if (!f.has_tag("pagelabels") || !f.pages || f.has_tag("damaged")) continue;
    // No password is handed to qpdf or to `open_corpus` here.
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
