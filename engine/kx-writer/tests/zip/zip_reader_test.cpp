/*
 * Checks ZipReader against archives from two outside tools, Python's zipfile and the zip command,
 * and against small archives assembled in memory. For the latter, TestEntry describes one file,
 * build_zip turns a list of them into archive bytes, and optional fields let a test falsify single
 * directory values while the rest stays consistent. open_error and entry_error flatten a result
 * into a string, so one comparison covers both the outcome and the exact error text. The replaced
 * operator new keeps a program-wide high-water mark, which the size-claim test resets just before
 * it measures.
 */
#include "kx/writer/zip_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <optional>
#include <random>
#include <thread>

// Replacing the global allocation functions with malloc and free is what
// the standard allows; the warning cannot see that both are replaced.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// The largest single allocation of the program: the hostile-size cases must
// not make buffers of the sizes the archive claims.
static std::atomic<size_t> g_largest_allocation{0};

void* operator new(size_t n) {
  size_t seen = g_largest_allocation.load();
  // A failed exchange reloads `seen`, so the loop ends either when this size is recorded or when
  // another thread has recorded one at least as large.
  while (n > seen && !g_largest_allocation.compare_exchange_weak(seen, n)) {
  }
  // malloc(0) may return null, which would be taken for exhaustion here; operator new has to
  // return a real pointer even for zero bytes.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace kx {
namespace {

namespace fs = std::filesystem;
using Bytes8 = std::vector<uint8_t>;

// Compresses in one call. Window bits of -15 give bare deflate data without the zlib header and
// checksum, the form ZIP entries hold. The output is sized by deflateBound, which needs the
// initialised stream, so a single Z_FINISH call can complete.
Bytes8 raw_deflate(const Bytes8& data) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  Bytes8 out(deflateBound(&z, data.size()));
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

struct TestEntry {
  // Implicit conversion from a braced list is what lets tests write entries inline, as in {"a",
  // text("abc")}; method 0 is stored and 8 is deflated.
  TestEntry(std::string n, Bytes8 d, uint16_t m = 0, uint16_t f = 0)
      : name(std::move(n)), data(std::move(d)), method(m), flags(f) {}
  std::string name;
  Bytes8 data;
  uint16_t method = 0;
  uint16_t flags = 0;
  // Overrides for the central directory only. Left empty, each is computed by build_zip from the
  // real bytes; the local header is not affected by them.
  std::optional<uint32_t> crc, compressed, uncompressed, offset;
  std::optional<Bytes8> payload;  // the stored bytes, when not the data's own
};

// Little-endian, as ZIP requires, and bits above the low 16 are dropped. put32 builds on it:
// 0x04034b50 comes out as the bytes 50 4B 03 04, "PK" followed by 3 and 4.
void put16(Bytes8& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(Bytes8& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// An archive of the entries: local headers and data, the central
// directory, the end record and the comment.
Bytes8 build_zip(const std::vector<TestEntry>& entries, const std::string& comment = "") {
  Bytes8 out;
  std::vector<uint32_t> offsets;
  std::vector<Bytes8> payloads;
  for (const TestEntry& e : entries) {
    // An explicit payload wins over the method. Methods other than 8 copy the data unchanged, so
    // an entry can claim method 12 without holding such data.
    Bytes8 payload = e.payload ? *e.payload : e.method == 8 ? raw_deflate(e.data) : e.data;
    // Taken before the header is appended, so it is the position of the local header itself, which
    // the directory must point to.
    offsets.push_back(static_cast<uint32_t>(out.size()));
    put32(out, 0x04034b50);
    put16(out, 20);
    put16(out, e.flags);
    put16(out, e.method);
    put32(out, 0);
    put32(out, 0);  // local CRC and sizes: ignored by the reader
    put32(out, 0);
    put32(out, 0);
    put16(out, static_cast<uint32_t>(e.name.size()));
    put16(out, 0);
    out.insert(out.end(), e.name.begin(), e.name.end());
    out.insert(out.end(), payload.begin(), payload.end());
    // Kept for the second loop, which needs the stored length for the compressed size.
    payloads.push_back(std::move(payload));
  }
  const uint32_t directory = static_cast<uint32_t>(out.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    const TestEntry& e = entries[i];
    put32(out, 0x02014b50);
    put16(out, 20);
    put16(out, 20);
    put16(out, e.flags);
    put16(out, e.method);
    put32(out, 0);
    // The checksum and the uncompressed size describe `data`, even when `payload` replaces the
    // stored bytes. For empty data crc32 yields 0.
    put32(out, e.crc.value_or(static_cast<uint32_t>(crc32(0, e.data.data(), static_cast<uInt>(e.data.size())))));
    put32(out, e.compressed.value_or(static_cast<uint32_t>(payloads[i].size())));
    put32(out, e.uncompressed.value_or(static_cast<uint32_t>(e.data.size())));
    put16(out, static_cast<uint32_t>(e.name.size()));
    put16(out, 0);
    put16(out, 0);
    put16(out, 0);
    put16(out, 0);
    put32(out, 0);
    put32(out, e.offset.value_or(offsets[i]));
    out.insert(out.end(), e.name.begin(), e.name.end());
  }
  // Must be computed before the end record is appended, or the record's own bytes would count as
  // directory.
  const uint32_t size = static_cast<uint32_t>(out.size()) - directory;
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  put16(out, static_cast<uint32_t>(entries.size()));
  put16(out, static_cast<uint32_t>(entries.size()));
  put32(out, size);
  put32(out, directory);
  put16(out, static_cast<uint32_t>(comment.size()));
  out.insert(out.end(), comment.begin(), comment.end());
  return out;
}

Bytes8 text(const std::string& s, size_t repeat = 1) {
  Bytes8 out;
  for (size_t i = 0; i < repeat; ++i) out.insert(out.end(), s.begin(), s.end());
  return out;
}

std::string open_error(Bytes8 bytes) {
  auto r = ZipReader::open(std::move(bytes));
  return r.ok() ? "opened" : r.error().to_string();
}

std::string entry_error(const ZipReader& reader, uint64_t index) {
  auto r = reader.entry_data(index);
  return r.ok() ? "extracted" : r.error().to_string();
}

// A file that cannot be opened yields an empty vector rather than an error, so the failure shows
// up later, in the caller's checks.
Bytes8 read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes8(std::istreambuf_iterator<char>(in), {});
}

class ZipTools : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folders.
    dir_ = fs::path(testing::TempDir()) / ("kx_zip_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The cd happens in the child shell and leaves this process's working directory alone. The
  // result is 0 only when the folder was entered and the command succeeded.
  int run(const std::string& command) { return std::system(("cd '" + dir_.string() + "' && timeout 60 " + command).c_str()); }
  fs::path dir_;
};

TEST_F(ZipTools, ReadsArchivesMadeByPythonsZipfile) {
  const std::string script =
      "import zipfile\n"
      "z = zipfile.ZipFile('py.zip', 'w')\n"
      "z.writestr('stored.txt', b'hello ' * 1000, compress_type=zipfile.ZIP_STORED)\n"
      "z.writestr('deflated/bytes.bin', bytes(range(256)) * 400, compress_type=zipfile.ZIP_DEFLATED)\n"
      "z.writestr('\\ud55c\\uae00 \\u00fc.txt', b'', compress_type=zipfile.ZIP_DEFLATED)\n"
      "z.close()\n";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // script before Python reads it.
  std::ofstream(dir_ / "make.py") << script;
  ASSERT_EQ(run("python3 make.py"), 0);
  auto reader = ZipReader::open(read_file(dir_ / "py.zip"));
  ASSERT_TRUE(reader.ok()) << reader.error().to_string();
  const auto& entries = (*reader)->entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "stored.txt");
  EXPECT_EQ(entries[0].method, 0);
  EXPECT_EQ(entries[1].name, "deflated/bytes.bin");
  EXPECT_EQ(entries[1].method, 8);
  EXPECT_EQ(entries[2].name, "\xED\x95\x9C\xEA\xB8\x80 \xC3\xBC.txt");  // a UTF-8 name (flag bit 11)
  EXPECT_EQ(*(*reader)->entry_data(0), text("hello ", 1000));
  Bytes8 bytes;
  for (int i = 0; i < 400; ++i)
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<uint8_t>(b));
  EXPECT_EQ(*(*reader)->entry_data(1), bytes);
  EXPECT_TRUE((*reader)->entry_data(2)->empty());
}

TEST_F(ZipTools, ReadsArchivesMadeByZip) {
  // A fixed seed gives the same noise on every run, so a failure can be repeated.
  std::mt19937 rng(1);
  Bytes8 noise(200000);
  for (auto& b : noise) b = static_cast<uint8_t>(rng());
  std::ofstream(dir_ / "noise.bin", std::ios::binary).write(reinterpret_cast<const char*>(noise.data()), 200000);
  std::ofstream(dir_ / "page.txt") << std::string(50000, 'x') << "end";
  // -0 stores without compressing, so the same two files are read back from both kinds of archive.
  // Their order on the command line is the entry order the indexes below rely on.
  ASSERT_EQ(run("zip -q -X deflated.zip noise.bin page.txt && zip -q -X -0 stored.zip noise.bin page.txt"), 0);
  for (const char* name : {"deflated.zip", "stored.zip"}) {
    auto reader = ZipReader::open(read_file(dir_ / name));
    ASSERT_TRUE(reader.ok()) << reader.error().to_string();
    ASSERT_EQ((*reader)->entry_count(), 2u);
    EXPECT_EQ((*reader)->entries()[0].name, "noise.bin");
    EXPECT_EQ(*(*reader)->entry_data(0), noise);
    EXPECT_EQ(*(*reader)->entry_data(1), read_file(dir_ / "page.txt"));
  }
}

TEST(ZipReader, FindsTheEndRecordWithinTheCommentsReach) {
  const Bytes8 plain = build_zip({{"a", text("abc")}});
  auto with_comment = ZipReader::open(build_zip({{"a", text("abc")}}, std::string(100, 'c')));
  ASSERT_TRUE(with_comment.ok());
  EXPECT_EQ(*(*with_comment)->entry_data(0), text("abc"));
  // More than 65,557 bytes after the record's start: not found.
  Bytes8 far = plain;
  far.insert(far.end(), 65536, 0);
  EXPECT_EQ(open_error(far), "codec error: zip: no end of central directory");
  Bytes8 near = plain;
  // 22 bytes of end record plus 65535 make exactly 65557, the furthest start still found. The
  // record's comment length remains 0, so the reader accepts trailing bytes that the field does
  // not announce.
  near.insert(near.end(), 65535, 0);
  EXPECT_EQ(open_error(near), "opened");
  // Shorter than a record: position 0 only.
  EXPECT_EQ(open_error({'P', 'K', 5, 6, 0, 0, 0}), "codec error: zip: truncated archive");
  EXPECT_EQ(open_error({1, 2, 3}), "codec error: zip: no end of central directory");
  auto empty = ZipReader::open(build_zip({}));
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ((*empty)->entry_count(), 0u);
}

TEST(ZipReader, DecodesNamesAsUtf8OrCodePage437) {
  // The first two names have the same bytes and differ only in flag 0x0800, which selects UTF-8.
  // Under it 0x81 and 0x82 are lone continuation bytes, so each becomes its own replacement
  // character.
  auto reader = ZipReader::open(build_zip({{"\x81\x82", text("x")},
                                           {"\x81\x82", text("y"), 0, 0x0800},
                                           {"\x80\xFF\xE1 ok", text("z")}}));
  ASSERT_TRUE(reader.ok());
  EXPECT_EQ((*reader)->entries()[0].name, "\xC3\xBC\xC3\xA9");                  // ü é
  EXPECT_EQ((*reader)->entries()[1].name, "\xEF\xBF\xBD\xEF\xBF\xBD");          // two U+FFFD
  EXPECT_EQ((*reader)->entries()[2].name, "\xC3\x87\xC2\xA0\xC3\x9F ok");        // Ç, no-break space, ß
}

TEST(ZipReader, RefusesDamagedArchivesWithTheirTexts) {
  Bytes8 bad_central = build_zip({{"a", text("abc")}});
  // The local entry takes 30 + 1 + 3 = 34 bytes, so index 37 is the last of the four signature
  // bytes.
  bad_central[3 + 30 + 1 + 3] = 9;  // the central header's signature, after the local entry
  Bytes8 name_past_end = build_zip({{"name", text("abc")}});
  // The directory starts at 30 + 4 + 3 = 37, and the name length sits 28 bytes into its header.
  name_past_end[30 + 4 + 3 + 28] = 0xFF;  // name length 255
  Bytes8 directory_past_end = build_zip({{"a", text("abc")}});
  // With no comment the end record is 22 bytes, and its offset field begins 6 bytes before the
  // end. Changing the low byte turns 34 into 240, beyond the 103 bytes of the archive.
  directory_past_end[directory_past_end.size() - 6] = 0xF0;  // directory offset
  const std::pair<Bytes8, std::string> cases[] = {
      {bad_central, "codec error: zip: bad central directory entry"},
      {name_past_end, "codec error: zip: truncated entry name"},
      {directory_past_end, "codec error: zip: truncated archive"},
  };
  for (const auto& [bytes, expected] : cases) EXPECT_EQ(open_error(bytes), expected);
}

TEST(ZipReader, ExtractionErrorsLeaveTheOtherEntriesReadable) {
  TestEntry bad_crc{"bad crc.txt", text("data")};
  bad_crc.crc = 1234;
  TestEntry small_size{"small", text("abcdefgh", 100), 8};
  // The data inflates to 800 bytes, so an output limit of 10 is hit before the stream ends.
  small_size.uncompressed = 10;
  TestEntry bad_data{"bad data", text("x"), 8};
  // The first three bits, all ones, announce a final block of the reserved type 3, which no
  // inflater can accept.
  bad_data.payload = Bytes8{0xFF, 0xFF, 0xFF};
  TestEntry bzip2{"bzip2", text("x"), 12};
  TestEntry past_end{"past end", text("abc")};
  // This entry has to be last: with another local entry behind it, the claimed range would overlap
  // that entry and opening would fail instead.
  past_end.compressed = 100000;
  TestEntry wrong_header{"wrong header", text("abc")};
  wrong_header.offset = 79;  // the central directory: 34 + 45 bytes of local entries before it
  auto reader = ZipReader::open(build_zip({{"good", text("good")}, bad_crc, small_size, bad_data, bzip2, past_end}));
  // Opening succeeds despite the five bad entries, since these faults are reported only when the
  // entry concerned is extracted.
  ASSERT_TRUE(reader.ok()) << reader.error().to_string();
  const ZipReader& r = **reader;
  EXPECT_EQ(entry_error(r, 1), "codec error: zip: CRC mismatch in bad crc.txt");
  EXPECT_EQ(entry_error(r, 2), "codec error: zip: inflate failed: InsufficientSpace");
  EXPECT_EQ(entry_error(r, 3), "codec error: zip: inflate failed: BadData");
  EXPECT_EQ(entry_error(r, 4), "unsupported: zip compression method 12");
  EXPECT_EQ(entry_error(r, 5), "codec error: zip: truncated entry data");
  // Index 6 equals the entry count, the first value out of range.
  EXPECT_EQ(entry_error(r, 6), "invalid argument: zip entry 6 out of range");
  EXPECT_EQ(*r.entry_data(0), text("good"));
  auto lone = ZipReader::open(build_zip({{"zero", {}}, wrong_header}));
  ASSERT_TRUE(lone.ok()) << lone.error().to_string();
  EXPECT_TRUE((*lone)->entry_data(0)->empty());
  EXPECT_EQ(entry_error(**lone, 1), "codec error: zip: bad local header");
}

TEST(ZipReader, SizeClaimsBeyondTheDataMakeNoLargeBuffers) {
  const Bytes8 data = text("page ", 200);
  TestEntry at_limit{"at limit", data, 8};
  // Exactly 2^31 is still accepted, one more is refused. The 1000 real bytes come back even though
  // the claim is far larger.
  at_limit.uncompressed = 2147483648u;
  TestEntry over_limit{"over limit", data, 8};
  over_limit.uncompressed = 2147483649u;
  TestEntry stored_claim{"stored claim", data, 0};
  stored_claim.uncompressed = 4000000000u;
  auto reader = ZipReader::open(build_zip({at_limit, over_limit, stored_claim}));
  ASSERT_TRUE(reader.ok());
  // Reset after building and opening, so that only the extractions below, and not earlier tests,
  // count towards the 1 MiB bound.
  g_largest_allocation = 0;
  // 2^31 passes the size check: the buffer is what the data can inflate to.
  EXPECT_EQ(*(*reader)->entry_data(0), data);
  EXPECT_EQ(entry_error(**reader, 1), "limit exceeded: zip entry too large");
  EXPECT_EQ(entry_error(**reader, 2), "limit exceeded: zip entry too large");
  EXPECT_LT(g_largest_allocation.load(), size_t{1} << 20);
}

TEST(ZipReader, RefusesEntriesThatShareBytes) {
  // Many directory entries over one local header: the zip bomb shape.
  std::vector<TestEntry> same_header(50, TestEntry{"bomb", text("0", 100000), 8});
  // Fifty local entries are still written, but every directory entry now points to the first.
  for (auto& e : same_header) e.offset = 0;
  EXPECT_EQ(open_error(build_zip(same_header)), "codec error: zip: overlapping entries");
  // Data that runs into the next entry's header.
  TestEntry longer{"first", text("abc")};
  // The first entry really ends at 30 + 5 + 3 = 38. Claiming 40 bytes moves its end to 75, inside
  // the second entry but still within the archive, so the overlap is what gets reported.
  longer.compressed = 40;
  EXPECT_EQ(open_error(build_zip({longer, {"second", text("def")}})), "codec error: zip: overlapping entries");
}

TEST(ZipReader, EntriesExtractOnManyThreadsAtOnce) {
  std::vector<TestEntry> entries;
  for (int i = 0; i < 24; ++i)
    entries.push_back({"page" + std::to_string(i), text("page " + std::to_string(i) + " ", 5000 + i * 100),
                       static_cast<uint16_t>(i % 2 ? 8 : 0)});
  auto reader = ZipReader::open(build_zip(entries));
  ASSERT_TRUE(reader.ok());
  std::atomic<int> good{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 5; ++round)
        for (size_t i = 0; i < entries.size(); ++i) {
          // Each thread starts three entries after the previous one, so different entries are read
          // at the same moment, yet each round still covers all 24.
          const size_t index = (i + t * 3) % entries.size();
          auto data = (*reader)->entry_data(index);
          // Failures and wrong bytes are simply not counted, which leaves the total below 8 * 5 *
          // 24 = 960.
          if (data.ok() && *data == entries[index].data) ++good;
        }
    });
  // The threads use the reader, the entries and the counter by reference, so all must finish
  // before the total is read and those locals go away.
  for (auto& th : threads) th.join();
  EXPECT_EQ(good.load(), 8 * 5 * 24);
}

}  // namespace
}  // namespace kx
