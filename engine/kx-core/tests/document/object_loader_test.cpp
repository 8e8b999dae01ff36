/*
 * Builds small PDFs, many of them damaged or over a limit, and checks what loading single objects
 * from them gives back. A typical test fills a template, breaks some bytes, opens the result and
 * asks for objects by number. Two outcomes are kept apart: damage inside an object ends as null or
 * is mended through a scan, while an exceeded limit comes back as an error. The object cache, the
 * warnings, the scan table and the replacement table belong to the Source and change as objects
 * load, so the order of loads and checks within a test matters.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

#include "doc_test_files.h"
#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"

namespace kx {
namespace {

using kx::test::open_bytes;
using kx::testing::PdfFixture;

// Header, catalog and an empty page tree. They take object numbers 1 and 2, so a test appends its
// own objects from 3 on and closes the file with the xref, trailer and startxref placeholders.
const char* const kBase =
    "{{header}}"
    "{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
    "{{object 2 0}} << /Type /Pages /Kids [] /Count 0 >> endobj\n";

// A failed open is recorded as a test failure and gives null instead of ending the test, since
// EXPECT does not return from the caller.
std::unique_ptr<Source> must_open(const std::string& bytes, const Limits& limits = Limits{}) {
  auto src = open_bytes(bytes, "", limits);
  EXPECT_TRUE(src.ok()) << src.error().to_string();
  return src.ok() ? std::move(src).value() : nullptr;
}

// When /Length is no help, the end of the data has to come from the "endstream" keyword. The
// second case is circular: the length of object 3 is object 3, which is still being loaded when
// its length is wanted.
TEST(ObjectLoading, StreamsWithoutUsableLength) {
  struct Case {
    const char* name;
    std::string dict;
  } cases[] = {
      {"length of a missing object", "<< /Length 77 0 R >>"},
      {"length of itself", "<< /Length 3 0 R >>"},
      {"length too long", "<< /Length 500 >>"},
      {"no length", "<< >>"},
  };
  for (const auto& c : cases) {
    auto f = PdfFixture::from_template(std::string(kBase) + "{{object 3 0}} " + c.dict +
                                       "\nstream\nDATA\nendstream\nendobj\n{{xref}}{{trailer}}{{startxref}}");
    auto src = must_open(f.bytes);
    ASSERT_TRUE(src) << c.name;
    auto obj = src->load_object(3);
    ASSERT_TRUE(obj.ok() && obj->is_stream()) << c.name;
    // The line break before "endstream" is not part of the data, so exactly four bytes are
    // expected whichever way /Length fails.
    EXPECT_EQ(obj->as_stream()->data.view(), "DATA") << c.name;
  }
}

// The stream holds 10 bytes. A limit of 10 lets it through and a limit of 9 fails the load with an
// error; it does not turn into a null object as damage does.
TEST(ObjectLoading, StreamAboveByteLimitReachesTheCaller) {
  auto f = PdfFixture::from_template(std::string(kBase) +
                                     "{{object 3 0}} << /Length {{streamlen}} >>\nstream\n0123456789\nendstream\n"
                                     "endobj\n{{xref}}{{trailer}}{{startxref}}");
  Limits limits;
  limits.byte_limit = 10;
  EXPECT_TRUE(must_open(f.bytes, limits)->load_object(3)->is_stream());  // equal is allowed
  limits.byte_limit = 9;
  auto src = must_open(f.bytes, limits);
  auto obj = src->load_object(3);
  ASSERT_FALSE(obj.ok());
  EXPECT_EQ(obj.error().message(), "stream too large");
  // The failed load leaves no cache entry, so a null cannot later stand in for an object that was
  // merely too large. A broken object, in the next test, is cached.
  EXPECT_FALSE(src->object_cache().get(3).has_value());
}

TEST(ObjectLoading, BrokenObjectLoadsAsCachedNull) {
  auto f = PdfFixture::from_template(std::string(kBase) + "{{object 3 0}} (three) endobj\n"
                                     "{{xref}}{{trailer}}{{startxref}}");
  // Object 3's entry points into object 1 and no other copy of 3 exists.
  f.replace("3 0 obj", "3 0 jbo");
  // The keyword was overwritten with one of the same length, so the other bytes of the file, and
  // the offsets pointing at them, stay where they were.
  auto src = must_open(f.bytes);
  EXPECT_TRUE(src->load_object(3)->is_null());
  EXPECT_TRUE(src->object_cache().get(3).has_value());
  // The failure built the replacement table once.
  EXPECT_NE(src->replacement_xref(), nullptr);
  // Once the repair has run, objects that were never damaged must still load.
  EXPECT_TRUE(src->load_object(1)->is_dict());
}

TEST(ObjectLoading, FreeButReferencedObjectIsFoundByScanning) {
  auto f = PdfFixture::from_template(std::string(kBase) + "{{object 3 0}} (three) endobj\n"
                                     "{{xref}}{{trailer}}{{startxref}}");
  // The table starts with "xref\n0 4\n", which is 9 bytes, and its entries take 20 bytes apiece.
  // Entry 3 therefore starts 9 + 60 = 69 bytes after the xref offset.
  const std::string entry = f.bytes.substr(f.xref_offset + 9 + 3 * 20, 20);
  // The new entry is also 20 bytes long, so the entries and the trailer after it do not move.
  f.replace(entry, "0000000000 00000 f \n");
  auto src = must_open(f.bytes);
  EXPECT_EQ(src->load_object(3)->as_string(), "three");
  // The second load must give the same value without a second warning; the exact comparison of the
  // list below depends on that.
  EXPECT_EQ(src->load_object(3)->as_string(), "three");
  EXPECT_EQ(src->warnings(), std::vector<std::string>{"object 3 is marked free but is referenced: found by scanning"});
  // Looking up a free entry builds the scan table alone. The replacement table, which a broken
  // object brings about, must stay unbuilt.
  EXPECT_NE(src->scan_xref(), nullptr);
  EXPECT_EQ(src->replacement_xref(), nullptr);
  // Object 0 is free as well, but it reads as null even though a scan table now exists.
  EXPECT_TRUE(src->load_object(0)->is_null());
}

// Object 4 follows 600 spaces, so its offset moved back by 400 lands inside the padding, with no
// other object header between that point and the real one. The loader has to reach object 4 from
// there without building a replacement table.
TEST(ObjectLoading, OffsetsOffByHundredsOfBytes) {
  auto f = PdfFixture::from_template(std::string(kBase) + "{{object 3 0}} (three) endobj\n" +
                                     std::string(600, ' ') + "\n{{object 4 0}} (four) endobj\n"
                                     "{{xref}}{{trailer}}{{startxref}}");
  f.shift_xref_offsets(-400);
  auto src = must_open(f.bytes);
  EXPECT_EQ(src->load_object(4)->as_string(), "four");
  EXPECT_EQ(src->replacement_xref(), nullptr);
}

TEST(ObjectLoading, ReferenceChains) {
  // Makes `length` objects starting at 3, where each refers to the next and the last holds 42.
  // With length 32 these are objects 3 to 34: 31 references and then the number.
  auto chain = [](int length) {
    std::string t = kBase;
    for (int n = 3; n < 3 + length - 1; ++n) {
      t += "{{object " + std::to_string(n) + " 0}} " + std::to_string(n + 1) + " 0 R endobj\n";
    }
    t += "{{object " + std::to_string(3 + length - 1) + " 0}} 42 endobj\n{{xref}}{{trailer}}{{startxref}}";
    return PdfFixture::from_template(t).bytes;
  };
  // Starting from a reference to 3, a chain of 32 takes 32 loads to reach the number and is still
  // allowed; one more object is too many.
  auto src = must_open(chain(32));
  EXPECT_EQ(src->resolve(Object::from_ref(3, 0))->as_int(), 42);
  src = must_open(chain(33));
  auto r = src->resolve(Object::from_ref(3, 0));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message(), "reference chain too long");
  // An object that refers to itself never reaches a value. It ends at the same limit with the same
  // message, so cycles have no error of their own.
  auto self = must_open(PdfFixture::from_template(std::string(kBase) +
                                                  "{{object 3 0}} 3 0 R endobj\n{{xref}}{{trailer}}{{startxref}}")
                            .bytes);
  EXPECT_EQ(self->resolve(Object::from_ref(3, 0)).error().message(), "reference chain too long");
}

// The first 256 warnings are kept and later ones dropped, so of w0 to w299 the last one stored is
// w255. This also needs the open itself to add no warning, as that would push w255 out.
TEST(ObjectLoading, WarningsStopAt256) {
  auto src = must_open(PdfFixture::from_template(std::string(kBase) + "{{xref}}{{trailer}}{{startxref}}").bytes);
  for (int i = 0; i < 300; ++i) src->warn("w" + std::to_string(i));
  auto w = src->warnings();
  ASSERT_EQ(w.size(), 256u);
  EXPECT_EQ(w.back(), "w255");
}

// A dictionary comes back for object 2; an array and a number the file does not define both give
// an empty result.
TEST(ObjectLoading, ObjectDictAsStored) {
  auto f = PdfFixture::from_template(std::string(kBase) + "{{object 3 0}} [1 2] endobj\n"
                                     "{{xref}}{{trailer}}{{startxref}}");
  auto src = must_open(f.bytes);
  EXPECT_EQ(src->object_dict(2)->get_int("Count"), 0);
  EXPECT_FALSE(src->object_dict(3).has_value());
  EXPECT_FALSE(src->object_dict(99).has_value());
}

TEST(ObjectStreams, EdgeCases) {
  test::XrefStreamFile x;
  x.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  x.object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
  // Stream 3 lists 4 twice; 5 names 5 as its own stream; 6 is in no stream.
  x.object_stream(3, {{4, "(first four)"}, {4, "(second four)"}, {7, "[7]"}});
  // Type 2 places an object in an object stream: here stream 3, index 1. Number 4 is listed at
  // indexes 0 and 1, so the index decides and "(second four)" is expected.
  x.entry(4, 2, 3, 1);
  x.entry(5, 2, 5, 0);
  // Index 9 is past the three objects of stream 3, and number 6 is not among their numbers either,
  // so neither way of looking it up can succeed.
  x.entry(6, 2, 3, 9);
  // /First too small: the header is read from the whole data.
  auto [body, first] = test::object_stream_body({{8, "(eight)"}, {9, "(nine)"}});
  x.object(10, "<< /Type /ObjStm /N 2 /First 3 /Length " + std::to_string(body.size()) + " >>\nstream\n" + body +
                   "\nendstream");
  x.entry(8, 2, 10, 0);
  x.entry(9, 2, 10, 1);
  auto src = must_open(x.finish());
  EXPECT_EQ(src->load_object(4)->as_string(), "second four");
  EXPECT_TRUE(src->load_object(5)->is_null());
  // load_object turned this failure into null above; asking the table directly shows the reason
  // behind it.
  EXPECT_EQ(src->load_from_table(src->xref(), 5, 0, false).error().message(), "object stream contains itself");
  EXPECT_EQ(src->load_from_table(src->xref(), 6, 0, false).error().message(), "object 6 not in object stream");
  EXPECT_EQ(src->load_object(7)->as_array()->size(), 1u);
  EXPECT_EQ(src->load_object(8)->as_string(), "eight");
  EXPECT_EQ(src->load_object(9)->as_string(), "nine");
}

// Checks both sides of the limit: 32 filters pass the count and 33 are refused.
TEST(ObjectStreams, FilterCount) {
  for (int filters : {32, 33}) {
    std::string names;
    for (int i = 0; i < filters; ++i) names += " /AHx";
    test::XrefStreamFile x;
    x.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    x.object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
    // Hex-encoding the body 32 times is long; an empty filter run is enough:
    // the count is checked before decoding.
    x.object_stream(3, {{4, "(four)"}}, " /Filter [" + names + "]");
    auto src = must_open(x.finish());
    auto r = src->object_stream(src->xref(), 3, 0);
    if (filters == 33) {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error().message(), "too many stream filters");
      EXPECT_FALSE(src->load_object(4).ok());  // a limit error reaches the caller
    } else {
      // The body is not really hex-encoded, so decoding may fail here. What matters is that 32
      // filters do not fail as an exceeded limit.
      EXPECT_TRUE(r.ok() || r.error().kind() != ErrorKind::LimitExceeded);
    }
  }
}

// Many stream headers without "endstream": finding the end of each must not
// search to the end of the file again and again.
TEST(ObjectLoading, EndsOfStreamsAreFoundInLinearWork) {
  std::string t = kBase;
  // 3000 streams of roughly 225 bytes come to about 675 KB. Since the data of each run to the end
  // of the file, loading all of them would copy more than 1 GB.
  const int n = 3000;
  for (int i = 3; i < 3 + n; ++i) {
    t += "{{object " + std::to_string(i) + " 0}} << >>\nstream\n" + std::string(200, 'x') + "\n";
  }
  t += "{{xref}}{{trailer}}{{startxref}}";
  auto f = PdfFixture::from_template(t);
  auto src = must_open(f.bytes);
  // Each stream's data run to the end of the file, so loading them all would
  // copy quadratically many bytes; a sample is enough to exercise the search.
  for (uint32_t i = 3; i < 3 + n; i += 29) ASSERT_TRUE(src->load_object(i)->is_stream());
  // Also a whole-file scan (the repair path) over the same bytes.
  auto rebuilt = must_open(PdfFixture::from_template(t).zero_xref().bytes);
  for (uint32_t i = 3; i < 3 + n; i += 97) ASSERT_TRUE(rebuilt->load_object(i)->is_stream());
  // The counter adds up over all the loads above. Staying within the file size means the search
  // for "endstream" went over the file at most once in total, not once for each stream.
  EXPECT_LE(src->endstreams().bytes_searched(), f.bytes.size());
  EXPECT_LE(rebuilt->endstreams().bytes_searched(), f.bytes.size());
}

TEST(FileData, BytesSurviveTruncationAndRewrite) {
  testing::TempDir dir;
  auto path = dir.file("doc.pdf");
  auto f = PdfFixture::from_template(std::string(kBase) + "{{object 3 0}} << /Length {{streamlen}} >>\nstream\n" +
                                     std::string(300000, 'z') + "\nendstream\nendobj\n{{xref}}{{trailer}}{{startxref}}");
  testing::write_file(path, f.bytes);
  auto data = FileData::open(path.string());
  ASSERT_TRUE(data.ok());
  auto src = Source::open(std::move(data).value(), "", Limits{}, false);
  ASSERT_TRUE(src.ok());
  // The file is loaded as it is read: what was read before the change stays
  // (lazy_file_test.cpp has what was not).
  ASSERT_TRUE((*src)->load_object(3).ok());
  // Object 3 was loaded before this point, so its bytes have been read. The file is now cut to 10
  // bytes and then overwritten with other text.
  std::filesystem::resize_file(path, 10);
  testing::write_file(path, "%PDF-1.7 something else entirely");
  (*src)->drop_caches();
  // With the caches dropped, the object must be parsed again, so this checks the bytes kept by
  // FileData and not an object left in the cache.
  auto obj = (*src)->load_object(3);
  ASSERT_TRUE(obj.ok() && obj->is_stream());
  EXPECT_EQ(obj->as_stream()->data.size(), 300000u);
  EXPECT_TRUE((*src)->load_object(1)->is_dict());

  auto missing = FileData::open(dir.file("missing.pdf").string());
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().kind(), ErrorKind::Io);
}

TEST(FileData, ReadsUntilTheEndEvenWhenTheFileGrows) {
  // A pipe reports size 0 and delivers its bytes later: the read goes on to EOF.
  testing::TempDir dir;
  auto path = dir.file("fifo");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  // 3 MiB is far more than a pipe normally buffers, so the writer cannot finish until the reader
  // takes the data. Opening a pipe for writing also waits for a reader, hence the separate thread.
  const std::string payload(3 << 20, 'p');
  std::thread writer([&] { testing::write_file(path, payload); });
  auto data = FileData::open(path.string());
  // Joined before the assertion: leaving the test with a thread still joinable would end the whole
  // program through std::terminate.
  writer.join();
  ASSERT_TRUE(data.ok());
  EXPECT_EQ(data->size(), payload.size());
}

// Eight threads share one Source and compete for the first decoding of stream 3, which packs
// objects 100 to 299, and for the repair caused by object 4. Objects 5 to 99 are plain strings.
TEST(ObjectLoading, ManyThreadsLoadOneSource) {
  test::XrefStreamFile x;
  x.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  x.object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
  std::vector<std::pair<uint32_t, std::string>> packed;
  for (uint32_t n = 100; n < 300; ++n) packed.emplace_back(n, "[" + std::to_string(n) + "]");
  x.object_stream(3, packed);
  for (uint32_t n = 4; n < 100; ++n) x.object(n, "(" + std::to_string(n) + ")");
  std::string bytes = x.finish();
  bytes.replace(bytes.find("4 0 obj"), 7, "4 0 jbo");  // one broken object: a repair during the run
  auto src = must_open(bytes);
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (uint32_t k = 0; k < 300; ++k) {
        // Gives numbers from 4 to 299. As 7 and 296 have no common factor, the 300 steps take
        // every thread through all 296 objects, each from its own start: thread 0 begins 4, 11, 18
        // and thread 1 begins 35, 42, 49.
        uint32_t n = (k * 7 + static_cast<uint32_t>(t) * 31) % 296 + 4;
        auto obj = src->load_object(n);
        if (!obj.ok()) ++wrong;
        if (n >= 100 && (!obj->is_array() || (*obj->as_array())[0].as_int() != n)) ++wrong;
        // Object 4 is left out because it was broken on purpose; it must load without an error,
        // but its value is not compared.
        if (n > 4 && n < 100 && obj->as_string() != std::to_string(n)) ++wrong;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace kx
