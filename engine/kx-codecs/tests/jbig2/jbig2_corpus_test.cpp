// The JBIG2 images of corpus PDFs (streams whose only filter is
// JBIG2Decode, with their JBIG2Globals), taken out by qpdf, decode through
// the entry to the page jbig2dec decodes from the same segments, bit for
// bit (or, where jbig2dec is known to be wrong, to poppler's decoding); the
// same streams cut inside a generic region keep the rows before the cut.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <set>

#include "../../src/jbig2/segment_header.h"
#include "jbig2dec_runner.h"
#include "kx/codecs/jbig2.h"
#include "kx/testing/corpus.h"
#include "kx/testing/filter_streams.h"

namespace kx::jbig2 {
namespace {

using test::Bytes;

// The kinds of coding a stream exercises, named from its segment headers
// and the flags at the start of each segment's data.
void note_kinds(std::span<const uint8_t> bytes, bool globals, std::set<std::string>& kinds) {
  Result<std::vector<Segment>> segments = split_segments(bytes);
  if (!segments) return;
  if (globals && !segments->empty()) kinds.insert("embedded globals");
  for (const Segment& s : *segments) {
    const std::span<const uint8_t> d = s.data;
    switch (s.type) {
      case 0:
        if (d.size() >= 2) kinds.insert((d[1] & 1) != 0 ? "symbol dictionary (Huffman)" : "symbol dictionary (MQ)");
        if (d.size() >= 2 && (d[1] & 2) != 0) kinds.insert("refinement/aggregate symbols");
        break;
      case 4:
      case 6:
      case 7:
        if (d.size() >= 19) kinds.insert((d[18] & 1) != 0 ? "text region (Huffman)" : "text region (MQ)");
        if (d.size() >= 19 && (d[18] & 2) != 0) kinds.insert("refined text instances");
        break;
      case 16:
        kinds.insert("pattern dictionary");
        break;
      case 20:
      case 22:
      case 23:
        kinds.insert("halftone region");
        break;
      case 36:
      case 38:
      case 39:
        if (d.size() >= 18) kinds.insert((d[17] & 1) != 0 ? "generic region (MMR)" : "generic region (MQ)");
        break;
      case 40:
      case 42:
      case 43:
        kinds.insert("refinement region");
        break;
      case 50:
        kinds.insert("end of stripe");
        break;
      case 53:
        kinds.insert("custom table");
        break;
      default:
        break;
    }
  }
}

struct Outcome {
  bool compared = false;
  std::string why_not;
  bool cut_checked = false;
};

// Streams on which jbig2dec is known to decode wrongly; for these the
// reference is poppler's own JBIG2 decoder, through pdfimages (the file
// holds that one image).
struct KnownFault {
  const char* pdf;
  const char* why;
};
const KnownFault kJbig2decFaults[] = {
    {"pdfjs/issue20439.pdf",
     "a long-form referred-to count of 5 is followed by one byte of retention bits; jbig2dec skips none, so it "
     "takes the referred numbers one byte early and the page association from the last of them, and drops the "
     "text region"},
};

const KnownFault* known_fault(const std::string& pdf) {
  for (const KnownFault& f : kJbig2decFaults) {
    if (pdf == f.pdf) return &f;
  }
  return nullptr;
}

// The one image of `pdf` as pdfimages writes it (PBM, 1 black), or nullopt.
std::optional<Jbig2Bitmap> pdfimages_only_image(const std::string& pdf) {
  if (!kx::testing::have_tool("pdfimages")) return std::nullopt;
  kx::testing::TempDir dir;
  const std::string root = (dir.path() / "img").string();
  const auto run = kx::testing::run_tool({"timeout", "60", "pdfimages", pdf, root});
  if (!run || run->exit_code != 0 || std::filesystem::exists(root + "-001.pbm")) return std::nullopt;
  const std::string pbm = kx::testing::read_file(root + "-000.pbm");
  return test::parse_pbm(pbm);
}

// The page size the first page information segment declares, if any.
std::optional<uint64_t> declared_pixels(std::span<const uint8_t> bytes) {
  Result<std::vector<Segment>> segments = split_segments(bytes);
  if (!segments) return std::nullopt;
  for (const Segment& s : *segments) {
    if (s.type != 48 || s.data.size() < 8) continue;
    const uint32_t height = *read_header_u32(s.data, 4);
    if (height == 0xFFFFFFFF) return std::nullopt;
    return uint64_t{*read_header_u32(s.data, 0)} * height;
  }
  return std::nullopt;
}

// Leading rows of our page (0 black) equal to jbig2dec's (1 black).
uint32_t equal_leading_rows(const CodecRaster& ours, const Jbig2Bitmap& theirs) {
  const size_t stride = (size_t{ours.width} + 7) / 8;
  for (uint32_t y = 0; y < ours.height; ++y) {
    for (uint32_t x = 0; x < ours.width; ++x) {
      const bool black = ((ours.pixels[y * stride + x / 8] >> (7 - x % 8)) & 1) == 0;
      if (black != theirs.pixel(x, y)) return y;
    }
  }
  return ours.height;
}

// The stream cut in the middle of the coded data of its last arithmetic
// generic region, or nullopt when it has none.
std::optional<Bytes> cut_in_last_generic_region(const Bytes& data) {
  Result<std::vector<Segment>> segments = split_segments(data);
  if (!segments) return std::nullopt;
  std::optional<size_t> cut;
  for (const Segment& s : *segments) {
    const bool generic = s.type == 36 || s.type == 38 || s.type == 39;
    if (!generic || s.data.size() < 18 || (s.data[17] & 1) != 0) continue;
    const size_t header = (s.data[17] & 6) == 0 ? 26 : 20;
    if (s.data.size() < header + 8) continue;
    cut = static_cast<size_t>(s.data.data() - data.data()) + header + (s.data.size() - header) / 2;
  }
  if (!cut) return std::nullopt;
  return Bytes(data.begin(), data.begin() + static_cast<ptrdiff_t>(*cut));
}

Outcome compare_with_reference(const kx::testing::CorpusFile& file, const kx::testing::FilterStream& s) {
  const Bytes data(s.data.begin(), s.data.end());
  std::optional<Bytes> globals;
  if (s.globals) globals = Bytes(s.globals->begin(), s.globals->end());
  std::optional<std::span<const uint8_t>> g;
  if (globals) g = std::span<const uint8_t>(*globals);
  // A page past the pixel limit is refused before anything is decoded; no
  // reference tool is asked to make it.
  if (declared_pixels(data).value_or(0) > Limits{}.pixel_limit) {
    const Result<CodecRaster> refused = decode_jbig2(data, g, Limits{});
    EXPECT_FALSE(refused) << s.name;
    if (refused) return {false, "giant page decoded"};
    EXPECT_EQ(refused.error().kind(), ErrorKind::LimitExceeded) << s.name << ": " << refused.error().to_string();
    return {false, "giant page refused: " + refused.error().message()};
  }
  std::optional<Jbig2Bitmap> theirs;
  if (const KnownFault* fault = known_fault(file.path)) {
    theirs = pdfimages_only_image(file.full_path().string());
    if (!theirs) return {false, "pdfimages fails (jbig2dec: " + std::string(fault->why) + ")"};
  } else {
    theirs = test::jbig2dec_page(data, globals ? &*globals : nullptr);
    if (!theirs) return {false, "jbig2dec fails"};
  }
  const Result<CodecRaster> ours = decode_jbig2(data, g, Limits{});
  if (!ours) {
    ADD_FAILURE() << s.name << ": " << ours.error().to_string();
    return {true, ""};
  }
  EXPECT_EQ(ours->width, theirs->width) << s.name;
  EXPECT_EQ(ours->height, theirs->height) << s.name;
  if (ours->width != theirs->width || ours->height != theirs->height) return {true, ""};
  // Ours is the PDF sense (0 black), jbig2dec's PBM the T.88 sense (1 black).
  const size_t stride = (size_t{ours->width} + 7) / 8;
  size_t differing_rows = 0;
  for (uint32_t y = 0; y < ours->height; ++y) {
    for (uint32_t x = 0; x < ours->width; ++x) {
      const bool black = ((ours->pixels[y * stride + x / 8] >> (7 - x % 8)) & 1) == 0;
      if (black != theirs->pixel(x, y)) {
        ++differing_rows;
        break;
      }
    }
  }
  EXPECT_EQ(differing_rows, 0u) << s.name << " " << ours->width << "x" << ours->height;

  // Damage: the same stream cut in the middle of a generic region still
  // gives the page, with the rows decoded before the cut as they were.
  if (const std::optional<Bytes> cut = cut_in_last_generic_region(data)) {
    const Result<CodecRaster> damaged = decode_jbig2(*cut, g, Limits{});
    if (!damaged) {
      ADD_FAILURE() << s.name << " cut: " << damaged.error().to_string();
    } else {
      EXPECT_EQ(damaged->width, ours->width) << s.name;
      EXPECT_EQ(damaged->height, ours->height) << s.name;
      if (damaged->width == ours->width && damaged->height == ours->height) {
        EXPECT_GT(equal_leading_rows(*damaged, *theirs), 0u) << s.name << " cut";
      }
    }
    return {true, "", true};
  }
  return {true, ""};
}

TEST(Jbig2Corpus, ImagesDecodeAsJbig2dec) {
  if (!kx::testing::have_tool("jbig2dec") || !kx::testing::have_tool("qpdf")) GTEST_SKIP() << "tools missing";
  size_t compared = 0, cut = 0;
  std::set<std::string> kinds;
  std::string skipped;
  for (const auto& f : kx::testing::corpus_manifest()) {
    if (!f.has_tag("jbig2")) continue;
    for (const kx::testing::FilterStream& s : kx::testing::filter_streams(f, "JBIG2Decode", 4u << 20)) {
      const Outcome o = compare_with_reference(f, s);
      if (!o.compared) {
        skipped += "\n  " + s.name + ": " + o.why_not;
        continue;
      }
      ++compared;
      cut += o.cut_checked ? 1 : 0;
      note_kinds({reinterpret_cast<const uint8_t*>(s.data.data()), s.data.size()}, false, kinds);
      if (s.globals) {
        note_kinds({reinterpret_cast<const uint8_t*>(s.globals->data()), s.globals->size()}, true, kinds);
      }
    }
  }
  if (compared == 0 && skipped.empty()) GTEST_SKIP() << "no corpus or no qpdf";
  EXPECT_GE(compared, 8u) << "skipped:" << skipped;
  EXPECT_GE(cut, 3u);
  std::cout << "compared " << compared << " JBIG2 images (" << cut << " also cut in a generic region); coding seen:";
  for (const std::string& k : kinds) std::cout << " " << k << ";";
  std::cout << " skipped:" << skipped << "\n";
}

}  // namespace
}  // namespace kx::jbig2
