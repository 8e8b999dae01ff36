// Files loaded as they are read: blocks loaded on demand, changes on disk,
// large files, many threads, and the same results as a file read whole.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "../../src/document/file_reservation.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/testing/big_pdf.h"
#include "kx/testing/corpus.h"
#include "kx/testing/heap_hooks.h"
#include "kx/testing/pdf_fixture.h"

namespace kx {
namespace {

using testing::PdfFixture;
using testing::TempDir;
constexpr uint64_t kBlock = FileData::kBlockSize;

// Bytes that differ from block to block and within each.
std::string pattern(size_t n, char salt = 0) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251 + static_cast<size_t>(salt)) & 255);
  return s;
}

// Sets the modification time far back, so that any later write changes it
// even within the clock's granularity.
void age(const std::filesystem::path& path) {
  const struct timespec times[2] = {{946684800, 0}, {946684800, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

FileData must_open_file(const std::filesystem::path& path) {
  auto data = FileData::open(path.string());
  EXPECT_TRUE(data.ok()) << data.error().to_string();
  return data.ok() ? std::move(data).value() : FileData();
}

TEST(LazyFile, RangesHoldTheFileBytesAndLoadOnlyTheirBlocks) {
  TempDir dir;
  const std::string bytes = pattern(10 * kBlock + 123);
  testing::write_file(dir.file("f"), bytes);
  FileData data = must_open_file(dir.file("f"));
  ASSERT_TRUE(data.lazy());
  EXPECT_EQ(data.size(), bytes.size());
  EXPECT_EQ(data.blocks_loaded(), 0u);
  struct Case {
    const char* why;
    uint64_t offset, length, loaded_after;
  } cases[] = {
      {"inside the first block", 10, 100, 1},
      {"the same block again", 0, kBlock, 1},
      {"across a block boundary", 3 * kBlock - 5, 10, 3},
      {"the partial last block, clamped", 10 * kBlock + 100, 1000, 4},
      {"past the end: empty", 11 * kBlock, 10, 4},
      {"empty inside: nothing loaded", 6 * kBlock, 0, 4},
  };
  for (const auto& c : cases) {
    auto got = data.range(c.offset, c.length);
    ASSERT_TRUE(got.ok()) << c.why;
    const size_t from = std::min<size_t>(c.offset, bytes.size());
    EXPECT_EQ(as_chars(*got), bytes.substr(from, c.length)) << c.why;
    EXPECT_EQ(data.blocks_loaded(), c.loaded_after) << c.why;
  }
  // A view keeps file offsets: the bytes before its loaded part are not its business.
  auto view = data.view(5 * kBlock + 7, 5 * kBlock + 9);
  ASSERT_TRUE(view.ok());
  EXPECT_EQ(view->size(), 5 * kBlock + 9);
  EXPECT_EQ(static_cast<char>((*view)[5 * kBlock + 8]), bytes[5 * kBlock + 8]);
  auto all = data.all();
  ASSERT_TRUE(all.ok());
  EXPECT_EQ(as_chars(*all), bytes);
  EXPECT_EQ(data.blocks_loaded(), 11u);
  EXPECT_FALSE(data.changed_on_disk());
}

TEST(LazyFile, SmallFilesAndMemoryAreHeldWhole) {
  TempDir dir;
  const std::string bytes = pattern(2 * kBlock);
  testing::write_file(dir.file("f"), bytes);
  FileData small = must_open_file(dir.file("f"));
  EXPECT_FALSE(small.lazy());
  testing::write_file(dir.file("f"), "changed");
  EXPECT_EQ(as_chars(*small.all()), bytes);
  EXPECT_FALSE(small.changed_on_disk());
  FileData memory = FileData::from_bytes(as_bytes(bytes));
  EXPECT_FALSE(memory.lazy());
  EXPECT_EQ(as_chars(*memory.range(kBlock, 3)), bytes.substr(kBlock, 3));
}

// A file opened after another was closed may read into the closed file's
// range: whether that range is cut, kept or grown, and with a second file
// open beside it, every file reads its own bytes.
TEST(LazyFile, FilesOpenedOneAfterAnotherReadTheirOwnBytes) {
  TempDir dir;
  struct Case {
    const char* why;
    uint64_t size;
    bool load_all;
  } cases[] = {
      {"the first file, loaded whole", 10 * kBlock + 123, true},
      {"a smaller file: the range is cut", 4 * kBlock + 5, true},
      {"the same size again", 4 * kBlock + 5, false},
      {"a larger file: the range grows", 20 * kBlock + 77, false},
      {"a smaller file after a partly loaded one", 3 * kBlock, true},
  };
  char salt = 0;
  for (const auto& c : cases) {
    const std::string bytes = pattern(c.size, ++salt);
    const std::string beside_bytes = pattern(c.size + kBlock, static_cast<char>(salt + 50));
    testing::write_file(dir.file("f"), bytes);
    testing::write_file(dir.file("beside"), beside_bytes);
    FileData data = must_open_file(dir.file("f"));
    ASSERT_TRUE(data.lazy()) << c.why;
    {
      FileData beside = must_open_file(dir.file("beside"));
      ASSERT_TRUE(beside.lazy()) << c.why;
      EXPECT_EQ(as_chars(*beside.range(kBlock - 3, 10)), beside_bytes.substr(kBlock - 3, 10)) << c.why;
    }
    EXPECT_EQ(as_chars(*data.range(2 * kBlock + 9, 100)), bytes.substr(2 * kBlock + 9, 100)) << c.why;
    EXPECT_EQ(data.blocks_loaded(), 1u) << c.why;
    EXPECT_EQ(as_chars(*data.range(c.size - 50, 100)), bytes.substr(c.size - 50)) << c.why;
    if (c.load_all) {
      EXPECT_EQ(as_chars(*data.all()), bytes) << c.why;
    }
  }
}

// A closed file's range is kept for the next open until the caches are
// emptied; a range too large to keep is given back at once.
TEST(LazyFile, AClosedFilesRangeIsKeptUntilDropped) {
  TempDir dir;
  testing::write_file(dir.file("f"), pattern(6 * kBlock + 1, 7));
  drop_spare_file_range();
  {
    FileData data = must_open_file(dir.file("f"));
    ASSERT_TRUE(data.lazy());
    EXPECT_EQ(spare_file_range_bytes(), 0u);
  }
  EXPECT_GE(spare_file_range_bytes(), 6 * kBlock + 1);
  drop_spare_file_range();
  EXPECT_EQ(spare_file_range_bytes(), 0u);
  release_file_range(reserve_file_range(kMaxSpareFileRange + 4096), kMaxSpareFileRange + 4096);
  EXPECT_EQ(spare_file_range_bytes(), 0u);
}

// Finding the end of a file read whole must not grow its buffer: a tiny
// document would otherwise hold a megabyte while it opens.
TEST(LazyFile, FileReadWholeTakesItsOwnSize) {
  TempDir dir;
  for (size_t size : {size_t{0}, size_t{1880}, size_t{2 * kBlock}}) {
    const std::string bytes = pattern(size);
    testing::write_file(dir.file("f"), bytes);
    testing::reset_heap_peak();
    const int64_t before = testing::heap_live_bytes();
    FileData data = must_open_file(dir.file("f"));
    EXPECT_LE(testing::heap_peak_bytes() - before, static_cast<int64_t>(size) + 4096) << size;
    ASSERT_FALSE(data.lazy());
    EXPECT_EQ(as_chars(*data.all()), bytes) << size;
  }
}

TEST(LazyFile, ChangeOnDiskFailsLoadsAndKeepsWhatWasLoaded) {
  const std::string bytes = pattern(8 * kBlock);
  struct Case {
    const char* why;
    void (*change)(const std::filesystem::path&, const std::string&);
  } cases[] = {
      {"truncated and rewritten",
       [](const std::filesystem::path& p, const std::string&) {
         std::filesystem::resize_file(p, 10);
         testing::write_file(p, "%PDF-1.7 something else entirely");
       }},
      {"rewritten in place, same size",
       [](const std::filesystem::path& p, const std::string& b) {
         const std::string other = pattern(b.size(), 1);
         const int fd = ::open(p.c_str(), O_WRONLY | O_CLOEXEC);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(::pwrite(fd, other.data(), other.size(), 0), static_cast<ssize_t>(other.size()));
         ::close(fd);
       }},
      {"grown", [](const std::filesystem::path& p, const std::string&) {
         const int fd = ::open(p.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(::write(fd, "more", 4), 4);
         ::close(fd);
       }},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const auto path = dir.file("f");
    testing::write_file(path, bytes);
    age(path);
    FileData data = must_open_file(path);
    ASSERT_TRUE(data.lazy()) << c.why;
    ASSERT_TRUE(data.range(kBlock, 2 * kBlock).ok()) << c.why;
    c.change(path, bytes);
    EXPECT_TRUE(data.changed_on_disk()) << c.why;
    auto kept = data.range(kBlock + 5, kBlock);
    ASSERT_TRUE(kept.ok()) << c.why;
    EXPECT_EQ(as_chars(*kept), bytes.substr(kBlock + 5, kBlock)) << c.why;
    auto lost = data.range(5 * kBlock, 10);
    ASSERT_FALSE(lost.ok()) << c.why;
    EXPECT_EQ(lost.error().kind(), ErrorKind::Io) << c.why;
    EXPECT_NE(lost.error().to_string().find("the file changed on disk"), std::string::npos) << c.why;
    EXPECT_FALSE(data.all().ok()) << c.why;
    EXPECT_EQ(data.blocks_loaded(), 2u) << c.why;
  }
}

TEST(LazyFile, ReplacedByRenameKeepsReadingTheOpenedFile) {
  TempDir dir;
  const std::string bytes = pattern(6 * kBlock);
  testing::write_file(dir.file("f"), bytes);
  FileData data = must_open_file(dir.file("f"));
  testing::write_file(dir.file("new"), "%PDF-1.7 another file");
  std::filesystem::rename(dir.file("new"), dir.file("f"));
  EXPECT_FALSE(data.changed_on_disk());
  auto all = data.all();
  ASSERT_TRUE(all.ok());
  EXPECT_EQ(as_chars(*all), bytes);
}

// A document opened from disk, objects read before a rewrite in place, the
// rest failing with an I/O error, and an incremental save refused.
TEST(LazyFile, DocumentKeepsWhatItReadWhenTheFileIsRewritten) {
  TempDir dir;
  const auto path = dir.file("doc.pdf");
  auto f = PdfFixture::from_template(
      "{{header}}{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
      "{{object 2 0}} << /Type /Pages /Kids [] /Count 0 >> endobj\n"
      "{{object 3 0}} << /Length {{streamlen}} >>\nstream\n" + std::string(300000, 'z') + "\nendstream\nendobj\n"
      "{{object 5 0}} [(a long array) " + std::string(100000, '1') + "] endobj\n"
      "{{object 4 0}} << /Length {{streamlen}} >>\nstream\n" + std::string(300000, 'y') + "\nendstream\nendobj\n"
      "{{xref}}{{trailer}}{{startxref}}");
  testing::write_file(path, f.bytes);
  age(path);
  auto src = Source::open(must_open_file(path), "", Limits{}, false);
  ASSERT_TRUE(src.ok()) << src.error().to_string();
  ASSERT_TRUE((*src)->file().lazy());
  auto before = (*src)->load_object(3);
  ASSERT_TRUE(before.ok() && before->is_stream());
  DocPtr doc = Document::from_source(std::move(src).value());
  EXPECT_FALSE(doc->source_changed_on_disk());

  std::filesystem::resize_file(path, 10);
  testing::write_file(path, "%PDF-1.7 something else entirely");
  EXPECT_TRUE(doc->source_changed_on_disk());
  // Read again from the file itself, not the cache: its blocks stay.
  doc->source().drop_caches();
  auto again = doc->source().load_object(3);
  ASSERT_TRUE(again.ok() && again->is_stream());
  EXPECT_EQ(again->as_stream()->data.view(), std::string(300000, 'z'));
  EXPECT_TRUE(doc->source().load_object(1)->is_dict());
  for (uint32_t never_read : {4u, 5u}) {
    auto lost = doc->source().load_object(never_read);
    ASSERT_FALSE(lost.ok()) << never_read;
    EXPECT_EQ(lost.error().kind(), ErrorKind::Io) << never_read;
  }
  EXPECT_FALSE(doc->file_range(0, doc->source().file().size()).has_value());
}

// A stream's stored bytes are read in place, not copied out of the file, and
// stay valid after the document that loaded them is gone.
TEST(LazyFile, StreamBytesAreReadInPlaceAndOutliveTheDocument) {
  TempDir dir;
  struct Case {
    const char* why;
    size_t stream_size;
    bool from_disk;
    bool lazy;
  } cases[] = {
      {"large file loaded in blocks", 300000, true, true},
      {"small file read whole", 60000, true, false},
      {"document given as memory", 300000, false, false},
  };
  for (const Case& c : cases) {
    const std::string body = pattern(c.stream_size, 3);
    auto f = PdfFixture::from_template(
        "{{header}}{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
        "{{object 2 0}} << /Type /Pages /Kids [] /Count 0 >> endobj\n"
        "{{object 3 0}} << /Length {{streamlen}} >>\nstream\n" + body + "\nendstream\nendobj\n"
        "{{xref}}{{trailer}}{{startxref}}");
    const auto path = dir.file("doc.pdf");
    testing::write_file(path, f.bytes);
    age(path);
    FileData file = c.from_disk ? must_open_file(path) : FileData::from_bytes(as_bytes(f.bytes));
    ASSERT_EQ(file.lazy(), c.lazy) << c.why;
    auto src = Source::open(std::move(file), "", Limits{}, false);
    ASSERT_TRUE(src.ok()) << c.why << ": " << src.error().to_string();
    DocPtr doc = Document::from_source(std::move(src).value());

    testing::reset_heap_peak();
    const int64_t before = testing::heap_live_bytes();
    Result<Object> loaded = doc->object(3);
    const int64_t grew = testing::heap_peak_bytes() - before;
    ASSERT_TRUE(loaded.ok() && loaded->is_stream()) << c.why;
    SharedBytes data = loaded->as_stream()->data;
    const uint64_t at = f.bytes.find("stream\n") + 7;
    auto in_file = doc->source().file().range(at, body.size());
    ASSERT_TRUE(in_file.ok()) << c.why;
    EXPECT_EQ(data.data(), in_file->data()) << c.why;
    EXPECT_LT(grew, static_cast<int64_t>(body.size() / 4)) << c.why;

    loaded = Object::null();
    doc.reset();
    if (c.from_disk) {
      std::filesystem::resize_file(path, 10);
      testing::write_file(path, "%PDF-1.7 something else entirely");
    }
    // ASan reports a read of freed bytes here if the view outlived its file.
    EXPECT_EQ(data.view(), body) << c.why;
  }
}

TEST(LazyFile, GigabyteFileCountsItsPagesFromAFewBlocks) {
  TempDir dir;
  const auto path = dir.file("big.pdf");
  ASSERT_TRUE(testing::write_sparse_image_pdf(path, uint64_t{1} << 30));
  auto src = Source::open(must_open_file(path), "", Limits{}, false);
  ASSERT_TRUE(src.ok()) << src.error().to_string();
  DocPtr doc = Document::from_source(std::move(src).value());
  EXPECT_EQ(doc->page_count(), 1u);
  const uint64_t after_count = doc->source().file().blocks_loaded();
  // The header's block and the tail's (its 68 KiB may touch three).
  EXPECT_LE(after_count, 4u);
  // The first page's objects and the image's dictionary, not its data.
  EXPECT_TRUE(doc->source().load_object(3)->is_dict());
  EXPECT_TRUE(doc->source().load_object(4)->is_stream());
  auto image = doc->object_dict(5);
  ASSERT_TRUE(image.ok() && image->has_value());
  EXPECT_EQ((*image)->get_name("Subtype"), "Image");
  EXPECT_LE(doc->source().file().blocks_loaded(), after_count + 1);
  // The image itself: its data found through /Length, one block for the end check.
  EXPECT_TRUE(doc->source().parse_object_at(doc->source().xref(), 5, doc->source().xref().get(5).offset, 0, true).ok());
  EXPECT_LE(doc->source().file().blocks_loaded(), after_count + 3);
}

// Many readers on one lazily loaded document: every object and every byte
// range comes out whole (run under ThreadSanitizer too).
TEST(LazyFile, EightReadersShareOneLazyDocument) {
  TempDir dir;
  const auto path = dir.file("many.pdf");
  std::string t = "{{header}}{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
                  "{{object 2 0}} << /Type /Pages /Kids [] /Count 0 >> endobj\n";
  constexpr uint32_t kObjects = 3000;
  for (uint32_t n = 3; n < kObjects; ++n) {
    t += "{{object " + std::to_string(n) + " 0}} (" + std::to_string(n) + std::string(300, 'x') + ") endobj\n";
  }
  t += "{{xref}}{{trailer}}{{startxref}}";
  const std::string bytes = PdfFixture::from_template(t).bytes;
  testing::write_file(path, bytes);
  auto src = Source::open(must_open_file(path), "", Limits{}, false);
  ASSERT_TRUE(src.ok()) << src.error().to_string();
  const Source& s = **src;
  ASSERT_TRUE(s.file().lazy());
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (uint32_t t_index = 0; t_index < 8; ++t_index) {
    threads.emplace_back([&, t_index] {
      for (uint32_t k = 0; k < kObjects; ++k) {
        const uint32_t n = (k * 13 + t_index * 389) % (kObjects - 3) + 3;
        auto obj = s.load_object(n);
        const std::string want = std::to_string(n) + std::string(300, 'x');
        if (!obj.ok() || !obj->is_string() || obj->bytes_payload()->view() != want) ++wrong;
        const uint64_t at = (uint64_t{k} * 7919 + t_index * 104729) % bytes.size();
        auto r = s.file().range(at, 3000);
        if (!r.ok() || as_chars(*r) != std::string_view(bytes).substr(at, 3000)) ++wrong;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(s.file().blocks_loaded(), (bytes.size() + kBlock - 1) / kBlock);
}

// Every corpus file opened from disk (loaded as it is read when large) and
// from memory gives the same table and the same objects.
TEST(LazyFile, CorpusFilesReadTheSameAsWhole) {
  // A fixed number of files, not a time box: the verdict must not depend on
  // how busy the machine is.
  constexpr int kFiles = 24;
  int compared = 0;
  for (const auto& f : testing::corpus_manifest()) {
    if (f.encrypted || f.bytes <= 2 * kBlock || f.bytes > (16u << 20)) continue;
    if (compared == kFiles) break;
    auto lazy = Source::open(must_open_file(f.full_path()), "", Limits{}, false);
    const std::string bytes = testing::read_file(f.full_path());
    auto whole = Source::open(FileData::from_bytes(as_bytes(bytes)), "", Limits{}, false);
    ASSERT_EQ(lazy.ok(), whole.ok()) << f.path;
    if (!lazy.ok()) continue;
    ASSERT_TRUE((*lazy)->file().lazy()) << f.path;
    ASSERT_EQ((*lazy)->max_object_number(), (*whole)->max_object_number()) << f.path;
    EXPECT_EQ((*lazy)->repaired(), (*whole)->repaired()) << f.path;
    for (uint32_t n = 0; n <= (*lazy)->max_object_number(); ++n) {
      EXPECT_EQ((*lazy)->xref().get(n), (*whole)->xref().get(n)) << f.path << " " << n;
      auto a = (*lazy)->load_object(n);
      auto b = (*whole)->load_object(n);
      ASSERT_EQ(a.ok(), b.ok()) << f.path << " " << n;
      if (a.ok()) {
        EXPECT_TRUE(*a == *b) << f.path << " " << n;
      }
    }
    ++compared;
  }
  EXPECT_EQ(compared, kFiles);
}

}  // namespace
}  // namespace kx
