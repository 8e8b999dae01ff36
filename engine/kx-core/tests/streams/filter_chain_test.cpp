// Reading filter chains from stream dictionaries, and running them up to
// the first image codec filter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../filters/filter_test_util.h"
#include "kx/core/filter_pipeline.h"
#include "kx/core/filters.h"
#include "kx/core/predictor.h"
#include "stream_fixtures.h"

namespace kx {
namespace {
namespace filter_chain_test {

using stream_test::bytes;
using stream_test::ByteVec;
using stream_test::deflate;
using stream_test::hex_of;
using stream_test::make_stream;
using stream_test::MapContext;
using stream_test::parse;
using stream_test::text;

// A chain as "name" or "name<parms>" entries, parameters in PDF syntax.
std::vector<std::string> describe(const FilterChain& chain) {
  std::vector<std::string> out;
  for (const FilterSpec& f : chain) {
    std::string entry(f.name.view());
    // An entry with an empty parameter dictionary comes out as "name<>", which differs from an
    // entry without parameters.
    if (f.parms) {
      entry += "<";
      for (const DictEntry& e : *f.parms) {
        entry += "/" + std::string(e.key.view()) + "=";
        // A reference that is still a reference after reading prints as its object number and R,
        // such as 7R, so the expected strings show which ones were looked up. Values that are
        // neither integers nor references show only their kind.
        if (auto i = e.value.as_int()) entry += std::to_string(*i);
        else if (auto r = e.value.as_ref()) entry += std::to_string(r->num) + "R";
        else entry += std::string(e.value.kind_name());
      }
      entry += ">";
    }
    out.push_back(entry);
  }
  return out;
}

// The objects that the test dictionaries refer to. Numbers 77 and 999 are left out on purpose: the
// cases expect a key that refers to 77 to vanish, and a lookup of 999 to fail with an error.
MapContext context_with_objects() {
  MapContext ctx;
  ctx.objects[5] = parse("/FlateDecode");
  ctx.objects[6] = parse("4");
  ctx.objects[7] = Object::from_stream(make_stream("<< >>", as_bytes("globals")));
  // Needs two lookups: object 8 for the dictionary, then object 6 for Columns, which gives 4.
  ctx.objects[8] = parse("<< /Predictor 12 /Columns 6 0 R >>");
  ctx.objects[9] = parse("[/AHx 5 0 R]");
  ctx.objects[10] = parse("6 0 R");  // a reference to a reference
  return ctx;
}

TEST(FilterChain, NamesAndParametersAsWritten) {
  struct Case {
    const char* why;
    const char* dict;
    std::vector<std::string> chain;
  };
  // In the last case each key takes another path. Object 6 is a number, so Columns becomes 4.
  // Object 10 holds another reference and only one level is followed, so Chained stays a
  // reference, now to 6. Object 7 is a stream and keeps its reference. Missing is dropped, while
  // Broken, whose lookup fails, keeps the reference as written and does not fail the chain.
  const Case cases[] = {
      {"no filter", "<< /Length 3 >>", {}},
      {"one name, abbreviation kept", "<< /Filter /Fl >>", {"Fl"}},
      {"short keys", "<< /F /AHx /DP << /Predictor 12 >> >>", {"AHx</Predictor=12>"}},
      {"Filter before F", "<< /Filter /AHx /F /Fl >>", {"AHx"}},
      {"a number in the array is skipped", "<< /Filter [1 /Fl] >>", {"Fl"}},
      {"names by reference", "<< /Filter [5 0 R /AHx] >>", {"FlateDecode", "AHx"}},
      {"unresolvable element skipped", "<< /Filter [999 0 R /AHx] >>", {"AHx"}},
      {"the whole array by reference", "<< /Filter 9 0 R >>", {"AHx", "FlateDecode"}},
      {"another kind gives no chain", "<< /Filter 3 /DecodeParms << /Predictor 12 >> >>", {}},
      {"parameters per entry, short array",
       "<< /Filter [/AHx /Fl /Fl] /DecodeParms [null << /Predictor 12 /Columns 4 >>] >>",
       {"AHx", "Fl</Predictor=12/Columns=4>", "Fl"}},
      {"one dictionary belongs to the first entry only", "<< /Filter [/Fl /Fl] /DecodeParms << /Predictor 2 >> >>",
       {"Fl</Predictor=2>", "Fl"}},
      {"parameters by reference", "<< /Filter /Fl /DecodeParms 8 0 R >>", {"Fl</Predictor=12/Columns=4>"}},
      {"parameters that are not a dictionary", "<< /Filter [/Fl /Fl] /DecodeParms [5 true] >>", {"Fl", "Fl"}},
      {"references inside parameters looked up one level",
       "<< /Filter /JBIG2Decode /DecodeParms << /JBIG2Globals 7 0 R /Columns 6 0 R /Chained 10 0 R "
       "/Missing 77 0 R /Broken 999 0 R >> >>",
       {"JBIG2Decode</JBIG2Globals=7R/Columns=4/Chained=6R/Broken=999R>"}},
  };
  MapContext ctx = context_with_objects();
  for (const Case& c : cases) {
    // The parsed dictionary is a temporary that dies at the end of this statement, but the chain
    // is described afterwards, so a chain must not point into the dictionary it was read from.
    Result<FilterChain> chain = read_filter_chain(ctx, *parse(c.dict).as_dict());
    ASSERT_TRUE(chain.ok()) << c.why << ": " << chain.error().to_string();
    EXPECT_EQ(describe(*chain), c.chain) << c.why;
  }
}

TEST(FilterChain, ResolutionErrorsAndTheLengthLimit) {
  std::string names32, names33;
  for (int i = 0; i < 32; ++i) names32 += "/AHx ";
  // The 32 names already end in a space, so this adds exactly one more name, the first past the
  // limit.
  names33 = names32 + "/AHx";
  struct Case {
    const char* why;
    std::string dict;
    std::string error;  // empty: the chain reads
  };
  // The same failing reference has different effects by place: as the whole Filter or DecodeParms
  // value, or as the parameters of an existing filter, it is an error, but inside the Filter array
  // it is skipped. The last case has 34 array elements and still reads, because the limit counts
  // the 32 names kept and not the reference or the number 3.
  const Case cases[] = {
      {"Filter fails to resolve", "<< /Filter 999 0 R >>", "limit exceeded: lookup refused"},
      {"DecodeParms fails to resolve", "<< /Filter /Fl /DecodeParms 999 0 R >>", "limit exceeded: lookup refused"},
      {"DecodeParms element fails to resolve", "<< /Filter /Fl /DP [999 0 R] >>", "limit exceeded: lookup refused"},
      {"element beyond the chain is not resolved", "<< /Filter /Fl /DP [null 999 0 R] >>", ""},
      {"32 filters", "<< /Filter [" + names32 + "] >>", ""},
      {"33 filters", "<< /Filter [" + names33 + "] >>", "limit exceeded: too many stream filters"},
      {"33 filters, unresolvable ones not counted", "<< /Filter [" + names32 + " 999 0 R 3] >>", ""},
  };
  MapContext ctx = context_with_objects();
  for (const Case& c : cases) {
    Result<FilterChain> chain = read_filter_chain(ctx, *parse(c.dict).as_dict());
    if (c.error.empty()) {
      // The text after the check is evaluated only when the check fails, so the error is not asked
      // for on a chain that read well.
      EXPECT_TRUE(chain.ok()) << c.why << ": " << chain.error().to_string();
    } else {
      ASSERT_FALSE(chain.ok()) << c.why;
      EXPECT_EQ(chain.error().to_string(), c.error) << c.why;
    }
  }
}

// Reads the stream's chain and runs it, as the document does.
Result<DecodedStream> decode(const FilterContext& ctx, const Stream& stream, uint64_t ceiling = UINT64_MAX,
                             bool size_hints = false) {
  // An error in reading the chain ends the decode here. Names are not checked at this point: an
  // unknown filter gets through and matters only if the run reaches it.
  KX_TRY_ASSIGN(FilterChain chain, read_filter_chain(ctx, stream.dict));
  return run_filter_chain(ctx, stream, chain, ceiling, size_hints);
}

TEST(FilterChainRun, DecodesInOrderAndStopsAtImageFilters) {
  const ByteVec content = filter_test::sample_text(3000);
  const ByteVec deflated = deflate(content);
  // Four-byte rows, each PNG "Sub" filtered.
  const ByteVec rows = filter_test::hex("01 01 01 01 01  01 05 05 05 05");
  struct Case {
    const char* why;
    std::string dict;
    ByteVec stored;
    ByteVec decoded;
    // Holds the full name even where the dictionary has the short one: reading keeps DCT or CCF as
    // written, and the run reports DCTDecode or CCITTFaxDecode.
    const char* image_filter;  // nullptr: the whole chain ran
    // A key that the image filter's parameters must contain. Null means that the filter must have
    // no parameters at all.
    const char* image_parms = nullptr;
  };
  // In the predictor case the leading 01 of each row selects "Sub", which adds the byte to the
  // left: 01 01 01 01 becomes 01 02 03 04, and 05 05 05 05 becomes 05 0A 0F 14. The null in DP
  // keeps the parameters away from the hex filter. For DCT the same alignment must survive the
  // stop, so its own dictionary comes back with it.
  const Case cases[] = {
      {"no filter", "<< >>", bytes("stored"), bytes("stored"), nullptr},
      {"deflate", "<< /Filter /FlateDecode >>", deflated, content, nullptr},
      {"Crypt passes the data through", "<< /Filter [/Crypt /FlateDecode] >>", deflated, content, nullptr},
      {"hex then deflate with the predictor of the second entry",
       "<< /Filter [/AHx /Fl] /DP [null << /Predictor 12 /Columns 4 >>] >>", bytes(hex_of(deflate(rows))),
       filter_test::hex("01 02 03 04  05 0A 0F 14"), nullptr},
      {"stops in front of DCT with its parameters",
       "<< /Filter [/FlateDecode /DCTDecode] /DecodeParms [null << /ColorTransform 0 >>] >>", deflated, content,
       "DCTDecode", "ColorTransform"},
      {"abbreviation expanded, stored data untouched", "<< /Filter /DCT >>", bytes("jpeg"), bytes("jpeg"),
       "DCTDecode"},
      {"filters after the image filter are not looked at", "<< /Filter [/CCF /NoSuchFilter] >>", bytes("fax"),
       bytes("fax"), "CCITTFaxDecode"},
      {"JBIG2 after hex", "<< /Filter [/AHx /JBIG2Decode] >>", bytes("6a62>"), bytes("jb"), "JBIG2Decode"},
      {"JPX", "<< /Filter [/Crypt /JPXDecode] >>", bytes("jpx"), bytes("jpx"), "JPXDecode"},
  };
  MapContext ctx;
  for (const Case& c : cases) {
    const Stream stream = make_stream(c.dict, c.stored);
    Result<DecodedStream> out = decode(ctx, stream);
    ASSERT_TRUE(out.ok()) << c.why << ": " << out.error().to_string();
    EXPECT_TRUE(text(out->data.span()) == text(c.decoded)) << c.why;
    if (!c.image_filter) {
      EXPECT_FALSE(out->image_filter) << c.why;
      continue;
    }
    ASSERT_TRUE(out->image_filter) << c.why;
    EXPECT_EQ(out->image_filter->name.view(), c.image_filter) << c.why;
    EXPECT_EQ(out->image_filter->parms.has_value(), c.image_parms != nullptr) << c.why;
    if (c.image_parms) {
      EXPECT_TRUE(out->image_filter->parms->get(c.image_parms)) << c.why;
    }
  }
  // One context serves all cases, so a warning from any of them fails here, without the name of
  // the case.
  EXPECT_TRUE(ctx.warnings.empty());
}

TEST(FilterChainRun, UnfilteredDataIsSharedNotCopied) {
  MapContext ctx;
  // None of these chains changes a byte: Crypt passes data through and DCT stops the run before
  // any decoding. The result must therefore refer to the stream's own payload.
  for (const char* dict : {"<< >>", "<< /Filter /Crypt >>", "<< /Filter [/Crypt /Crypt] >>", "<< /Filter /DCT >>"}) {
    const Stream stream = make_stream(dict, as_bytes("stored bytes"));
    Result<DecodedStream> out = decode(ctx, stream);
    ASSERT_TRUE(out.ok()) << dict;
    ASSERT_TRUE(out->data.is_shared()) << dict;
    // Moves the bytes out of the result, which is not used again. The check for shared data has to
    // come first.
    SharedBytes shared = std::move(out->data).take_shared();
    EXPECT_TRUE(shared.same_payload(stream.data)) << dict;
  }
}

TEST(FilterChainRun, UnknownFilterFailsTheWholeDecode) {
  MapContext ctx;
  // The #20 in the name is an escaped space, so the error shows the name with a real space. The
  // hex filter in front succeeds and an image filter follows, yet neither leads to a partial
  // result.
  const Stream stream = make_stream("<< /Filter [/AHx /Bogus#20Decode /DCT] >>", as_bytes("41>"));
  Result<DecodedStream> out = decode(ctx, stream);
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(out.error().to_string(), "unsupported: unknown filter Bogus Decode");
}

// --- output caps (the bomb without limits: memory_peak_test.cpp) --------------------

constexpr uint64_t kMiB = uint64_t{1} << 20;

TEST(FilterChainCaps, CeilingByteLimitAndImageSizes) {
  const ByteVec& bomb = stream_test::zero_bomb();
  const ByteVec pixels = filter_test::sample_text(40000);
  // Expected size is 100 x 100 pixels x 3 bytes = 30000, less than the 40000 bytes of pixels, so
  // the image size does the cutting.
  const std::string image = "/Subtype /Image /Width 100 /Height 100 /ColorSpace /DeviceRGB /BitsPerComponent 8";
  Limits small_bytes;
  small_bytes.byte_limit = kMiB;
  struct Case {
    const char* why;
    std::string dict;
    const ByteVec* data;
    uint64_t ceiling;
    Limits limits;
    // Not looked at when an error is expected.
    uint64_t size;      // decoded size expected
    std::string error;  // or the error expected
  };
  // The smallest bound decides, and only the byte limit is an error. With a ceiling of 1000 and a
  // byte limit of 1 MiB the output stops quietly at 1000. An image of 1000 x 1000 gray bytes is
  // cut at 1000000, but 10000 x 1000 asks for 10000000, so the 1 MiB limit is met first and the
  // decode fails.
  const Case cases[] = {
      {"caller's ceiling: cut silently", "<< /Filter [/Fl /Fl] >>", &bomb, 1000, {}, 1000, ""},
      {"byte limit below the cap: an error", "<< /Filter [/Fl /Fl] >>", &bomb, UINT64_MAX, small_bytes, 0,
       "limit exceeded: decoded stream too large"},
      {"byte limit above the ceiling: cut silently", "<< /Filter [/Fl /Fl] >>", &bomb, 1000, small_bytes, 1000, ""},
      {"image: cut at its size", "<< /Filter /Fl " + image + " >>", &pixels, UINT64_MAX, {}, 30000, ""},
      {"image smaller than its data and the ceiling", "<< /Filter /Fl " + image + " >>", &pixels, 20000, {}, 20000,
       ""},
      {"image bomb: cut at the image size",
       "<< /Filter [/Fl /Fl] /Subtype /Image /Width 1000 /Height 1000 /ColorSpace /DeviceGray /BitsPerComponent 8 >>",
       &bomb, UINT64_MAX, {}, 1000000, ""},
      {"image size beyond the byte limit: an error",
       "<< /Filter [/Fl /Fl] /Subtype /Image /Width 10000 /Height 1000 /ColorSpace /G /BitsPerComponent 8 >>",
       &bomb, UINT64_MAX, small_bytes, 0, "limit exceeded: decoded stream too large"},
  };
  for (const Case& c : cases) {
    // A new context for each case, since the limits differ and the warnings are checked per case.
    MapContext ctx;
    ctx.limits_value = c.limits;
    // Compares addresses, not contents: the bomb is stored compressed already, while the pixels
    // still have to be deflated.
    const ByteVec data = c.data == &bomb ? bomb : deflate(*c.data);
    Result<DecodedStream> out = decode(ctx, make_stream(c.dict, data), c.ceiling);
    if (!c.error.empty()) {
      ASSERT_FALSE(out.ok()) << c.why;
      EXPECT_EQ(out.error().to_string(), c.error) << c.why;
      continue;
    }
    ASSERT_TRUE(out.ok()) << c.why << ": " << out.error().to_string();
    EXPECT_EQ(out->data.size(), c.size) << c.why;
    // Reading the first warning is valid here because the message is built only when the list is
    // not empty.
    EXPECT_TRUE(ctx.warnings.empty()) << c.why << ": " << ctx.warnings.front();
  }
}

TEST(FilterChainCaps, PredictorWidensTheImageCap) {
  // 100 x 100 RGB with PNG rows: 301 bytes a row, more than 64096 in all.
  const ByteVec raw = filter_test::sample_text(30000 * 3);
  // Cuts the 90000 bytes into 300 rows of 300 bytes and puts a filter type byte in front of each,
  // which gives 90300 bytes, well past the cap.
  const ByteVec rows = filter_test::png_filter(raw, 300, 3, {1, 2, 4});
  const std::string dict =
      "<< /Filter /Fl /DecodeParms << /Predictor 15 /Colors 3 /Columns 100 >> /Subtype /Image /Width 100 "
      "/Height 100 /ColorSpace /DeviceRGB /BitsPerComponent 8 >>";
  MapContext ctx;
  Result<DecodedStream> out = decode(ctx, make_stream(dict, deflate(rows)));
  ASSERT_TRUE(out.ok()) << out.error().to_string();
  // The inflated rows are cut at 2 x 30000 + 4096 bytes, then un-predicted.
  const ByteVec first(rows.begin(), rows.begin() + 64096);
  // The cut falls inside a row: 212 whole rows take 63812 bytes and leave 284 of the next one. The
  // decode must treat that partial row as the predictor does when given the same cut input, and
  // must not trim the result to 30000 bytes.
  Result<std::vector<uint8_t>> expected =
      apply_predictor(first, PredictorParams::clamped(15, 3, 8, 100), Limits{});
  ASSERT_TRUE(expected.ok());
  EXPECT_EQ(text(out->data.span()), text(*expected));
  EXPECT_TRUE(ctx.warnings.empty());
}

TEST(FilterChainCaps, DirectInflateOfImagesAndFontPrograms) {
  const ByteVec program = filter_test::sample_text(50000);
  const ByteVec deflated = deflate(program);
  // The same program as raw deflate data, which the direct path must handle with the same result.
  const ByteVec raw_deflated = deflate(as_bytes(text(program)), true);
  Limits tiny_alloc;
  tiny_alloc.alloc_limit = 1000;
  struct Case {
    const char* why;
    std::string dict;
    const ByteVec* data;
    bool size_hints;
    Limits limits;
    uint64_t size;
    std::string error;
  };
  // A size from the dictionary is a hint for fonts but a bound for images. Length1 100 still
  // yields all 50000 bytes, while an image of 1000 x 10 keeps only the first 10000. The 5000 x 10
  // image appears twice with an allocation limit of 1000: with hints its 50000 byte buffer is
  // asked for at once and refused, without hints the same stream decodes in full.
  const Case cases[] = {
      {"font length exact", "<< /Filter /Fl /Length1 50000 >>", &deflated, true, {}, 50000, ""},
      {"font lengths summed", "<< /Filter /Fl /Length1 20000 /Length2 20000 /Length3 10000 >>", &deflated, true, {},
       50000, ""},
      {"font length too small: decoded the ordinary way", "<< /Filter /Fl /Length1 100 >>", &deflated, true, {},
       50000, ""},
      {"font length too large: the result has its own length", "<< /Filter /Fl /Length1 90000 >>", &deflated, true,
       {}, 50000, ""},
      {"raw deflate font", "<< /Filter /Fl /Length1 50000 >>", &raw_deflated, true, {}, 50000, ""},
      {"direct image buffer above the allocation limit",
       "<< /Filter /Fl /Subtype /Image /Width 5000 /Height 10 /ColorSpace /G /BitsPerComponent 8 >>", &deflated,
       true, tiny_alloc, 0, "limit exceeded: allocation of 50000 bytes exceeds limit 1000"},
      {"image in exact mode keeps what fits",
       "<< /Filter /Fl /Subtype /Image /Width 1000 /Height 10 /ColorSpace /G /BitsPerComponent 8 >>", &deflated,
       true, {}, 10000, ""},
      {"image smaller than expected keeps its length",
       "<< /Filter /Fl /Subtype /Image /Width 1000 /Height 100 /ColorSpace /G /BitsPerComponent 8 >>", &deflated,
       true, {}, 50000, ""},
      {"no direct inflate without the switch",
       "<< /Filter /Fl /Subtype /Image /Width 5000 /Height 10 /ColorSpace /G /BitsPerComponent 8 >>", &deflated,
       false, tiny_alloc, 50000, ""},
  };
  for (const Case& c : cases) {
    MapContext ctx;
    ctx.limits_value = c.limits;
    Result<DecodedStream> out = decode(ctx, make_stream(c.dict, *c.data), UINT64_MAX, c.size_hints);
    if (!c.error.empty()) {
      ASSERT_FALSE(out.ok()) << c.why;
      EXPECT_EQ(out.error().to_string(), c.error) << c.why;
      continue;
    }
    ASSERT_TRUE(out.ok()) << c.why << ": " << out.error().to_string();
    // Must stop the test on a mismatch, because the comparison below reads this many bytes from
    // the output.
    ASSERT_EQ(out->data.size(), c.size) << c.why;
    EXPECT_TRUE(std::equal(program.begin(), program.begin() + static_cast<ptrdiff_t>(c.size),
                           out->data.span().begin()))
        << c.why;
  }
}

// --- what a dictionary says about sizes ---------------------------------------------

TEST(SizeHints, ExpectedImageSize) {
  struct Case {
    const char* why;
    const char* dict;
    // Empty means that the dictionary gives no usable size, which is not an error.
    std::optional<uint64_t> size;
  };
  // Each row is rounded up by itself: 10 pixels of 1 bit take 2 bytes, so 2 rows take 4. A mask
  // counts as 1 bit and 1 component whatever else is written, so 9 x 3 gives 2 x 3 = 6. Without a
  // colour space, 2 pixels x 32 components x 8 bits give 64 bytes. Object 6 is the number 4, so
  // the CMYK case is 4 x 4 x 4 = 64. Without a Subtype the short key H is not enough. Products
  // that overflow give no size instead of a wrapped one.
  const Case cases[] = {
      {"RGB 8 bits", "<< /Subtype /Image /Width 100 /Height 100 /ColorSpace /DeviceRGB /BitsPerComponent 8 >>", 30000},
      {"rows round up to bytes", "<< /Subtype /Image /W 10 /H 2 /CS /G /BPC 1 >>", 4},
      {"image mask", "<< /Subtype /Image /Width 9 /Height 3 /ImageMask true /BitsPerComponent 8 /ColorSpace /RGB >>",
       6},
      {"no colour space: 32 components", "<< /Subtype /Image /Width 2 /Height 1 /BitsPerComponent 8 >>", 64},
      {"odd bits count as 16", "<< /Subtype /Image /Width 2 /Height 1 /CS /G /BitsPerComponent 3 >>", 4},
      {"sizes by reference", "<< /Subtype /Image /Width 6 0 R /Height 6 0 R /CS /CMYK /BPC 8 >>", 64},
      {"reals truncated", "<< /Subtype /Image /Width 10.9 /Height 1.5 /CS /G /BPC 8 >>", 10},
      {"no Subtype but both sizes", "<< /Width 4 /Height 4 /ColorSpace /DeviceGray /BitsPerComponent 8 >>", 16},
      {"Subtype that is not a name", "<< /Subtype 6 0 R /Width 4 /Height 4 /CS /G /BPC 8 >>", 16},
      {"no Subtype, Height missing", "<< /Width 4 /H 4 /CS /G /BPC 8 >>", std::nullopt},
      {"a form", "<< /Subtype /Form /Width 4 /Height 4 >>", std::nullopt},
      {"zero width", "<< /Subtype /Image /Width 0 /Height 4 /CS /G /BPC 8 >>", std::nullopt},
      {"width not a number", "<< /Subtype /Image /Width /Big /Height 4 >>", std::nullopt},
      {"overflow", "<< /Subtype /Image /Width 4294967296 /Height 4294967296 /CS /G /BPC 8 >>", std::nullopt},
      {"row overflow", "<< /Subtype /Image /Width 9223372036854775807 /Height 1 /BPC 16 >>", std::nullopt},
  };
  MapContext ctx = context_with_objects();
  for (const Case& c : cases) EXPECT_EQ(expected_image_size(ctx, *parse(c.dict).as_dict()), c.size) << c.why;
}

TEST(SizeHints, ColourComponents) {
  MapContext ctx = context_with_objects();
  ctx.objects[20] = Object::from_stream(make_stream("<< /N 4 >>", as_bytes("icc")));
  // A component count of 33 must be refused, not passed on or clamped.
  ctx.objects[21] = Object::from_stream(make_stream("<< /N 33 >>", as_bytes("icc")));
  struct Case {
    const char* colorspace;
    std::optional<uint32_t> components;
  };
  // Indexed and Separation have one component whatever their base space has, and DeviceN has one
  // for each name, so [/A /B] gives 2 although the alternate is CMYK. ICCBased needs a stream to
  // take N from; a plain dictionary with N gives nothing. Object 5 resolves to a name that is no
  // colour space.
  const Case cases[] = {
      {"/G", 1}, {"/DeviceGray", 1}, {"[/CalGray << >>]", 1}, {"[/Indexed /DeviceRGB 255 <00>]", 1},
      {"[/Separation /Spot /DeviceCMYK 5 0 R]", 1}, {"/RGB", 3}, {"[/Lab << >>]", 3}, {"/CalRGB", 3},
      {"/DeviceRGB", 3}, {"/CMYK", 4}, {"/DeviceCMYK", 4}, {"[/DeviceN [/A /B] /DeviceCMYK 5 0 R]", 2},
      {"[/DeviceN [] /DeviceCMYK 5 0 R]", std::nullopt}, {"/DeviceN", std::nullopt}, {"[/ICCBased 20 0 R]", 4},
      {"[/ICCBased 21 0 R]", std::nullopt}, {"[/ICCBased << /N 3 >>]", std::nullopt}, {"/Pattern", std::nullopt},
      {"[]", std::nullopt}, {"[5 0 R]", std::nullopt}, {"7", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(colorspace_components(ctx, parse(c.colorspace)), c.components) << c.colorspace;
}

TEST(SizeHints, FontLengthSum) {
  struct Case {
    const char* dict;
    std::optional<uint64_t> sum;
  };
  // Reals are truncated, so a reference to 4 plus 2.7 gives 6. One negative length voids the whole
  // sum, and a sum of zero counts as none. The bound applies to the sum: 1073741823 passes and one
  // more does not. In the last case the three lengths would wrap around to 7 in 64 bits, so the
  // overflow has to be caught before the sum is compared with the bound.
  const Case cases[] = {
      {"<< /Length1 100 >>", 100},
      {"<< /Length1 100 /Length2 50 /Length3 0 >>", 150},
      {"<< /Length2 6 0 R /Length3 2.7 >>", 6},
      {"<< >>", std::nullopt},
      {"<< /Length1 0 >>", std::nullopt},
      {"<< /Length1 -1 /Length2 5 >>", std::nullopt},
      {"<< /Length1 /Big >>", std::nullopt},
      {"<< /Length1 999 0 R >>", std::nullopt},
      {"<< /Length1 1073741823 >>", 1073741823},
      {"<< /Length1 1073741823 /Length2 1 >>", std::nullopt},
      {"<< /Length1 9223372036854775807 /Length2 9223372036854775807 /Length3 9 >>", std::nullopt},
  };
  MapContext ctx = context_with_objects();
  for (const Case& c : cases) EXPECT_EQ(font_length_sum(ctx, *parse(c.dict).as_dict()), c.sum) << c.dict;
}

TEST(SizeHints, PredictorPresence) {
  struct Case {
    const char* parms;
    bool predictor;
  };
  // Predictor 1 means no prediction. Reals are truncated before the test, so 1.9 counts as 1 and
  // 2.9 as 2.
  const Case cases[] = {
      {"<< >>", false}, {"<< /Predictor 1 >>", false}, {"<< /Predictor 2 >>", true}, {"<< /Predictor 12 >>", true},
      {"<< /Predictor 2.9 >>", true}, {"<< /Predictor 1.9 >>", false}, {"<< /Predictor /Two >>", false},
  };
  for (const Case& c : cases) EXPECT_EQ(has_predictor(parse(c.parms).as_dict()), c.predictor) << c.parms;
  // A null pointer stands for a filter without parameters and must be accepted.
  EXPECT_FALSE(has_predictor(nullptr));
}

}  // namespace filter_chain_test
}  // namespace
}  // namespace kx
