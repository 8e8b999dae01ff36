/*
 * Exercises the cutting of embedded fonts down to the glyphs a PDF shows, for a whole document at
 * once and for one font by number. Small PDFs are built in memory with a fixture whose parts sit
 * at fixed object numbers, such as font 10, its CIDFont 12, descriptor 14 and program 20. After a
 * call, the tests read those numbers back and look at outlines, names, lengths and undo history,
 * so renumbering the fixture would break them. Object numbers from 50 upwards are added by the
 * tests themselves.
 */
#include "kx/font/document_subset.h"

#include <gtest/gtest.h>

#include "../usage/usage_fixture.h"
#include "kx/core/document.h"
#include "kx/font/sfnt_directory.h"
#include "kx/font/to_unicode.h"

namespace kx {
namespace {

using test::content_object;

std::vector<uint8_t> stream_bytes(const Document& doc, uint32_t num) {
  Result<Object> s = doc.object(num);
  if (!s.ok() || !s->is_stream()) return {};
  return doc.stream_data(*s->as_stream()).value_or(std::vector<uint8_t>{});
}

// The glyph ids with outline bytes in a TrueType program.
std::vector<uint32_t> glyphs_with_outlines(const std::vector<uint8_t>& font) {
  std::vector<uint32_t> out;
  auto dir = read_sfnt_directory(font, 0);
  if (!dir) return out;
  Bytes head = dir->table(sfnt_tag("head")), loca = dir->table(sfnt_tag("loca"));
  // The last byte of the 16-bit indexToLocFormat at offset 50 of head: 0 means two-byte loca
  // entries, 1 means four-byte ones. The table must hold at least 52 bytes.
  const bool long_loca = head[51] != 0;
  // loca has one entry more than there are glyphs, because the end of the last glyph is stored
  // too: 26 bytes of short entries make 13 offsets and 12 glyphs. The table must not be empty.
  const size_t n = loca.size() / (long_loca ? 4 : 2) - 1;
  auto at = [&](size_t i) -> uint32_t {
    if (long_loca) return uint32_t(loca[4 * i]) << 24 | uint32_t(loca[4 * i + 1]) << 16 | loca[4 * i + 2] << 8 | loca[4 * i + 3];
    // Short entries store half the offset, so the bytes 00 0A stand for offset 20.
    return 2u * uint32_t(loca[2 * i] << 8 | loca[2 * i + 1]);
  };
  for (size_t g = 0; g < n; ++g) {
    // A glyph's bytes run from its own offset to the next one, so equal offsets mean no outline. A
    // glyph can thus lose its data in a subset and still keep its number.
    if (at(g + 1) > at(g)) out.push_back(uint32_t(g));
  }
  return out;
}

std::string name_of(const Document& doc, uint32_t num, std::string_view key) {
  auto d = doc.object(num);
  auto n = d->dict_like()->get_name(key);
  return n ? std::string(*n) : "";
}

// Every object's value, to compare a document with itself after undo.
std::map<uint32_t, std::string> snapshot(const Document& doc) {
  std::map<uint32_t, std::string> out;
  for (uint32_t n = 1; n <= doc.object_count(); ++n) {
    Result<Object> o = doc.object(n);
    // Unreadable objects get no entry, so one that turns from readable to unreadable still makes
    // two snapshots differ.
    if (!o.ok()) continue;
    std::string v = std::string(o->kind_name());
    if (o->is_stream()) {
      auto data = doc.stream_data(*o->as_stream());
      v += data.ok() ? std::string(data->begin(), data->end()) : "?";
      // A stream's data is compared in full, but its dictionary by keys and by whether a value is
      // a reference.
      for (const auto& e : o->as_stream()->dict) v += std::string(e.key.view()) + (e.value.is_ref() ? "R" : "");
    } else if (o->dict_like()) {
      for (const auto& e : *o->dict_like()) {
        // Names and reference numbers are spelled out, while other values leave just the key:
        // /Flags 4 adds "Flags=" whatever the number is.
        v += std::string(e.key.view()) + "=";
        if (auto nm = e.value.as_name()) v += *nm;
        if (auto r = e.value.as_ref()) v += std::to_string(r->num);
      }
    }
    out[n] = v;
  }
  return out;
}

TEST(DocumentSubset, SubsetsEveryShownFontAndUndoRestoresTheDocument) {
  // F1 shows glyphs 1 and 3 and F2 shows glyph 2. Glyph 0 is kept as well, which gives the sets
  // {0, 1, 3} and {0, 2} checked below.
  DocPtr doc = test::open_pdf(test::usage_pdf({{"BT /F1 1 Tf <0001 0003> Tj /F2 1 Tf <0002> Tj ET"}}, ""));
  const auto before = snapshot(*doc);
  const size_t original = stream_bytes(*doc, 20).size();

  SubsetFontsReport report = subset_document_fonts(*doc);
  EXPECT_EQ(report.subset, 2u);
  EXPECT_TRUE(report.failures.empty());
  EXPECT_EQ(doc->history_label(doc->history_len() - 1), "Subset fonts");
  EXPECT_EQ(glyphs_with_outlines(stream_bytes(*doc, 20)), (std::vector<uint32_t>{0, 1, 3}));
  EXPECT_EQ(glyphs_with_outlines(stream_bytes(*doc, 21)), (std::vector<uint32_t>{0, 2}));
  EXPECT_LT(stream_bytes(*doc, 20).size(), original);
  EXPECT_EQ(doc->object(20)->as_stream()->dict.get_int("Length1"), int64_t(stream_bytes(*doc, 20).size()));

  const std::string base = name_of(*doc, 10, "BaseFont");
  // Six tag letters, a plus sign and the six characters of Test10 make 13.
  ASSERT_EQ(base.size(), 13u);
  EXPECT_EQ(base.substr(6), "+Test10");
  EXPECT_EQ(name_of(*doc, 12, "BaseFont"), base);
  EXPECT_EQ(name_of(*doc, 14, "FontName"), base);
  EXPECT_NE(name_of(*doc, 11, "BaseFont").substr(0, 6), base.substr(0, 6)) << "different glyph sets";

  // A single undo suffices because both fonts were cut within one history step.
  ASSERT_TRUE(doc->undo());
  EXPECT_EQ(snapshot(*doc), before) << "undo returns every object";
}

TEST(DocumentSubset, TagsMixTheProgram) {
  const std::vector<uint8_t> a = test::twelve_glyph_font();
  std::vector<uint8_t> b = a;
  // Flipping one bit leaves the size and the glyph set alone, so a differing tag can come only
  // from the program's content.
  b.back() ^= 1;
  const GlyphSet set{0, 3, 5};
  EXPECT_NE(subset_tag_for_glyphs(set, a), subset_tag_for_glyphs(set, b));
  EXPECT_NE(subset_tag_for_glyphs(set, a), subset_tag_for_glyphs({0}, a));
  EXPECT_EQ(subset_tag_for_glyphs(set, a), subset_tag_for_glyphs(set, a));
  const std::string tag = subset_tag_for_glyphs(set, a);
  EXPECT_EQ(tag.size(), 6u);
  for (char c : tag) EXPECT_TRUE(c >= 'A' && c <= 'Z');

  DocPtr doc = testing::object_document("{{object 3 0}} << /A /ABCDEF+Arial /B /Arial /C 4 0 R /D (x) >> endobj\n"
                                        "{{object 4 0}} /Ref endobj\n");
  Dict d = *doc->object(3)->as_dict();
  // A has its old tag replaced, B gains one, and C takes the name found in object 4. D stays a
  // string and E is not created, because a tag needs a name to stand before.
  for (const char* key : {"A", "B", "C", "D", "E"}) set_subset_tag(*doc, d, key, "QWERTY");
  EXPECT_EQ(d.get_name("A"), "QWERTY+Arial");
  EXPECT_EQ(d.get_name("B"), "QWERTY+Arial");
  EXPECT_EQ(d.get_name("C"), "QWERTY+Ref");
  EXPECT_TRUE(d.get("D")->is_string());
  EXPECT_FALSE(d.get("E"));
}

TEST(DocumentSubset, FontsLeftAloneAndFailures) {
  // 60: FontFile3 only. 61: a FontFile2 holding CFF outlines. 62: a damaged FontFile2 (no head;
  // the page's glyphs of it cannot be known). 63: in the form's default resources. 65: a
  // descriptor that is not a dictionary.
  testing::TestFont cff;
  cff.set(sfnt_tag("CFF "), std::vector<uint8_t>(300, 1));
  cff.set(sfnt_tag("GSUB"), std::vector<uint8_t>(3000, 2));
  const auto cff_bytes = cff.bytes(kSfntVersionOpenTypeCff);
  testing::TestFont damaged;
  damaged.set(sfnt_tag("glyf"), std::vector<uint8_t>(40, 0));
  damaged.set(sfnt_tag("loca"), std::vector<uint8_t>(8, 0));
  const auto damaged_bytes = damaged.bytes();
  const auto program = test::twelve_glyph_font();
  auto simple_font = [](int num, const std::string& file) {
    return "{{object " + std::to_string(num) + " 0}} << /Type /Font /Subtype /TrueType /BaseFont /S" +
           std::to_string(num) + " /FirstChar 65 /LastChar 70 /Widths [1 1 1 1 1 1] /Encoding /WinAnsiEncoding"
           " /FontDescriptor << /Type /FontDescriptor /FontName /S" + std::to_string(num) + " /Flags 32 " + file +
           " >> >> endobj\n";
  };
  auto with_bad_descriptor = [](std::string font) {
    // The old descriptor stays in the text under /Unused, which keeps its brackets balanced, while
    // /FontDescriptor now leads to object 73, the number 42.
    const std::string key = "/FontDescriptor <<";
    return font.replace(font.find(key), key.size(), "/FontDescriptor 73 0 R /Unused <<");
  };
  std::string objects = simple_font(60, "/FontFile3 70 0 R") + simple_font(61, "/FontFile2 71 0 R") +
                        simple_font(62, "/FontFile2 72 0 R") +
                        with_bad_descriptor(simple_font(65, "/FontFile2 20 0 R")) + simple_font(63, "/FontFile2 20 0 R");
  objects += testing::hex_stream_object(70, "xx", "/Subtype /Type1C");
  objects += testing::hex_stream_object(71, std::string(cff_bytes.begin(), cff_bytes.end()));
  objects += testing::hex_stream_object(72, std::string(damaged_bytes.begin(), damaged_bytes.end()));
  objects += "{{object 73 0}} 42 endobj\n";
  const std::string resources = "<< /Font << /A 60 0 R /B 61 0 R /C 62 0 R /D 63 0 R /E 65 0 R /F2 11 0 R >> >>";
  std::string pdf = test::usage_pdf({{"BT /A 1 Tf (AB) Tj /B 1 Tf (AB) Tj /C 1 Tf (AB) Tj /D 1 Tf (AB) Tj /E 1 Tf (AB) Tj"
                                      " /F2 1 Tf <0004> Tj ET", resources}},
                                    objects);
  // The catalog gets an interactive form whose default resources hold font 63.
  pdf.replace(pdf.find("/Type /Catalog"), 14, "/Type /Catalog /AcroForm << /DR << /Font << /D 63 0 R >> >> >>");
  DocPtr doc = test::open_pdf(pdf);
  ASSERT_TRUE(doc);
  const std::vector<uint8_t> cff_before = stream_bytes(*doc, 71);

  SubsetFontsReport report = subset_document_fonts(*doc);
  EXPECT_EQ(report.subset, 1u) << "only font 11";
  // Of the fonts left alone, only 65 counts as a failure. Fonts 60, 61, 62 and 63 are passed over
  // without an entry.
  ASSERT_EQ(report.failures.size(), 1u);
  EXPECT_EQ(report.failures[0].first, (FontRef{65, 0}));
  EXPECT_EQ(report.failures[0].second, Error::syntax("bad font descriptor"));
  EXPECT_EQ(name_of(*doc, 62, "BaseFont"), "S62");
  bool warned = false;
  for (const auto& w : doc->warnings()) warned = warned || w.find("font 65 0 was not subset") != std::string::npos;
  EXPECT_TRUE(warned) << "the failing font is named";
  EXPECT_EQ(stream_bytes(*doc, 71), cff_before) << "CFF outlines are not reported as subset";
  EXPECT_EQ(name_of(*doc, 61, "BaseFont"), "S61");
  EXPECT_EQ(name_of(*doc, 63, "BaseFont"), "S63") << "a font of the form's resources";
  EXPECT_EQ(glyphs_with_outlines(stream_bytes(*doc, 20)).size(), 12u) << "the form font's program is untouched";

  // Asked for by itself, the form font is subset (its program is a reference: it keeps its number);
  // a failing font reports its error and records nothing.
  const uint64_t steps = doc->history_len();
  // Asked for directly, damaged font 62 gives an error, where the whole-document pass left it out
  // of its failures.
  auto failed = doc_subset_font(*doc, 62, 0, std::vector<uint32_t>{1}, 0);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), Error::font("missing head"));
  auto bad = doc_subset_font(*doc, 65, 0, std::vector<uint32_t>{1}, 0);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), Error::syntax("bad font descriptor"));
  EXPECT_EQ(doc->history_len(), steps);
  // The caller lists no glyphs, so those of A and B must come from the text the page shows.
  auto done = doc_subset_font(*doc, 63, 0, std::vector<uint32_t>{}, 1);
  ASSERT_TRUE(done.ok()) << done.error().to_string();
  EXPECT_TRUE(*done);
  EXPECT_EQ(doc->history_label(doc->history_len() - 1), "Subset font");
  EXPECT_EQ(glyphs_with_outlines(stream_bytes(*doc, 20)).size(), 3u) << "glyph 0 and the glyphs of A and B";

  // value_or(true) turns an error into a mismatch, so the check passes only for a plain false.
  EXPECT_EQ(subset_embedded_font(*doc, 60, 0, {1}).value_or(true), false) << "no FontFile2";
}

TEST(DocumentSubset, DirectProgramsMoveToTheirOwnObject) {
  const auto program = test::twelve_glyph_font();
  std::string hex;
  for (uint8_t b : program) {
    static const char d[] = "0123456789ABCDEF";
    hex += d[b >> 4];
    hex += d[b & 15];
  }
  DocPtr doc = test::open_pdf(test::usage_pdf({{""}}, ""));
  // Store the descriptor with its program as a direct stream.
  Object descriptor = *doc->object(14);
  // Copies the stream itself into the descriptor in place of the reference. PDF files keep streams
  // as indirect objects, so the cut program has to be given an object of its own.
  descriptor.dict_mut()->set("FontFile2", *doc->object(20));
  ASSERT_TRUE(doc->set_object(14, 0, descriptor).ok());
  auto r = doc_subset_font(*doc, 10, 0, std::vector<uint32_t>{2}, 0);
  ASSERT_TRUE(r.ok()) << r.error().to_string();
  EXPECT_TRUE(*r);
  auto ref = doc->object(14)->dict_like()->get_ref("FontFile2");
  ASSERT_TRUE(ref);
  EXPECT_GT(ref->num, 100u);
  EXPECT_EQ(glyphs_with_outlines(stream_bytes(*doc, ref->num)), (std::vector<uint32_t>{0, 2}));
}

TEST(DocumentSubset, ToUnicodeCompletedFromTheProgram) {
  // The program maps 'A' + g - 1 to glyph g. Code 0001 already reads "B" and keeps it; code
  // 0003 is marked as standing for no text (a ligature's part, say) and stays so.
  const std::string objects = content_object(50, "", "2 beginbfchar <0001> <0042> <0003> <> endbfchar");
  DocPtr doc = test::open_pdf(test::usage_pdf({{""}}, objects));
  Object font = *doc->object(10);
  font.dict_mut()->set("ToUnicode", Object::from_ref(50, 0));
  ASSERT_TRUE(doc->set_object(10, 0, font).ok());
  ASSERT_TRUE(*doc_subset_font(*doc, 10, 0, std::vector<uint32_t>{1, 2, 3}, 0));
  auto tu = doc->object(50);
  ASSERT_TRUE(tu->is_stream());
  auto map = ToUnicodeMap::parse(Bytes(*doc->stream_data(*tu->as_stream())));
  ASSERT_TRUE(map.ok());
  EXPECT_EQ(map->text_for_code(1), "B");
  // Glyph 2 gives 'A' + 2 - 1, which is B. Code 1 would have become A had its existing text not
  // been kept.
  EXPECT_EQ(map->text_for_code(2), "B");
  EXPECT_FALSE(map->text_for_code(3));
  // Glyph 4 was not asked for, so its code gets no text although the program knows it as D.
  EXPECT_FALSE(map->text_for_code(4));
  const auto written = *doc->stream_data(*tu->as_stream());
  // text_for_code gives nothing for an absent code as well as for one mapped to empty text, so the
  // stored text is searched to tell them apart.
  EXPECT_NE(std::string(written.begin(), written.end()).find("<0003> <>"), std::string::npos);
}

}  // namespace
}  // namespace kx
