#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../document/doc_test_files.h"
#include "../filters/filter_test_util.h"
#include "../streams/stream_fixtures.h"
#include "doc_fixtures.h"
#include "kx/core/check_progress.h"
#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"

namespace kx {
namespace {

using kx::test::open_doc;
using kx::testing::PdfFixture;

using Calls = std::vector<std::pair<uint64_t, uint64_t>>;

// A progress function that records its calls and answers false from call
// `stop_at` on (counting from 0).
std::function<bool(uint64_t, uint64_t)> recorder(Calls& calls, size_t stop_at = SIZE_MAX) {
  return [&calls, stop_at](uint64_t done, uint64_t total) {
    calls.emplace_back(done, total);
    return calls.size() <= stop_at;
  };
}

// `count` pages of one empty content stream each, and `extra` objects.
std::string pages_file(uint32_t count, uint32_t extra) {
  std::string kids, body;
  uint32_t n = 3;
  for (uint32_t i = 0; i < count; ++i, n += 2) {
    kids += std::to_string(n) + " 0 R ";
    body += "{{object " + std::to_string(n) + " 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents " +
            std::to_string(n + 1) + " 0 R >> endobj\n";
    body += "{{object " + std::to_string(n + 1) + " 0}} << /Length {{streamlen}} >>\nstream\n0 0 m\nendstream\nendobj\n";
  }
  for (uint32_t i = 0; i < extra; ++i, ++n) body += "{{object " + std::to_string(n) + " 0}} " + std::to_string(i) + " endobj\n";
  return PdfFixture::from_template("{{header}}{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
                                   "{{object 2 0}} << /Type /Pages /Kids [" + kids + "] /Count " +
                                   std::to_string(count) + " >> endobj\n" + body +
                                   "{{xref}}{{trailer}}{{startxref}}")
      .bytes;
}

// A clock that never moves: reports come at the fixed cadence only.
const InspectProgressTiming kFrozenClock{[] { return uint64_t{0}; }};

TEST(Inspect, SoundFileHasNoProblemsAndReportsProgress) {
  // 2 + 70 * 2 + 120 = 262 live objects and 70 pages.
  DocPtr doc = open_doc(pages_file(70, 120));
  ASSERT_TRUE(doc);
  Calls calls;
  EXPECT_EQ(doc->inspect(recorder(calls), kFrozenClock, nullptr), 0u);
  const uint64_t total = 262 + 70;
  EXPECT_EQ(calls, (Calls{{0, total}, {256, total}, {262, total}, {262 + 64, total}, {total, total}}));
  EXPECT_TRUE(doc->warnings().empty());

  // Objects that no page uses are loaded without being cached.
  DocPtr one_page = open_doc(pages_file(1, 120));
  ASSERT_TRUE(one_page);
  EXPECT_EQ(one_page->inspect(nullptr), 0u);
  size_t cached = 0;
  for (uint32_t n = 5; n < 125; ++n) cached += one_page->source().object_cache().get(n).has_value();
  EXPECT_EQ(cached, 0u);
}

TEST(Inspect, StopsWhenProgressSaysSo) {
  std::string damaged = pages_file(2, 0);
  damaged.replace(damaged.find("startxref") + 10, 3, "999");  // startxref points nowhere: rebuilt by scanning
  struct Case {
    const char* name;
    std::string file;
    size_t stop_at;
    uint64_t problems;
    size_t calls;
  } cases[] = {
      {"sound file, stop at once", pages_file(2, 0), 0, 0, 1},
      {"damaged file, stop at once", damaged, 0, 1, 1},
      {"sound file, stop before the pages", pages_file(2, 0), 1, 0, 2},
      {"damaged file, run through", damaged, SIZE_MAX, 1, 3},
  };
  for (const auto& c : cases) {
    DocPtr doc = open_doc(c.file);
    ASSERT_TRUE(doc) << c.name;
    Calls calls;
    EXPECT_EQ(doc->inspect(recorder(calls, c.stop_at), kFrozenClock, nullptr), c.problems) << c.name;
    EXPECT_EQ(calls.size(), c.calls) << c.name;
  }
}

TEST(Inspect, RecordsEachKindOfProblem) {
  struct Case {
    const char* name;
    std::string objects;  // objects 3 and up; page 3 is listed first
    std::string kids;
    uint64_t count;
    Limits limits;
    std::vector<std::string> problems;
  } cases[] = {
      {"object over the byte limit",
       "{{object 3 0}} << /Type /Page /Parent 2 0 R >> endobj\n"
       "{{object 4 0}} << /Length {{streamlen}} >>\nstream\n0123456789\nendstream\nendobj\n",
       "3 0 R", 1, Limits{.byte_limit = 9},
       {"object 4 0: limit exceeded: stream too large"}},
      {"stream with too many filters",
       "{{object 3 0}} << /Type /Page /Parent 2 0 R >> endobj\n"
       "{{object 4 0}} << /Filter [" + [] { std::string f; for (int i = 0; i < 33; ++i) f += "/AHx "; return f; }() +
           "] /Length {{streamlen}} >>\nstream\n>\nendstream\nendobj\n",
       "3 0 R", 1, Limits{},
       {"stream 4 0: limit exceeded: too many stream filters"}},
      {"unusable kid",
       "{{object 3 0}} << /Type /Page /Parent 2 0 R >> endobj\n{{object 4 0}} 17 endobj\n",
       "3 0 R 4 0 R", 2, Limits{},
       {"page tree node 4 0 R is unusable: an empty page stands in for it",
        "page 2: the page object could not be loaded"}},
  };
  for (const auto& c : cases) {
    std::string file = PdfFixture::from_template("{{header}}{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
                                                 "{{object 2 0}} << /Type /Pages /Kids [" + c.kids + "] /Count " +
                                                 std::to_string(c.count) + " >> endobj\n" + c.objects +
                                                 "{{xref}}{{trailer}}{{startxref}}")
                           .bytes;
    DocPtr doc = open_doc(file, "", c.limits);
    ASSERT_TRUE(doc) << c.name;
    uint64_t page_problems = 0;
    for (const auto& p : c.problems) page_problems += p.rfind("page tree", 0) == 0 ? 0 : 1;
    EXPECT_EQ(doc->inspect(nullptr), page_problems) << c.name;
    EXPECT_EQ(doc->warnings(), c.problems) << c.name;
  }
}

TEST(Inspect, DamagedFileTwice) {
  std::string damaged = pages_file(1, 0);
  damaged.replace(damaged.find("startxref") + 10, 3, "999");
  DocPtr doc = open_doc(damaged);
  ASSERT_TRUE(doc);
  ASSERT_TRUE(doc->was_repaired());
  EXPECT_EQ(doc->inspect(nullptr), 1u);
  EXPECT_EQ(doc->inspect(nullptr), 1u);  // counted again, recorded once
  EXPECT_EQ(doc->warnings(),
            std::vector<std::string>{"the cross-reference table was damaged: the file was read by scanning it"});
}

// Pages the root's /Count promises beyond the tree are one finding, the
// shortfall, however many stand in: no page object lies behind them.
TEST(Inspect, PagesPromisedButMissing) {
  const std::string shortfall =
      "the page tree declares 3 page(s) but fewer could be found: empty pages stand in for the rest";
  struct Case {
    const char* why;
    const char* kids;  // object 3's
    std::vector<std::string> warnings;
  } cases[] = {
      {"a node that holds fewer pages than it counts", "4 0 R", {shortfall}},
      {"a node that lists itself", "4 0 R 3 0 R", {"cycle in page tree ignored", shortfall}},
  };
  for (const Case& c : cases) {
    std::string file = PdfFixture::from_template(
                           "{{header}}{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
                           "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 3 >> endobj\n"
                           "{{object 3 0}} << /Type /Pages /Parent 2 0 R /Kids [" + std::string(c.kids) +
                           "] /Count 3 >> endobj\n"
                           "{{object 4 0}} << /Type /Page /Parent 3 0 R >> endobj\n"
                           "{{xref}}{{trailer}}{{startxref}}")
                           .bytes;
    DocPtr doc = open_doc(file);
    ASSERT_TRUE(doc) << c.why;
    ASSERT_EQ(doc->page_count(), 3u) << c.why;
    EXPECT_EQ(doc->inspect(nullptr), 2u) << c.why;  // counted for each page left out
    EXPECT_EQ(doc->warnings(), c.warnings) << c.why;
  }
}

// --- streams that decode to much more than they store -----------------------------

constexpr uint64_t kMiB = uint64_t{1} << 20;

// A file of no pages and one stream object per entry (objects 3 and up).
std::string streams_file(const std::vector<std::pair<std::string, stream_test::ByteVec>>& streams) {
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"};
  for (const auto& [dict, data] : streams) bodies.push_back(stream_test::stream_body(dict, data));
  return stream_test::build_pdf(bodies);
}

// The warnings that decoding every stream whole leaves, and its findings,
// in the words of the inspection.
std::vector<std::string> findings_of_whole_decodes(const std::string& file, const Limits& limits) {
  DocPtr doc = open_doc(file, "", limits);
  for (const ObjRef& r : doc->live_object_numbers()) {
    Result<Object> obj = doc->object_nocache(r.num);
    if (!obj.ok() || !obj->is_stream()) continue;
    Result<DecodedStream> decoded = doc->decode_stream(*obj->as_stream());
    if (!decoded.ok()) {
      doc->warn("stream " + std::to_string(r.num) + " " + std::to_string(r.gen) + ": " + decoded.error().to_string());
    }
  }
  return doc->warnings();
}

TEST(Inspect, StreamsCheckedAsTheyPassGiveTheFindingsOfWholeDecodes) {
  using stream_test::ByteVec;
  const ByteVec text = filter_test::sample_text(100000);
  const ByteVec bomb = stream_test::deflate_zeros(4 * kMiB);
  Limits one_mib;
  one_mib.byte_limit = kMiB;
  const std::string image = "/Subtype /Image /Width 1000 /Height 100 /ColorSpace /DeviceGray /BitsPerComponent 8";
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, ByteVec>> streams;
    Limits limits;
    uint64_t findings;
    uint64_t decoded;  // bytes the filters produced in all
  };
  const std::vector<std::pair<std::string, ByteVec>> bombs(20, {"/Filter /FlateDecode", bomb});
  const Case cases[] = {
      {"sound streams", {{"/Filter /Fl", stream_test::deflate(text)}, {"/Filter /AHx", ByteVec{'4', '1', '>'}}},
       Limits{}, 0, text.size() + 1},
      {"bombs over the byte limit: each a finding, each stopped at the limit", bombs, one_mib, 20, 20 * kMiB},
      {"bombs within the limits: decoded to their end", bombs, Limits{}, 0, 20 * 4 * kMiB},
      {"image bomb: cut at the image size", {{"/Filter /Fl " + image, bomb}}, Limits{}, 0, 100000},
      {"bomb in front of an image codec", {{"/Filter [/Fl /DCT]", bomb}}, one_mib, 1, kMiB},
      {"unknown filter behind a bomb: known before decoding", {{"/Filter [/Fl /Bogus]", bomb}}, Limits{}, 1, 0},
  };
  for (const Case& c : cases) {
    const std::string file = streams_file(c.streams);
    DocPtr doc = open_doc(file, "", c.limits);
    ASSERT_TRUE(doc) << c.name;
    InspectCounts counts;
    EXPECT_EQ(doc->inspect(nullptr, InspectProgressTiming{}, &counts), c.findings) << c.name;
    EXPECT_EQ(doc->warnings(), findings_of_whole_decodes(file, c.limits)) << c.name;
    EXPECT_EQ(counts.decoded_bytes, c.decoded) << c.name;
  }
}

// The clock of these runs is the work itself: 50 ns for each decoded byte,
// so a 50 ms slice is 1 MB of decoding.
TEST(Inspect, LongDecodesReportProgressAndStopInTime) {
  const std::string file = streams_file(std::vector<std::pair<std::string, stream_test::ByteVec>>(
      10, {"/Filter /FlateDecode", stream_test::deflate_zeros(8 * kMiB)}));
  InspectCounts counts;
  InspectProgressTiming timing{[&counts] { return counts.decoded_bytes * 50; }};
  const uint64_t slice_bytes = timing.slice_ns / 50;
  // The work of one read: a piece for each filter.
  const uint64_t read_bytes = 64 << 10;

  struct Case {
    const char* name;
    uint64_t stop_after_bytes;  // the first report at or past this stops
  } cases[] = {{"run through", UINT64_MAX}, {"stopped inside the first stream", 1}, {"stopped inside the fifth", 36 * kMiB}};
  for (const Case& c : cases) {
    DocPtr doc = open_doc(file);
    ASSERT_TRUE(doc) << c.name;
    counts = {};
    std::vector<uint64_t> at;  // decoded bytes at each report
    const auto progress = [&](uint64_t, uint64_t) {
      at.push_back(counts.decoded_bytes);
      return counts.decoded_bytes < c.stop_after_bytes;
    };
    EXPECT_EQ(doc->inspect(progress, timing, &counts), 0u) << c.name;
    ASSERT_FALSE(at.empty());
    uint64_t widest = at.front();
    for (size_t i = 1; i < at.size(); ++i) widest = std::max(widest, at[i] - at[i - 1]);
    EXPECT_LE(widest, slice_bytes + read_bytes) << c.name;
    EXPECT_EQ(counts.reports, at.size()) << c.name;
    if (c.stop_after_bytes == UINT64_MAX) {
      EXPECT_EQ(counts.decoded_bytes, 80 * kMiB) << c.name;
      EXPECT_GE(at.size(), 80 * kMiB / (slice_bytes + read_bytes)) << c.name;
    } else {
      // The stop took effect at the report that asked for it.
      EXPECT_EQ(counts.decoded_bytes, at.back()) << c.name;
      EXPECT_LE(counts.decoded_bytes, c.stop_after_bytes + slice_bytes + read_bytes) << c.name;
    }
  }
}

// `count` pages, each drawn by its own content stream: a small bomb of two
// flate layers that decodes to 4 MiB of zeros.
std::string bomb_pages_file(uint32_t count) {
  const stream_test::ByteVec bomb = stream_test::deflate(stream_test::deflate_zeros(4 * kMiB));
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
  std::string kids;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t page = 3 + 2 * i;
    kids += std::to_string(page) + " 0 R ";
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] /Contents " + std::to_string(page + 1) +
                     " 0 R >>");
    bodies.push_back(stream_test::stream_body("/Filter [/FlateDecode /FlateDecode]", bomb));
  }
  bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>";
  return stream_test::build_pdf(bodies);
}

TEST(Inspect, DecodesNoMoreThanItsBudgetAndReportsWhatItLeftUnchecked) {
  constexpr uint32_t kPages = 8;
  const std::string file = bomb_pages_file(kPages);
  // What decoding one bomb yields.
  const uint64_t one = 4 * kMiB;
  // The work of one read: a piece for each filter.
  const uint64_t read_bytes = 2 * (64 << 10);
  const auto budget = [](uint64_t per_file_byte, uint64_t floor) {
    Limits limits;
    limits.inspect_bytes_per_file_byte = per_file_byte;
    limits.inspect_budget_floor = floor;
    return limits;
  };
  struct Case {
    const char* name;
    Limits limits;
    uint64_t decoded;        // bytes the filters produced for the objects
    uint32_t streams_left;   // streams from the last on that were not decoded to their end
    uint32_t pages_left;     // the same for the pages' content
  };
  const uint64_t by_size = file.size() * 1024;
  ASSERT_LT(by_size, one);
  const Case cases[] = {
      {"the budget of the file's size ends inside the first stream", budget(1024, 0), by_size, kPages, kPages},
      {"a floor that holds every stream twice", budget(0, 2 * kPages * one), kPages * one, 0, 0},
      {"spent inside the first page's content", budget(0, kPages * one + 2 * kMiB), kPages * one, 0, kPages},
  };
  for (const Case& c : cases) {
    DocPtr doc = open_doc(file, "", c.limits);
    ASSERT_TRUE(doc) << c.name;
    const uint64_t total = std::max(c.limits.inspect_budget_floor, file.size() * c.limits.inspect_bytes_per_file_byte);
    InspectCounts counts;
    EXPECT_EQ(doc->inspect(nullptr, InspectProgressTiming{}, &counts), c.streams_left + c.pages_left) << c.name;
    EXPECT_GE(counts.decoded_bytes, c.decoded) << c.name;
    EXPECT_LE(counts.decoded_bytes, c.decoded + read_bytes) << c.name;
    const std::string unchecked = "left unchecked: the inspection's budget of " + std::to_string(total) +
                                  " decoded bytes is spent";
    std::vector<std::string> expected;
    for (uint32_t i = kPages - c.streams_left; i < kPages; ++i) {
      expected.push_back("stream " + std::to_string(4 + 2 * i) + " 0: " + unchecked);
    }
    for (uint32_t i = kPages - c.pages_left; i < kPages; ++i) {
      expected.push_back("page " + std::to_string(i + 1) + " content: " + unchecked);
    }
    EXPECT_EQ(doc->warnings(), expected) << c.name;
  }
}

// Streams of one deflate filter are counted, not decoded: bombs among the
// objects, in page content and as images with a predictor are checked to
// their end at the cost of their stored bytes, within a budget of a few
// bytes per byte of the file.
TEST(Inspect, StreamsOfOneDeflateFilterCostTheirStoredBytes) {
  constexpr uint32_t kPages = 4;
  const stream_test::ByteVec bomb = stream_test::deflate_zeros(16 * kMiB);
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
  std::string kids;
  for (uint32_t i = 0; i < kPages; ++i) {
    const uint32_t page = 3 + 3 * i;
    kids += std::to_string(page) + " 0 R ";
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] /Contents " + std::to_string(page + 1) +
                     " 0 R /Resources << /XObject << /I " + std::to_string(page + 2) + " 0 R >> >> >>");
    bodies.push_back(stream_test::stream_body("/Filter /FlateDecode", bomb));
    // 4096 x 4096 gray: 16 MiB of rows of 4097 bytes with their PNG byte.
    bodies.push_back(stream_test::stream_body(
        "/Subtype /Image /Width 4096 /Height 4096 /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode "
        "/DecodeParms << /Predictor 15 /Columns 4096 >>",
        bomb));
  }
  bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) + " >>";
  const std::string file = stream_test::build_pdf(bodies);
  Limits limits;
  limits.inspect_budget_floor = 0;
  DocPtr doc = open_doc(file, "", limits);
  ASSERT_TRUE(doc);
  InspectCounts counts;
  EXPECT_EQ(doc->inspect(nullptr, InspectProgressTiming{}, &counts), 0u) << doc->warnings().front();
  // Each content stream whole, each image as its 4095 whole rows.
  EXPECT_EQ(counts.decoded_bytes, kPages * (16 * kMiB + 4095 * 4096));
  EXPECT_LE(counts.charged_bytes, 3 * file.size());
  EXPECT_TRUE(doc->warnings().empty());
}

// `count` object streams of two flate layers, each holding one small object
// and white space to 4 MiB; every other stream is numbered after its
// object, so that loads meet some streams before the inspection checks them.
std::string object_stream_bombs_file(uint32_t count) {
  test::XrefStreamFile file;
  file.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  file.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  file.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>");
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t stream = 10 + 2 * i + (i % 2);
    const uint32_t object = 10 + 2 * i + 1 - (i % 2);
    std::string data = std::to_string(object) + " 0 ";
    const size_t first = data.size();
    data += "(object " + std::to_string(i) + ")";
    data.resize(4 * kMiB, ' ');
    const stream_test::ByteVec packed = stream_test::deflate(stream_test::deflate(data));
    file.object(stream, "<< /Type /ObjStm /N 1 /First " + std::to_string(first) +
                            " /Filter [/FlateDecode /FlateDecode] /Length " + std::to_string(packed.size()) +
                            " >>\nstream\n" + std::string(packed.begin(), packed.end()) + "\nendstream");
    file.entry(object, 2, stream, 0);
  }
  return file.finish();
}

TEST(Inspect, ObjectStreamsAreChargedToTheBudget) {
  constexpr uint32_t kStreams = 6;
  const std::string file = object_stream_bombs_file(kStreams);
  // A check and a load of one stream: 4 MiB each, besides the small inner layer.
  const uint64_t one = 8 * kMiB;
  struct Case {
    const char* name;
    uint64_t budget;
    uint64_t least_decoded;
    uint32_t streams_left;  // from the last on, each left unchecked with its object
    uint32_t unchecked;     // those and the cross-reference stream, last in the file
  };
  const Case cases[] = {
      {"a budget that holds every stream", kStreams * one + 4 * kMiB, kStreams * one, 0, 0},
      // The third stream's check would leave too little for its load.
      {"spent at the third stream", 20 * kMiB, 2 * one, kStreams - 2, 2 * (kStreams - 2) + 1},
  };
  for (const Case& c : cases) {
    Limits limits;
    limits.inspect_bytes_per_file_byte = 0;
    limits.inspect_budget_floor = c.budget;
    DocPtr doc = open_doc(file, "", limits);
    ASSERT_TRUE(doc) << c.name;
    InspectCounts counts;
    EXPECT_EQ(doc->inspect(nullptr, InspectProgressTiming{}, &counts), c.unchecked) << c.name;
    EXPECT_GE(counts.decoded_bytes, c.least_decoded) << c.name;
    EXPECT_LE(counts.decoded_bytes, c.budget) << c.name;
    const std::vector<std::string> warnings = doc->warnings();
    for (uint32_t i = kStreams - c.streams_left; i < kStreams; ++i) {
      const uint32_t object = 10 + 2 * i + 1 - (i % 2);
      const std::string text = "object " + std::to_string(object) + " 0: left unchecked";
      EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [&](const std::string& w) { return w.starts_with(text); }))
          << c.name << ": " << text;
    }
  }
}

// Damaged files that the manifest does not tag as such.
const std::set<std::string> kUntaggedDamage = {
    // Object stream 69 sits inside an object stream; qpdf warns as well.
    "qpdf/xref-compressed-in-compressed.pdf",
};

TEST(Inspect, Corpus) {
  int sound = 0;
  for (const auto& f : testing::corpus_manifest()) {
    if (f.encrypted) continue;
    auto src = Source::open(FileData::from_bytes(as_bytes(testing::read_file(f.full_path()))), "", Limits{}, false);
    if (!src.ok()) continue;
    DocPtr doc = Document::from_source(std::move(src).value());
    Calls calls;
    const uint64_t at_once = doc->inspect(recorder(calls, 0));
    // Counting the pages may have rebuilt the table: ask afterwards.
    const bool repaired = doc->was_repaired();
    EXPECT_EQ(at_once, repaired ? 1u : 0u) << f.path;
    const uint64_t problems = doc->inspect(nullptr);
    if (repaired) {
      auto w = doc->warnings();
      EXPECT_NE(std::find(w.begin(), w.end(), "the cross-reference table was damaged: the file was read by scanning it"),
                w.end())
          << f.path;
    } else if (!f.has_tag("damaged") && !kUntaggedDamage.count(f.path)) {
      // Files read through their own tables and not known to be damaged
      // have nothing to report.
      EXPECT_EQ(problems, 0u) << f.path << ": " << (doc->warnings().empty() ? "" : doc->warnings().front());
      ++sound;
    }
  }
  EXPECT_GE(sound, 250);
}

}  // namespace
}  // namespace kx
