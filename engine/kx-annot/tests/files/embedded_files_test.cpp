/*
 * Checks how attached files are listed, read back and added, on small PDFs built in memory from
 * object bodies. Most tests describe their objects to FilesDoc, then call the engine through its
 * provider and compare rows, bytes or exact error texts. Reads go by row number, so an index
 * passed to embedded_file_data is a position in what list_embedded_files returns. Two ByteOutput
 * classes play the caller's buffer and record what was asked of them, while counters of parsed
 * objects and of heap bytes bound the work done. The adding tests also look at the name tree
 * itself and at the document's history.
 */
#include "kx/annot/embedded_files.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "files_fixture.h"
#include "kx/annot/name_tree.h"
#include "kx/annot/pdf_values.h"
#include "kx/testing/deflate_zeros.h"
#include "kx/testing/heap_hooks.h"
#include "kx/testing/zlib_deflate.h"

namespace kx {
namespace {

using testing::FilesDoc;
using testing::stream_body;

// A growable vector standing for the caller's buffer; counts reallocations.
class VectorOutput final : public ByteOutput {
 public:
  // Resizing a vector carries over the bytes already written, so `keep` needs no copying and is
  // only checked to fit in the new capacity. A capacity of zero answers null.
  uint8_t* reallocate(size_t capacity, size_t keep) override {
    ++calls;
    peak = std::max(peak, capacity);
    EXPECT_LE(keep, capacity);
    bytes.resize(capacity);
    return capacity == 0 ? nullptr : bytes.data();
  }
  // Its size is the last capacity asked for, not a count of bytes written. A test that finds it
  // equal to the file's length has therefore also shown that the last request was for exactly that
  // length.
  std::vector<uint8_t> bytes;
  int calls = 0;
  size_t peak = 0;
};

// Window bits of -15 make zlib leave out its two-byte header and the closing checksum, giving the
// bare stream that the "raw deflate" case needs. deflateBound is asked after the init, since the
// bound depends on those settings, and it leaves room for one Z_FINISH call to write everything.
std::string raw_deflate(const std::string& data) {
  z_stream z{};
  deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Appends the ">" that ends ASCIIHex data. Five bytes of "hello" thus become ten digits and the
// mark, the 11 that the report.pdf row expects as its stored length.
std::string hex_of(const std::string& data) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : data) {
    // The cast to uint8_t comes before the shift because a plain char may be signed: a byte such
    // as 0xE9 would otherwise give a negative index into the digits.
    out += kDigits[static_cast<uint8_t>(c) >> 4];
    out += kDigits[static_cast<uint8_t>(c) & 15];
  }
  return out + ">";
}

// Repeats a 16-byte phrase, raised by 0, 1 or 2 in turn for each stretch of 997 bytes, so that the
// data deflates well but misplaced blocks show. Byte 997 takes letter 997 % 16 = 5, "h", and adds
// 1, giving "i".
std::string pattern(size_t n) {
  std::string out(n, '\0');
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<char>("attachment data "[i % 16] + (i / 997) % 3);
  return out;
}

// One file in the name tree whose stream object 40 is `stream`.
FilesDoc one_file(const std::string& stream, const Limits& limits = Limits{}) {
  // With one pair in the tree and no page entries given, the file is row 0, the index that callers
  // pass. The limits belong to the document, which is how a case sets its byte_limit.
  return FilesDoc("/Names << /EmbeddedFiles 20 0 R >>", {},
                  {{20, "<< /Names [(f) 30 0 R] >>"},
                   {30, "<< /Type /Filespec /F (f) /EF << /F 40 0 R >> >>"},
                   {40, stream}},
                  limits);
}

// A row's name comes from /UF, then /F, then /Desc, and not from the tree's key: key (c) lists as
// report.pdf. The pair (i) with a string value and the pair under the name key /name give no row.
// On the second page only object 31 counts, as the first annotation is a direct dictionary without
// an object number and 32 is a /Text annotation.
TEST(EmbeddedFileList, RowsOfTheNameTreeThenOfTheAnnotations) {
  const std::string hello = "hello";
  // 10 to the power 300 fits a double but not an int64_t, so the row must show the largest int64_t
  // instead of an overflowed value.
  const std::string huge_size = "1" + std::string(300, '0');
  FilesDoc d("/Names << /EmbeddedFiles 20 0 R >>", {"", "/Annots [<< /Subtype /FileAttachment /FS 30 0 R >> 32 0 R 31 0 R]"},
             {{20, "<< /Names [(a.txt) 21 0 R (c) 22 0 R (d) 23 0 R (e) << /Desc (direct) >> (g) 24 0 R (h) 25 0 R "
                   "(i) (plain string value) /name 21 0 R] >>"},
              {21, "<< /Type /Filespec /UF (a.txt) /F (other) /EF << /F 41 0 R >> >>"},
              {22, "<< /F (report.pdf) /EF << /F 42 0 R >> >>"},
              {23, "<< /Desc (Quarterly numbers) /EF << /UF 43 0 R >> >>"},
              {24, "<< /F /name.bin /EF << /F 44 0 R >> >>"},
              {25, "<< /UF (../../.config/autostart/x.desktop) /EF << /F 45 0 R >> >>"},
              {30, "<< /UF (b.png) /EF << /F 46 0 R >> >>"},
              {31, "<< /Type /Annot /Subtype /FileAttachment /FS 30 0 R /Rect [0 0 10 10] >>"},
              {32, "<< /Type /Annot /Subtype /Text /FS 30 0 R /Rect [0 0 10 10] >>"},
              {41, stream_body(hello, "/Subtype /text#2Fplain /Params << /Size 12 /ModDate (D:20240102030405Z) >>")},
              {42, stream_body(hex_of(hello), "/Filter /ASCIIHexDecode")},
              {43, stream_body(hello, "/Params << /Size 2.9 /ModDate (not a date) >>")},
              {44, stream_body(hello, "/Params << /Size -5 >>")},
              {45, stream_body(hello, "/Params << /Size " + huge_size + " >>")},
              {46, stream_body(hello, "/Subtype (not a name) /Params << /Size -2.9 >>")}});
  // `object` is the number of the file specification, not of its stream, and 0 when the
  // specification is written directly in the tree. `page` counts from 0, so b.png on the second
  // page has 1.
  struct Row {
    std::string name, mime;
    int64_t size, modified;
    bool annotation;
    uint64_t page;
    uint32_t annot, object;
  };
  const int64_t int64_max = std::numeric_limits<int64_t>::max();
  // Declared sizes are reported as they stand, even 12 for a stream of 5 bytes or a negative one.
  // Fractions are cut toward zero: 2.9 gives 2 and -2.9 gives -2. The #2F in the subtype is the
  // escape for a slash, and a date that can't be read gives 0.
  const std::vector<Row> want = {
      {"a.txt", "text/plain", 12, 1704164645, false, 0, 0, 21},
      {"report.pdf", "", 11, 0, false, 0, 0, 22},  // no /Params: the stored (hex) length
      {"Quarterly numbers", "", 2, 0, false, 0, 0, 23},
      {"direct", "", 0, 0, false, 0, 0, 0},  // no /EF
      {"name.bin", "", -5, 0, false, 0, 0, 24},
      {"../../.config/autostart/x.desktop", "", int64_max, 0, false, 0, 0, 25},
      {"b.png", "", -2, 0, true, 1, 31, 30},
  };
  const std::vector<EmbeddedFileInfo> rows = list_embedded_files(d.provider);
  ASSERT_EQ(rows.size(), want.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(want[i].name);
    EXPECT_EQ(rows[i].name, want[i].name);
    EXPECT_EQ(rows[i].mime, want[i].mime);
    EXPECT_EQ(rows[i].size, want[i].size);
    EXPECT_EQ(rows[i].modified, want[i].modified);
    EXPECT_EQ(rows[i].from_annotation, want[i].annotation);
    EXPECT_EQ(rows[i].page, want[i].page);
    EXPECT_EQ(rows[i].annotation, want[i].annot);
    EXPECT_EQ(rows[i].object, want[i].object);
  }

  // A size that is no number (NaN, which no file can spell) reads as the stored length.
  Dict dict;
  dict.set("Params", Object::from_dict(dict_from_entries({{"Size", Object::from_real(std::nan(""))}})));
  // Replaces stream 43, which row 2 reads. The row showed 2 from the declared 2.9 before and must
  // now show 5, the length of "hello".
  ASSERT_TRUE(d.provider.set_object(43, 0, Object::new_stream(std::move(dict), as_bytes(std::string_view(hello)), false)).ok());
  EXPECT_EQ(list_embedded_files(d.provider)[2].size, 5);
}

// 2^16 pages from 16 nodes over one page object that carries an attachment
// (the tree lists a page object again up to four times per object of the
// file: null objects make room): each distinct object is read once,
// whatever the number of pages.
TEST(EmbeddedFileList, SharedPageObjectsAreReadOnce) {
  constexpr uint32_t kLevels = 16;
  constexpr uint64_t kPages = uint64_t{1} << kLevels;
  testing::PdfWriter w;
  // 65,536 pages at four listings per object need 16,384 objects in the file, which these nulls
  // supply. Raising kLevels raises their number with it.
  for (uint32_t num = 1000; num < 1000 + kPages / 4; ++num) w.object(num, "null");
  w.object(1, "<< /Type /Catalog /Pages 100 0 R /Names << /EmbeddedFiles 20 0 R >> >>");
  w.object(20, "<< /Names [(tree.txt) 30 0 R] >>");
  w.object(30, "<< /F (tree.txt) /EF << /F 40 0 R >> >>");
  w.object(31, "<< /F (page.txt) /EF << /F 41 0 R >> >>");
  w.object(32, "<< /Type /Annot /Subtype /FileAttachment /FS 31 0 R /Rect [0 0 10 10] >>");
  w.object(40, stream_body("tree"));
  w.object(41, stream_body("page"));
  for (uint32_t level = 0; level < kLevels; ++level) {
    const std::string kid = std::to_string(101 + level) + " 0 R";
    // Each node names the same child twice, so the number of pages doubles per level. /Count
    // halves on the way down to match: 65,536 at object 100 and 2 at object 115, whose two kids
    // are both page 116.
    w.object(100 + level, "<< /Type /Pages /Kids [" + kid + " " + kid + "] /Count " + std::to_string(kPages >> level) + " >>");
  }
  w.object(100 + kLevels, "<< /Type /Page /MediaBox [0 0 200 200] /Annots [32 0 R] >>");
  const DocPtr doc = testing::document_of_bytes(w.finish());
  const DocumentProvider provider(*doc);
  ASSERT_EQ(provider.page_count(), kPages);

  // Read after page_count, so that parsing done to open the document and count its pages stays out
  // of the difference. The listing may then parse at most 2 * (16 + 8) = 48 objects for 65,537
  // rows.
  const uint64_t parsed = doc->source().objects_parsed();
  const std::vector<EmbeddedFileInfo> rows = list_embedded_files(provider);
  EXPECT_LE(doc->source().objects_parsed() - parsed, 2 * (kLevels + 8));
  ASSERT_EQ(rows.size(), 1 + kPages);
  EXPECT_EQ(rows[0].name, "tree.txt");
  EXPECT_FALSE(rows[0].from_annotation);
  for (const uint64_t page : {uint64_t{0}, uint64_t{1}, kPages / 2, kPages - 1}) {
    SCOPED_TRACE(page);
    const EmbeddedFileInfo& row = rows[1 + page];
    EXPECT_EQ(row.name, "page.txt");
    EXPECT_TRUE(row.from_annotation);
    EXPECT_EQ(row.page, page);
    EXPECT_EQ(row.annotation, 32u);
    EXPECT_EQ(row.object, 31u);
  }

  VectorOutput out;
  // Row 0 is the tree's file and rows 1 to kPages are the pages' files, so index kPages is the
  // last row. An error reads as 0 here and fails the comparison with 4.
  ASSERT_EQ(embedded_file_data(provider, kPages, out).value_or(0), 4u);
  EXPECT_EQ(std::string(out.bytes.begin(), out.bytes.end()), "page");
}

// A file's bytes are found without reading the pages after it: the name
// tree's file among 2,000 distinct pages.
TEST(EmbeddedFileData, PagesAfterTheFileAreNotRead) {
  const FilesDoc d("/Names << /EmbeddedFiles 20 0 R >>", std::vector<std::string>(2000, ""),
                   {{20, "<< /Names [(f) 30 0 R] >>"}, {30, "<< /F (f) /EF << /F 40 0 R >> >>"},
                    {40, stream_body("tree")}});
  // Taken once the document is built, so the bound of 8 covers the read alone. Reading even a
  // small part of the 2,000 pages would pass it.
  const uint64_t before = d.doc->source().objects_parsed();
  VectorOutput out;
  ASSERT_EQ(embedded_file_data(d.provider, 0, out).value_or(0), 4u);
  EXPECT_LE(d.doc->source().objects_parsed() - before, 8u);
}

// Each case ends in the exact bytes or in one exact error text; a damaged stream never counts as a
// shorter file. /Size is only a hint: 10 or 900000000000 over the same 5,000 bytes still gives all
// of them.
TEST(EmbeddedFileData, DecodedWholeOrRefused) {
  const std::string big = pattern(5000);
  struct Case {
    std::string what, stream;
    uint64_t byte_limit;
    std::string want;   // the bytes, when no error
    std::string error;  // the error's text, else empty
  };
  const uint64_t none = Limits{}.byte_limit;
  const std::string zlib = testing::zlib_deflate(big);
  std::string runs;  // 40 runs of 128 "A"s
  // In run-length data a length byte above 128 repeats the next byte 257 minus it times: 0x81 is
  // 129, giving 128. The total is 40 * 128 = 5,120, past a limit of 4,096 and exactly at one of
  // 5,120. The literal is split because "\x81A" would be read as one longer hex escape.
  for (int i = 0; i < 40; ++i) runs += "\x81" "A";
  // The limit is inclusive: 5,000 decoded bytes pass under 5,000 and fail under 4,999. It applies
  // to decoded data, so small stored streams can exceed it. The bad check replaces the last byte
  // of the zlib checksum, leaving the deflate data itself intact.
  const std::vector<Case> cases = {
      {"plain", stream_body("hello"), none, "hello", ""},
      {"hex", stream_body(hex_of("hello"), "/Filter /ASCIIHexDecode"), none, "hello", ""},
      {"deflate", stream_body(zlib, "/Filter /FlateDecode"), none, big, ""},
      {"deflate declared smaller", stream_body(zlib, "/Filter /FlateDecode /Params << /Size 10 >>"), none, big, ""},
      {"deflate declared far larger", stream_body(zlib, "/Filter /FlateDecode /Params << /Size 900000000000 >>"), none,
       big, ""},
      {"raw deflate", stream_body(raw_deflate(big), "/Filter /FlateDecode"), none, big, ""},
      {"hex then deflate", stream_body(hex_of(zlib), "/Filter [/ASCIIHexDecode /FlateDecode]"), none, big, ""},
      {"empty deflate", stream_body("", "/Filter /FlateDecode"), none, "", ""},
      {"deflate cut short", stream_body(zlib.substr(0, zlib.size() / 2), "/Filter /FlateDecode"), none, "",
       "codec error: embedded file data damaged: deflate data ends early"},
      {"deflate with a bad check", stream_body(zlib.substr(0, zlib.size() - 1) + "x", "/Filter /FlateDecode"), none, "",
       "codec error: embedded file data damaged: corrupt deflate data"},
      {"image filter", stream_body("xx", "/Filter /DCTDecode"), none, "",
       "unsupported: embedded file stored with image filter DCTDecode"},
      {"deflate at the limit", stream_body(zlib, "/Filter /FlateDecode"), 5000, big, ""},
      {"deflate past the limit", stream_body(zlib, "/Filter /FlateDecode /Params << /Size 4999 >>"), 4999, "",
       "limit exceeded: embedded file larger than 4999 bytes"},
      {"run length past the limit", stream_body(runs, "/Filter /RunLengthDecode"), 4096, "",
       "limit exceeded: embedded file larger than 4096 bytes"},
      {"run length at the limit", stream_body(runs, "/Filter /RunLengthDecode"), 5120, std::string(5120, 'A'), ""},
      {"hex then deflate past the limit", stream_body(hex_of(zlib), "/Filter [/ASCIIHexDecode /FlateDecode]"), 4096,
       "", "limit exceeded: embedded file larger than 4096 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Limits limits;
    limits.byte_limit = c.byte_limit;
    FilesDoc d = one_file(c.stream, limits);
    VectorOutput out;
    const Result<size_t> got = embedded_file_data(d.provider, 0, out);
    if (c.error.empty()) {
      ASSERT_TRUE(got.ok()) << got.error().to_string();
      EXPECT_EQ(*got, c.want.size());
      // The returned length and the final size of the buffer are checked apart, since a decode
      // could return the right count and leave the buffer larger than the file.
      EXPECT_EQ(out.bytes.size(), c.want.size());
      EXPECT_TRUE(std::string(out.bytes.begin(), out.bytes.end()) == c.want);
    } else {
      ASSERT_FALSE(got.ok());
      EXPECT_EQ(got.error().to_string(), c.error);
    }
  }
}

// The caller's buffer in malloc'd memory, as the C interface hands it out,
// so the heap counter sees only what the engine takes besides; records the
// largest capacity asked.
class MallocOutput final : public ByteOutput {
 public:
  MallocOutput() = default;
  // The object owns data_ and frees it when destroyed, so a copy would free the same block twice.
  MallocOutput(const MallocOutput&) = delete;
  MallocOutput& operator=(const MallocOutput&) = delete;
  ~MallocOutput() override { std::free(data_); }
  uint8_t* reallocate(size_t capacity, size_t) override {
    peak = std::max(peak, capacity);
    // Asks for at least one byte because realloc with a size of 0 may free the block and return
    // null, which would leave data_ pointing at freed memory. If realloc fails, the old block is
    // still valid and stays in data_ for the destructor.
    void* grown = std::realloc(data_, std::max<size_t>(capacity, 1));
    if (grown == nullptr) return nullptr;
    data_ = static_cast<uint8_t*>(grown);
    return capacity == 0 ? nullptr : data_;
  }
  size_t peak = 0;

 private:
  uint8_t* data_ = nullptr;
};

// A bomb far past the document's limit is refused, whichever road its
// filters take, holding no more than the smaller of the limit and what is
// held while a file's length is unknown: under a small limit the decode
// stops where its output passes the limit; under a larger one it is counted
// past the held bytes. The decode besides holds only a few read pieces,
// never the data decoded whole.
TEST(EmbeddedFileData, BombStopsAtTheLimit) {
  struct Limit {
    uint64_t bytes;
    uint64_t bomb;        // zeros the bomb inflates to
    const char* columns;  // of its predictor's rows: wide ones keep the large decode quick
  };
  const Limit small{uint64_t{1} << 20, uint64_t{64} << 20, "1"};
  // The bomb must outgrow the limit for the case to mean anything: twice the held bytes exceeds
  // the held bytes plus 32 MiB only while the held bytes are above 32 MiB. Keep that in mind when
  // changing kEmbeddedFileHeldBytes.
  const Limit large{kEmbeddedFileHeldBytes + (uint64_t{32} << 20), kEmbeddedFileHeldBytes * 2, "4096"};
  for (const Limit& limit : {small, large}) {
    const std::string bomb = testing::deflate_then_zeros("head", limit.bomb);
    const std::string bytes = std::to_string(limit.bytes);
    struct Case {
      std::string what;
      std::string stream;
    };
    // A PNG predictor spends one tag byte per row. With one column, 64 MiB of inflated data leaves
    // about 32 MiB, still far over the small limit of 1 MiB. A declared size equal to the limit is
    // acceptable in itself, so that refusal has to come from the decoded length.
    const std::vector<Case> cases = {
        {"deflate", stream_body(bomb, "/Filter /FlateDecode")},
        {"deflate declaring the limit", stream_body(bomb, "/Filter /FlateDecode /Params << /Size " + bytes + " >>")},
        {"hex then deflate", stream_body(hex_of(bomb), "/Filter [/ASCIIHexDecode /FlateDecode]")},
        {"deflate with a predictor",
         stream_body(bomb, "/Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns " + std::string(limit.columns) +
                               " >>")},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what + " under a limit of " + bytes);
      Limits limits;
      limits.byte_limit = limit.bytes;
      FilesDoc d = one_file(c.stream, limits);
      MallocOutput out;
      // The document and the bomb are already in memory here, so subtracting the live bytes leaves
      // only what the read takes. The peak is reset before the call, or building the bomb could
      // set it.
      const int64_t before = testing::heap_live_bytes();
      testing::reset_heap_peak();
      const Result<size_t> got = embedded_file_data(d.provider, 0, out);
      const int64_t taken = testing::heap_peak_bytes() - before;
      ASSERT_FALSE(got.ok());
      EXPECT_EQ(got.error().to_string(), "limit exceeded: embedded file larger than " + bytes + " bytes");
      EXPECT_LE(out.peak, std::min(limit.bytes, kEmbeddedFileHeldBytes));
      // 256 KiB is allowed for the decoder's own state and pieces. The caller's buffer is judged
      // by the line above, because its malloc'd memory does not enter this count.
      EXPECT_LE(taken, int64_t{256} << 10);
    }
  }
}

// A file one byte longer than what is held while its length is unknown
// reads back whole and exact, on both roads, with or without its size
// declared, into a buffer never larger than the file.
TEST(EmbeddedFileData, FilePastTheHeldBytesReadsBackExact) {
  // Runs of 128 bytes, each of its own value, then one literal byte: the
  // place of every run shows in the bytes.
  constexpr size_t kRuns = kEmbeddedFileHeldBytes / 128;
  std::string data, runs;
  data.reserve(kEmbeddedFileHeldBytes + 1);
  runs.reserve(kRuns * 2 + 2);
  for (size_t i = 0; i < kRuns; ++i) {
    // The values come round again after 251 runs, a number that shares no factor with powers of
    // two. Data displaced by 32 KiB, or 256 runs, is off by five values and so does not compare
    // equal.
    const char value = static_cast<char>(i % 251);
    data.append(128, value);
    runs += '\x81';
    runs += value;
  }
  data += 'z';
  // The length of 3 is given because the first byte is zero and would end a C string. Length byte
  // 0x00 copies one literal byte, the "z", and 0x80 marks the end of the data.
  runs += std::string("\x00z\x80", 3);
  const std::string zlib = testing::zlib_deflate(data, 1);
  const std::string size = std::to_string(data.size());
  struct Case {
    std::string what, stream;
  };
  const std::vector<Case> cases = {
      {"deflate", stream_body(zlib, "/Filter /FlateDecode")},
      {"deflate declaring its size", stream_body(zlib, "/Filter /FlateDecode /Params << /Size " + size + " >>")},
      {"run length", stream_body(runs, "/Filter /RunLengthDecode")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FilesDoc d = one_file(c.stream);
    VectorOutput out;
    const Result<size_t> got = embedded_file_data(d.provider, 0, out);
    ASSERT_TRUE(got.ok()) << got.error().to_string();
    EXPECT_EQ(*got, data.size());
    EXPECT_LE(out.peak, data.size());
    // Stops the test on a difference in length, since memcmp below reads data.size() bytes from
    // both buffers.
    ASSERT_EQ(out.bytes.size(), data.size());
    EXPECT_TRUE(std::memcmp(out.bytes.data(), data.data(), data.size()) == 0);
  }
}

// A correct /Size lets the buffer be taken once at its final length, with no growing on the way
// and no trimming afterwards.
TEST(EmbeddedFileData, DeclaredSizeIsTheOnlyAllocation) {
  const std::string big = pattern(300000);
  FilesDoc d = one_file(stream_body(testing::zlib_deflate(big), "/Filter /FlateDecode /Params << /Size 300000 >>"));
  VectorOutput out;
  ASSERT_TRUE(embedded_file_data(d.provider, 0, out).ok());
  EXPECT_EQ(out.calls, 1);
  EXPECT_EQ(out.bytes.size(), big.size());
}

// The tree sits directly in the catalog. Row 0 has no /EF, row 1 has one whose /F is the number 5
// instead of a stream, and 2 is the first index past the end.
TEST(EmbeddedFileData, Refusals) {
  FilesDoc d("/Names << /EmbeddedFiles << /Names [(a) << /F (a) >> (b) << /F (b) /EF << /F 5 >> >>] >> >>", {}, {});
  struct Case {
    size_t index;
    std::string error;
  };
  for (const Case& c : {Case{0, "not found: file specification has no /EF"},
                        Case{1, "not found: embedded file stream missing"},
                        Case{2, "invalid argument: embedded file 2 out of range"}}) {
    VectorOutput out;
    const Result<size_t> got = embedded_file_data(d.provider, c.index, out);
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error().to_string(), c.error);
  }
}

// The keys of the tree's pairs in tree order.
std::vector<std::string> keys_of(const DocProvider& provider) {
  std::vector<std::string> out;
  // Both lookups are dereferenced unchecked, so call this only on a document that has /Names with
  // /EmbeddedFiles in it.
  const Dict names = *provider.get_dict(*provider.catalog(), "Names");
  for (const NameTreeEntry& e : collect_name_tree(provider, *names.get("EmbeddedFiles"))) out.push_back(e.key);
  return out;
}

// Follows the reference to the root node, under the same condition as keys_of: the tree must
// exist.
Object tree_root(const DocProvider& provider) {
  const Dict names = *provider.get_dict(*provider.catalog(), "Names");
  return *provider.resolve(*names.get("EmbeddedFiles"));
}

TEST(EmbeddedFileAdd, KeysAndTheFlatTree) {
  // No /Names: one is made in the catalog, the tree an object of its own.
  FilesDoc d("", {}, {});
  for (int i = 0; i < 3; ++i) {
    const Result<ObjRef> added = add_embedded_file(d.provider, "data.csv", "text/csv", as_bytes(std::string_view("1,2")), true);
    ASSERT_TRUE(added.ok()) << added.error().to_string();
  }
  ASSERT_TRUE(add_embedded_file(d.provider, "Data.csv", std::nullopt, {}, true).ok());
  // A repeated name gets a counter starting at 2. Keys differ by case, so Data.csv needs none, and
  // it sorts first because "D" is 0x44 and "d" is 0x64.
  EXPECT_EQ(keys_of(d.provider), (std::vector<std::string>{"Data.csv", "data.csv", "data.csv (2)", "data.csv (3)"}));
  const Dict catalog = *d.provider.catalog();
  EXPECT_TRUE(catalog.get_dict("Names") != nullptr);
  EXPECT_TRUE(catalog.get_dict("Names")->get_ref("EmbeddedFiles").has_value());
  EXPECT_EQ(tree_root(d.provider).dict_like()->get("Kids"), nullptr);
  // Each attachment is one step.
  EXPECT_EQ(d.doc->history_len(), 4u);
  EXPECT_EQ(d.doc->history_label(0), "Attach file");

  // Without the flag nothing lists it.
  ASSERT_TRUE(add_embedded_file(d.provider, "loose.bin", std::nullopt, {}, false).ok());
  // The call succeeds and stores the file, yet the list keeps the four rows of the attachments
  // made with the flag set.
  EXPECT_EQ(list_embedded_files(d.provider).size(), 4u);
}

TEST(EmbeddedFileAdd, TreesNotReadWholeKeepTheirNodes) {
  std::map<uint32_t, std::string> deep = {{30, "<< /F (deep.txt) >>"}, {31, "<< /F (top.txt) >>"}};
  // A chain of kids 34 levels below the root, its last node holding deep.txt.
  for (uint32_t level = 1; level <= 34; ++level) {
    // Levels 1 to 34 are objects 101 to 134, each naming the next. The walk gives up before the
    // end, so deep.txt is absent from the keys expected afterwards although its node is still in
    // the file.
    deep[100 + level] = level == 34 ? "<< /Names [(deep.txt) 30 0 R] /Limits [(deep.txt) (deep.txt)] >>"
                                    : "<< /Kids [" + std::to_string(101 + level) + " 0 R] >>";
  }
  deep[20] = "<< /Kids [101 0 R 21 0 R] >>";
  deep[21] = "<< /Names [(top.txt) 31 0 R] /Limits [(top.txt) (top.txt)] >>";
  struct Case {
    std::string what;
    std::map<uint32_t, std::string> objects;
    std::vector<std::string> keys_after;  // as our walk reads them
  };
  const std::vector<Case> cases = {
      {"a leaf with a name key",
       {{20, "<< /Names [/old.txt 30 0 R (b.txt) 31 0 R] >>"}, {30, "<< /F (old.txt) >>"}, {31, "<< /F (b.txt) >>"}},
       {"b.txt", "new.txt"}},
      {"a cut chain", deep, {"new.txt", "top.txt"}},
      {"kids with a name key",
       {{20, "<< /Kids [21 0 R 22 0 R] >>"},
        {21, "<< /Names [(a.txt) 30 0 R] /Limits [(a.txt) (a.txt)] >>"},
        {22, "<< /Names [/z.txt 31 0 R] >>"},
        {30, "<< /F (a.txt) >>"},
        {31, "<< /F (z.txt) >>"}},
       {"a.txt", "new.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FilesDoc d("/Names << /EmbeddedFiles 20 0 R >>", {}, c.objects);
    // Copies of the nodes from before the addition, which the checks below compare with the
    // document afterwards.
    std::map<uint32_t, Object> before;
    for (const auto& [num, body] : c.objects) before[num] = *d.doc->object(num);
    // Makes sure that each case really is a tree the walk can't read in full; otherwise the checks
    // below would test the ordinary addition.
    ASSERT_FALSE(read_name_tree(d.provider, Object::from_ref(20, 0)).whole);
    ASSERT_TRUE(add_embedded_file(d.provider, "new.txt", std::nullopt, {}, true).ok());
    EXPECT_EQ(keys_of(d.provider), c.keys_after);
    // Every old node but the root is as it was; the root's old pairs stay
    // under it, below a kid of their own when it was a leaf.
    for (const auto& [num, old] : before) {
      // The root is the one old node that may change, since the new leaf has to be hung under it.
      if (num == 20) continue;
      EXPECT_TRUE(*d.doc->object(num) == old) << num;
    }
    const Dict* root = tree_root(d.provider).dict_like();
    ASSERT_NE(root, nullptr);
    const Array* kids = root->get_array("Kids");
    ASSERT_NE(kids, nullptr);
    const Dict* old_root = before[20].dict_like();
    if (const Array* old_kids = old_root->get_array("Kids")) {
      // The old kids in their order, the new leaf among them.
      ASSERT_EQ(kids->size(), old_kids->size() + 1);
      size_t matched = 0;
      for (const Object& kid : *kids) {
        // Moves on only when the next old kid in order turns up, and passes over the new one. Old
        // kids 21, 22 against 21, new, 22 count 1, 1, 2; had they been swapped, the count would
        // stop at 1.
        if (matched < old_kids->size() && kid == (*old_kids)[matched]) ++matched;
      }
      EXPECT_EQ(matched, old_kids->size());
    } else {
      ASSERT_EQ(kids->size(), 2u);
      const Object leaf = *d.provider.resolve((*kids)[0]);
      // Compares the whole /Names array, so the pair with the name key that the walk skips must
      // have been kept too.
      EXPECT_TRUE(*leaf.dict_like()->get("Names") == *old_root->get("Names"));
    }
  }
}

TEST(EmbeddedFileAdd, NoFreeKeyChangesNothing) {
  std::string names = "(data.csv) 30 0 R ";
  // Takes the plain name and each counter from 2 up to and including the maximum, leaving no key
  // to try. The pairs can all share specification 30, as only the keys matter.
  for (int i = 2; i <= kMaxAttachmentKeyCounter; ++i) names += "(data.csv (" + std::to_string(i) + ")) 30 0 R ";
  FilesDoc d("/Names << /EmbeddedFiles 20 0 R >>", {}, {{20, "<< /Names [" + names + "] >>"}, {30, "<< /F (d) >>"}});
  // The counts before and after show that the refusal comes without leaving a stream or file
  // specification behind, and without a history step.
  const uint32_t objects = d.doc->object_count();
  const Result<ObjRef> added = add_embedded_file(d.provider, "data.csv", std::nullopt, {}, true);
  ASSERT_FALSE(added.ok());
  EXPECT_EQ(added.error().to_string(), "invalid argument: no free name for the attachment");
  EXPECT_EQ(d.doc->object_count(), objects);
  EXPECT_EQ(d.doc->history_len(), 0u);
  EXPECT_FALSE(d.doc->is_modified());
}

TEST(EmbeddedFileAdd, NamesThatArePathsAreRefused) {
  FilesDoc d("", {}, {});
  // Besides separators of both kinds, dot names and the empty name, control characters are
  // refused: a tab, 0x7F and U+0085, which is the two bytes C2 85 in UTF-8.
  for (const char* name : {"a/b.txt", "/etc/passwd", "..", ".", "", "a\\b.txt", "tab\there", "nul\x7f", "c1\xC2\x85"}) {
    SCOPED_TRACE(name);
    const Result<ObjRef> added = add_embedded_file(d.provider, name, std::nullopt, {}, true);
    ASSERT_FALSE(added.ok());
    EXPECT_EQ(added.error().to_string(), "invalid argument: filename must be a file name, not a path");
  }
  // Leading dots are fine when the name is more than "." or "..". The last name holds the bytes
  // 0x84 and 0x9C inside its UTF-8 characters, so control characters must be sought among code
  // points: a test of single bytes from 0x80 to 0x9F would refuse it.
  for (const char* name : {"..hidden", "report (final).pdf", "\xEB\xB3\xB4\xEA\xB3\xA0\xEC\x84\x9C.csv"}) {
    EXPECT_TRUE(add_embedded_file(d.provider, name, std::nullopt, {}, true).ok()) << name;
  }
}

}  // namespace
}  // namespace kx
