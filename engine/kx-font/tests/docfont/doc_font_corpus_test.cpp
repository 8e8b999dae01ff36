// Document fonts of real files against poppler's tools: the fonts pdffonts
// lists analyse into the same kind, name and embedding, the CMaps into the
// same encodings, and page text decoded through the fonts is the text
// pdftotext extracts.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "kx/core/content_parser.h"
#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/page.h"
#include "kx/core/source.h"
#include "kx/font/doc_font.h"
#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"

namespace kx {
namespace {

struct PdffontsRow {
  std::string name;
  std::string type;
  std::string encoding;
  bool embedded = false;
  uint32_t object = 0;
};

// A pdffonts row: the name (no spaces in the names of these files), then
// type and encoding (the type may hold spaces, the encoding does not), emb,
// sub, uni and the object number and generation. Long names push the other
// columns right, so the fields are read as words from both ends.
std::optional<PdffontsRow> parse_row(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  if (words.size() < 8) return std::nullopt;
  const size_t n = words.size();
  if (words[n - 2].find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  PdffontsRow row;
  row.name = words[0];
  row.object = static_cast<uint32_t>(std::stoul(words[n - 2]));
  row.embedded = words[n - 5] == "yes";
  row.encoding = words[n - 6];
  for (size_t i = 1; i + 6 < n; ++i) row.type += (i > 1 ? " " : "") + words[i];
  return row;
}

std::optional<std::vector<PdffontsRow>> pdffonts(const std::string& path) {
  auto out = testing::run_tool({"pdffonts", path});
  if (!out || out->exit_code != 0) return std::nullopt;
  std::vector<PdffontsRow> rows;
  std::istringstream lines(out->out);
  std::string line;
  for (int n = 1; std::getline(lines, line); ++n) {
    if (n <= 2) continue;
    if (auto row = parse_row(line)) rows.push_back(*row);
  }
  return rows;
}

DocPtr open_file(const std::filesystem::path& path) {
  auto source = Source::open(FileData::from_bytes(as_bytes(testing::read_file(path))), "", Limits{}, false);
  return source.ok() ? Document::from_source(std::move(source).value()) : nullptr;
}

// Files with fonts of every kind, from the manifest's tags: unencrypted,
// not damaged, small enough for a quick run.
std::vector<testing::CorpusFile> font_files(size_t per_tag) {
  std::map<std::string, size_t> taken;
  std::vector<testing::CorpusFile> out;
  for (const auto& f : testing::corpus_manifest()) {
    if (f.encrypted || f.has_tag("damaged") || f.has_tag("repaired") || f.bytes > (3u << 20)) continue;
    for (const char* tag : {"type1", "truetype", "cidfont", "type3", "opentype", "nonembedded", "japanese",
                            "chinese"}) {
      if (f.has_tag(tag) && taken[tag] < per_tag) {
        ++taken[tag];
        out.push_back(f);
        break;
      }
    }
  }
  return out;
}

std::string_view strip_tag(std::string_view name) {
  if (name.size() >= 8 && name[6] == '+') return name.substr(7);
  return name;
}

bool explicit_encoding_name(const Document& doc, const Dict& font) {
  auto value = doc.get_resolved(font, "Encoding");
  return value.ok() && value->is_name();
}

TEST(DocFontCorpus, FontsAnalyseAsPdffontsListsThem) {
  if (!testing::have_tool("pdffonts")) GTEST_SKIP() << "pdffonts is not installed";
  size_t fonts = 0, type0 = 0, type3 = 0, embedded = 0;
  std::vector<std::string> mismatches;
  for (const auto& file : font_files(5)) {
    auto rows = pdffonts(file.full_path().string());
    if (!rows) continue;
    DocPtr doc = open_file(file.full_path());
    ASSERT_TRUE(doc) << file.path;
    for (const PdffontsRow& row : *rows) {
      auto object = doc->object(row.object);
      if (!object.ok() || !object->dict_like()) continue;
      const std::string where = file.path + " object " + std::to_string(row.object) + " (" + row.name + ")";
      auto font = DocFont::from_dict(*doc, *object->dict_like());
      if (!font.ok()) {
        mismatches.push_back(where + ": " + font.error().to_string());
        continue;
      }
      ++fonts;
      const bool cid = row.type.starts_with("CID");
      const bool t3 = row.type == "Type 3";
      type0 += cid;
      type3 += t3;
      embedded += row.embedded;
      if (cid != (font->type0() != nullptr) || t3 != (font->type3() != nullptr)) {
        mismatches.push_back(where + ": kind differs from " + row.type);
      }
      // Names are compared the way the analysis reads them: lossy UTF-8.
      if (row.name != "[none]" && Name::copy_of(strip_tag(row.name)).to_string_lossy() != font->base_font()) {
        mismatches.push_back(where + ": name " + font->base_font());
      }
      if (row.embedded == font->substituted()) {
        mismatches.push_back(where + ": embedded " + std::to_string(!font->substituted()));
      }
      if (const DocFontType0* t0 = font->type0()) {
        if (t0->encoding->name() != row.encoding && row.encoding != "Custom") {
          mismatches.push_back(where + ": CMap " + t0->encoding->name() + " for " + row.encoding);
        }
      } else if (const DocFontSimple* s = font->simple(); s && explicit_encoding_name(*doc, *object->dict_like())) {
        // pdffonts labels fonts without /Encoding by a default of its own;
        // only an /Encoding name is compared.
        for (auto [label, base] : {std::pair{"WinAnsi", BaseEncoding::WinAnsi},
                                   std::pair{"MacRoman", BaseEncoding::MacRoman},
                                   std::pair{"Standard", BaseEncoding::Standard}}) {
          if (row.encoding == label && !(s->encoding == Encoding::builtin(base))) {
            mismatches.push_back(where + ": encoding is not " + row.encoding);
          }
        }
      }
    }
  }
  std::string list;
  for (const auto& m : mismatches) list += "\n  " + m;
  EXPECT_TRUE(mismatches.empty()) << mismatches.size() << " of " << fonts << " fonts differ:" << list;
  EXPECT_GE(fonts, 100u);
  EXPECT_GE(type0, 10u);
  EXPECT_GE(type3, 5u);
  EXPECT_GE(embedded, 50u);
  std::cout << fonts << " fonts (" << type0 << " composite, " << type3 << " Type 3, " << embedded
            << " embedded)\n";
}

// The characters of a UTF-8 text without white space, counted.
std::map<char32_t, size_t> char_counts(std::string_view text) {
  std::map<char32_t, size_t> counts;
  const auto* p = reinterpret_cast<const uint8_t*>(text.data());
  for (size_t i = 0; i < text.size();) {
    char32_t c = p[i];
    size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (n > 1) c &= 0x3F >> (n - 1);
    for (size_t k = 1; k < n && i + k < text.size(); ++k) c = (c << 6) | (p[i + k] & 0x3F);
    i += n;
    if (c <= 0x20 || c == 0xA0 || c == 0x3000 || c == 0xFFFD) continue;
    // Private-use values are the font maker's own; pdftotext drops or
    // replaces them.
    if ((c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000) continue;
    ++counts[c];
  }
  return counts;
}

// The text the page's own content stream shows (form XObjects are not
// entered), each code decoded through its font.
std::string page_text(const Document& doc, const Page& page) {
  auto content = doc.page_content_bytes(page);
  if (!content.ok()) return {};
  const std::optional<Dict> fonts = doc.get_dict(page.resources, "Font");
  std::map<std::string, std::optional<DocFont>> analysed;
  const DocFont* current = nullptr;
  std::string text;
  auto show = [&](const Object& string) {
    const std::optional<std::string_view> bytes = string.as_string();
    if (!current || !bytes) return;
    Bytes rest = as_bytes(*bytes);
    while (!rest.empty()) {
      const CodeRead read = current->decode_code(rest);
      if (read.bytes == 0) break;
      if (auto t = current->unicode_for_code(read.code, read.cid)) text += *t;
      rest = rest.subspan(std::min(read.bytes, rest.size()));
    }
  };
  ContentParser parser{Bytes(*content)};
  std::vector<Object> operands;
  for (ContentOp op = parser.next_op(operands); !op.is_end(); op = parser.next_op(operands)) {
    if (op.is_operator("Tf") && !operands.empty() && operands[0].is_name()) {
      const std::string name(*operands[0].as_name());
      if (!analysed.count(name)) {
        std::optional<DocFont> font;
        if (fonts) {
          if (const Object* entry = fonts->get(name)) {
            if (auto dict = font_dict_of(doc, *entry); dict.ok()) {
              if (auto f = DocFont::from_dict(doc, *dict); f.ok()) font.emplace(std::move(f).value());
            }
          }
        }
        analysed.emplace(name, std::move(font));
      }
      const auto& entry = analysed.at(name);
      current = entry ? &*entry : nullptr;
    } else if ((op.is_operator("Tj") || op.is_operator("'") || op.is_operator("\"")) && !operands.empty()) {
      show(operands.back());
    } else if (op.is_operator("TJ") && !operands.empty() && operands[0].as_array()) {
      for (const Object& item : *operands[0].as_array()) show(item);
    }
  }
  return text;
}

// Pages where pdftotext leaves out text that the fonts' own ToUnicode maps
// give, so that the comparison would fail for reasons outside the fonts.
struct KnownDifference {
  const char* file;
  uint64_t page;
  const char* why;
};
constexpr KnownDifference kKnownDifferences[] = {
    {"pdfjs/issue14297.pdf", 1, "pdftotext extracts none of the page's Japanese heading (MS-Mincho, ToUnicode 36)"},
};

bool known_difference(const std::string& file, uint64_t page) {
  for (const auto& k : kKnownDifferences) {
    if (file == k.file && page == k.page) return true;
  }
  return false;
}

TEST(DocFontCorpus, DecodedPageTextIsWhatPdftotextExtracts) {
  if (!testing::have_tool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
  size_t pages = 0, chars = 0;
  std::vector<std::string> poor;
  for (const auto& file : font_files(6)) {
    DocPtr doc = open_file(file.full_path());
    if (!doc) continue;
    for (uint64_t i = 0; i < std::min<uint64_t>(doc->page_count(), 2); ++i) {
      auto page = doc->page(i);
      if (!page.ok()) continue;
      const std::map<char32_t, size_t> ours = char_counts(page_text(*doc, *page));
      size_t total = 0;
      for (const auto& [c, n] : ours) total += n;
      if (total < 20) continue;
      const std::string n = std::to_string(i + 1);
      auto out = testing::run_tool({"pdftotext", "-q", "-f", n, "-l", n, file.full_path().string(), "-"});
      if (!out || out->exit_code != 0) continue;
      const std::map<char32_t, size_t> theirs = char_counts(out->out);
      // Distinct characters, not counts: pdftotext drops text drawn twice
      // over itself (fake bold, duplicated fields), while a wrong code,
      // encoding or CID mapping shows up as characters it never extracts.
      size_t found = 0;
      std::string missing;
      for (const auto& [c, k] : ours) {
        if (theirs.count(c)) {
          ++found;
        } else if (missing.size() < 120) {
          missing += " U+" + std::to_string(uint32_t(c)) + "x" + std::to_string(k);
        }
      }
      ++pages;
      chars += total;
      if (double(found) < 0.95 * double(ours.size()) && !known_difference(file.path, i + 1)) {
        poor.push_back(file.path + " page " + n + ": " + std::to_string(found) + " of " +
                       std::to_string(ours.size()) + " characters;" + missing);
      }
    }
  }
  std::string list;
  for (const auto& p : poor) list += "\n  " + p;
  EXPECT_TRUE(poor.empty()) << poor.size() << " of " << pages << " pages differ:" << list;
  EXPECT_GE(pages, 20u);
  std::cout << pages << " pages, " << chars << " characters decoded\n";
}

}  // namespace
}  // namespace kx
