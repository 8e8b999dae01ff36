// Real page content streams from the corpus, decoded by qpdf, read to their
// end; inline images are checked against the ones qpdf itself finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kx/core/content_parser.h"
#include "kx/core/filters.h"
#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"

namespace kx {
namespace {

using testing::corpus_dir;
using testing::run_tool;

// The content streams' object numbers of each page, as `qpdf --show-pages` lists them.
std::vector<std::vector<unsigned>> page_contents(const std::string& path) {
  std::vector<std::vector<unsigned>> pages;
  auto listing = run_tool({"qpdf", "--show-pages", path});
  // With no listing the result is empty, and the test's check for at least one page then fails
  // rather than passing on nothing.
  if (!listing) return pages;
  std::istringstream lines(listing->out);
  std::string line;
  bool in_content = false;
  while (std::getline(lines, line)) {
    if (line.rfind("page ", 0) == 0) {
      // Each page gets an entry even when it lists no content, so an index here is the page's
      // place in the file and matches the lists of image sizes.
      pages.emplace_back();
      in_content = false;
    } else if (line == "  content:") {
      in_content = true;
    } else if (line.rfind("    ", 0) == 0 && in_content && !pages.empty()) {
      unsigned num = 0, gen = 0;
      // The generation is read but dropped, because the decoded files are named by object number
      // alone: "    12 0 R" gives 12.
      if (std::sscanf(line.c_str(), " %u %u R", &num, &gen) == 2) pages.back().push_back(num);
    } else {
      // Another heading ends the list, so indented references below it are not taken for content
      // streams.
      in_content = false;
    }
  }
  return pages;
}

// Every stream of the file decoded by qpdf into `dir` as s-<object number>.
void write_decoded_streams(const std::string& path, const testing::TempDir& dir) {
  // The prefix must stay "s", since page_content builds the same names to find the files. The
  // result is not looked at here: a stream that was not written is met later as a missing file.
  run_tool({"qpdf", "--json-output", "--json-stream-data=file", "--json-stream-prefix=" + dir.file("s").string(),
            "--decode-level=generalized", path, dir.file("objects.json").string()});
}

// One page's content streams joined as one stream.
std::string page_content(const testing::TempDir& dir, const std::vector<unsigned>& streams) {
  std::string content;
  for (unsigned num : streams) {
    const auto file = dir.file("s-" + std::to_string(num));
    if (std::filesystem::exists(file)) content += testing::read_file(file);
    // The line break keeps the last token of one stream from joining the first of the next: "q"
    // and "Q" become two operators, not the single word "qQ".
    content += '\n';
  }
  return content;
}

// "W x H" of the inline images that qpdf moves out of each page, in order.
std::vector<std::vector<std::string>> qpdf_inline_image_sizes(const std::string& path) {
  std::vector<std::vector<std::string>> pages;
  testing::TempDir dir;
  const std::string out = dir.file("external.pdf").string();
  // A minimum of 0 bytes makes qpdf move even the smallest images, which it would otherwise leave
  // inline and out of the listing.
  run_tool({"qpdf", "--externalize-inline-images", "--ii-min-bytes=0", path, out});
  auto listing = run_tool({"qpdf", "--show-pages", "--with-images", out});
  if (!listing) return pages;
  std::istringstream lines(listing->out);
  std::string line;
  std::vector<std::pair<int, std::string>> numbered;  // IIm number, size
  auto flush = [&] {
    // Sorting by the number as an integer puts IIm2 before IIm10, where an order by name would
    // reverse them.
    std::sort(numbered.begin(), numbered.end());
    pages.emplace_back();
    for (auto& [n, size] : numbered) pages.back().push_back(size);
    numbered.clear();
  };
  bool started = false;
  while (std::getline(lines, line)) {
    if (line.rfind("page ", 0) == 0) {
      // A page is stored when the next one begins, and the last one after the loop. A page without
      // images still stores an empty list, which keeps the indexes in step with page_contents.
      if (started) flush();
      started = true;
    }
    int n = 0;
    unsigned w = 0, h = 0;
    // The object and generation numbers are matched but not stored, so a full match counts 3: "
    // /IIm3: 14 0 R, 20 x 10" gives 3 and "20 x 10". Images under other names fail at the prefix
    // and are passed over.
    if (std::sscanf(line.c_str(), " /IIm%d: %*u %*u R, %u x %u", &n, &w, &h) == 3) {
      numbered.emplace_back(n, std::to_string(w) + " x " + std::to_string(h));
    }
  }
  if (started) flush();
  return pages;
}

const std::set<std::string_view>& known_operators() {
  static const std::set<std::string_view> ops = {
      "b",  "B",  "b*", "B*", "BDC", "BI", "BMC", "BT", "BX", "c",  "cm", "CS", "cs", "d",  "d0", "d1",
      "Do", "DP", "EI", "EMC", "ET", "EX", "f",  "F",  "f*", "G",  "g",  "gs", "h",  "i",  "ID", "j",
      "J",  "K",  "k",  "l",  "m",  "M",  "MP", "n",  "q",  "Q",  "re", "RG", "rg", "ri", "s",  "S",
      "SC", "sc", "SCN", "scn", "sh", "T*", "Tc", "Td", "TD", "Tf", "Tj", "TJ", "TL", "Tm", "Tr", "Ts",
      "Tw", "Tz", "v",  "w",  "W",  "W*", "y",  "'",  "\""};
  return ops;
}

// A rough count of the standard operators, made without the lexer: runs of
// regular bytes outside strings and comments. Only for content without
// inline images, whose data could hold anything, and well-formed content.
size_t rough_operator_count(std::string_view content) {
  auto white = [](char ch) { return ch == 0 || ch == 9 || ch == 10 || ch == 12 || ch == 13 || ch == 32; };
  auto delimiter = [](char ch) { return std::string_view("%()/<>[]{}").find(ch) != std::string_view::npos; };
  size_t count = 0;
  size_t i = 0;
  while (i < content.size()) {
    const char ch = content[i];
    if (ch == '(') {
      // The loop starts on the opening parenthesis itself, which raises the depth to 1; nested
      // pairs must close before the string ends.
      int depth = 0;
      for (; i < content.size(); ++i) {
        // An escaped byte is stepped over, so "\)" does not close the string.
        if (content[i] == '\\') ++i;
        else if (content[i] == '(') ++depth;
        else if (content[i] == ')' && --depth == 0) break;
      }
      ++i;
    } else if (ch == '%') {
      while (i < content.size() && content[i] != '\r' && content[i] != '\n') ++i;
    } else if (ch == '/') {
      // A name is skipped whole, so that /W or /Do is not counted as an operator.
      ++i;
      while (i < content.size() && !white(content[i]) && !delimiter(content[i])) ++i;
    } else if (ch == '<' && i + 1 < content.size() && content[i + 1] != '<') {
      // This stops on the ">", which the next pass skips as a delimiter; without one, npos is cut
      // down to the end of the content. The second "<" of a "<<" also comes here, so a dictionary
      // is passed over up to its first ">".
      i = std::min(content.find('>', i), content.size());
    } else if (white(ch) || delimiter(ch)) {
      ++i;
    } else {
      const size_t start = i;
      while (i < content.size() && !white(content[i]) && !delimiter(content[i])) ++i;
      // Numbers and other words are not in the set and add nothing: "1 0 0 1 5 5 cm" counts once.
      if (known_operators().count(content.substr(start, i - start))) ++count;
    }
  }
  return count;
}

int64_t dict_int(const Dict& d, std::string_view abbreviated, std::string_view full, int64_t fallback) {
  const Object* v = d.get(abbreviated);
  if (!v) v = d.get(full);
  // The abbreviated key wins when both are present, and if its value is no integer the fallback is
  // returned without trying the full key.
  return v && v->as_int() ? *v->as_int() : fallback;
}

std::string dict_name(const Dict& d, std::string_view abbreviated, std::string_view full) {
  const Object* v = d.get(abbreviated);
  if (!v) v = d.get(full);
  return v && v->as_name() ? std::string(*v->as_name()) : std::string();
}

// Decoded size of a flate-compressed image with a PNG predictor, when the
// image says enough to know it.
std::optional<uint64_t> predicted_flate_size(const Dict& d) {
  if (expand_filter_abbreviation(dict_name(d, "F", "Filter")) != "FlateDecode") return std::nullopt;
  const Object* parms = d.get("DP");
  if (!parms) parms = d.get("DecodeParms");
  // Predictors from 10 up are the PNG ones, which put a tag byte before each row; an absent entry
  // means 1, no prediction.
  if (!parms || !parms->as_dict() || parms->as_dict()->get_int("Predictor").value_or(1) < 10) {
    return std::nullopt;
  }
  const std::string space = dict_name(d, "CS", "ColorSpace");
  const Object* mask = d.get("IM");
  const bool is_mask = mask && mask->as_bool() == std::optional<bool>(true);
  // A stencil mask has one component of one bit whatever else the dictionary says. 0 marks a
  // colour space whose component count is not known here, such as an indexed one, and no size is
  // predicted.
  const int64_t components = is_mask ? 1 : space == "G" || space == "DeviceGray" ? 1
                                       : space == "RGB" || space == "DeviceRGB"  ? 3
                                       : space == "CMYK" || space == "DeviceCMYK" ? 4
                                                                                 : 0;
  if (components == 0) return std::nullopt;
  const int64_t bits = is_mask ? 1 : dict_int(d, "BPC", "BitsPerComponent", 8);
  const int64_t w = dict_int(d, "W", "Width", 0), h = dict_int(d, "H", "Height", 0);
  // Each row is its tag byte plus its bits rounded up to whole bytes. An RGB image of 10 x 4 at 8
  // bits has rows of 1 + 30 bytes, 124 in all; a mask 10 wide has rows of 1 + 2.
  return static_cast<uint64_t>(h * (1 + (w * components * bits + 7) / 8));
}

struct CorpusCase {
  const char* file;
  size_t min_operators;
  double max_unknown_share;    // operators outside the standard set, over all operators
  size_t inline_images;        // in the page contents
  bool compare_inline_images;  // with the ones qpdf moves out of the pages
};

// The operator count is a lower bound, but the image count must match exactly. A share of 0 allows
// no unknown operator and also turns on the comparison with rough_operator_count.
const CorpusCase kCorpusCases[] = {
    {"pdfjs/tracemonkey.pdf", 5000, 0, 0, false},
    {"pdfjs/TAMReview.pdf", 450, 0, 2, true},
    {"pdfcpu/testdata/VectorApple.pdf", 1700, 0, 0, false},
    {"py-pdf-samples/009-pdflatex-geotopo/GeoTopo-komprimiert.pdf", 200000, 0, 0, false},
    {"pdfjs/freeculture.pdf", 140000, 0, 0, false},
    // Some of its streams are damaged: garbage where numbers were.
    {"openpreserve/govdocs1-error-pdfs/error_set_2/027613.pdf", 70000, 0.05, 0, false},
    {"qpdf/inline-images.pdf", 17000, 0, 2867, true},
    {"py-pdf-samples/008-reportlab-inline-image/inline-image.pdf", 10, 0, 1, true},
    {"pdfjs/issue6605.pdf", 10, 0, 0, false},
    {"qpdf/eof-in-inline-image.pdf", 5, 0, 1, false},
};

// GoogleTest finds this by argument-dependent lookup and shows the file name for a failing case
// instead of the raw bytes of the struct.
void PrintTo(const CorpusCase& c, std::ostream* out) { *out << c.file; }

class ContentCorpus : public ::testing::TestWithParam<CorpusCase> {};

TEST_P(ContentCorpus, PageContentsReadToTheirEnd) {
  if (!testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf not installed";
  const CorpusCase& c = GetParam();
  const std::string path = (corpus_dir() / c.file).string();
  const auto pages = page_contents(path);
  ASSERT_FALSE(pages.empty());
  testing::TempDir streams;
  write_decoded_streams(path, streams);
  const auto qpdf_images = c.compare_inline_images ? qpdf_inline_image_sizes(path)
                                                   : std::vector<std::vector<std::string>>{};
  size_t operators = 0, unknown = 0, images = 0, predicted_checked = 0;
  std::vector<Object> operands;
  for (size_t page = 0; page < pages.size(); ++page) {
    const std::string content = page_content(streams, pages[page]);
    ContentParser parser(content);
    std::vector<std::string> image_sizes;
    size_t steps = 0, page_known = 0;
    for (;; ++steps) {
      // Each step before the end should use up at least one byte, so more steps than bytes means
      // the parser is not moving on; the test then stops instead of looping forever.
      ASSERT_LE(steps, content.size()) << "page " << page + 1 << ": no end";
      const ContentOp op = parser.next_op(operands);
      if (op.is_end()) break;
      if (op.is_operator()) {
        ++operators;
        if (known_operators().count(op.op)) ++page_known;
        else ++unknown;
        continue;
      }
      ++images;
      const Dict& d = op.image.dict;
      image_sizes.push_back(std::to_string(dict_int(d, "W", "Width", 0)) + " x " +
                            std::to_string(dict_int(d, "H", "Height", 0)));
      if (auto expected = predicted_flate_size(d)) {
        auto inflated = flate_decode(op.image.data, *expected + 1024);
        ASSERT_TRUE(inflated);
        // The size shows that the image data was cut at the right place: data that ended too early
        // would not inflate to all its rows.
        EXPECT_EQ(inflated->data.size(), *expected) << "page " << page + 1 << " image " << image_sizes.size();
        ++predicted_checked;
      }
    }
    EXPECT_EQ(parser.position(), content.size());
    // Image data could hold bytes that look like operators, and damaged content could mislead the
    // rough count, so only pages free of both are compared.
    if (image_sizes.empty() && c.max_unknown_share == 0) {
      EXPECT_EQ(page_known, rough_operator_count(content)) << "page " << page + 1;
    }
    if (c.compare_inline_images) {
      // This guards the index below, also when qpdf gave no listing and the sizes are empty.
      ASSERT_LT(page, qpdf_images.size());
      EXPECT_EQ(image_sizes, qpdf_images[page]) << "page " << page + 1;
    }
  }
  std::printf("%s: %zu operators, %zu unknown, %zu inline images (%zu inflated)\n", c.file, operators,
              unknown, images, predicted_checked);
  EXPECT_GE(operators, c.min_operators);
  EXPECT_EQ(images, c.inline_images);
  // Multiplying avoids a division by zero when nothing was read. With a share of 0.05, 70000
  // operators may include 3500 unknown ones.
  EXPECT_LE(static_cast<double>(unknown), c.max_unknown_share * static_cast<double>(operators));
}

INSTANTIATE_TEST_SUITE_P(Files, ContentCorpus, ::testing::ValuesIn(kCorpusCases),
                         [](const ::testing::TestParamInfo<CorpusCase>& info) {
                           // Only the file's stem is kept, so stems must differ between cases for
                           // the test names to be unique. GoogleTest takes letters, digits and
                           // underscores: "eof-in-inline-image" becomes "eof_in_inline_image".
                           std::string name = std::filesystem::path(info.param.file).stem().string();
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace kx
