/*
 * Converts resource dictionaries to gray and checks what the returned dictionary points at. A test
 * adds objects to an empty document, splices their numbers into dictionary text, and passes the
 * parsed result to recolor_resources. A converted entry refers to a new object, while an entry
 * that stays keeps its old reference, so comparing reference text tells the two apart. The run
 * context remembers finished copies, so calls that share it within a test build on one another,
 * and a test that counts from zero needs a context of its own. Pixel and content checks read the
 * copies back through the document, with their filters undone.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kx/core/parser.h"
#include "kx/edit/recolor.h"
#include "kx/testing/jpeg_writer.h"
#include "kx/testing/object_document.h"
#include "kx/writer/object_writer.h"

namespace kx {
namespace {

using namespace std::literals;

// The generation is written as 0, the form in which the serializer gives these references back, so
// the same text serves to build input and to compare results.
std::string ref_text(ObjRef r) { return std::to_string(r.num) + " 0 R"; }

// Objects are added to an empty document as the test goes, so that each
// case can refer to the numbers the earlier ones were given.
class RecolorResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(doc_); }

  // A failed parse is recorded without ending the test, because a helper that returns a value
  // cannot use the fatal ASSERT macros. The caller then gets a default Object.
  Object parse(std::string_view text) {
    Result<Object> obj = Parser(text, 0).parse_object();
    EXPECT_TRUE(obj.ok()) << text;
    return obj.ok() ? *obj : Object();
  }

  ObjRef add(std::string_view text) {
    Result<ObjRef> r = doc_->add_object(parse(text));
    EXPECT_TRUE(r.ok());
    return r.ok() ? *r : ObjRef{};
  }

  // A stream of `data` stored as given under the dictionary text.
  ObjRef add_stream(std::string_view dict, std::string_view data) {
    // Kept in a named local because as_dict points into the parsed object, which has to live until
    // the dictionary has been copied into the Stream.
    const Object d = parse(dict);
    // Nothing is encoded here. When the dictionary names a Filter, the caller must pass bytes that
    // are already in that encoding, as the JPEG and hex cases do.
    Result<ObjRef> r = doc_->add_object(Object::from_stream(Stream{*d.as_dict(), SharedBytes::copy_of(data)}));
    EXPECT_TRUE(r.ok());
    return r.ok() ? *r : ObjRef{};
  }

  ObjRef add_form(std::string_view entries, std::string_view content) {
    // The s suffix makes the first operand a std::string, without which the concatenation would
    // not compile for a literal. Entries are added after the fixed keys, so they can supply
    // Resources, Group or Matrix.
    return add_stream("<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] "s + std::string(entries) + " >>", content);
  }

  // Looks the object up by number alone; the generation in the reference is not consulted.
  Object object(ObjRef r) {
    Result<Object> obj = doc_->object(r.num);
    EXPECT_TRUE(obj.ok());
    return obj.ok() ? *obj : Object();
  }

  // The object an entry of a converted category points at.
  Object target(const Dict& resources, std::string_view category, std::string_view key) {
    // The entry has to be a reference: a copy written directly into the category would fail the
    // expectation below, as would a missing category or key.
    const Dict* entries = resources.get_dict(category);
    const Object* value = entries ? entries->get(key) : nullptr;
    EXPECT_TRUE(value && value->is_ref()) << key;
    return value && value->is_ref() ? object(*value->as_ref()) : Object();
  }

  // Gives the entry as text without following it. An image that stays reads "7 0 R" before and
  // after if it is object 7, and a copied one reads as another number. A missing category or key
  // gives "(none)".
  std::string entry(const Dict& resources, std::string_view category, std::string_view key) {
    const Dict* entries = resources.get_dict(category);
    return written(entries ? entries->get(key) : nullptr);
  }

  // Comparing serialized text checks type, value and key order at once. The writer leaves out
  // spaces that the syntax does not need, hence expected strings such as "[/Pattern/DeviceGray]".
  static std::string written(const Object* value) {
    if (!value) return "(none)";
    Result<std::string> text = serialize_object(*value);
    return text.ok() ? *text : "(unwritable)";
  }

  // Returns the decoded bytes, so a copy stored with FlateDecode can be compared with plain
  // samples. A non-stream gives an empty vector and records no failure here; the caller's
  // comparison is what catches it.
  std::vector<uint8_t> data(const Object& stream) {
    if (!stream.is_stream()) return {};
    Result<std::vector<uint8_t>> d = doc_->stream_data(*stream.as_stream());
    EXPECT_TRUE(d.ok());
    return d.ok() ? *d : std::vector<uint8_t>();
  }

  std::string text_of(const Object& stream) {
    const std::vector<uint8_t> d = data(stream);
    return std::string(d.begin(), d.end());
  }

  Dict recolor(std::string_view resources, uint32_t depth = 0) {
    // The parsed temporary lives until the end of this full expression, so the dictionary taken
    // from it stays valid for the whole call. Copies go into the fixture's run_, where a later
    // call in the same test finds them.
    return recolor_resources(run_, *parse(resources).as_dict(), depth);
  }

  // Declared before run_ because members are initialised in declaration order and run_ takes the
  // document.
  DocPtr doc_ = testing::object_document("");
  RecolorContext run_{*doc_};
};

// One red and one blue RGB pixel. The sv suffix keeps all six bytes; built from a plain character
// pointer, the view would end at the first zero byte, after 0xFF.
constexpr std::string_view kRedBlue = "\xFF\x00\x00\x00\x00\xFF"sv;

// Runs the image kinds through one dictionary: raw RGB, JPEG, JPEG behind hex, plain gray, gray by
// ICC profile, and a stencil. The first three and the ICC image must come back as new objects, the
// other two under their old numbers.
TEST_F(RecolorResourcesTest, ImagesReencodedAsGray) {
  const ObjRef rgb = add_stream("<< /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
                                "/Interpolate true /Decode [0 1 0 1 0 1] /Name /X >>",
                                kRedBlue);
  // 8 x 8 pixels of 3 components make 192 samples, every one 0x80.
  const std::string jpeg = testing::jpeg_of_samples(std::string(8 * 8 * 3, '\x80'), 8, 8, 3);
  const ObjRef dct = add_stream("<< /Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
                                "/Filter /DCTDecode >>",
                                jpeg);
  // A JPEG behind a text encoding, as report generators write them.
  std::string hex;
  // Writes two digits per byte, high half first, so 0xD8 becomes "D8". The unsigned type matters:
  // with a signed char, a byte above 0x7F would shift to a negative index.
  for (const unsigned char c : jpeg) hex += "0123456789ABCDEF"[c >> 4], hex += "0123456789ABCDEF"[c & 15];
  // Filters are undone in list order, so the hex layer comes off first and leaves the JPEG. The
  // ">" added to the data is the end marker of ASCIIHexDecode.
  const ObjRef dct_chain = add_stream("<< /Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceRGB "
                                      "/BitsPerComponent 8 /Filter [/ASCIIHexDecode /DCTDecode] >>",
                                      hex + ">");
  const ObjRef gray = add_stream(
      "<< /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 >>", "\x10\x20");
  // Stands in as a profile by its component count alone: the stream has no data, and N says 1.
  const ObjRef icc = add_stream("<< /N 1 >>", "");
  const ObjRef icc_gray = add_stream("<< /Subtype /Image /Width 2 /Height 1 /ColorSpace [/ICCBased " +
                                         ref_text(icc) + "] /BitsPerComponent 8 >>",
                                     "\x10\x20");
  const ObjRef stencil = add_stream("<< /Subtype /Image /Width 8 /Height 1 /ImageMask true >>", "\x55");

  // F1 refers to object 99, which this test never adds. The Font category must still come through
  // with that reference in place.
  const Dict out = recolor("<< /XObject << /Rgb " + ref_text(rgb) + " /Dct " + ref_text(dct) + " /DctChain " + ref_text(dct_chain) + " /Gray " +
                           ref_text(gray) + " /Icc " + ref_text(icc_gray) + " /Stencil " + ref_text(stencil) +
                           " >> /Font << /F1 99 0 R >> >>");

  const Object rgb_copy = target(out, "XObject", "Rgb");
  ASSERT_TRUE(rgb_copy.is_stream());
  const Dict& d = rgb_copy.as_stream()->dict;
  EXPECT_EQ(written(d.get("ColorSpace")), "/DeviceGray");
  EXPECT_EQ(written(d.get("BitsPerComponent")), "8");
  EXPECT_EQ(written(d.get("Filter")), "/FlateDecode");
  EXPECT_EQ(written(d.get("Interpolate")), "true");
  EXPECT_EQ(written(d.get("Name")), "/X");
  // The old Decode held three pairs for RGB. Carried over to a one-component image it would have
  // the wrong length, so the copy must not have it.
  EXPECT_EQ(d.get("Decode"), nullptr);
  // Two pixels of three bytes become two bytes. Pure red gives 77 on this path although 0.299 x
  // 255 is 76.2, so the expected value is specific to image conversion; the sampled shadings round
  // red to 76.
  EXPECT_EQ(data(rgb_copy), (std::vector<uint8_t>{77, 29}));
  EXPECT_EQ(written(object(rgb).as_stream()->dict.get("ColorSpace")), "/DeviceRGB") << "original untouched";

  const Object dct_copy = target(out, "XObject", "Dct");
  // A JPEG source gives a JPEG copy, where raw samples give a Flate one.
  EXPECT_EQ(written(dct_copy.as_stream()->dict.get("Filter")), "/DCTDecode");
  EXPECT_EQ(written(dct_copy.as_stream()->dict.get("ColorSpace")), "/DeviceGray");
  const Object chain_copy = target(out, "XObject", "DctChain");
  ASSERT_TRUE(chain_copy.is_stream());
  // The two-filter list shrinks to a single name: the copy is stored as a bare JPEG, without the
  // hex layer.
  EXPECT_EQ(written(chain_copy.as_stream()->dict.get("Filter")), "/DCTDecode");
  EXPECT_EQ(written(chain_copy.as_stream()->dict.get("ColorSpace")), "/DeviceGray");

  EXPECT_EQ(entry(out, "XObject", "Gray"), ref_text(gray)) << "already gray";
  EXPECT_NE(entry(out, "XObject", "Icc"), ref_text(icc_gray)) << "one-component ICC is re-encoded";
  // A stencil has no colours of its own, it is painted in the current colour, so there is nothing
  // in it to convert.
  EXPECT_EQ(entry(out, "XObject", "Stencil"), ref_text(stencil));
  EXPECT_EQ(written(out.get("Font")), "<</F1 99 0 R>>") << "other categories copied";
}

// Masks stay masks: the copy holds the base samples, not the samples
// laid over white.
TEST_F(RecolorResourcesTest, ImageMasksKept) {
  // A mask value of 0x80 is about half opaque. Laid over white, the black pixel below would come
  // out near 127, which is how the check for 0 tells base samples from blended ones.
  const ObjRef soft = add_stream(
      "<< /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 >>", "\x80");
  const ObjRef with_soft = add_stream("<< /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceRGB "
                                      "/BitsPerComponent 8 /SMask " + ref_text(soft) + " >>",
                                      "\x00\x00\x00"sv);
  // 0x40 has the bits 0 and 1 for the two pixels. In an explicit mask a 1 hides the pixel, so the
  // blue one is hidden, yet its gray value 29 must still be in the copy.
  const ObjRef stencil = add_stream("<< /Subtype /Image /Width 2 /Height 1 /ImageMask true >>", "\x40");
  const ObjRef with_stencil = add_stream("<< /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB "
                                         "/BitsPerComponent 8 /Mask " + ref_text(stencil) + " >>",
                                         kRedBlue);
  // Colour key over the samples 0 to 10: the first sample, 5, falls inside and is hidden, the
  // second, 200, falls outside and shows. The space is already gray, so it is the key that causes
  // a copy here.
  const ObjRef keyed = add_stream("<< /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceGray "
                                  "/BitsPerComponent 8 /Mask [0 10] >>",
                                  "\x05\xC8");
  // Same soft mask, but with a gray base: having an SMask must not by itself cause a copy.
  const ObjRef gray_soft = add_stream("<< /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                                      "/BitsPerComponent 8 /SMask " + ref_text(soft) + " >>",
                                      "\x00"sv);

  const Dict out = recolor("<< /XObject << /Soft " + ref_text(with_soft) + " /Stencil " + ref_text(with_stencil) +
                           " /Keyed " + ref_text(keyed) + " /GraySoft " + ref_text(gray_soft) + " >> >>");

  const Object soft_copy = target(out, "XObject", "Soft");
  EXPECT_EQ(data(soft_copy), std::vector<uint8_t>{0}) << "black stays black under its soft mask";
  EXPECT_EQ(written(soft_copy.as_stream()->dict.get("SMask")), ref_text(soft));

  const Object stencil_copy = target(out, "XObject", "Stencil");
  EXPECT_EQ(data(stencil_copy), (std::vector<uint8_t>{77, 29}));
  EXPECT_EQ(written(stencil_copy.as_stream()->dict.get("Mask")), ref_text(stencil));

  const Object keyed_copy = target(out, "XObject", "Keyed");
  ASSERT_TRUE(keyed_copy.is_stream());
  EXPECT_EQ(keyed_copy.as_stream()->dict.get("Mask"), nullptr) << "the colour key is gone";
  // The new mask has one byte per pixel, 0 for the keyed sample 5 and 255 for 200.
  const Object* new_mask = keyed_copy.as_stream()->dict.get("SMask");
  ASSERT_TRUE(new_mask && new_mask->is_ref()) << "it became a soft mask";
  EXPECT_EQ(data(object(*new_mask->as_ref())), (std::vector<uint8_t>{0, 255}));
  // Checks the visible sample. What is stored under the transparent first pixel is left open.
  EXPECT_EQ(data(keyed_copy)[1], 200);

  EXPECT_EQ(entry(out, "XObject", "GraySoft"), ref_text(gray_soft)) << "gray samples under a soft mask stay";
}

TEST_F(RecolorResourcesTest, FormsConverted) {
  const ObjRef image = add_stream(
      "<< /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 >>", kRedBlue);
  // Has no Resources, so the name Im in its content can be found just through the dictionary that
  // holds the form.
  const ObjRef bare = add_form("", "1 0 0 rg /Im Do");
  // Its content is empty, so this case is about the dictionary: the group's colour space has to
  // turn gray while the Matrix stays.
  const ObjRef grouped = add_form("/Group << /S /Transparency /CS /DeviceRGB >> /Matrix [1 0 0 1 5 5]", "");
  // A group without a CS entry must not gain one through the conversion.
  const ObjRef plain_group = add_form("/Group << /S /Transparency /I true >>", "0 0 1 RG");
  // The digits 31 20 67 spell "1 g". The form must be decoded before its content can be read, and
  // the copy is stored with FlateDecode instead.
  const ObjRef filtered = add_stream("<< /Subtype /Form /BBox [0 0 1 1] /Filter /ASCIIHexDecode >>", "312067>");

  const std::string res = "<< /XObject << /Im " + ref_text(image) + " /Bare " + ref_text(bare) + " /Grouped " +
                          ref_text(grouped) + " /Plain " + ref_text(plain_group) + " /Hex " + ref_text(filtered) +
                          " >> >>";
  const Dict out = recolor(res);
  // The reference the image was given in the outer dictionary, kept to compare with the one inside
  // the bare form's new Resources.
  const std::string image_copy = entry(out, "XObject", "Im");

  const Object bare_copy = target(out, "XObject", "Bare");
  ASSERT_TRUE(bare_copy.is_stream());
  // 1 0 0 rg becomes 0.299 g, the weight of red. The converter writes one operator per line, so
  // the line breaks are part of the expected text.
  EXPECT_EQ(text_of(bare_copy), "0.299 g\n/Im Do\n");
  const Dict* own = bare_copy.as_stream()->dict.get_dict("Resources");
  ASSERT_TRUE(own) << "the holding resources, converted, become its own";
  EXPECT_EQ(entry(*own, "XObject", "Im"), image_copy) << "one copy of the image for the run";
  EXPECT_EQ(written(bare_copy.as_stream()->dict.get("Filter")), "/FlateDecode");

  const Dict& grouped_dict = target(out, "XObject", "Grouped").as_stream()->dict;
  EXPECT_EQ(written(grouped_dict.get("Group")), "<</S/Transparency/CS/DeviceGray>>");
  EXPECT_EQ(written(grouped_dict.get("Matrix")), "[1 0 0 1 5 5]");
  const Object plain_copy = target(out, "XObject", "Plain");
  EXPECT_EQ(written(plain_copy.as_stream()->dict.get("Group")), "<</S/Transparency/I true>>");
  // The stroking operator stays a stroking one: 0 0 1 RG becomes G with the weight of blue.
  EXPECT_EQ(text_of(plain_copy), "0.114 G\n");

  const Object hex_copy = target(out, "XObject", "Hex");
  EXPECT_EQ(text_of(hex_copy), "1 g\n");
  EXPECT_EQ(written(hex_copy.as_stream()->dict.get("Filter")), "/FlateDecode");
}

TEST_F(RecolorResourcesTest, FormCyclesAndDepth) {
  // A form drawing itself: converted once, the inner entry left alone.
  const uint32_t self_num = doc_->allocate_object_number();
  const Object self = Object::from_stream(
      Stream{*parse("<< /Subtype /Form /BBox [0 0 1 1] /Resources << /XObject << /Me " + std::to_string(self_num) +
                    " 0 R >> >> >>")
                  .as_dict(),
             SharedBytes::copy_of("/Me Do"sv)});
  ASSERT_TRUE(doc_->set_object(self_num, 0, self).ok());
  const Dict out = recolor("<< /XObject << /Me " + std::to_string(self_num) + " 0 R >> >>");
  const Object copy = target(out, "XObject", "Me");
  ASSERT_TRUE(copy.is_stream());
  // When the inner entry is reached the form is still being converted, so there is no finished
  // copy to point at and the entry keeps the original number.
  EXPECT_EQ(entry(*copy.as_stream()->dict.get_dict("Resources"), "XObject", "Me"), std::to_string(self_num) + " 0 R");
  EXPECT_EQ(run_.converted->copy_count(), 1u);

  // Fourteen forms, each drawing the next: the 13 outer ones convert.
  ObjRef inner = add_form("", "1 0 0 rg");
  // chain[0] is the innermost form and chain.back() the outermost. Conversion starts from the
  // outermost, so the 13th form reached is chain[1] and the 14th is chain[0].
  std::vector<ObjRef> chain{inner};
  for (int i = 0; i < 13; ++i) {
    inner = add_form("/Resources << /XObject << /F " + ref_text(inner) + " >> >>", "/F Do");
    chain.push_back(inner);
  }
  // A fresh context starts at zero copies; run_ already counts the form that draws itself.
  RecolorContext run(*doc_);
  recolor_resources(run, *parse("<< /XObject << /F " + ref_text(chain.back()) + " >> >>").as_dict(), 0);
  EXPECT_EQ(run.converted->copy_count(), 13u);
  // The 14th form stays: the copy of the 13th still draws it.
  const std::optional<std::optional<ObjRef>> thirteenth = run.converted->find({chain[1], ""});
  // The result is wrapped in two optionals, and both need a value before the reference inside can
  // be used.
  ASSERT_TRUE(thirteenth && *thirteenth);
  const Result<Object> copy13 = doc_->object((**thirteenth).num);
  ASSERT_TRUE(copy13.ok() && copy13->is_stream());
  EXPECT_EQ(entry(*copy13->as_stream()->dict.get_dict("Resources"), "XObject", "F"), ref_text(chain.front()));
}

TEST_F(RecolorResourcesTest, PatternsAndShadings) {
  // With N 1 the function runs in a straight line from red at 0 to blue at 1.
  const ObjRef function = add("<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>");
  const ObjRef shading =
      add("<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Function " + ref_text(function) + " >>");
  // Without a Function the vertices carry RGB themselves, which is why Decode has five pairs: x, y
  // and three components. At 8 bits per field a vertex takes 6 bytes, so the 4 bytes here hold no
  // whole vertex; the checks are on the dictionary and the reference.
  const ObjRef mesh = add_stream("<< /ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 "
                                 "/BitsPerComponent 8 /BitsPerFlag 8 /Decode [0 1 0 1 0 1 0 1 0 1] >>",
                                 "MESH");
  const ObjRef shading_pattern = add("<< /PatternType 2 /Shading " + ref_text(shading) + " /Matrix [2 0 0 2 0 0] >>");
  const ObjRef mesh_pattern = add("<< /PatternType 2 /Shading " + ref_text(mesh) + " >>");
  // PaintType 1 means the pattern sets its own colours, so its content stream is converted like
  // that of a form.
  const ObjRef tiling = add_stream("<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 "
                                   "/YStep 10 /Resources << >> >>",
                                   "1 0 0 rg 0 0 10 10 re f");

  const Dict out = recolor("<< /Shading << /A " + ref_text(shading) + " /B " + ref_text(shading) +
                           " >> /Pattern << /S " + ref_text(shading_pattern) + " /M " + ref_text(mesh_pattern) +
                           " /T " + ref_text(tiling) + " >> >>");

  EXPECT_EQ(entry(out, "Shading", "A"), entry(out, "Shading", "B")) << "one copy of a shared shading";
  EXPECT_NE(entry(out, "Shading", "A"), ref_text(shading));

  const Object pattern_copy = target(out, "Pattern", "S");
  ASSERT_TRUE(pattern_copy.is_dict());
  // The pattern must share the copy listed under Shading, even though it reaches the original by
  // its own reference.
  EXPECT_EQ(written(pattern_copy.as_dict()->get("Shading")), entry(out, "Shading", "A"));
  EXPECT_EQ(written(pattern_copy.as_dict()->get("Matrix")), "[2 0 0 2 0 0]");

  // Its shading has no Function: the colours in its data turn gray.
  const Object mesh_pattern_copy = target(out, "Pattern", "M");
  ASSERT_TRUE(mesh_pattern_copy.is_dict());
  const Object* mesh_copy = mesh_pattern_copy.as_dict()->get("Shading");
  ASSERT_TRUE(mesh_copy && mesh_copy->is_ref());
  EXPECT_NE(*mesh_copy->as_ref(), mesh);
  EXPECT_EQ(written(object(*mesh_copy->as_ref()).as_stream()->dict.get("ColorSpace")), "/DeviceGray");

  const Object tiling_copy = target(out, "Pattern", "T");
  ASSERT_TRUE(tiling_copy.is_stream());
  // The fill colour turns gray and the rectangle's operands pass through as they were.
  EXPECT_EQ(text_of(tiling_copy), "0.299 g\n0 0 10 10 re\nf\n");
  EXPECT_EQ(written(tiling_copy.as_stream()->dict.get("XStep")), "10");
}

// An uncoloured pattern's space takes a DeviceGray base, and the content
// gives one gray component to match.
TEST_F(RecolorResourcesTest, UncolouredPatternSpace) {
  // UP has a base space for its operands, CP is a pattern space without one, and CS0 is an
  // ordinary space. The base of UP is the one thing here that changes.
  const std::string res = "<< /ColorSpace << /UP [/Pattern /DeviceRGB] /CP /Pattern /CS0 /DeviceRGB >> >>";
  const Dict out = recolor(res);
  EXPECT_EQ(entry(out, "ColorSpace", "UP"), "[/Pattern/DeviceGray]");
  EXPECT_EQ(entry(out, "ColorSpace", "CP"), "/Pattern");
  EXPECT_EQ(entry(out, "ColorSpace", "CS0"), "/DeviceRGB");

  const Dict plain = recolor("<< /ColorSpace << /CS0 /DeviceRGB >> >>");
  EXPECT_EQ(written(plain.get("ColorSpace")), "<</CS0/DeviceRGB>>");

  // Content is converted against the original resources, where UP still has a base of three
  // components to match the three operands in the stream. In the converted dictionary that base is
  // already DeviceGray.
  const Dict original = *parse(res).as_dict();
  const auto content = [&](std::string_view in) {
    Result<std::string> r = recolor_content(run_, as_bytes(in), original);
    return r.ok() ? *r : std::string("(failed)");
  };
  // The three operands become one and the pattern name stays last. The cs operator keeps the name
  // UP, whose entry in the converted resources now has the matching base.
  EXPECT_EQ(content("/UP cs 1 0 0 /P1 scn"), "/UP cs\n0.299 /P1 scn\n");
  EXPECT_EQ(content("/UP CS /P1 SCN"), "/UP CS\n/P1 SCN\n") << "no components to convert";
  EXPECT_EQ(content("/CP cs 1 0 0 /P1 scn"), "/CP cs\n1 0 0 /P1 scn\n") << "a coloured pattern's operands stay";
}

// Type 3 glyph procedures paint in colour of their own: the font gets a
// gray copy once per run (per holding resources when it has none of its
// own), the original and every other font stay as stored.
TEST_F(RecolorResourcesTest, Type3FontsGetGrayCopies) {
  const std::string type3 = "/Type /Font /Subtype /Type3 /FontBBox [0 0 1 1] /FontMatrix [1 0 0 1 0 0] ";
  // The d0 operator declares a glyph that sets its own colour, so the rg after it takes effect and
  // has to be converted.
  const ObjRef red = add_stream("<< >>", "1 0 d0 1 0 0 rg 0 0 1 1 re f");
  // Both glyph names lead to the same stream, and the font has no Resources.
  const ObjRef bare = add("<< " + type3 + "/CharProcs << /a " + ref_text(red) + " /b " + ref_text(red) + " >> >>");
  const ObjRef image = add_stream(
      "<< /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 >>", kRedBlue);
  const ObjRef drawn = add_stream("<< >>", "1 0 d0 /Im Do");
  // This font has its own Resources, and its glyph draws an RGB image from them, so the conversion
  // must go down through the font into the image.
  const ObjRef own = add("<< " + type3 + "/CharProcs << /a " + ref_text(drawn) + " >> /Resources << /XObject << /Im " +
                         ref_text(image) + " >> >> >>");
  const ObjRef helvetica = add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  const std::string fonts =
      "/Font << /T3 " + ref_text(bare) + " /T3R " + ref_text(own) + " /F1 " + ref_text(helvetica) + " >>";

  const Dict out = recolor("<< " + fonts + " >>");
  const Object bare_copy = target(out, "Font", "T3");
  ASSERT_TRUE(bare_copy.is_dict());
  const Dict* procs = bare_copy.as_dict()->get_dict("CharProcs");
  ASSERT_TRUE(procs);
  EXPECT_EQ(written(procs->get("a")), written(procs->get("b"))) << "a shared procedure is copied once";
  ASSERT_TRUE(procs->get("a") && procs->get("a")->is_ref());
  // The d0 operator and its widths must survive as the first line, since a glyph procedure has to
  // open with them.
  EXPECT_EQ(text_of(object(*procs->get("a")->as_ref())), "1 0 d0\n0.299 g\n0 0 1 1 re\nf\n");
  EXPECT_EQ(bare_copy.as_dict()->get("Resources"), nullptr) << "its glyphs still take the content's resources";
  EXPECT_EQ(text_of(object(red)), "1 0 d0 1 0 0 rg 0 0 1 1 re f") << "original untouched";

  const Object own_copy = target(out, "Font", "T3R");
  ASSERT_TRUE(own_copy.is_dict());
  const Dict* own_resources = own_copy.as_dict()->get_dict("Resources");
  ASSERT_TRUE(own_resources);
  const Object image_copy = target(*own_resources, "XObject", "Im");
  EXPECT_EQ(written(image_copy.as_stream()->dict.get("ColorSpace")), "/DeviceGray");
  EXPECT_EQ(entry(out, "Font", "F1"), ref_text(helvetica));

  // The same resources again reuse the copies; other resources give the
  // font without resources a copy of its own.
  const size_t copies = run_.converted->copy_count();
  EXPECT_EQ(entry(recolor("<< " + fonts + " >>"), "Font", "T3"), entry(out, "Font", "T3"));
  EXPECT_EQ(run_.converted->copy_count(), copies);
  // The extra ExtGState makes the holding resources differ. That gives T3, which depends on them,
  // a second copy, while T3R keeps its first one because it brings its own.
  const Dict other = recolor("<< " + fonts + " /ExtGState << /G << /ca 0.5 >> >> >>");
  EXPECT_NE(entry(other, "Font", "T3"), entry(out, "Font", "T3"));
  EXPECT_EQ(entry(other, "Font", "T3R"), entry(out, "Font", "T3R"));

  // Nested too deep, and with no Type 3 font, the Font entry stays as stored.
  EXPECT_EQ(entry(recolor("<< " + fonts + " >>", kMaxRecolorDepth + 1), "Font", "T3"), ref_text(bare));
  // Here the whole category is a reference, to an object that was never added. It must come back
  // as the same reference and not be dropped or replaced by an empty dictionary.
  EXPECT_EQ(written(recolor("<< /Font 99 0 R >>").get("Font")), "99 0 R");
}

}  // namespace
}  // namespace kx
