/*
 * Checks how one scanned page becomes PDF content: the page size from pixels and dpi, the image
 * stream, and the invisible text laid over it. Expected content is compared as exact strings, so
 * number formatting and operator order are part of what is fixed here. The text tests register the
 * words' characters in a TextLayerCharMap first and then write the layer, because the hex codes in
 * the Tj strings come from that map. Malformed PNG data, inconsistent pixmaps and bad resolutions
 * have to come back as errors with fixed messages.
 */
#include "kx/writer/ocr_page.h"

#include <gtest/gtest.h>

#include "kx/writer/png_encoder.h"

namespace kx {
namespace {

using Bytes8 = std::vector<uint8_t>;

// The value goes into every byte of the buffer, alpha included, so 0 with alpha gives a fully
// transparent image.
Pixmap filled(uint32_t w, uint32_t h, ColorKind kind, bool alpha, uint8_t value) {
  Pixmap p = *Pixmap::create(w, h, kind, alpha);
  std::fill(p.data.begin(), p.data.end(), value);
  return p;
}

// std::get throws if the body is not a stream, which fails the calling test; data_of likewise
// requires the data to be held as a byte vector.
const PreparedObject::Stream& stream_of(const PreparedObject& o) { return std::get<PreparedObject::Stream>(o.body); }
const Bytes8& data_of(const PreparedObject& o) { return std::get<Bytes8>(stream_of(o).data); }

TEST(OcrPage, ResolutionChecks) {
  EXPECT_TRUE(check_ocr_page_dpi(300).ok());
  EXPECT_TRUE(check_ocr_page_dpi(100000).ok());
  // The accepted range is above 0 up to and including 100000. The nearest float to 100000.01 is
  // 100000.0078125, one step above the limit, and the message prints it in its short form. NaN and
  // infinity need refusing as well.
  const std::pair<float, std::string> refused[] = {{0.0f, "0"},
                                                   {-1.0f, "-1"},
                                                   {100000.01f, "100000.01"},
                                                   {std::numeric_limits<float>::quiet_NaN(), "NaN"},
                                                   {std::numeric_limits<float>::infinity(), "inf"}};
  for (const auto& [dpi, text] : refused) {
    const Status s = check_ocr_page_dpi(dpi);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().to_string(), "invalid argument: bad OCR page dpi " + text);
  }
}

TEST(OcrPage, PageSizeAndFrame) {
  // Points are pixels * 72 / dpi: 2480 * 72 / 300 = 595.2.
  EXPECT_FLOAT_EQ(ocr_page_points(2480, 300), 595.2f);
  EXPECT_FLOAT_EQ(ocr_page_points(3508, 300), 841.92f);
  EXPECT_EQ(ocr_page_points(612, 72), 612.0f);
  OcrPage page{filled(2480, 3508, ColorKind::gray(), false, 255), {}, 300};
  TextLayerCharMap chars;
  auto built = build_ocr_page(page, chars, true);
  ASSERT_TRUE(built.ok()) << built.error().to_string();
  // PDF draws an image into the unit square, so the matrix scales that square to the page size in
  // points; q and Q keep the scaling from reaching the text that may follow.
  EXPECT_EQ(built->content, "q\n595.2 0 0 841.92 0 0 cm\n/Im0 Do\nQ\n");
  EXPECT_FALSE(built->has_text);
  OcrPage at72{filled(100, 50, ColorKind::gray(), false, 0), {}, 72};
  EXPECT_EQ(build_ocr_page(at72, chars, false)->content, "q\n100 0 0 50 0 0 cm\n/Im0 Do\nQ\n");
}

TEST(OcrPage, WordTextLine) {
  std::string out;
  const uint16_t codes[] = {0x0041, 0x0042};
  write_word_text(out, 10, 20.5f, codes);
  EXPECT_EQ(out, "1 0 0 1 10 20.5 Tm <00410042> Tj\n");
}

TEST(OcrPage, ImageDataComesOutOfTheEncodersChunks) {
  Pixmap noise = *Pixmap::create(1500, 1000, ColorKind::rgb(), false);
  // Multiplying the index by a large odd constant scatters the byte values. With stored
  // compression the 4,500,000 sample bytes do not shrink, which makes the output long enough for
  // several chunks.
  for (size_t i = 0; i < noise.data.size(); ++i) noise.data[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
  const Bytes8 png = *encode_png(noise, PngCompression::stored());
  auto data = png_image_data(png);
  ASSERT_TRUE(data.ok());
  EXPECT_EQ(data->colour_type, 2);
  // Several IDAT chunks, joined in order into one zlib stream.
  EXPECT_GT(data->data.size(), 2u * 1048576);
  EXPECT_EQ(data->data[0], 0x78);
  const Bytes8 header = {kPngSignature.begin(), kPngSignature.end()};
  // Builds a chunk with a one-byte length, so a body must stay under 256 bytes. The checksum is
  // four zero bytes; the accepted file at the end of the test therefore also fixes that
  // png_image_data does not verify it.
  const auto chunk = [](std::string type, Bytes8 body) {
    Bytes8 c = {0, 0, 0, static_cast<uint8_t>(body.size())};
    c.insert(c.end(), type.begin(), type.end());
    c.insert(c.end(), body.begin(), body.end());
    c.insert(c.end(), 4, 0);
    return c;
  };
  const auto file = [&](std::vector<Bytes8> chunks) {
    Bytes8 f = header;
    for (auto& c : chunks) f.insert(f.end(), c.begin(), c.end());
    return f;
  };
  // A 1 by 1 image: width, height, then bit depth at byte 8, colour type, compression, filter, and
  // interlacing at byte 12.
  const Bytes8 ihdr_ok = {0, 0, 0, 1, 0, 0, 0, 1, 8, 0, 0, 0, 0};
  Bytes8 depth16 = ihdr_ok;
  depth16[8] = 16;
  Bytes8 interlaced = ihdr_ok;
  interlaced[12] = 1;
  Bytes8 cut = file({chunk("IHDR", ihdr_ok), chunk("IDAT", {1, 2, 3})});
  // The last chunk ends in 3 data bytes and 4 checksum bytes. Taking off 6 leaves one data byte
  // where the length still promises 3.
  cut.resize(cut.size() - 6);
  // In order: data before the header, 16-bit samples, interlacing, a header of 12 bytes instead of
  // 13, and the truncated file.
  const Bytes8 refused[] = {file({chunk("IDAT", {1})}), file({chunk("IHDR", depth16)}),
                            file({chunk("IHDR", interlaced)}), file({chunk("IHDR", Bytes8(12, 0))}), cut};
  for (const Bytes8& f : refused) {
    auto r = png_image_data(f);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().to_string(), "PNG encoder produced malformed output");
    EXPECT_EQ(r.error().code(), 99);
  }
  // Other chunk types are skipped, image data is joined across chunks, and reading stops at IEND,
  // so the trailing 4 must not appear.
  auto two = png_image_data(file({chunk("IHDR", ihdr_ok), chunk("tEXt", {9}), chunk("IDAT", {1, 2}),
                                  chunk("IDAT", {3}), chunk("IEND", {}), chunk("IDAT", {4})}));
  ASSERT_TRUE(two.ok());
  EXPECT_EQ(two->data, (Bytes8{1, 2, 3}));
}

TEST(OcrPage, ImagesStoredByKind) {
  TextLayerCharMap chars;
  // Fully transparent RGBA: flattened onto white, then found gray.
  auto clear = encode_ocr_page({filled(20, 10, ColorKind::rgb(), true, 0), {}, 72}, false, 1, chars);
  ASSERT_TRUE(clear.ok());
  EXPECT_NE(stream_of(clear->image).dict.find("/ColorSpace/DeviceGray"), std::string::npos);
  // One gray byte for each of the 20 * 10 pixels, white because nothing of the transparent image
  // shows.
  EXPECT_EQ(data_of(clear->image), Bytes8(200, 255));
  // CMYK: raw samples uncompressed, RGB through the PNG encoder compressed.
  const Pixmap cmyk = filled(8, 4, ColorKind::cmyk(), false, 40);
  auto raw = encode_ocr_page({cmyk, {}, 72}, false, 1, chars);
  EXPECT_NE(stream_of(raw->image).dict.find("/ColorSpace/DeviceCMYK"), std::string::npos);
  EXPECT_EQ(stream_of(raw->image).dict.find("/Filter"), std::string::npos);
  // Four components for each of the 8 * 4 pixels give 128 bytes.
  EXPECT_EQ(data_of(raw->image), Bytes8(128, 40));
  auto packed = encode_ocr_page({cmyk, {}, 72}, true, 1, chars);
  // Each row in the encoder's output starts with a filter byte, so the decoder needs these
  // parameters to find rows of 1 + 8 * 3 = 25 bytes.
  EXPECT_NE(stream_of(packed->image).dict.find(
                "/ColorSpace/DeviceRGB/Filter/FlateDecode/DecodeParms<</Predictor 15/Colors 3/BitsPerComponent 8/Columns 8>>"),
            std::string::npos);
  // Inconsistent pixmaps and empty ones.
  Pixmap odd = filled(4, 4, ColorKind::rgb(), false, 1);
  // A row of 4 RGB pixels needs 12 bytes, more than this stride offers.
  odd.stride = 5;
  EXPECT_EQ(encode_ocr_page({odd, {}, 72}, true, 1, chars).error().to_string(),
            "invalid argument: inconsistent OCR page pixmap");
  Pixmap empty;
  EXPECT_EQ(encode_ocr_page({empty, {}, 72}, true, 1, chars).error().to_string(),
            "invalid argument: OCR page image is empty");
}

TEST(OcrPage, TextLayerSetsLinesOnOneBaselineAndSpacesTheirWords) {
  struct Case {
    const char* why;
    std::vector<OcrPageWord> words;  // image 1000 pixels high, at 72 dpi
    // The y in Tm is 1000 minus the baseline, since PDF counts upwards: 1000 - 120 = 880. A glyph
    // advances half an em, so Tz is the width to cover over count * size / 2, in percent. At size
    // 20, "ab" over 20 pixels gives 20 / (2 * 10) = 100, and one space over the same width gives
    // 200.
    std::string layer;
  };
  const Case cases[] = {
      {"two Latin words on a line: a space glyph fills the gap",
       {{"ab", 10, 100, 30, 120}, {"cd", 50, 100, 70, 120}},
       "BT\n3 Tr\n/F1 20 Tf\n100 Tz\n1 0 0 1 10 880 Tm <00010002> Tj\n200 Tz\n1 0 0 1 30 880 Tm <0005> Tj\n"
       "100 Tz\n1 0 0 1 50 880 Tm <00030004> Tj\nET\n"},
      {"a lone pair of Hangul pieces 3 pixels apart: one word, the first stretched to the second",
       {{"\xED\x95\x9C", 10, 100, 30, 120}, {"\xEA\xB8\x80", 33, 100, 53, 120}},
       "BT\n3 Tr\n/F1 20 Tf\n230 Tz\n1 0 0 1 10 880 Tm <0001> Tj\n200 Tz\n1 0 0 1 33 880 Tm <0002> Tj\nET\n"},
      {"Hangul pieces whose gaps fall into two groups (2 and 8 pixels): a space in the wider only",
       {{"\xEB\xAA\xA8", 10, 100, 28, 120},
        {"\xEB\x93\xA0", 30, 100, 48, 120},
        {"\xEA\xB5\xAD", 56, 100, 74, 120},
        {"\xEB\xAF\xBC", 76, 100, 94, 120},
        {"\xEC\x9D\x80", 96, 100, 114, 120}},
       "BT\n3 Tr\n/F1 20 Tf\n200 Tz\n1 0 0 1 10 880 Tm <0001> Tj\n180 Tz\n1 0 0 1 30 880 Tm <0002> Tj\n"
       "80 Tz\n1 0 0 1 48 880 Tm <0006> Tj\n200 Tz\n1 0 0 1 56 880 Tm <0003> Tj\n1 0 0 1 76 880 Tm <0004> Tj\n"
       "180 Tz\n1 0 0 1 96 880 Tm <0005> Tj\nET\n"},
      {"Hangul pieces alike and over half the line's height apart: each spaced",
       {{"\xEB\xB2\x95", 10, 100, 28, 120}, {"\xEC\x95\x9E", 40, 100, 58, 120}},
       "BT\n3 Tr\n/F1 20 Tf\n180 Tz\n1 0 0 1 10 880 Tm <0001> Tj\n120 Tz\n1 0 0 1 28 880 Tm <0003> Tj\n"
       "180 Tz\n1 0 0 1 40 880 Tm <0002> Tj\nET\n"},
      {"kana 3 pixels apart: one run, the first stretched to the second",
       {{"\xE3\x81\xB2", 10, 100, 30, 120}, {"\xE3\x82\x89", 33, 100, 53, 120}},
       "BT\n3 Tr\n/F1 20 Tf\n230 Tz\n1 0 0 1 10 880 Tm <0001> Tj\n200 Tz\n1 0 0 1 33 880 Tm <0002> Tj\nET\n"},
      {"a descender's box: the line's bottom is the baseline of both words",
       {{"ag", 10, 100, 30, 125}, {"bc", 50, 100, 70, 120}},
       "BT\n3 Tr\n/F1 25 Tf\n80 Tz\n1 0 0 1 10 875 Tm <00010002> Tj\n160 Tz\n1 0 0 1 30 875 Tm <0005> Tj\n"
       "80 Tz\n1 0 0 1 50 875 Tm <00030004> Tj\nET\n"},
      {"the recogniser's baselines: their median, the size up to the line's top",
       {{"ag", 10, 100, 30, 125, 0, 0, 120.0f}, {"bc", 50, 101, 70, 120, 0, 0, 119.0f}},
       "BT\n3 Tr\n/F1 20 Tf\n100 Tz\n1 0 0 1 10 880 Tm <00010002> Tj\n200 Tz\n1 0 0 1 30 880 Tm <0005> Tj\n"
       "100 Tz\n1 0 0 1 50 880 Tm <00030004> Tj\nET\n"},
      {"a baseline above the box's middle is held at the middle",
       {{"ab", 10, 100, 30, 120, 0, 0, 102.0f}},
       "BT\n3 Tr\n/F1 10 Tf\n200 Tz\n1 0 0 1 10 890 Tm <00010002> Tj\nET\n"},
      {"side by side but lines of their own (columns): no space between",
       {{"ab", 10, 100, 30, 120, 0, 0}, {"cd", 50, 100, 70, 120, 1, 0}},
       "BT\n3 Tr\n/F1 20 Tf\n100 Tz\n1 0 0 1 10 880 Tm <00010002> Tj\n1 0 0 1 50 880 Tm <00030004> Tj\nET\n"},
      {"the next line: no space, and the same size and scaling are not written again",
       {{"ab", 10, 100, 30, 120}, {"cd", 10, 300, 30, 320}},
       "BT\n3 Tr\n/F1 20 Tf\n100 Tz\n1 0 0 1 10 880 Tm <00010002> Tj\n1 0 0 1 10 680 Tm <00030004> Tj\nET\n"},
      {"empty boxes write nothing", {{"ab", 10, 100, 10, 120}, {"cd", 5, 50, 9, 50}}, ""},
  };
  for (const Case& c : cases) {
    TextLayerCharMap chars;
    std::vector<std::string> texts;
    for (const auto& w : c.words) texts.push_back(w.text);
    // Codes are handed out in order of first appearance, starting at 1, and the space follows the
    // words' own characters: four letters make it 0005. A new map per case keeps these numbers
    // independent.
    chars.add_words(texts);
    EXPECT_EQ(write_text_layer(c.words, 1000, 1.0f, chars), c.layer) << c.why;
  }
  // With nothing registered the word has no codes, so even the BT and ET frame is left out.
  TextLayerCharMap none;
  EXPECT_EQ(write_text_layer(std::vector<OcrPageWord>{{"ab", 0, 0, 10, 10}}, 100, 1, none), "")
      << "no mapped character";
}

}  // namespace
}  // namespace kx
