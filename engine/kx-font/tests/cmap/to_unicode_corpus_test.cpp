// ToUnicode maps of fonts in corpus PDFs: the text that the first page's
// show strings decode to through them (codes split by the font's CMap, or
// one byte per code for simple fonts) is the text pdftotext prints, compared
// as multisets of characters so that layout and order do not matter.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kx/core/content_parser.h"
#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/filter_pipeline.h"
#include "kx/core/page.h"
#include "kx/core/source.h"
#include "kx/font/cmap.h"
#include "kx/font/to_unicode.h"
#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"

namespace kx {
namespace {

// Whether `cmap` is set decides how show strings are split, so a composite font must never be
// stored here without one.
struct FontMaps {
  CMapRef cmap;  // none for a simple font
  ToUnicodeMap to_unicode;
};

// Folds each way of failing (unresolved reference, not a stream, filter error, no owned buffer)
// into nullopt, so callers make one check.
std::optional<std::vector<uint8_t>> stream_bytes(const Document& doc, const Object& obj) {
  auto value = doc.resolve(obj);
  if (!value || !value->as_stream()) return std::nullopt;
  auto decoded = doc.decode_stream(*value->as_stream());
  if (!decoded) return std::nullopt;
  auto owned = std::move(decoded->data).take_owned();
  if (!owned) return std::nullopt;
  return std::move(*owned);
}

// The page's fonts by resource name; a font without a ToUnicode map fails
// the test (the files are chosen to have one for every font).
std::map<std::string, FontMaps> page_fonts(const Document& doc, const Page& page) {
  std::map<std::string, FontMaps> fonts;
  auto font_dict = doc.get_dict(page.resources, "Font");
  if (!font_dict) return fonts;
  for (const auto& entry : *font_dict) {
    const std::string name(entry.key.view());
    auto font = doc.resolve(entry.value);
    if (!font || !font->as_dict()) continue;
    const Dict& dict = *font->as_dict();
    FontMaps maps;
    const Object* to_unicode = dict.get("ToUnicode");
    auto text = to_unicode ? stream_bytes(doc, *to_unicode) : std::nullopt;
    // Googletest's ASSERT macros need a void function, so this helper records a failure with
    // EXPECT and then skips the font with `continue`.
    EXPECT_TRUE(text) << "font " << name << " has no readable ToUnicode stream";
    if (!text) continue;
    auto parsed = ToUnicodeMap::parse(Bytes(*text));
    EXPECT_TRUE(parsed.ok()) << name;
    if (!parsed.ok()) continue;
    maps.to_unicode = std::move(*parsed);
    if (dict.get_name("Subtype") == "Type0") {
      // A missing Encoding becomes a null object, which is neither name nor stream; the CMap then
      // stays null and the expectation below reports it.
      auto encoding = doc.resolve(dict.get("Encoding") ? *dict.get("Encoding") : Object::null());
      if (encoding && encoding->as_name()) {
        maps.cmap = CMap::predefined(*encoding->as_name());
      } else if (encoding && encoding->as_stream()) {
        auto program = stream_bytes(doc, *encoding);
        // A parse error also turns into null here, to be caught by that same expectation.
        if (program) maps.cmap = CMap::parse(Bytes(*program)).value_or(nullptr);
      }
      EXPECT_TRUE(maps.cmap) << "font " << name << ": no CMap";
      // Storing the font anyway would make decode_show_string treat it as a simple font and cut
      // its codes into single bytes.
      if (!maps.cmap) continue;
    }
    fonts.emplace(name, std::move(maps));
  }
  return fonts;
}

// Takes one code at a time off the front of the string and appends its text. A code without text
// adds nothing here and shows up later as a character missing from our side.
void decode_show_string(const FontMaps& font, std::string_view s, std::string& out) {
  Bytes rest = as_bytes(s);
  while (!rest.empty()) {
    uint32_t code;
    size_t used = 1;
    if (font.cmap) {
      const CodeRead r = font.cmap->next_code(rest);
      code = r.code;
      used = r.bytes;
    } else {
      code = rest[0];
    }
    if (auto text = font.to_unicode.text_for_code(code)) out += *text;
    // The loop ends only if each step consumes at least one byte. For a simple font that is fixed
    // at 1; for the others it rests on next_code.
    rest = rest.subspan(used);
  }
}

// The text of the first page's show strings through the ToUnicode maps.
std::optional<std::string> decoded_first_page(const std::filesystem::path& pdf) {
  // Follows the page's own content stream only: text drawn through a form XObject is not decoded,
  // so a file added to the list needs its first-page text in the page content itself.
  auto file = FileData::open(pdf.string());
  if (!file) return std::nullopt;
  auto source = Source::open(std::move(*file), "", Limits::defaults(), false);
  if (!source) return std::nullopt;
  DocPtr doc = Document::from_source(std::move(*source));
  auto page = doc->page(0);
  if (!page) return std::nullopt;
  auto content = doc->page_content_bytes(*page);
  if (!content) return std::nullopt;
  const std::map<std::string, FontMaps> fonts = page_fonts(*doc, *page);
  std::string out;
  // Points into `fonts`, which is const and lives as long as the loop. It is null before the first
  // Tf and after a Tf naming a font that page_fonts left out; strings shown then are skipped.
  const FontMaps* current = nullptr;
  ContentParser parser{Bytes(*content)};
  std::vector<Object> operands;
  for (ContentOp op = parser.next_op(operands); !op.is_end(); op = parser.next_op(operands)) {
    if (!op.is_operator()) continue;
    if (op.op == "Tf" && !operands.empty() && operands[0].as_name()) {
      auto it = fonts.find(std::string(*operands[0].as_name()));
      current = it == fonts.end() ? nullptr : &it->second;
    } else if ((op.op == "Tj" || op.op == "'" || op.op == "\"") && !operands.empty() && current) {
      // The string is the last operand for all three operators: the double-quote operator puts
      // word and character spacing before it, so operands[0] would be a number there.
      if (auto s = operands.back().as_string()) decode_show_string(*current, *s, out);
    } else if (op.op == "TJ" && !operands.empty() && current && operands[0].as_array()) {
      for (const Object& item : *operands[0].as_array()) {
        // The numbers between the strings of a TJ array are position adjustments; they fail
        // as_string and are passed over.
        if (auto s = item.as_string()) decode_show_string(*current, *s, out);
      }
    }
  }
  return out;
}

// Characters (UTF-8 sequences) other than white space, counted.
std::map<std::string, int> char_counts(std::string_view text) {
  std::map<std::string, int> counts;
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<uint8_t>(text[i]);
    // The lead byte gives the sequence length: 0x41 is 1 byte, 0xC3 is 2, 0xE4 is 3 and 0xF0 is 4.
    size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // A sequence cut off at the end of the text counts as the bytes that are left, so `i` cannot
    // pass the end.
    n = std::min(n, text.size() - i);
    std::string c(text.substr(i, n));
    i += n;
    // White space is left out because pdftotext makes its own spaces, line ends and form feeds
    // from the layout. C2 A0 is the no-break space.
    if (c == " " || c == "\n" || c == "\r" || c == "\t" || c == "\f" || c == "\xC2\xA0") continue;
    ++counts[c];
  }
  return counts;
}

// Adds up how many more of each character `a` has than `b`: three x against one x gives 2. A
// surplus in `b` counts as nothing, which is why the test calls it in both directions.
int missing_from(const std::map<std::string, int>& a, const std::map<std::string, int>& b) {
  int missing = 0;
  for (const auto& [c, n] : a) {
    auto it = b.find(c);
    missing += std::max(0, n - (it == b.end() ? 0 : it->second));
  }
  return missing;
}

TEST(ToUnicodeCorpus, FirstPageTextMatchesPdftotext) {
  if (!testing::have_tool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
  const char* files[] = {
      "pdfjs/issue7544.pdf",                       // Type0, Identity-H
      "pdfjs/cid_cff.pdf",                         // Type0 over a CID-keyed CFF program
      "pdfjs/issue6782.pdf",
      "pdfjs/issue9915_reduced.pdf",
      "py-pdf-samples/022-pdfkit/pdfkit.pdf",      // two Type0 fonts
      "py-pdf-samples/010-pdflatex-forms/pdflatex-forms.pdf",
      "py-pdf-samples/002-trivial-libre-office-writer/002-trivial-libre-office-writer.pdf",
      "pdfminer/font-size-test.pdf",
      "verapdf/PDF_UA-2/8.4.5.3.2-t01-pass-a.pdf",
  };
  for (const char* name : files) {
    SCOPED_TRACE(name);
    const auto path = testing::corpus_dir() / name;
    auto ours = decoded_first_page(path);
    ASSERT_TRUE(ours);
    // UTF-8 output is requested because char_counts splits both texts by UTF-8 lead bytes.
    auto theirs = testing::run_tool({"pdftotext", "-f", "1", "-l", "1", "-enc", "UTF-8", path.string(), "-"});
    ASSERT_TRUE(theirs && theirs->exit_code == 0);
    const auto a = char_counts(*ours);
    const auto b = char_counts(theirs->out);
    int total = 0;
    for (const auto& [c, n] : b) total += n;
    // Two empty texts would match perfectly, so the tool must print at least six characters other
    // than white space.
    EXPECT_GT(total, 5) << "too little text to compare";
    EXPECT_EQ(missing_from(a, b), 0) << "decoded:\n" << *ours << "\npdftotext:\n" << theirs->out;
    EXPECT_EQ(missing_from(b, a), 0) << "decoded:\n" << *ours << "\npdftotext:\n" << theirs->out;
  }
}

}  // namespace
}  // namespace kx
