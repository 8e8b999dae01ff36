/*
 * Checks how image data leaves its stream: inflating, undoing PNG and TIFF predictors row by row,
 * and handing the result out in pieces of whatever size is asked for. ImageStreamReader::open
 * picks a mode from the stream dictionary or declines, and read is then called until it returns 0;
 * read_image_data and decode_image_samples build whole buffers. The helpers here do the reverse
 * work, compressing and filtering known text, so that a round trip must return the input. The last
 * tests cover the dictionary lookups and the codecs a reader does not handle.
 */
#include "kx/render/image_stream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <random>

#include "image_fixture.h"

namespace kx {
namespace {

using image_test::bytes_of;
using image_test::dict_of;
using image_test::empty_document;
using image_test::flate_stream;
using image_test::raw_stream;

// Positive window bits write a zlib header and checksum, negative ones raw deflate data. The
// buffer is compressBound plus some slack, so a single call with Z_FINISH can write everything.
// That call needs its leading ::, since this function hides zlib's function of the same name.
std::string deflate(std::string_view data, bool zlib_header) {
  z_stream z{};
  deflateInit2(&z, 6, Z_DEFLATED, zlib_header ? 15 : -15, 8, Z_DEFAULT_STRATEGY);
  std::string out(compressBound(static_cast<uLong>(data.size())) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  ::deflate(&z, Z_FINISH);
  // Cuts the buffer down to the bytes written; the zeros left after them would otherwise look like
  // trailing data.
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Reads until a call returns 0, which means the end. The small odd default makes the reader stop
// and resume at many places inside its data, so state lost between calls shows up as wrong output.
std::string read_all(FlateReader& r, size_t piece = 7) {
  std::string out;
  std::vector<uint8_t> buf(piece);
  while (size_t n = r.read(buf)) out.append(buf.begin(), buf.begin() + static_cast<ptrdiff_t>(n));
  return out;
}

std::string read_all(ImageStreamReader& r, size_t piece = 5) {
  std::string out;
  std::vector<uint8_t> buf(piece);
  while (size_t n = r.read(buf)) out.append(buf.begin(), buf.begin() + static_cast<ptrdiff_t>(n));
  return out;
}

// Repeatable bytes, zero bytes among them, so the result must be handled by length and not as a C
// string. The shifted term makes the pattern change from one run of 256 bytes to the next.
std::string sample_text(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7) ^ (i >> 3));
  return s;
}

TEST(FlateReaderTest, ZlibRawAndLeadingWhiteSpace) {
  const std::string data = sample_text(5000);
  const std::string zlib_data = deflate(data, true), raw_data = deflate(data, false);
  FlateReader zlib(as_bytes(zlib_data));
  EXPECT_EQ(read_all(zlib), data);
  FlateReader raw(as_bytes(raw_data));
  EXPECT_EQ(read_all(raw), data);
  const std::string padded = " \r\n\t" + deflate(data, true);
  FlateReader spaced(as_bytes(padded));
  EXPECT_EQ(read_all(spaced, 4096), data);
  // A reader made by copying hands its input on unchanged, so here it gets the plain text and not
  // the compressed form.
  FlateReader copy = FlateReader::copying(as_bytes(data));
  EXPECT_EQ(read_all(copy), data);
}

TEST(FlateReaderTest, RawDataThatLooksLikeZlibRestartsOnce) {
  // Find raw deflate data whose first two bytes pass the zlib header check.
  for (uint32_t seed = 0; seed < 5000; ++seed) {
    std::mt19937 rng(seed);
    std::string data(64, '\0');
    for (auto& c : data) c = static_cast<char>(rng() % 4);
    const std::string raw = deflate(data, false);
    const auto b0 = static_cast<uint8_t>(raw[0]), b1 = static_cast<uint8_t>(raw[1]);
    // The zlib header rule: the low nibble of the first byte is 8, and both bytes read as a
    // big-endian number are a multiple of 31. The common start 0x78 0x9C is 30876 = 31 * 996.
    if ((b0 & 0x0F) != 8 || (b0 * 256 + b1) % 31 != 0) continue;
    FlateReader r(as_bytes(raw));
    EXPECT_EQ(read_all(r), data) << "seed " << seed;
    return;
  }
  GTEST_SKIP() << "no raw stream with a zlib-looking start";
}

TEST(FlateReaderTest, CorruptDataEndsWhatCameOutStaysValid) {
  const std::string data = sample_text(200000);
  std::string z = deflate(data, true);
  // Damages the second half and leaves the header and the first blocks whole. How far the output
  // gets depends on how zlib laid out its codes, hence the bounds below instead of an exact size.
  for (size_t i = z.size() / 2; i < z.size(); ++i) z[i] = static_cast<char>(0xFF);
  FlateReader r(as_bytes(z));
  const std::string out = read_all(r, 4096);
  // What the intact first half gives is there; the damage ends the data, silently.
  ASSERT_GT(out.size(), 1000u);
  EXPECT_LT(out.size(), data.size());
  EXPECT_TRUE(out.substr(0, 1000) == data.substr(0, 1000));
  FlateReader garbage(as_bytes(std::string("\xFF\xFF\xFF\xFF", 4)));
  EXPECT_EQ(read_all(garbage), "");
}

// PNG-predicted rows of `row_bytes` with the given filter type per row.
std::string png_encode(const std::string& data, size_t row_bytes, size_t bpp, const std::vector<uint8_t>& types) {
  std::string out;
  // The row above the first one counts as all zeros, as PNG defines it.
  std::vector<uint8_t> prev(row_bytes, 0);
  for (size_t r = 0; r * row_bytes < data.size(); ++r) {
    const uint8_t type = types[r % types.size()];
    out += static_cast<char>(type);
    std::vector<uint8_t> row(data.begin() + static_cast<ptrdiff_t>(r * row_bytes),
                             data.begin() + static_cast<ptrdiff_t>(std::min(data.size(), (r + 1) * row_bytes)));
    // A short last row is filled up with zeros, so the encoded rows all have the same length.
    row.resize(row_bytes, 0);
    for (size_t i = 0; i < row_bytes; ++i) {
      // a is the byte one pixel to the left, b the byte above and c the one above a. Left of the
      // row's start a and c are 0. bpp is in bytes, so the bytes of a sample or colour are
      // compared with their counterparts in the next pixel.
      const int a = i >= bpp ? row[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
      int pred = 0;
      switch (type) {
        case 1: pred = a; break;
        case 2: pred = b; break;
        case 3: pred = (a + b) / 2; break;
        case 4: {
          // The Paeth rule takes whichever of a, b and c is nearest to a + b - c, ties going to a
          // and then to b. For a = 10, b = 20, c = 12 the estimate is 18 with distances 8, 2 and
          // 6, so b is taken.
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          pred = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
          break;
        }
        default: break;
      }
      // Differences are kept modulo 256: 5 with prediction 10 is stored as 251, and 251 + 10 wraps
      // back to 5.
      out += static_cast<char>(static_cast<uint8_t>(row[i] - pred));
    }
    // Keeps the original row and not the filtered one, because a decoder predicts from bytes it
    // has already restored.
    prev = row;
  }
  return out;
}

TEST(ImageStreamReaderTest, PngPredictorsEveryFilterType) {
  auto doc = empty_document();
  const std::string data = sample_text(300 * 9);  // 100 columns x 3 colours, 9 rows
  // The predictor stays 15 while the type changes: the byte in front of a row decides how it is
  // undone, not the number in the dictionary.
  for (uint8_t type = 0; type <= 4; ++type) {
    const Stream s = flate_stream("<< >>", png_encode(data, 300, 3, {type}),
                                  "<< /Predictor 15 /Columns 100 /Colors 3 >>");
    auto r = ImageStreamReader::open(*doc, s, s.data.span());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mode(), ImageStreamReader::Mode::Png);
    EXPECT_EQ(r->row_bytes(), 300u);
    EXPECT_EQ(r->bytes_per_pixel(), 3u);
    // Pieces of 77 bytes do not divide a row of 300, so reads stop inside rows and run across
    // their ends.
    EXPECT_EQ(read_all(*r, 77), data) << "type " << int(type);
    // The count covers the bytes handed out, 2700, without the nine type bytes.
    EXPECT_EQ(r->delivered(), data.size());
  }
  // Mixed types row by row, 16-bit samples (2 bytes a pixel), abbreviated keys.
  const Stream mixed = flate_stream("<< >>", png_encode(data, 300, 2, {4, 1, 3, 2, 0}),
                                    "<< /Predictor 12 /Columns 150 /BitsPerComponent 16 >>");
  // Repeats the stream under the short keys of inline images: F, Fl and DP. The parameters are
  // taken from mixed, which keeps its long keys. Both long keys are removed, so the reader has
  // nothing but the short ones to find.
  Stream inline_form = mixed;
  inline_form.dict.remove("Filter");
  inline_form.dict.set("F", Object::new_name("Fl"));
  inline_form.dict.set("DP", *mixed.dict.get("DecodeParms"));
  inline_form.dict.remove("DecodeParms");
  auto r = ImageStreamReader::open(*doc, inline_form, inline_form.data.span());
  ASSERT_TRUE(r);
  // One 16-bit colour is 2 bytes, against 1 with default parameters, so this also proves that DP
  // was read.
  EXPECT_EQ(r->bytes_per_pixel(), 2u);
  EXPECT_EQ(read_all(*r, 1000), data);
}

TEST(ImageStreamReaderTest, PngUnknownTypePassesThroughAndShortLastRow) {
  auto doc = empty_document();
  // Built from separate strings because a hex escape takes all hex digits that follow: "\x07abcd"
  // would be read as a single character. Type 7 is not a PNG filter. The second row has type 2
  // (up) and adds 1 to 'a' and 'b', giving "bc".
  std::string encoded = std::string(1, '\x07') + "abcd" + std::string(1, '\x02') + "\x01\x01";
  const Stream s = flate_stream("<< >>", encoded, "<< /Predictor 10 /Columns 4 >>");
  auto r = ImageStreamReader::open(*doc, s, s.data.span());
  ASSERT_TRUE(r);
  // Row 2 is short: filtered against the row above as if padded, only two bytes handed out.
  EXPECT_EQ(read_all(*r), "abcdbc");
}

TEST(ImageStreamReaderTest, TiffPredictor) {
  auto doc = empty_document();
  const std::string data = sample_text(40 * 3 * 5);
  // The first pixel of a row is stored as it is, and later bytes as the difference from the byte 3
  // places earlier. The differences are taken from data, not from encoded, so the order of the
  // loop does not matter.
  std::string encoded = data;
  for (size_t row = 0; row < 5; ++row)
    for (size_t i = 119; i >= 3; --i) encoded[row * 120 + i] = static_cast<char>(data[row * 120 + i] - data[row * 120 + i - 3]);
  const Stream s = flate_stream("<< >>", encoded, "<< /Predictor 2 /Columns 40 /Colors 3 >>");
  auto r = ImageStreamReader::open(*doc, s, s.data.span());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->mode(), ImageStreamReader::Mode::Tiff);
  EXPECT_EQ(read_all(*r, 50), data);
  // Sixteen or more bytes a pixel take the wide path with the same result.
  std::vector<uint8_t> wide(64), ref;
  for (size_t i = 0; i < wide.size(); ++i) wide[i] = static_cast<uint8_t>(i * 13);
  ref = wide;
  // The sum has to run upwards, as a byte is added to a neighbour that is already restored. The
  // row has three pixels of 20 bytes and 4 bytes left over, so the wide path must also finish an
  // incomplete pixel.
  for (size_t i = 20; i < ref.size(); ++i) ref[i] = static_cast<uint8_t>(ref[i] + ref[i - 20]);
  undo_tiff_row(wide, 20);
  EXPECT_EQ(wide, ref);
}

TEST(ImageStreamReaderTest, WhichStreamsGetAReader) {
  auto doc = empty_document();
  struct Case {
    const char* dict;
    bool reader;
    ImageStreamReader::Mode mode;
    // Row bytes follow columns x colours x bits, rounded up: 9 columns of 1 bit take 2 bytes, and
    // a pixel counts as at least 1 byte. Colours and columns of 0 act as 1. 100 colours of 3 bits
    // act as 32 colours of 8 bits, so 2 columns give 64 bytes. Predictor 5 is neither TIFF nor PNG
    // and leaves the data raw.
    uint64_t row_bytes, bpp;
  } cases[] = {
      {"<< >>", true, ImageStreamReader::Mode::Raw, 0, 1},
      {"<< /Filter /FlateDecode >>", true, ImageStreamReader::Mode::Raw, 0, 1},
      {"<< /Filter [/FlateDecode] >>", true, ImageStreamReader::Mode::Raw, 0, 1},
      {"<< /Filter [] /DecodeParms << /Predictor 15 >> >>", true, ImageStreamReader::Mode::Raw, 0, 1},
      {"<< /Filter null >>", true, ImageStreamReader::Mode::Raw, 0, 1},
      {"<< /Filter [/ASCIIHexDecode /FlateDecode] >>", false, {}, 0, 0},
      {"<< /Filter /LZWDecode >>", false, {}, 0, 0},
      {"<< /Filter /DCTDecode >>", false, {}, 0, 0},
      {"<< /Filter 5 >>", false, {}, 0, 0},
      {"<< /Filter /FlateDecode /DecodeParms << /Predictor 2 /BitsPerComponent 16 >> >>", false, {}, 0, 0},
      {"<< /Filter /FlateDecode /DecodeParms << /Predictor 2 /Colors 0 /Columns 0 >> >>", true,
       ImageStreamReader::Mode::Tiff, 1, 1},
      {"<< /Filter /FlateDecode /DecodeParms << /Predictor 11 /Colors 100 /Columns 2 /BitsPerComponent 3 >> >>", true,
       ImageStreamReader::Mode::Png, 64, 32},
      {"<< /Filter /FlateDecode /DecodeParms [<< /Predictor 13 /Columns 9 /BitsPerComponent 1 >>] >>", true,
       ImageStreamReader::Mode::Png, 2, 1},
      {"<< /Filter /FlateDecode /DecodeParms << /Predictor 5 /Columns 9 >> >>", true, ImageStreamReader::Mode::Raw,
       9, 1},
  };
  for (const Case& c : cases) {
    // The data is empty because open decides from the dictionary alone.
    const Stream s = raw_stream(c.dict, "");
    auto r = ImageStreamReader::open(*doc, s, s.data.span());
    ASSERT_EQ(r.has_value(), c.reader) << c.dict;
    if (!r) continue;
    EXPECT_EQ(r->mode(), c.mode) << c.dict;
    // A Raw case with 0 row bytes leaves the width unchecked, and bytes per pixel are compared for
    // the predictor modes alone.
    if (c.mode != ImageStreamReader::Mode::Raw || c.row_bytes) {
      EXPECT_EQ(r->row_bytes(), c.row_bytes) << c.dict;
    }
    if (c.mode != ImageStreamReader::Mode::Raw) {
      EXPECT_EQ(r->bytes_per_pixel(), c.bpp) << c.dict;
    }
  }
}

TEST(ReadImageDataTest, TailStaysZeroAndFarShortFails) {
  auto doc = empty_document();
  const Stream s = raw_stream("<< >>", "abc");
  auto r = ImageStreamReader::open(*doc, s, s.data.span());
  ASSERT_TRUE(r);
  // Half of the data is missing and the call still succeeds, so a truncated image can be drawn
  // with zeros at its end. The second part asks for 17 MiB from 1 MiB of data, and that is
  // refused.
  auto out = read_image_data(*r, 6);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(bytes_of(*out), std::string("abc\0\0\0", 6));
  const Stream big = flate_stream("<< >>", std::string(1 << 20, 'x'));
  auto br = ImageStreamReader::open(*doc, big, big.data.span());
  auto failed = read_image_data(*br, 17 << 20);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().message(), "image data far shorter than its size");
}

TEST(AllocImageBufferTest, Limits) {
  auto small = alloc_image_buffer(10);
  ASSERT_TRUE(small.ok());
  EXPECT_EQ(*small, std::vector<uint8_t>(10, 0));
  // One byte over 1 GiB. The size is computed in 64 bits, and the error message repeats the
  // requested number.
  auto huge = alloc_image_buffer((uint64_t{1} << 30) + 1);
  ASSERT_FALSE(huge.ok());
  EXPECT_EQ(huge.error().kind(), ErrorKind::LimitExceeded);
  EXPECT_EQ(huge.error().message(), "image buffer of 1073741825 bytes");
}

TEST(FilterIsTest, LastElementAndExactNames) {
  auto doc = empty_document();
  EXPECT_TRUE(filter_is(*doc, dict_of("<< /Filter /JPXDecode >>"), "JPXDecode"));
  // Filters run in array order, so the last one is the codec that yields the samples. An earlier
  // DCTDecode, as in the reversed array below, does not count, and neither does a string in place
  // of a name.
  EXPECT_TRUE(filter_is(*doc, dict_of("<< /Filter [/FlateDecode /DCTDecode] >>"), "DCTDecode"));
  EXPECT_TRUE(filter_is(*doc, dict_of("<< /F /DCT >>"), "DCT"));
  EXPECT_FALSE(filter_is(*doc, dict_of("<< /F /DCT >>"), "DCTDecode"));  // no abbreviation expanded
  EXPECT_FALSE(filter_is(*doc, dict_of("<< /Filter [/DCTDecode /FlateDecode] >>"), "DCTDecode"));
  EXPECT_FALSE(filter_is(*doc, dict_of("<< /Filter (JPXDecode) >>"), "JPXDecode"));
  EXPECT_FALSE(filter_is(*doc, dict_of("<< >>"), "JPXDecode"));
}

TEST(DictIntTest, IntegersRealsAndOthers) {
  auto doc = empty_document();
  const Dict d = dict_of("<< /W 7 /Width 3.9 /H -2.5 /N /x /Big 100000000000000000000000000.0 >>");
  // The first key of the list that is present wins, not the first in the dictionary, so swapping
  // the list changes the answer. Reals are cut toward zero: 3.9 gives 3 and -2.5 gives -2.
  EXPECT_EQ(dict_int(*doc, d, {"Width", "W"}), 3);
  EXPECT_EQ(dict_int(*doc, d, {"W", "Width"}), 7);
  EXPECT_EQ(dict_int(*doc, d, {"H"}), -2);
  EXPECT_EQ(dict_int(*doc, d, {"N"}), std::nullopt);
  // A real too large for 64 bits is held at the maximum, as a plain cast would be undefined.
  EXPECT_EQ(dict_int(*doc, d, {"Big"}), INT64_MAX);
  EXPECT_EQ(dict_int(*doc, d, {"Missing"}), std::nullopt);
  EXPECT_EQ(dict_int_or(&d, "N", 5), 5);
  // A null dictionary is accepted and gives the fallback, as does a value that is not a number.
  EXPECT_EQ(dict_int_or(nullptr, "W", 5), 5);
  EXPECT_EQ(dict_int_or(&d, "W", 5), 7);
}

TEST(DecodeImageSamplesTest, GeneralFiltersAndUnsupportedCodecs) {
  auto doc = empty_document();
  const Stream s = flate_stream("<< >>", "\x01\x02\x03\x04");
  auto out = decode_image_samples(*doc, s, 2, 2, 1, 8, false, 0, Limits{});
  ASSERT_TRUE(out.ok());
  // 2 x 2 pixels of one 8-bit component make 4 bytes.
  EXPECT_EQ(out->data.size(), 4u);
  EXPECT_EQ(out->colour, ColourOverride::None);
  EXPECT_EQ(out->components, 1u);
  EXPECT_EQ(out->bits, 8u);
  EXPECT_FALSE(out->converted);
  const Stream odd = raw_stream("<< /Filter /JPXDecode >>", "garbage");
  auto jpx = decode_image_samples(*doc, odd, 2, 2, 1, 8, false, 0, Limits{});
  ASSERT_FALSE(jpx.ok());
  // rfind with position 0 can match only at the start, so this means "begins with JPX" and leaves
  // the rest of the message open.
  EXPECT_EQ(jpx.error().message().rfind("JPX", 0), 0u) << jpx.error().message();
}

TEST(DecodeImageSamplesTest, CcittParametersReachTheDecoder) {
  auto doc = empty_document();
  // An all-white T.6 row of 8 pixels is the vertical mode V0 code "1" per row: 0xFF covers 8 rows.
  const Stream s = raw_stream(
      "<< /Filter /CCITTFaxDecode /DecodeParms << /K -5 /Columns 8 /BlackIs1 false >> >>", "\xFF");
  // A negative K selects T.6 coding. The data holds eight one-bit codes and thus up to eight rows,
  // but the image height of 3 is passed in and ends the decoding there. With BlackIs1 false white
  // is 1, so a row of eight white pixels is the byte 0xFF.
  auto out = decode_image_samples(*doc, s, 8, 3, 1, 1, false, 0, Limits{});
  ASSERT_TRUE(out.ok()) << out.error().to_string();
  EXPECT_EQ(out->width, 8u);
  EXPECT_EQ(out->height, 3u);  // Rows missing: the image height
  EXPECT_EQ(out->bits, 1u);
  EXPECT_EQ(bytes_of(std::vector<uint8_t>(out->data.span().begin(), out->data.span().end())),
            std::string("\xFF\xFF\xFF", 3));
}

}  // namespace
}  // namespace kx
