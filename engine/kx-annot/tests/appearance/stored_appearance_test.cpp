/*
 * Builds small PDFs from text, runs the appearance-storing calls on them, and compares what the
 * document holds afterwards. A test hands Fixture the page's /Annots array and the extra objects,
 * calls the API with f.page or f.provider, then reads dictionaries and stream bytes back through
 * the same provider. Expectations are mostly exact serialized text, so key order and spacing
 * count. The document's history length and object count show how many edits and objects a call
 * cost. The last two tests need more: a saved file for qpdf, and an installed fallback font.
 */
#include "kx/annot/stored_appearance.h"

#include <gtest/gtest.h>

#include "../annot/annot_fixture.h"
#include "kx/annot/annot_readers.h"
#include "kx/annot/appearance_font.h"
#include "kx/annot/pdf_values.h"
#include "saved_file_check.h"

namespace kx {
namespace stored_appearance_test {
namespace {

using testing::pages_document;

// Serializes a value to PDF syntax so one string comparison covers a whole dictionary, including
// keys that should be absent. A failed write is recorded without stopping the test.
std::string text_of(const Object& value) {
  std::string out;
  EXPECT_TRUE(write_pdf_object(out, value).ok());
  return out;
}

struct Fixture : testing::AnnotPageFixture {
  Fixture(std::string_view annots, std::string_view extra) : AnnotPageFixture(annots, extra) {}

  // The reference must name a stream: as_stream() is dereferenced unchecked.
  std::string data(ObjRef ref) const {
    const Object stream = provider.object(ref.num, ref.gen).value();
    const std::vector<uint8_t> bytes = provider.stream_data(*stream.as_stream()).value();
    return std::string(bytes.begin(), bytes.end());
  }
};

// The generation is fixed at 0, so annotations refer to the form as "num 0 R". Its 10 by 10 box
// differs from the 20 by 20 one of square_content.
std::string form_object(int num, std::string_view content) {
  return "{{object " + std::to_string(num) +
         " 0}} << /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Length {{streamlen}} >>\nstream\n" +
         std::string(content) + "\nendstream\nendobj\n";
}

// Starts with empty resources and the identity matrix, the two parts a stored form leaves out.
// Tests that need them fill in the members afterwards.
GeneratedAppearance square_content(std::string content) {
  return GeneratedAppearance{std::move(content), Dict(), Rect{0, 0, 20, 20}, Matrix{}};
}

TEST(StoredAppearance, FormsCarryOnlyWhatTheyNeed) {
  Fixture f("[]", "");
  // Passing nullopt asks for a new object; the font test below passes an existing reference to
  // rewrite that form in place.
  const ObjRef plain = new_form_xobject(f.provider, std::nullopt, square_content("0 0 20 20 re f")).value();
  // No /Matrix for the identity, no /Resources when empty, small content unfiltered.
  EXPECT_EQ(text_of(Object::from_dict(f.dict(plain.num))), "<</Type/XObject/Subtype/Form/FormType 1/BBox[0 0 20 20]>>");
  EXPECT_EQ(f.data(plain), "0 0 20 20 re f");

  GeneratedAppearance rich = square_content(std::string(100, ' '));
  // A quarter turn that maps (x, y) to (20 - y, x), so the 20 by 20 box lands on itself: (0, 0)
  // goes to (20, 0).
  rich.matrix = Matrix{0, 1, -1, 0, 20, 0};
  Dict descriptor;
  // PDF allows streams only as indirect objects, so this direct one, nested under /Font and /F1,
  // must be replaced by a reference when the form is stored.
  descriptor.set("FontFile2", Object::from_stream(Stream{dict_from_entries({{"Length", Object::from_int(3)}}),
                                                         SharedBytes::copy_of(std::string_view("abc"))}));
  rich.resources.set("Font", dict_object_from_entries({{"F1", Object::from_dict(descriptor)}}));
  const ObjRef form = new_form_xobject(f.provider, std::nullopt, rich).value();
  const Dict d = f.dict(form.num);
  EXPECT_EQ(text_of(*d.get("Matrix")), "[0 1 -1 0 20 0]");
  // Kept plain until saved.
  EXPECT_EQ(d.get("Filter"), nullptr);
  // Compression is only a flag here, which is why the data still reads back as the 100 spaces.
  EXPECT_TRUE(f.provider.object(form.num, 0).value().as_stream()->deflate_when_written);
  EXPECT_EQ(f.data(form), std::string(100, ' '));
  // The font file became an object of its own, without its old /Length.
  const std::optional<ObjRef> file = d.get_dict("Resources")->get_dict("Font")->get_dict("F1")->get_ref("FontFile2");
  ASSERT_TRUE(file);
  const Object stored = f.provider.object(file->num, 0).value();
  ASSERT_TRUE(stored.is_stream());
  EXPECT_EQ(stored.as_stream()->dict.get("Length"), nullptr);
}

TEST(StoredAppearance, StoringAlwaysAddsANewForm) {
  // Two notes share one /AP; the first also has /D and /R and a state.
  Fixture f("[10 0 R 11 0 R]",
            "{{object 10 0}} << /Subtype /Square /Rect [0 0 20 20] /AP << /N 12 0 R /D 12 0 R /R 12 0 R >> /AS /On >> "
            "endobj\n{{object 11 0}} << /Subtype /Square /Rect [0 0 20 20] /AP << /N 12 0 R >> >> endobj\n" +
                form_object(12, "old bytes"));
  // Writing into form 12 would also change note 11. The whole /AP is replaced, so /D and /R go,
  // and /AS goes too because a single stream has no states to choose from.
  ASSERT_TRUE(store_normal_appearance(f.page, 10, square_content("new bytes")).ok());
  // The new form and the change to the note count as one history step.
  EXPECT_EQ(f.doc->history_len(), 1u);
  const Dict note = f.dict(10);
  const std::optional<ObjRef> form = normal_appearance_ref(f.page, 10);
  ASSERT_TRUE(form);
  EXPECT_NE(form->num, 12u);
  EXPECT_EQ(text_of(*note.get("AP")), "<</N " + std::to_string(form->num) + " 0 R>>");
  EXPECT_EQ(note.get("AS"), nullptr);
  // The time varies, so only the length is checked: "D:", fourteen date and time digits and one
  // character for the zone make 17.
  EXPECT_EQ(note.get("M")->as_string()->size(), 17u);
  EXPECT_EQ(f.data(*form), "new bytes");
  // The other note keeps its appearance.
  EXPECT_EQ(normal_appearance_ref(f.page, 11), (ObjRef{12, 0}));
  EXPECT_EQ(f.data(ObjRef{12, 0}), "old bytes");

  // A caller's appearance is kept by later refreshes.
  mark_engine_appearance(f.provider, 11);
  // Note 11 is marked as engine-made just before, so the checks below prove that this call
  // replaces the mark rather than finding none.
  ASSERT_TRUE(set_appearance_stream(f.page, 11, "q Q", Rect{0, 0, 5, 5}, Matrix{}, std::nullopt).ok());
  EXPECT_FALSE(has_engine_appearance(f.provider, 11));
  EXPECT_TRUE(has_caller_appearance(f.provider, 11));
}

TEST(StoredAppearance, NormalAppearanceReferences) {
  const std::string objects = form_object(20, "on") + form_object(21, "off");
  struct Case {
    const char* annot;
    std::optional<ObjRef> ref;
    bool stream;
  };
  // When /N is a dictionary, /AS picks the entry: /Off gives 21, and a missing state or missing
  // /AS gives nothing. In the fourth case /N refers to object 22, itself a dictionary of states,
  // so the lookup goes on to 20. When /N is a stream, no /AS is needed.
  const Case cases[] = {
      {"<< /AP << /N << /On 20 0 R /Off 21 0 R >> >> /AS /Off >>", ObjRef{21, 0}, true},
      {"<< /AP << /N << /On 20 0 R >> >> /AS /Off >>", std::nullopt, false},
      {"<< /AP << /N << /On 20 0 R >> >> >>", std::nullopt, false},
      {"<< /AP << /N 22 0 R >> /AS /On >>", ObjRef{20, 0}, true},
      {"<< /AP << /N 20 0 R >> >>", ObjRef{20, 0}, true},
      {"<< /AP << /N << /Length 0 >>\nstream\n\nendstream >> >>", std::nullopt, false},
      {"<< /AP 5 >>", std::nullopt, false},
  };
  for (const Case& c : cases) {
    Fixture f("[10 0 R]", "{{object 10 0}} " + std::string(c.annot) + " endobj\n" + objects +
                              "{{object 22 0}} << /On 20 0 R >> endobj\n");
    EXPECT_EQ(normal_appearance_ref(f.page, 10), c.ref) << c.annot;
    EXPECT_EQ(normal_appearance_stream(f.provider, f.dict(10)).has_value(), c.stream) << c.annot;
  }
}

TEST(StoredAppearance, ImagesAsAppearances) {
  // Keeping proportions, the scale is the smaller of 100/10 and 50/10, so the image becomes 50 by
  // 50 and the spare width of 50 is split into 25 on either side. With false it is stretched to
  // 100 by 50.
  const GeneratedAppearance fitted = image_appearance(Rect{0, 0, 100, 50}, Object::from_ref(7, 0), 10, 10, true);
  EXPECT_EQ(fitted.content, "q\n50 0 0 50 25 0 cm\n/Im0 Do\nQ\n");
  EXPECT_EQ(text_of(Object::from_dict(fitted.resources)), "<</XObject<</Im0 7 0 R>>>>");
  EXPECT_EQ(image_appearance(Rect{0, 0, 100, 50}, Object::from_ref(7, 0), 10, 10, false).content,
            "q\n100 0 0 50 0 0 cm\n/Im0 Do\nQ\n");

  Fixture f("[10 0 R]", "{{object 10 0}} << /Subtype /Stamp /Rect [0 0 20 40] >> endobj\n"
                        "{{object 30 0}} << /Width 10 /Height 20 /Length 0 >>\nstream\n\nendstream\nendobj\n");
  // Allocating uses up a number, so the next new object should get the one after it.
  const uint32_t next = f.doc->allocate_object_number() + 1;
  ASSERT_TRUE(set_image_appearance(f.page, 10, Object::from_ref(30, 0), true).ok());
  EXPECT_EQ(f.doc->history_len(), 1u);
  const ObjRef form = *normal_appearance_ref(f.page, 10);
  EXPECT_EQ(form.num, next);  // the form is the only new object
  // A 10 by 20 image doubles to fill 20 by 40 exactly, so there is no offset.
  EXPECT_EQ(f.data(form), "q\n20 0 0 40 0 0 cm\n/Im0 Do\nQ\n");
  EXPECT_TRUE(has_caller_appearance(f.provider, 10));

  // An inline image is added first; without a usable /Rect the box is 0 0 1 1.
  Fixture g("[10 0 R]", "{{object 10 0}} << /Subtype /Stamp >> endobj\n");
  const Object inline_image = Object::from_stream(
      Stream{dict_from_entries({{"Width", Object::from_int(2)}, {"Height", Object::from_int(1)}}), SharedBytes()});
  ASSERT_TRUE(set_image_appearance(g.page, 10, inline_image, false).ok());
  const ObjRef g_form = *normal_appearance_ref(g.page, 10);
  const std::optional<ObjRef> image = g.dict(g_form.num).get_dict("Resources")->get_dict("XObject")->get_ref("Im0");
  ASSERT_TRUE(image);
  EXPECT_TRUE(g.provider.object(image->num, 0).value().is_stream());
  EXPECT_EQ(text_of(*g.dict(g_form.num).get("BBox")), "[0 0 1 1]");
}

TEST(StoredAppearance, ResourcesForTheCaller) {
  Fixture f("[10 0 R]", "{{object 10 0}} << /Subtype /Square /Rect [5 5 25 15] >> endobj\n");
  // With no appearance yet, the first call creates an empty form whose /BBox is the /Rect, as one
  // history step. The second call must find that form and add no step.
  const ObjRef ref = appearance_resources(f.page, 10).value();
  const Dict form = f.dict(ref.num);
  EXPECT_EQ(text_of(*form.get("BBox")), "[5 5 25 15]");
  EXPECT_EQ(text_of(*form.get("Resources")), "<<>>");
  const uint64_t steps = f.doc->history_len();
  EXPECT_EQ(steps, 1u);
  EXPECT_EQ(appearance_resources(f.page, 10).value(), ref);
  EXPECT_EQ(f.doc->history_len(), steps);

  // /AS picks /X, which leads to object 12, a number. This is reported as an error, unlike a
  // missing appearance, which is created.
  Fixture broken("[10 0 R]", "{{object 10 0}} << /AP << /N 11 0 R >> /AS /X >> endobj\n"
                             "{{object 11 0}} << /X 12 0 R >> endobj\n{{object 12 0}} 5 endobj\n");
  EXPECT_EQ(appearance_resources(broken.page, 10).error(), Error::syntax("appearance is not a stream"));
}

TEST(StoredAppearance, DefaultAppearanceStrings) {
  Fixture f("[10 0 R]", "{{object 10 0}} << /Subtype /FreeText >> endobj\n");
  EXPECT_EQ(default_appearance(f.page, 10).value(), default_appearance_default());
  ASSERT_TRUE(set_default_appearance(f.page, 10, DefaultAppearance{"F1", 10, {0, 0, 1}}).ok());
  EXPECT_EQ(text_of(*f.dict(10).get("DA")), "(/F1 10 Tf 0 0 1 rg)");
  // Setting /DA also leaves the annotation marked as having an engine appearance.
  EXPECT_TRUE(has_engine_appearance(f.provider, 10));
  // A font name with a space must survive writing and parsing, so the parsed value is compared,
  // not the text.
  ASSERT_TRUE(set_default_appearance(f.page, 10, DefaultAppearance{"Malgun Gothic", 9, {0}}).ok());
  EXPECT_EQ(default_appearance(f.page, 10).value(), (DefaultAppearance{"Malgun Gothic", 9, {0}}));
}

// What the annotation engine stores makes a file that qpdf accepts.
TEST(StoredAppearance, EditedFilesPassQpdfCheck) {
  Fixture f("[<< /Subtype /Text /Rect [10 10 30 30] >> 10 0 R]",
            "{{object 10 0}} << /Subtype /Square /Rect [0 0 20 20] /AP << /N 12 0 R >> >> endobj\n" +
                form_object(12, "0 0 10 10 re f"));
  // The first annotation is written directly in /Annots and has no object number, so it is
  // addressed by a synthetic id.
  ASSERT_TRUE(f.page.set_open(kSyntheticIdBase, true).ok());
  ASSERT_TRUE(f.page.create_reply(10, "\xEC\x95\x88\xEB\x85\x95", "Kim").ok());
  ASSERT_TRUE(store_normal_appearance(f.page, 10, square_content(std::string(200, ' '))).ok());
  ASSERT_TRUE(set_default_appearance(f.page, 10, DefaultAppearance{"Malgun Gothic", 9, {0}}).ok());
  testing::expect_qpdf_accepts(*f.doc);
}

// Storing an appearance twice, as a refresh does, stores its embedded font once.
TEST(StoredAppearance, RefreshesShareTheirEmbeddedFont) {
  const FontProgramPtr fallback = appearance_fallback_program();
  if (!fallback) GTEST_SKIP() << "no Korean fallback font installed";
  Fixture f("[]", "");
  const std::string text = "\xEA\xB0\x80\xEB\x82\x98";
  // Builds the appearance afresh on every call, so any sharing must come from recognising the same
  // font, not from reusing one object. F1 is embedded for the text and F2 for no text, and they
  // must stay separate.
  const auto appearance = [&] {
    GeneratedAppearance ap = square_content("BT /F1 9 Tf <0001> Tj ET");
    const AppearanceFont font = select_appearance_font("Helv", text);
    ap.resources.set("Font", dict_object_from_entries({{"F1", embed_appearance_font(font, text).value()},
                                                       {"F2", embed_appearance_font(font, "").value()}}));
    return ap;
  };
  const ObjRef form = new_form_xobject(f.provider, std::nullopt, appearance()).value();
  // Counted after the first store, so an equal count after the second shows that no font object
  // was added.
  const uint32_t objects = f.doc->object_count();
  ASSERT_EQ(new_form_xobject(f.provider, form, appearance()).value(), form);
  EXPECT_EQ(f.doc->object_count(), objects);
  const Dict fonts = *f.provider.get_dict(*f.provider.get_dict(f.dict(form.num), "Resources"), "Font");
  ASSERT_TRUE(fonts.get_ref("F1"));
  ASSERT_TRUE(fonts.get_ref("F2"));
  EXPECT_NE(*fonts.get_ref("F1"), *fonts.get_ref("F2"));
  // A closing document's fonts are forgotten with its other caches.
  evict_annot_caches(f.provider.identity());
  // With the caches gone the earlier font objects are no longer recognised, so the same form is
  // rewritten but the fonts are added again.
  ASSERT_EQ(new_form_xobject(f.provider, form, appearance()).value(), form);
  EXPECT_GT(f.doc->object_count(), objects);
}

}  // namespace
}  // namespace stored_appearance_test
}  // namespace kx
