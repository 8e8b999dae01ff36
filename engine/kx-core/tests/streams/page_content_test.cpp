// A page's content read piece by piece through the DecodeReader and in one
// buffer: separators, skipped streams, piecewise deflate and run-length,
// and the content budget.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../filters/filter_test_util.h"
#include "kx/core/decode_reader.h"
#include "kx/core/document.h"
#include "kx/core/filters.h"
#include "kx/core/page.h"
#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"
#include "stream_fixtures.h"

namespace kx {
namespace {
namespace page_content_test {

using stream_test::build_pdf;
using stream_test::bytes;
using stream_test::ByteVec;
using stream_test::deflate;
using stream_test::open_doc;
using stream_test::parse;
using stream_test::stream_body;
using stream_test::text;

constexpr uint64_t kMiB = uint64_t{1} << 20;
const char* const kCatalog = "<< /Type /Catalog /Pages 2 0 R >>";
const char* const kPages = "<< /Type /Pages /Kids [] /Count 0 >>";

// `contents` is raw PDF syntax placed after /Contents, so a case can pass a reference, an array or
// a plain number. `index` counts from zero while warnings count from one: index 0 is reported as
// "page 1", index 6 as "page 7".
Page page_with_contents(const std::string& contents, uint64_t index = 0) {
  Page page;
  page.index = index;
  page.dict = *parse("<< /Type /Page /Contents " + contents + " >>").as_dict();
  return page;
}

// Everything the reader hands out, in reads of `piece` bytes.
std::string read_all(DecodeReader& reader, size_t piece) {
  std::string out;
  std::vector<uint8_t> buffer(piece);
  for (;;) {
    const size_t n = reader.read(buffer);
    if (n == 0) break;
    // A read may return fewer bytes than asked for, so the loop appends `n` bytes and stops at
    // zero, not at a short read.
    EXPECT_LE(n, piece);
    out.append(reinterpret_cast<const char*>(buffer.data()), n);
  }
  // The end has to be stable: after the first zero the reader reports itself finished, and another
  // read gives zero again instead of starting over.
  EXPECT_TRUE(reader.finished());
  EXPECT_EQ(reader.read(buffer), 0u);
  return out;
}

// Run-length data: a literal, a repeat, a literal cut by the end of the input.
const ByteVec kRunLength = filter_test::hex("02 41 42 43 FE 44 00 0A 81 20 04 31 32");

// Raw deflate whose first two bytes (78 01) pass the zlib header test: a
// stored block with padding bits set, then a final stored block.
ByteVec zlib_lookalike_raw_deflate() {
  // Read as raw deflate, 78 has its low three bits clear: not the final block, type stored, with
  // the upper bits as padding. The 01 is then the low byte of the length 0001, and FE FF is its
  // complement. Read as zlib, 78 01 is also a valid header, since 0x7801 = 30721 = 31 * 991.
  ByteVec out = filter_test::hex("78 01 00 FE FF");
  out.push_back('q');
  const std::string rest = " 1 0 0 1 5 5 cm";
  out.push_back(0x01);
  // The length is 15, stored as 0F 00 with the complement F0 FF. The high bytes are fixed at 00
  // and FF, so `rest` has to stay shorter than 256 bytes.
  out.push_back(static_cast<uint8_t>(rest.size()));
  out.push_back(0);
  out.push_back(static_cast<uint8_t>(~rest.size()));
  out.push_back(0xFF);
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

// Objects 3.. : content streams of every kind the reader meets.
std::string content_file() {
  // The test below builds its expected text from the same size and seed (40000, 3); change both
  // together.
  const ByteVec big = filter_test::sample_text(40000, 3);
  // An object's number is its place in this list, starting with the catalog as 1. The cases refer
  // to these numbers, so add new objects at the end.
  return build_pdf({
      kCatalog, kPages,
      stream_body("", "q"),                                                   // 3
      stream_body("", "Q"),                                                   // 4
      stream_body("/Filter /FlateDecode", deflate("0 0 m 10 10 l S")),        // 5
      stream_body("/Filter /RL", kRunLength),                                 // 6
      stream_body("/Filter [/AHx /Fl]", text(ByteVec()) + "789c2b04000072007200>"),  // 7: "q"
      stream_body("/Filter /Fl", deflate(as_bytes("BT /F1 12 Tf ET"), true)),  // 8: raw deflate
      stream_body("/Filter /Fl", zlib_lookalike_raw_deflate()),               // 9
      stream_body("/Filter [/Fl /DCT]", deflate("jpeg")),                     // 10
      stream_body("/Filter /Bogus", "x"),                                     // 11
      "12 0 R",                                                               // 12: refers to itself
      stream_body("/Filter [/Crypt /Fl]", deflate(big)),                      // 13
      stream_body("", ""),                                                    // 14: empty
      stream_body("/Filter /Fl /DecodeParms << /Predictor 12 /Columns 2 >>",
                  deflate(filter_test::hex("00 41 42 02 01 01"))),            // 15: "ABBC"
      "[3 0 R 4 0 R]",                                                        // 16
  });
}

TEST(PageContent, StreamsJoinedByLineFeedsOrSkippedWithWarnings) {
  const std::string big = text(filter_test::sample_text(40000, 3));
  // Expansion of `kRunLength`: 02 copies three bytes (ABC), FE repeats D 257 - 254 = 3 times, 00
  // copies one line feed, 81 repeats a space 257 - 129 = 128 times. The last code, 04, asks for
  // five bytes but two are left, and those two are kept.
  const std::string run_length = "ABC" + std::string(3, 'D') + "\n" + std::string(128, ' ') + "12";
  struct Case {
    const char* why;
    std::string contents;
    std::string expected;
    std::vector<std::string> warnings;
  };
  // A line feed goes between streams that are accepted, even if one is empty: 3, 14, 4 gives
  // "q\n\nQ". A skipped element adds neither bytes nor a separator: 3, 10, 4 gives "q\nQ", and a
  // skipped first element leaves no leading line feed.
  const Case cases[] = {
      {"two streams", "[3 0 R 4 0 R]", "q\nQ", {}},
      {"one stream, not an array", "5 0 R", "0 0 m 10 10 l S", {}},
      {"an array by reference", "16 0 R", "q\nQ", {}},
      {"non-stream first element: no separator", "[7 3 0 R]", "q", {}},
      {"non-stream between", "[3 0 R (text) 4 0 R]", "q\nQ", {}},
      {"run-length read in pieces", "[6 0 R]", run_length, {}},
      {"hex then deflate", "[7 0 R]", "q", {}},
      {"raw deflate", "[8 0 R]", "BT /F1 12 Tf ET", {}},
      {"raw deflate that looks like zlib", "[9 0 R 3 0 R]", "q 1 0 0 1 5 5 cm\nq", {}},
      {"deflate with a predictor is decoded whole", "[15 0 R]", "ABBC", {}},
      {"crypt then deflate, large", "[13 0 R]", big, {}},
      {"an empty stream still gets its separator", "[3 0 R 14 0 R 4 0 R]", "q\n\nQ", {}},
      {"image filter", "[3 0 R 10 0 R 4 0 R]", "q\nQ", {"page 1: content stream uses image filter DCTDecode"}},
      {"unknown filter", "[11 0 R 4 0 R]", "Q",
       {"page 1: content stream skipped: unsupported: unknown filter Bogus"}},
      {"unresolvable element", "[12 0 R 4 0 R]", "Q",
       {"page 1: content stream skipped: limit exceeded: reference chain too long"}},
      {"unresolvable /Contents", "12 0 R", "",
       {"page 1: /Contents ignored: limit exceeded: reference chain too long"}},
      {"no stream at all", "[]", "", {}},
      {"another kind", "5", "", {}},
  };
  for (const Case& c : cases) {
    // One-byte reads make the reader stop and resume inside codes and at every separator. Seven is
    // an uneven step through the data, and 65536 is more than the largest content here, the
    // 40000-byte sample.
    for (size_t piece : {size_t{1}, size_t{7}, size_t{65536}}) {
      // Warnings collect on the document, so each run opens a fresh one; a shared document would
      // carry over those of the run before.
      DocPtr doc = open_doc(content_file());
      ASSERT_TRUE(doc);
      const Page page = page_with_contents(c.contents);
      Result<DecodeReader> reader = doc->page_content_streams(page);
      ASSERT_TRUE(reader.ok()) << c.why;
      // The comparison is made inside EXPECT_TRUE so that a mismatch in the 40000-byte case does
      // not print both strings; the case and the piece size identify the failure.
      EXPECT_TRUE(read_all(*reader, piece) == c.expected) << c.why << ", pieces of " << piece;
      // Checked after the reader is drained, so that warnings raised on opening and those raised
      // while reading both count.
      EXPECT_EQ(doc->warnings(), c.warnings) << c.why;
    }
    // The one-buffer call must agree with the reader in bytes and in warnings, again on a document
    // of its own.
    DocPtr doc = open_doc(content_file());
    Result<std::vector<uint8_t>> whole = doc->page_content_bytes(page_with_contents(c.contents));
    ASSERT_TRUE(whole.ok()) << c.why;
    EXPECT_TRUE(text(*whole) == c.expected) << c.why << ": page_content_bytes";
    EXPECT_EQ(doc->warnings(), c.warnings) << c.why << ": page_content_bytes";
  }
}

// The whole-buffer decoder supplies the expected bytes, so the two implementations are held to the
// same treatment of malformed input. In the fourth case FF gives two bytes, 81 gives 128 and 00
// gives one, and the closing 7F has no data left. With reads of three bytes the run of 128 has to
// be carried across many calls.
TEST(PageContent, ReaderFollowsRunLengthCodesLikeTheWholeDecoder) {
  const ByteVec cases[] = {
      filter_test::hex("02 41 42 43 80 44"),           // end of data code midway
      filter_test::hex("05 41 42"),                    // literal longer than the input
      filter_test::hex("FE"),                          // repeat without its byte
      filter_test::hex("FF 41 81 42 00 43 7F"),        // long repeat and literal codes
      filter_test::hex(""),
  };
  for (const ByteVec& data : cases) {
    Result<FilterOutput> whole = run_length_decode(data, UINT64_MAX);
    ASSERT_TRUE(whole.ok());
    DocPtr doc = open_doc(build_pdf({kCatalog, kPages, stream_body("/Filter /RunLengthDecode", data)}));
    Result<DecodeReader> reader = doc->page_content_streams(page_with_contents("3 0 R"));
    ASSERT_TRUE(reader.ok());
    // The input length printed on failure identifies the case, as the five inputs have different
    // lengths: 6, 3, 1, 7 and 0.
    EXPECT_EQ(read_all(*reader, 3), text(whole->data)) << data.size();
  }
}

TEST(PageContent, ReadsNeverCrossStreamsAndLineFeedsComeAlone) {
  DocPtr doc = open_doc(content_file());
  Result<DecodeReader> reader = doc->page_content_streams(page_with_contents("[3 0 R 4 0 R 5 0 R]"));
  ASSERT_TRUE(reader.ok());
  std::vector<std::string> reads;
  // The buffer is larger than the whole content, so the boundaries recorded below come from the
  // reader and not from a full buffer.
  std::vector<uint8_t> buffer(100);
  for (size_t n; (n = reader->read(buffer)) != 0;) reads.emplace_back(reinterpret_cast<char*>(buffer.data()), n);
  EXPECT_EQ(reads, (std::vector<std::string>{"q", "\n", "Q", "\n", "0 0 m 10 10 l S"}));
  // Separators count as produced bytes: 1 + 1 + 1 + 1 + 15 = 19.
  EXPECT_EQ(reader->produced(), 19u);
}

TEST(PageContent, LockedDocumentsRefuseContent) {
  if (!kx::testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf not installed";
  kx::testing::TempDir dir;
  kx::testing::write_file(dir.file("plain.pdf"),
                          build_pdf({"<< /Type /Catalog /Pages 2 0 R >>",
                                     "<< /Type /Pages /Kids [4 0 R] /Count 1 >>", stream_body("", "q"),
                                     "<< /Type /Page /Parent 2 0 R /Contents 3 0 R >>"}));
  auto run = kx::testing::run_tool({"qpdf", "--encrypt", "u", "o", "256", "--", dir.file("plain.pdf").string(),
                                    dir.file("locked.pdf").string()});
  // qpdf exits with 3 when it succeeded with warnings, and the output file is written in that case
  // too.
  ASSERT_TRUE(run && (run->exit_code == 0 || run->exit_code == 3));
  const std::string file = kx::testing::read_file(dir.file("locked.pdf"));
  // The file needs the password "u" but is opened with an empty one. With `true` as the last
  // argument the open still succeeds and yields a locked document.
  auto src = Source::open(FileData::from_bytes(as_bytes(file)), "", Limits{}, true);
  ASSERT_TRUE(src.ok());
  DocPtr doc = Document::from_source(std::move(src).value());
  // The page is built by hand, so no page has to be looked up in the locked file and the refusal
  // comes from the content calls themselves.
  const Page page = page_with_contents("3 0 R");
  EXPECT_EQ(doc->page_content_streams(page).error().kind(), ErrorKind::Password);
  EXPECT_EQ(doc->page_content_bytes(page).error().kind(), ErrorKind::Password);
  // Refusal is reported as an error alone and leaves no warning behind.
  EXPECT_TRUE(doc->warnings().empty());
}

// --- the content budget ---------------------------------------------------------

TEST(PageContentBudget, BombReadsExactlyTheBudgetThenEnds) {
  const ByteVec& bomb = stream_test::zero_bomb();
  DocPtr doc = open_doc(build_pdf({kCatalog, kPages, stream_body("", "q"), stream_body("/Filter [/Fl /Fl]", bomb)}));
  ASSERT_TRUE(doc);
  const Page page = page_with_contents("[3 0 R 4 0 R]", 6);
  Result<DecodeReader> reader = doc->page_content_streams(page);
  ASSERT_TRUE(reader.ok());
  std::vector<uint8_t> buffer(1 << 16);
  uint64_t total = 0;
  for (size_t n; (n = reader->read(buffer)) != 0;) total += n;
  // 268435456 is 256 * 2^20. The budget covers the whole page, so "q" and the line feed use two
  // bytes of it and the bomb supplies the remaining 268435454.
  EXPECT_EQ(total, 268435456u);
  // The cut is reported once, by the page's budget; the separate warning about a single stream
  // decoding to too much must not appear beside it.
  EXPECT_EQ(doc->warnings(), std::vector<std::string>{"page 7: content larger than 256 MiB truncated"});

  DocPtr again = open_doc(build_pdf({kCatalog, kPages, stream_body("", "q"), stream_body("/Filter [/Fl /Fl]", bomb)}));
  Result<std::vector<uint8_t>> whole = again->page_content_bytes(page);
  ASSERT_TRUE(whole.ok());
  EXPECT_EQ(whole->size(), 268435456u);
  // The length 3 is passed explicitly because a string made from the bare literal would end at the
  // NUL, which is the first byte of the bomb.
  EXPECT_EQ(text(ByteVec(whole->begin(), whole->begin() + 3)), std::string("q\n\0", 3));
  EXPECT_EQ(again->warnings(), std::vector<std::string>{"page 7: content larger than 256 MiB truncated"});
}

TEST(PageContentBudget, SmallerByteLimitIsTheBudget) {
  Limits limits;
  // Ten bytes is far below the usual 256 MiB, so the byte limit becomes the budget. In the first
  // case seven bytes and a line feed leave room for two more, "78". In the last, the second copy
  // of object 3 is cut after "01" and object 4 adds nothing.
  limits.byte_limit = 10;
  const std::string file = build_pdf({kCatalog, kPages, stream_body("", "0123456"), stream_body("", "789abc")});
  struct Case {
    const char* contents;
    std::string expected;
    bool warned;
  };
  const Case cases[] = {
      {"[3 0 R 4 0 R]", "0123456\n78", true},
      {"[3 0 R]", "0123456", false},
      {"[3 0 R 3 0 R 4 0 R]", "0123456\n01", true},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> warnings =
        c.warned ? std::vector<std::string>{"page 1: content larger than 0 MiB truncated"} : std::vector<std::string>{};
    DocPtr doc = open_doc(file, limits);
    Result<DecodeReader> reader = doc->page_content_streams(page_with_contents(c.contents));
    ASSERT_TRUE(reader.ok());
    EXPECT_EQ(reader->budget(), 10u);
    EXPECT_EQ(read_all(*reader, 4), c.expected) << c.contents;
    EXPECT_EQ(doc->warnings(), warnings) << c.contents;

    DocPtr whole_doc = open_doc(file, limits);
    Result<std::vector<uint8_t>> whole = whole_doc->page_content_bytes(page_with_contents(c.contents));
    ASSERT_TRUE(whole.ok());
    EXPECT_EQ(text(*whole), c.expected) << c.contents;
    EXPECT_EQ(whole_doc->warnings(), warnings) << c.contents;
  }
}

}  // namespace page_content_test
}  // namespace
}  // namespace kx
