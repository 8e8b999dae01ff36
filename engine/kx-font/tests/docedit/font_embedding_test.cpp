/*
 * Puts fonts from the system into empty PDF documents and reads the written dictionaries back. One
 * path embeds the whole program as a composite or simple font; the other embeds just the glyphs
 * asked for and can enlarge that program later. Both remember earlier results for a document, so a
 * repeated request can return the same reference, and the tests change or undo the objects behind
 * those entries to see when a new font is made. The remaining tests cover width arrays, the
 * glyph-to-CID CMap, descriptor flags and names. Tests that need a font skip when its file is
 * absent.
 */
#include "kx/font/font_embedding.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "kx/core/document.h"
#include "kx/font/doc_font.h"
#include "kx/font/font_program.h"
#include "kx/font/sfnt_directory.h"
#include "kx/testing/corpus.h"
#include "kx/testing/object_document.h"

namespace kx {
namespace {

const char* kLiberation = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
const char* kNimbusOtf = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
const char* kNimbusT1 = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
const char* kNotoCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// Null for an absent file lets a test skip; a file that exists but does not load is also recorded
// as a failure.
FontPtr load(const char* path) {
  if (!std::filesystem::exists(path)) return nullptr;
  auto f = Font::load_file(path, 0);
  EXPECT_TRUE(f.ok()) << path;
  return f.ok() ? *f : nullptr;
}

// The bare CFF table of an OpenType font, as a font of its own.
FontPtr bare_cff(const char* path) {
  if (!std::filesystem::exists(path)) return nullptr;
  const std::string bytes = testing::read_file(path);
  auto dir = read_sfnt_directory(as_bytes(bytes), 0);
  if (!dir) return nullptr;
  Bytes cff = dir->table(sfnt_tag("CFF "));
  // The table is copied because the file's bytes belong to this function and are gone once it
  // returns.
  auto f = Font::load_memory(SharedBytes::copy_of(cff), 0);
  EXPECT_TRUE(f.ok()) << path;
  return f.ok() ? *f : nullptr;
}

// Both overloads return a copy of the dictionary and require the target to exist and to have one.
// This one looks up by object number; the other takes a value that may be a reference or direct.
Dict dict(const Document& doc, ObjRef r) { return *doc.object(r.num)->dict_like(); }
Dict dict(const Document& doc, const Object* ref) { return *doc.resolve(*ref)->dict_like(); }

TEST(FontEmbedding, TrueTypeCompositeAndSimpleFonts) {
  FontPtr font = load(kLiberation);
  if (!font) GTEST_SKIP() << "no Liberation Sans";
  DocPtr doc = *Document::new_empty();
  const uint32_t objects_before = doc->object_count();
  auto r = embed_font(*doc, *font, false);
  ASSERT_TRUE(r.ok()) << r.error().to_string();
  EXPECT_EQ(doc->history_label(doc->history_len() - 1), "Embed font");
  const Dict type0 = dict(*doc, *r);
  EXPECT_EQ(type0.get_name("Subtype"), "Type0");
  EXPECT_EQ(type0.get_name("Encoding"), "Identity-H");
  EXPECT_EQ(type0.get_name("BaseFont"), "LiberationSans");
  const Dict cid = dict(*doc, &(*type0.get_array("DescendantFonts"))[0]);
  EXPECT_EQ(cid.get_name("Subtype"), "CIDFontType2");
  EXPECT_EQ(cid.get_name("CIDToGIDMap"), "Identity");
  EXPECT_EQ(cid.get_name("BaseFont"), "LiberationSans");
  const Dict desc = dict(*doc, cid.get("FontDescriptor"));
  EXPECT_EQ(desc.get_int("Flags"), 4);
  auto file = doc->resolve(*desc.get("FontFile2"));
  ASSERT_TRUE(file->is_stream());
  EXPECT_EQ(file->as_stream()->dict.get_int("Length1"), int64_t(font->face_data().size()));

  const uint32_t after_first = doc->object_count();
  EXPECT_EQ(after_first - objects_before, 4u) << "file, descriptor, CIDFont, Type0";
  auto again = embed_font(*doc, *font, false);
  EXPECT_EQ(*again, *r) << "the cached font is returned";
  EXPECT_EQ(doc->object_count(), after_first);

  auto simple = embed_font(*doc, *font, true);
  ASSERT_TRUE(simple.ok());
  EXPECT_NE(*simple, *r);
  const Dict s = dict(*doc, *simple);
  EXPECT_EQ(s.get_name("Subtype"), "TrueType");
  EXPECT_EQ(s.get_name("Encoding"), "WinAnsiEncoding");
  const Array& widths = *s.get_array("Widths");
  // Codes 32 to 255 make 224 entries, and the width of a code is found at code - 32: 'A' is 65, so
  // entry 33.
  ASSERT_EQ(widths.size(), 224u);
  EXPECT_EQ(widths[0].as_int(), 278) << "space";
  EXPECT_EQ(widths['A' - 32].as_int(), 667);
  EXPECT_EQ(widths[127 - 32].as_int(), 350) << "code 127 reads bullet";
  EXPECT_EQ(dict(*doc, s.get("FontDescriptor")).get_int("Flags"), 32);

  // Subset in the meantime (its name gains a tag): embedded afresh.
  Object changed = *doc->object(r->num);
  // The rename imitates what subsetting leaves behind. A remembered font whose name no longer
  // matches must not be reused, since its program may lack glyphs that new text needs.
  changed.dict_mut()->set("BaseFont", Object::new_name("ABCDEF+LiberationSans"));
  ASSERT_TRUE(doc->set_object(r->num, 0, changed).ok());
  auto fresh = embed_font(*doc, *font, false);
  EXPECT_NE(*fresh, *r);

  // Undo removes the objects; the next request embeds again.
  ASSERT_TRUE(doc->undo());
  EXPECT_TRUE(doc->object(fresh->num)->is_null());
  auto after_undo = embed_font(*doc, *font, false);
  ASSERT_TRUE(after_undo.ok());
  // A reference remembered from before the undo would lead to a null object here.
  EXPECT_FALSE(doc->object(after_undo->num)->is_null());

  // Closing the document forgets its entries only.
  DocPtr other = *Document::new_empty();
  auto in_other = embed_font(*other, *font, false);
  forget_document_font_entries(doc->id());
  const uint32_t count = other->object_count();
  EXPECT_EQ(*embed_font(*other, *font, false), *in_other);
  EXPECT_EQ(other->object_count(), count);
}

TEST(FontEmbedding, CffProgramsAreLabelledByWhatTheyAre) {
  FontPtr name_keyed = bare_cff(kNimbusOtf);
  FontPtr opentype = load(kNimbusOtf);
  if (!name_keyed || !opentype) GTEST_SKIP() << "no URW OpenType fonts";
  ASSERT_EQ(name_keyed->program()->format(), FontFormat::Cff);
  ASSERT_FALSE(name_keyed->program()->cid_keyed());
  DocPtr doc = *Document::new_empty();

  // A composite font keeps its descriptor in the first descendant and a simple font has it
  // directly, so the lambda steps down when DescendantFonts is present. It requires a FontFile3.
  auto subtype_of_file = [&](ObjRef font) {
    Dict d = dict(*doc, font);
    if (const Array* kids = d.get_array("DescendantFonts")) d = dict(*doc, &(*kids)[0]);
    const Dict desc = dict(*doc, d.get("FontDescriptor"));
    return std::string(*doc->resolve(*desc.get("FontFile3"))->as_stream()->dict.get_name("Subtype"));
  };
  auto composite = embed_font(*doc, *name_keyed, false);
  ASSERT_TRUE(composite.ok());
  EXPECT_EQ(subtype_of_file(*composite), "Type1C") << "a name-keyed CFF is never CIDFontType0C";
  EXPECT_EQ(dict(*doc, *composite).get_name("BaseFont"), "NimbusSans-Regular-Identity-H");
  auto simple = embed_font(*doc, *name_keyed, true);
  ASSERT_TRUE(simple.ok());
  EXPECT_EQ(subtype_of_file(*simple), "Type1C");
  EXPECT_EQ(dict(*doc, *simple).get_name("Subtype"), "Type1");

  auto ot = embed_font(*doc, *opentype, false);
  ASSERT_TRUE(ot.ok());
  EXPECT_EQ(subtype_of_file(*ot), "OpenType");
  const Dict cid = dict(*doc, &(*dict(*doc, *ot).get_array("DescendantFonts"))[0]);
  EXPECT_EQ(cid.get_name("Subtype"), "CIDFontType0");
  // CIDToGIDMap belongs to CIDFontType2, whose outlines are TrueType, so it is absent here.
  EXPECT_FALSE(cid.get("CIDToGIDMap"));

  FontPtr cid_keyed = bare_cff(kNotoCjk);
  if (!cid_keyed) return;
  ASSERT_TRUE(cid_keyed->program()->cid_keyed());
  auto cjk = embed_font(*doc, *cid_keyed, false);
  ASSERT_TRUE(cjk.ok());
  EXPECT_EQ(subtype_of_file(*cjk), "CIDFontType0C");
  // The CIDs of this program equal its glyph ids: Identity-H serves.
  const Dict type0 = dict(*doc, *cjk);
  const std::string base_font(*type0.get_name("BaseFont"));
  // Either form is accepted. When CIDs and glyph ids agree, the predefined Identity-H is enough;
  // when they differ, a CMap stream that maps glyph ids to CIDs has to be stored in the document.
  if (base_font.ends_with("-Identity-H")) {
    EXPECT_TRUE(type0.get("Encoding")->is_name("Identity-H"));
  } else {
    EXPECT_TRUE(base_font.ends_with("-KxGID-H")) << base_font;
    EXPECT_TRUE(doc->resolve(*type0.get("Encoding"))->is_stream());
  }
  const uint64_t steps = doc->history_len();
  // A simple font selects CFF glyphs by name, and a CID-keyed program has no glyph names, so the
  // request is refused and no step is recorded.
  auto refused = embed_font(*doc, *cid_keyed, true);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().kind(), ErrorKind::Unsupported);
  EXPECT_EQ(doc->history_len(), steps);
}

// The FontFile2 of a composite font and the program it holds.
struct EmbeddedProgram {
  int64_t length1 = 0;
  FontPtr font;
  std::string base_font;
  // False both when the program gives no path and when the path is empty, so a glyph that kept its
  // number but lost its outline counts as absent. A space glyph would too.
  bool has_outline(uint32_t glyph) const {
    const auto path = font->program()->glyph_path(glyph);
    return path && !path->empty();
  }
};

EmbeddedProgram embedded_program(const Document& doc, ObjRef ref) {
  const Dict type0 = dict(doc, ref);
  const Dict cid = dict(doc, &(*type0.get_array("DescendantFonts"))[0]);
  const Dict desc = dict(doc, cid.get("FontDescriptor"));
  Result<Object> file = doc.resolve(*desc.get("FontFile2"));
  EmbeddedProgram out;
  out.length1 = *file->as_stream()->dict.get_int("Length1");
  Result<DecodedStream> decoded = doc.decode_stream_shared(*file->as_stream());
  out.font = *Font::load_memory(std::move(decoded->data).take_shared(), 0);
  out.base_font = std::string(*type0.get_name("BaseFont"));
  // Checked on each call: the descriptor and the Type0 font have to agree on the tagged name.
  EXPECT_EQ(desc.get_name("FontName"), type0.get_name("BaseFont"));
  return out;
}

TEST(FontEmbedding, PartialProgramsHoldTheGlyphsAskedForAndGrowInPlace) {
  FontPtr font = load(kLiberation);
  if (!font) GTEST_SKIP() << "no Liberation Sans";
  const uint32_t a = font->glyph_for_char(U'A'), b = font->glyph_for_char(U'B'), z = font->glyph_for_char(U'Z');
  DocPtr doc = *Document::new_empty();
  // 70000 is beyond the 65536 glyph ids a TrueType font can have; it is passed over and does not
  // make the call fail.
  const uint32_t a_b[] = {a, b, 70000};
  auto first = embed_font_glyphs(*doc, *font, a_b);
  ASSERT_TRUE(first.ok()) << first.error().to_string();
  EmbeddedProgram program = embedded_program(*doc, *first);
  EXPECT_LT(program.length1, int64_t(font->face_data().size()) / 4);
  EXPECT_TRUE(program.has_outline(a) && program.has_outline(b));
  EXPECT_FALSE(program.has_outline(z));
  ASSERT_EQ(program.base_font.size(), std::string("ABCDEF+LiberationSans").size());
  EXPECT_EQ(program.base_font.substr(6), "+LiberationSans");
  // Widths are the whole font's, so glyphs added later need no new /W.
  EXPECT_FLOAT_EQ(*doc_font_code_advance(*doc, Object::from_ref(*first), z), 0.611f);

  const uint32_t objects = doc->object_count();
  const uint64_t steps = doc->history_len();
  const uint32_t just_a[] = {a};
  // A is already in the program, so the same reference comes back with no object written and no
  // history step.
  EXPECT_EQ(*embed_font_glyphs(*doc, *font, just_a), *first);
  EXPECT_EQ(doc->object_count(), objects);
  EXPECT_EQ(doc->history_len(), steps);

  const uint32_t just_z[] = {z};
  EXPECT_EQ(*embed_font_glyphs(*doc, *font, just_z), *first) << "text written before keeps its dictionary";
  EXPECT_EQ(doc->history_label(doc->history_len() - 1), "Embed font");
  const EmbeddedProgram grown = embedded_program(*doc, *first);
  EXPECT_GT(grown.length1, program.length1);
  EXPECT_TRUE(grown.has_outline(a) && grown.has_outline(b) && grown.has_outline(z));
  EXPECT_EQ(grown.base_font, program.base_font);
  EXPECT_NE(*embed_font(*doc, *font, false), *first) << "a whole program is a font of its own";

  // An undo of the growth: the program lacks Z again, and asking for it
  // gives a font whose program has it.
  ASSERT_TRUE(doc->undo());
  ASSERT_TRUE(doc->undo());
  EXPECT_FALSE(embedded_program(*doc, *first).has_outline(z));
  auto after_undo = embed_font_glyphs(*doc, *font, just_z);
  ASSERT_TRUE(after_undo.ok());
  const EmbeddedProgram again = embedded_program(*doc, *after_undo);
  EXPECT_TRUE(again.has_outline(z));
  EXPECT_NE(again.base_font, program.base_font) << "two programs in one file never share a name";

  // A subset made by someone else is not grown.
  Object changed = *doc->object(after_undo->num);
  // The tag is no longer the one that embedding gave, so the program is not treated as its own and
  // another font is made.
  changed.dict_mut()->set("BaseFont", Object::new_name("QWERTY+LiberationSans"));
  ASSERT_TRUE(doc->set_object(after_undo->num, 0, changed).ok());
  EXPECT_NE(*embed_font_glyphs(*doc, *font, just_z), *after_undo);

  // CFF programs cannot be cut here: they go in whole, as embed_font does.
  FontPtr opentype = load(kNimbusOtf);
  if (!opentype) return;
  // Whichever call runs first stores the font and the other gets it back, so the order in which
  // the arguments are evaluated does not matter. The glyph id comes from another font, which has
  // no effect on a program stored whole.
  EXPECT_EQ(*embed_font_glyphs(*doc, *opentype, just_a), *embed_font(*doc, *opentype, false));
}

TEST(FontEmbedding, Type1IsRefused) {
  FontPtr t1 = load(kNimbusT1);
  if (!t1) GTEST_SKIP() << "no URW Type 1 font";
  DocPtr doc = *Document::new_empty();
  auto r = embed_font(*doc, *t1, false);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), Error::unsupported("embedding Type 1 fonts for new text is not supported"));
  EXPECT_EQ(doc->history_len(), 0u);
}

std::string text(const Object& o) {
  std::string out;
  if (const Array* a = o.as_array()) {
    out += "[";
    for (const Object& e : *a) out += text(e) + " ";
    // Drops the space after the last element. An empty array still ends in the bracket, so it
    // becomes "[]".
    if (out.back() == ' ') out.pop_back();
    return out + "]";
  }
  if (auto i = o.as_int()) return std::to_string(*i);
  if (auto r = o.as_real()) return std::to_string(*r);
  return "?";
}

TEST(FontEmbedding, WidthArrays) {
  // A /W array has two forms: a first CID with a list of widths, or a first CID, a last CID and
  // one shared width. Equal widths for 1 to 3 give "1 3 500". In the second case the 600 of CID 2
  // joins the list started by CID 1, and the range covers 3 to 5. In the third the gap after 2
  // ends the list, so 5 starts another.
  struct Case {
    std::map<uint32_t, float> widths;
    const char* expected;
  } cases[] = {
      {{{1, 500}, {2, 500}, {3, 500}, {4, 600}}, "[1 3 500 4 [600]]"},
      {{{1, 500}, {2, 600}, {3, 600}, {4, 600}, {5, 600}}, "[1 [500 600] 3 5 600]"},
      {{{1, 500}, {2, 600}, {5, 700}}, "[1 [500 600] 5 [700]]"},
      {{}, "[]"},
  };
  for (const auto& c : cases) EXPECT_EQ(text(cid_widths_array(c.widths)), c.expected);
  EXPECT_EQ(text(cid_widths_array({{7, 0.5f}})), "[7 [0.500000]]");
}

TEST(FontEmbedding, GlyphToCidCMap) {
  // Glyph 1 has CID 230, glyph 2 CID 500: three ranges.
  const std::string text = gid_cmap_text({0, 230, 500, 501});
  EXPECT_NE(text.find("3 begincidrange\n<0000> <0000> 0\n<0001> <0001> 230\n<0002> <0003> 500\nendcidrange"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("/CMapName /KxGID-H def"), std::string::npos);
  // 250 ranges: blocks of 100, 100 and 50.
  std::vector<uint16_t> scattered;
  // CIDs rise by two, so no neighbours can share a range. A CMap block may hold at most 100
  // entries, hence the splitting.
  for (uint16_t g = 0; g < 250; ++g) scattered.push_back(uint16_t(g * 2));
  const std::string blocks = gid_cmap_text(scattered);
  EXPECT_NE(blocks.find("100 begincidrange"), std::string::npos);
  EXPECT_NE(blocks.find("50 begincidrange"), std::string::npos);
  size_t count = 0;
  for (size_t at = blocks.find("begincidrange"); at != std::string::npos; at = blocks.find("begincidrange", at + 1)) ++count;
  EXPECT_EQ(count, 3u);
}

TEST(FontEmbedding, DescriptorFlags) {
  FontPtr font = load("/usr/share/fonts/truetype/liberation2/LiberationSerif-BoldItalic.ttf");
  if (!font) GTEST_SKIP();
  ASSERT_TRUE(font->bold() && font->italic() && font->serif());
  DocPtr doc = *Document::new_empty();
  const Dict simple = dict(*doc, *embed_font(*doc, *font, true));
  const Dict simple_desc = dict(*doc, simple.get("FontDescriptor"));
  // 98 is 2 for serif, 64 for italic and 32 for a nonsymbolic font. The composite font below has 4
  // for symbolic in place of 32, which gives 70. Bold adds no flag here and shows in the StemV of
  // 120.
  EXPECT_EQ(simple_desc.get_int("Flags"), 98);
  EXPECT_EQ(simple_desc.get_int("StemV"), 120);
  EXPECT_LT(*simple_desc.get_int("ItalicAngle"), 0);
  const Dict type0 = dict(*doc, *embed_font(*doc, *font, false));
  const Dict cid = dict(*doc, &(*type0.get_array("DescendantFonts"))[0]);
  EXPECT_EQ(dict(*doc, cid.get("FontDescriptor")).get_int("Flags"), 70);
}

TEST(FontEmbedding, PdfFontNames) {
  FontPtr base = load(kLiberation);
  if (!base) GTEST_SKIP();
  // The old subset tag goes, as do the spaces and parentheses, which cannot stand unescaped in a
  // PDF name.
  EXPECT_EQ(pdf_font_name(*Font::make(base->program(), "ABCDEF+My Font (Bold)")), "MyFontBold");
  const std::string blank = pdf_font_name(*Font::make(base->program(), "   "));
  // A name with nothing left falls back to KxFont and eight more characters.
  EXPECT_EQ(blank.size(), 14u);
  EXPECT_EQ(blank.substr(0, 6), "KxFont");
}

}  // namespace
}  // namespace kx
