/*
 * Gives a font's codes Unicode text by writing its ToUnicode map, and tests which pairs are
 * stored, counted or passed over. Pairs come keyed by glyph id, where one glyph may set several
 * codes, or keyed by code, where just that code is set. An existing readable map is the starting
 * point, and its stream object is reused. Calls return how many codes were set, and a call that
 * sets none adds no history step. The tests read the stream back through the parser or search its
 * raw text.
 */
#include "kx/font/tounicode_edit.h"

#include <gtest/gtest.h>

#include "../usage/usage_fixture.h"
#include "kx/core/document.h"
#include "kx/font/doc_font.h"
#include "kx/font/to_unicode.h"

namespace kx {
namespace {

using test::content_object;

std::string stream_text(const Document& doc, const Object& ref) {
  Result<Object> s = doc.resolve(ref);
  if (!s.ok() || !s->is_stream()) return {};
  Result<std::vector<uint8_t>> data = doc.stream_data(*s->as_stream());
  return data.ok() ? std::string(data->begin(), data->end()) : std::string();
}

// A font without ToUnicode, a map that does not parse and a code without text give nullopt alike.
// The result is a string of its own, as the map is local.
std::optional<std::string> text_of(const Document& doc, uint32_t font, uint32_t code) {
  Result<Object> f = doc.object(font);
  const Object* tu = f->dict_like()->get("ToUnicode");
  if (!tu) return std::nullopt;
  Result<ToUnicodeMap> map = ToUnicodeMap::parse(stream_text(doc, *tu));
  if (!map.ok()) return std::nullopt;
  auto t = map->text_for_code(code);
  return t ? std::optional<std::string>(std::string(*t)) : std::nullopt;
}

DocPtr doc_with(const std::string& extra_font_entries, const std::string& objects = "") {
  std::string pdf = test::usage_pdf({{""}}, objects);
  DocPtr doc = test::open_pdf(pdf);
  if (!doc || extra_font_entries.empty()) return doc;
  // Font 10 with more entries: rewrite it through the document.
  Object f = *doc->object(10);
  // Parsing a throwaway document turns the PDF text into values. References in it are copied as
  // numbers and so point into the main document.
  DocPtr extra = testing::object_document("{{object 3 0}} << " + extra_font_entries + " >> endobj\n");
  for (const DictEntry& e : *extra->object(3)->as_dict()) f.dict_mut()->set(e.key.view(), e.value);
  EXPECT_TRUE(doc->set_object(10, 0, f).ok());
  // Clearing the history keeps this setup out of the step counts the tests compare.
  doc->clear_history();
  return doc;
}

const std::pair<uint32_t, uint32_t> kA{1, 'A'}, kEacute{2, 0xE9};

TEST(ToUnicodeEdit, AddsToANewMapThenRewritesItInPlace) {
  DocPtr doc = test::open_pdf(test::usage_pdf({{""}}, ""));
  const std::pair<uint32_t, uint32_t> first[] = {kA, kEacute};
  auto r = doc_font_add_tounicode(*doc, 10, 0, first);
  ASSERT_TRUE(r.ok()) << r.error().to_string();
  EXPECT_EQ(*r, 2u);
  EXPECT_EQ(text_of(*doc, 10, 1), "A");
  EXPECT_EQ(text_of(*doc, 10, 2), "\xC3\xA9");
  EXPECT_EQ(doc->history_label(doc->history_len() - 1), "Font ToUnicode");
  const ObjRef stream = *doc->object(10)->dict_like()->get_ref("ToUnicode");

  // Glyph 1 gets new text in place of A. 0xD800 is a surrogate, not a character, so its pair is
  // passed over and the count is 1.
  const std::pair<uint32_t, uint32_t> second[] = {{1, 'B'}, {3, 0xD800}};
  ASSERT_EQ(*doc_font_add_tounicode(*doc, 10, 0, second), 1u);
  EXPECT_EQ(*doc->object(10)->dict_like()->get_ref("ToUnicode"), stream) << "the same stream object is rewritten";
  EXPECT_EQ(text_of(*doc, 10, 1), "B");
  EXPECT_EQ(text_of(*doc, 10, 2), "\xC3\xA9");

  const uint64_t steps = doc->history_len();
  // Neither value can be text: 0xD800 is a surrogate and 0x110000 lies just past the last code
  // point, 0x10FFFF.
  const std::pair<uint32_t, uint32_t> skipped[] = {{1, 0xD800}, {2, 0x110000}};
  EXPECT_EQ(*doc_font_add_tounicode(*doc, 10, 0, skipped), 0u);
  EXPECT_EQ(doc->history_len(), steps) << "nothing added records no step";

  // The skipped call left no step, so this undo takes back the one that wrote B.
  ASSERT_TRUE(doc->undo());
  EXPECT_EQ(text_of(*doc, 10, 1), "A") << "undo restores the previous map";
}

TEST(ToUnicodeEdit, ExistingMapsAreKept) {
  const std::string readable = content_object(50, "", "1 beginbfchar <0007> <0041> endbfchar");
  // The five bytes are not Flate data, so the stream is found but cannot be decoded.
  const std::string broken = "{{object 51 0}} << /Length 5 /Filter /FlateDecode >>\nstream\nxxxxx\nendstream\nendobj\n";

  {  // a readable stream keeps its pairs
    DocPtr doc = doc_with("/ToUnicode 50 0 R", readable);
    ASSERT_EQ(*doc_font_add_tounicode(*doc, 10, 0, std::vector{kEacute}), 1u);
    EXPECT_EQ(text_of(*doc, 10, 7), "A");
    EXPECT_EQ(text_of(*doc, 10, 2), "\xC3\xA9");
  }
  {  // an identity name stays an identity: identical texts change nothing; others add to it
    DocPtr doc = doc_with("/ToUnicode /Identity-H");
    // Code 5 already reads as U+0005 under the identity, so the pair counts as set though the name
    // is left in place.
    EXPECT_EQ(*doc_font_add_tounicode(*doc, 10, 0, std::vector<std::pair<uint32_t, uint32_t>>{{5, 5}}), 1u);
    EXPECT_TRUE(doc->object(10)->dict_like()->get("ToUnicode")->is_name("Identity-H"));
    // Code 1 would read as U+0001 under the identity. Storing A there needs a stream, and that
    // stream has to carry the identity texts of the other codes, such as 0x4E2D.
    EXPECT_EQ(*doc_font_add_tounicode(*doc, 10, 0, std::vector{kA}), 1u);
    EXPECT_EQ(text_of(*doc, 10, 1), "A");
    EXPECT_EQ(text_of(*doc, 10, 0x4E2D), "\xE4\xB8\xAD") << "every other code keeps its identity text";
  }
  {  // a stream that cannot be read is left in place and nothing is added
    DocPtr doc = doc_with("/ToUnicode 51 0 R", broken);
    const uint64_t steps = doc->history_len();
    auto r = doc_font_add_tounicode(*doc, 10, 0, std::vector{kA});
    ASSERT_TRUE(r.ok());
    // Reported as success with a count of 0 and a warning, so a caller has to look at the count to
    // learn that no text was stored.
    EXPECT_EQ(*r, 0u);
    EXPECT_EQ(doc->object(10)->dict_like()->get_ref("ToUnicode"), (ObjRef{51, 0}));
    EXPECT_EQ(doc->history_len(), steps);
    bool warned = false;
    for (const auto& w : doc->warnings()) warned = warned || w.find("ToUnicode map cannot be read") != std::string::npos;
    EXPECT_TRUE(warned);
  }
}

TEST(ToUnicodeEdit, SimpleFontsAndWidths) {
  // A simple TrueType font over program 20 in which glyph 5 ('E') is shown by codes 65, 69 and 97.
  const std::string objects =
      "{{object 50 0}} << /Type /Font /Subtype /TrueType /BaseFont /S /FirstChar 32 /LastChar 32 /Widths [0]"
      " /Encoding << /BaseEncoding /WinAnsiEncoding /Differences [65 /E 97 /E] >> /FontDescriptor 51 0 R >> endobj\n"
      "{{object 51 0}} << /Type /FontDescriptor /FontName /S /Flags 32 /FontFile2 20 0 R >> endobj\n"
      // A Type0 font whose CMap has only one-byte codes.
      "{{object 52 0}} << /Type /Font /Subtype /Type0 /BaseFont /One /Encoding 53 0 R /DescendantFonts [12 0 R] >> endobj\n" +
      content_object(53, "/Type /CMap /CMapName /One",
                     "begincmap 1 begincodespacerange <00> <FF> endcodespacerange"
                     " 1 begincidrange <00> <FF> 0 endcidrange endcmap") +
      "{{object 54 0}} 7 endobj\n";
  DocPtr doc = test::open_pdf(test::usage_pdf({{""}}, objects));
  // Glyph 5 is reached from 69 through WinAnsiEncoding and from 65 and 97 through Differences, so
  // one pair sets three codes: <45>, <41> and <61> in hex.
  auto r = doc_font_add_tounicode(*doc, 50, 0, std::vector<std::pair<uint32_t, uint32_t>>{{5, 'e'}});
  ASSERT_TRUE(r.ok()) << r.error().to_string();
  EXPECT_EQ(*r, 3u);
  const std::string text = stream_text(*doc, *doc->object(50)->dict_like()->get("ToUnicode"));
  EXPECT_NE(text.find("<45> <0065>"), std::string::npos) << text;
  EXPECT_NE(text.find("<41> <0065>"), std::string::npos) << text;
  EXPECT_NE(text.find("<61> <0065>"), std::string::npos) << text;
  EXPECT_NE(text.find("<00> <FF>"), std::string::npos) << "a one-byte code space";

  EXPECT_EQ(*doc_font_add_tounicode(*doc, 52, 0, std::vector{kA}), 0u) << "one-byte codes of a Type0 font";
  EXPECT_EQ(doc_font_add_tounicode(*doc, 54, 0, std::vector{kA}).error(),
            Error::invalid_argument("not a font dictionary"));
}

TEST(ToUnicodeEdit, CodesKeepTheirOwnWidth) {
  // Mixed one- and two-byte codes written back through a font's layout.
  const std::string objects =
      "{{object 52 0}} << /Type /Font /Subtype /Type0 /BaseFont /Mixed /Encoding 53 0 R /DescendantFonts [12 0 R] >> endobj\n" +
      content_object(53, "/Type /CMap /CMapName /Mixed",
                     "begincmap 2 begincodespacerange <00> <7F> <8000> <FFFF> endcodespacerange"
                     " 2 begincidrange <00> <7F> 0 <8000> <80FF> 1 endcidrange endcmap");
  DocPtr doc = test::open_pdf(test::usage_pdf({{""}}, objects));
  Result<DocFont> font = DocFont::from_dict(*doc, *doc->object(52)->dict_like());
  ASSERT_TRUE(font.ok());
  // The layout carries the code lengths of the font's CMap over to the writer, which needs them to
  // choose the number of digits for a code.
  const ToUnicodeCodeLayout layout = tounicode_code_layout(&*font, true);
  // 0x41 falls in <00> to <7F> and is written with two digits, 0x8001 in <8000> to <FFFF> with
  // four. Padding the first to <0041> would name a two-byte code outside the font's code space.
  ASSERT_TRUE(write_tounicode_stream(*doc, 52, 0, {{0x41, "A"}, {0x8001, "B"}}, layout).ok());
  const std::string text = stream_text(*doc, *doc->object(52)->dict_like()->get("ToUnicode"));
  EXPECT_NE(text.find("<41> <0041>"), std::string::npos) << text;
  EXPECT_NE(text.find("<8001> <0042>"), std::string::npos) << text;
  EXPECT_NE(text.find("2 begincodespacerange\n<00> <7F>\n<8000> <FFFF>"), std::string::npos) << text;
}

TEST(ToUnicodeEdit, CodeKeyedPairsSetExactlyTheirCodes) {
  // The simple font of SimpleFontsAndWidths, where codes 65, 69 and 97 all
  // show glyph 5: a code-keyed pair sets its own code only.
  const std::string objects =
      "{{object 50 0}} << /Type /Font /Subtype /TrueType /BaseFont /S /FirstChar 32 /LastChar 32 /Widths [0]"
      " /Encoding << /BaseEncoding /WinAnsiEncoding /Differences [65 /E 97 /E] >> /FontDescriptor 51 0 R >> endobj\n"
      "{{object 51 0}} << /Type /FontDescriptor /FontName /S /Flags 32 /FontFile2 20 0 R >> endobj\n";
  DocPtr doc = test::open_pdf(test::usage_pdf({{""}}, objects));
  const std::vector<std::pair<uint32_t, uint32_t>> simple = {
      {65, 'e'}, {0x100, 'x'} /* needs two bytes */, {66, 0xDC00} /* no scalar */};
  auto r = doc_font_add_tounicode_codes(*doc, 50, 0, simple);
  ASSERT_TRUE(r.ok()) << r.error().to_string();
  EXPECT_EQ(*r, 1u);
  const std::string text = stream_text(*doc, *doc->object(50)->dict_like()->get("ToUnicode"));
  EXPECT_NE(text.find("<41> <0065>"), std::string::npos) << text;
  // Code 69 shows the same glyph but was not named, so it has no entry; a glyph-keyed pair would
  // have set it as well.
  EXPECT_EQ(text.find("<45>"), std::string::npos) << text;
  EXPECT_EQ(text.find("<61>"), std::string::npos) << text;
  EXPECT_EQ(doc->history_label(doc->history_len() - 1), "Font ToUnicode");

  // Composite fonts take two-byte codes; a code of three bytes is skipped.
  const std::vector<std::pair<uint32_t, uint32_t>> composite = {{0x1234, 0xD55C}, {0x12345, 'y'}};
  // 0x1234 fits two bytes and is stored; 0x12345 is past 0xFFFF, so the count is 1. U+D55C is ED
  // 95 9C in UTF-8.
  ASSERT_EQ(*doc_font_add_tounicode_codes(*doc, 10, 0, composite), 1u);
  EXPECT_EQ(text_of(*doc, 10, 0x1234), "\xED\x95\x9C");

  const uint64_t steps = doc->history_len();
  // 0x10000 is the smallest code that does not fit two bytes.
  EXPECT_EQ(*doc_font_add_tounicode_codes(*doc, 10, 0, std::vector<std::pair<uint32_t, uint32_t>>{{0x10000, 'z'}}),
            0u);
  EXPECT_EQ(doc->history_len(), steps) << "nothing set records no step";
}

TEST(ToUnicodeEdit, AStepInsideTheCallersOperationJoinsIt) {
  DocPtr doc = test::open_pdf(test::usage_pdf({{""}}, ""));
  const uint64_t steps = doc->history_len();
  doc->begin_op("Type text");
  ASSERT_EQ(*doc_font_add_tounicode_codes(*doc, 10, 0, std::vector<std::pair<uint32_t, uint32_t>>{{7, 'A'}}), 1u);
  // The call closed what it opened and left the caller's operation open, so edits that follow
  // still belong to the same step.
  EXPECT_EQ(doc->op_depth(), 1u);
  doc->end_op();
  ASSERT_EQ(doc->history_len(), steps + 1);
  // History entries count from 0, so steps is the index of the added one. The outer label is kept
  // and "Font ToUnicode" does not replace it.
  EXPECT_EQ(doc->history_label(steps), "Type text");
  EXPECT_EQ(text_of(*doc, 10, 7), "A");
}

}  // namespace
}  // namespace kx
