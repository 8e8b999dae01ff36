// Zip archives through the public functions: the layout written, archives
// that unzip and python's zipfile accept, archives made by zip read back,
// the argument and format checks, and a target left whole until the
// archive is complete.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "../support/output_files.h"
#include "../support/owned_doc.h"
#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {
namespace {

namespace fs = std::filesystem;

// Reads low byte first. The casts to uint8_t stop a char above 0x7F from being sign-extended into
// the upper bits. Both at and at + 1 must lie inside the string.
uint32_t le16(const std::string& b, size_t at) { return uint8_t(b[at]) | uint32_t(uint8_t(b[at + 1])) << 8; }
// The low half comes first: bytes 50 4B 05 06 give 0x4B50 and 0x0605, together 0x06054B50.
uint32_t le32(const std::string& b, size_t at) { return le16(b, at) | le16(b, at + 2) << 16; }

// One entry to write. compress goes unchanged to kx_zip_add; with 1 the writer may still store the
// data when deflate does not shrink it.
struct Entry {
  std::string name;
  std::string data;
  int compress;
};

// Writes the entries to path; every call must succeed.
void write_archive(const std::string& path, const std::vector<Entry>& entries) {
  KxZipWriter* zip = kx_zip_create(path.c_str());
  // A failed ASSERT returns from this helper only. The calling test is marked as failed but runs
  // on.
  ASSERT_NE(zip, nullptr) << last_error();
  for (const Entry& e : entries) {
    ASSERT_EQ(kx_zip_add(zip, e.name.c_str(), e.data.data(), e.data.size(), e.compress), 0) << last_error();
  }
  ASSERT_EQ(kx_zip_close(zip), 0) << last_error();
}

// The two vectors run in parallel: names[i] and data[i] belong to the same entry, in the archive's
// order.
struct ReadBack {
  std::vector<std::string> names;
  std::vector<std::string> data;
};

ReadBack read_archive(const std::string& path) {
  ReadBack out;
  KxZipReader* zip = kx_zip_open(path.c_str());
  EXPECT_NE(zip, nullptr) << last_error();
  // ASSERT needs a function returning void, so a failed open is recorded by EXPECT and an empty
  // result is returned. The callers' size checks then stop them before indexing.
  if (!zip) return out;
  const int n = kx_zip_entry_count(zip);
  for (int i = 0; i < n; ++i) {
    char* name = kx_zip_entry_name(zip, i);
    // A null name becomes a visible text, because building a std::string from a null pointer is
    // undefined.
    out.names.push_back(name ? name : "(null)");
    kx_free_text(name);
    KxBuffer buf{};
    EXPECT_EQ(kx_zip_entry_data(zip, i, &buf), 0) << last_error();
    // The bytes are copied with their explicit length, so zero bytes inside the data survive, and
    // the copy is made before the buffer is released.
    out.data.emplace_back(reinterpret_cast<const char*>(buf.data), buf.len);
    kx_free_buffer(&buf);
  }
  kx_zip_reader_free(zip);
  return out;
}

// The standard fixes the output of mt19937 for a seed, so the same n and seed give the same bytes
// again and a test can rebuild its input instead of keeping it. Such noise does not shrink under
// deflate.
std::string random_bytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

TEST(ZipWriter, LayoutOfHeadersAndEndRecord) {
  kx::testing::TempDir dir;
  const std::string empty = dir.file("empty.zip").string();
  write_archive(empty, {});
  const std::string e = kx::testing::read_file(empty);
  // An end record without a comment is 22 bytes long. Within it the entry count sits at offset 10,
  // the directory size at 12 and the directory offset at 16, all zero here.
  ASSERT_EQ(e.size(), 22u) << "the end record alone";
  EXPECT_EQ(le32(e, 0), 0x06054B50u);
  EXPECT_EQ(le16(e, 10), 0u);
  EXPECT_EQ(le32(e, 12), 0u);
  EXPECT_EQ(le32(e, 16), 0u);

  const std::string path = dir.file("layout.zip").string();
  const std::string noise = random_bytes(10, 1);
  // One Korean syllable of three UTF-8 bytes plus ".txt" makes a name of 7 bytes, the same length
  // as "a/b.xml".
  const std::string korean = "\xed\x95\x9c.txt";
  write_archive(path, {{"a/b.xml", std::string(1000, 'x'), 1}, {korean, noise, 1}, {"empty", "", 1}});
  const std::string b = kx::testing::read_file(path);
  struct Expect {
    uint32_t flags, method, crc, compressed, size;
  };
  // Deflated (smaller), stored because deflate did not shrink it, stored empty.
  const uint32_t deflated = le32(b, 18);
  ASSERT_LT(deflated, 1000u);
  // The second header starts after the first one's 30 fixed bytes, its 7-byte name and its data,
  // so its CRC is at 14 + 30 + 7 + deflated. Both nonzero CRCs come from the file itself. 0x0800
  // is flag bit 11, which marks a UTF-8 name; the ASCII names leave it clear. Method 8 is deflate,
  // 0 is stored.
  const Expect expect[] = {{0, 8, le32(b, 14), deflated, 1000}, {0x0800, 0, le32(b, 14 + 30 + 7 + deflated), 10, 10},
                           {0, 0, 0, 0, 0}};
  size_t at = 0;
  for (const Expect& x : expect) {
    ASSERT_EQ(le32(b, at), 0x04034B50u);
    EXPECT_EQ(le16(b, at + 4), 20u);
    EXPECT_EQ(le16(b, at + 6), x.flags);
    EXPECT_EQ(le16(b, at + 8), x.method);
    EXPECT_EQ(le16(b, at + 10), 0u);
    // DOS date fields: day 1 in the low five bits, month 1 above them (32), and year 0 counted
    // from 1980, so 32 + 1 = 0x21. A fixed date keeps the clock out of the output.
    EXPECT_EQ(le16(b, at + 12), 0x0021u) << "1 January 1980";
    EXPECT_EQ(le32(b, at + 14), x.crc);
    EXPECT_EQ(le32(b, at + 18), x.compressed);
    EXPECT_EQ(le32(b, at + 22), x.size);
    EXPECT_EQ(le16(b, at + 28), 0u) << "no extra field";
    // Steps over the fixed header, the name and the data; there is no extra field to add. After
    // the three entries at is 37 + deflated, plus 47, plus 35, which is where the directory must
    // begin.
    at += 30 + le16(b, at + 26) + x.compressed;
  }
  // The central directory follows, flags repeated, then the end record.
  EXPECT_EQ(le32(b, at), 0x02014B50u);
  // In a directory header the flags are at offset 8, not 6, because a second version field
  // precedes them.
  EXPECT_EQ(le16(b, at + 8), 0u);
  // With no archive comment the end record is the last 22 bytes, so size - 12 is its entry count
  // and size - 6 its directory offset.
  EXPECT_EQ(le32(b, b.size() - 22), 0x06054B50u);
  EXPECT_EQ(le16(b, b.size() - 12), 3u);
  EXPECT_EQ(le32(b, b.size() - 6), at) << "directory offset";
}

TEST(ZipWriter, ArchivesPassIndependentReadersAndReadBack) {
  kx::testing::TempDir dir;
  const std::string path = dir.file("mixed.zip").string();
  // The mix covers a stored entry, one that deflates well, noise, a non-ASCII name and an empty
  // entry. The order matters, since the checks below compare by index.
  const std::vector<Entry> entries = {{"mimetype", "application/test", 0},
                                      {"word/document.xml", std::string(20000, 'w') + "<end/>", 1},
                                      {"media/noise.bin", random_bytes(5000, 7), 1},
                                      {"\xc3\xbc" "ber/\xed\x95\x9c\xea\xb5\xad.txt", "unicode name", 1},
                                      {"empty.txt", "", 0}};
  write_archive(path, entries);
  const ReadBack back = read_archive(path);
  ASSERT_EQ(back.names.size(), entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(back.names[i], entries[i].name);
    EXPECT_EQ(back.data[i], entries[i].data) << entries[i].name;
  }
  // Without unzip only this check is left out. The python check below has no such condition and
  // needs python3 to be installed.
  if (kx::testing::have_tool("unzip")) {
    const auto t = kx::testing::run_tool({"unzip", "-t", path});
    ASSERT_TRUE(t);
    EXPECT_EQ(t->exit_code, 0) << t->out;
  }
  const auto py = kx::testing::run_tool(
      {"python3", "-c",
       "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\nassert z.testzip() is None\n"
       "sys.stdout.write('|'.join(i.filename + ':' + str(i.file_size) for i in z.infolist()))",
       path});
  // testzip returns None when every entry reads back with a matching CRC. The script then prints
  // name:size pairs in directory order, for example 20000 + 6 bytes of "<end/>" = 20006.
  ASSERT_TRUE(py);
  EXPECT_EQ(py->exit_code, 0);
  EXPECT_EQ(py->out, "mimetype:16|word/document.xml:20006|media/noise.bin:5000|\xc3\xbc" "ber/\xed\x95\x9c\xea\xb5\xad.txt:12|empty.txt:0");
}

TEST(ZipReader, ArchivesMadeByZipReadBack) {
  if (!kx::testing::have_tool("zip")) GTEST_SKIP() << "zip is not installed";
  kx::testing::TempDir dir;
  kx::testing::write_file(dir.file("text.txt"), std::string(30000, 'k'));
  kx::testing::write_file(dir.file("bin.dat"), random_bytes(777, 3));
  const std::string path = dir.file("made.zip").string();
  // -X: no extra fields beside the headers; -0 for the stored one.
  ASSERT_EQ(kx::testing::run_tool({"zip", "-q", "-j", path, dir.file("text.txt").string()})->exit_code, 0);
  // zip adds to an archive that already exists, so this second run appends bin.dat after text.txt.
  // -j drops the folder, leaving bare file names.
  ASSERT_EQ(kx::testing::run_tool({"zip", "-q", "-0", "-j", path, dir.file("bin.dat").string()})->exit_code, 0);
  const ReadBack back = read_archive(path);
  EXPECT_EQ(back.names, (std::vector<std::string>{"text.txt", "bin.dat"}));
  ASSERT_EQ(back.data.size(), 2u);
  EXPECT_EQ(back.data[0], std::string(30000, 'k'));
  // The same length and seed as the file written above rebuild the expected bytes.
  EXPECT_EQ(back.data[1], random_bytes(777, 3));
}

TEST(ZipWriter, ArgumentChecksAndLimits) {
  kx::testing::TempDir dir;
  EXPECT_EQ(kx_zip_create(nullptr), nullptr);
  EXPECT_EQ(last_error(), "invalid argument: path must not be NULL");
  // The byte 0xFF cannot occur anywhere in UTF-8.
  EXPECT_EQ(kx_zip_create("\xff"), nullptr);
  EXPECT_EQ(last_error(), "invalid argument: path is not valid UTF-8");
  const std::string missing = dir.file("none").string();
  EXPECT_EQ(kx_zip_create((missing + "/a.zip").c_str()), nullptr);
  EXPECT_EQ(last_error(), "I/O error: cannot create '" + missing + "/a.zip': directory '" + missing + "' does not exist");
  // 10 is the status for an invalid argument. Functions that return a pointer give null instead,
  // and the reason is in last_error().
  EXPECT_EQ(kx_zip_close(nullptr), 10);
  EXPECT_EQ(last_error(), "invalid argument: zip must not be NULL");

  const std::string path = dir.file("a.zip").string();
  KxZipWriter* zip = kx_zip_create(path.c_str());
  ASSERT_NE(zip, nullptr);
  // One byte more than the 16-bit name length field of a zip header can express.
  const std::string long_name(65536, 'n');
  struct Case {
    KxZipWriter* zip;
    const char* name;
    std::string message;
  };
  const std::vector<Case> cases = {
      {nullptr, "a", "invalid argument: zip must not be NULL"},
      {zip, nullptr, "invalid argument: name must not be NULL"},
      {zip, "\xc3", "invalid argument: name is not valid UTF-8"},
      {zip, "", "invalid argument: zip entry name must be 1..65535 bytes"},
      {zip, long_name.c_str(), "invalid argument: zip entry name must be 1..65535 bytes"},
  };
  // The refused calls all go to the same open writer, or to none. They must not use up an entry,
  // because the count below is filled exactly to its limit.
  for (const Case& c : cases) {
    EXPECT_EQ(kx_zip_add(c.zip, c.name, "x", 1, 0), 10) << c.message;
    EXPECT_EQ(last_error(), c.message);
  }
  // NULL data is an empty entry whatever the length says.
  EXPECT_EQ(kx_zip_add(zip, "null-data", nullptr, 100, 1), 0) << last_error();
  // Adds e1 to e65534, which with "null-data" makes 65535 entries, the most that the 16-bit count
  // in the end record can hold.
  for (int i = 1; i < 65535; ++i) ASSERT_EQ(kx_zip_add(zip, ("e" + std::to_string(i)).c_str(), nullptr, 0, 0), 0);
  EXPECT_EQ(kx_zip_add(zip, "one-too-many", "x", 1, 0), 6);
  EXPECT_EQ(last_error(), "codec error: zip: entry too large or too many entries");
  // The refused extra entry does not spoil the writer: closing succeeds and the count read back is
  // still 65535.
  ASSERT_EQ(kx_zip_close(zip), 0) << last_error();
  KxZipReader* reader = kx_zip_open(path.c_str());
  ASSERT_NE(reader, nullptr) << last_error();
  EXPECT_EQ(kx_zip_entry_count(reader), 65535);
  KxBuffer buf{};
  EXPECT_EQ(kx_zip_entry_data(reader, 0, &buf), 0);
  EXPECT_EQ(buf.len, 0u);
  kx_zip_reader_free(reader);
}

TEST(ZipWriter, TheTargetStaysWholeUntilTheArchiveIsComplete) {
  kx::testing::TempDir dir;
  const std::string path = dir.file("keep.zip").string();
  kx::testing::write_file(path, "previous archive");
  KxZipWriter* zip = kx_zip_create(path.c_str());
  ASSERT_NE(zip, nullptr);
  // Large enough to spill into a temporary file beside the target.
  const std::string big = random_bytes(6u << 20, 9);
  ASSERT_EQ(kx_zip_add(zip, "big.bin", big.data(), big.size(), 1), 0) << last_error();
  // Checked between add and close: the data has been accepted, but the old content must still be
  // at the target path.
  EXPECT_EQ(kx::testing::read_file(path), "previous archive");
  ASSERT_EQ(kx_zip_close(zip), 0) << last_error();
  const ReadBack back = read_archive(path);
  ASSERT_EQ(back.data.size(), 1u);
  EXPECT_EQ(back.data[0], big);
  // The new archive is the only name left in the folder.
  EXPECT_EQ(folder_names(dir.path()).size(), 1u) << "no temporary file stays behind";
}

// Writes that fail part way through a file (a cap on file sizes stands for
// a full disk) or a move over a target that became a folder: the target
// stays as it was and no temporary file stays beside it. A failed entry
// leaves the writer usable, and the archive closed afterwards holds the
// other entries whole.
TEST(ZipWriter, FailedWritesLeaveTheTargetAndNoTemporaryFile) {
  kx::testing::TempDir dir;
  const std::string path = dir.file("keep.zip").string();
  const std::string previous = "previous archive";
  constexpr size_t kSpills = 6u << 20;  // beyond what the writer keeps in memory
  // The flags choose where the failure strikes. Only the failing_entry case still ends in a good
  // archive; in the others kx_zip_close itself must fail.
  struct Case {
    const char* what;
    size_t first;         // bytes of the entry added before anything fails
    bool failing_entry;   // then a large entry written past the cap
    bool capped_close;    // close with the cap in place
    bool folder;          // the target replaced by a folder before close
  };
  const Case cases[] = {
      {"an entry fails part way", 1000, true, false, false},
      {"the archive in memory fails at close", 3u << 20, false, true, false},
      {"the spilled archive fails at close", kSpills, false, true, false},
      {"a folder at the target, archive in memory", 1000, false, false, true},
      {"a folder at the target, archive spilled", kSpills, false, false, true},
  };
  for (const Case& c : cases) {
    // The case before may have left an archive or a folder with a file in it at this path.
    // remove_all clears either, so each case starts from the same previous content.
    fs::remove_all(path);
    kx::testing::write_file(path, previous);
    KxZipWriter* zip = kx_zip_create(path.c_str());
    ASSERT_NE(zip, nullptr) << c.what << ": " << last_error();
    const std::string first = random_bytes(c.first, 5);
    ASSERT_EQ(kx_zip_add(zip, "first", first.data(), first.size(), 0), 0) << c.what << ": " << last_error();
    if (c.failing_entry) {
      const std::string big = random_bytes(kSpills, 6);
      {
        // The cap of 1 MiB lies well below the 6 MiB entry, so the write breaks off part way. The
        // block ends the cap before the later calls, which must be able to write again.
        FileSizeCap cap(1u << 20);
        EXPECT_EQ(kx_zip_add(zip, "big", big.data(), big.size(), 0), 1) << c.what;
        // rfind with position 0 is a test for the prefix only; the rest of the message is left
        // open.
        EXPECT_EQ(last_error().rfind("I/O error: ", 0), 0u) << last_error();
      }
      EXPECT_EQ(kx::testing::read_file(path), previous) << c.what;
      // Adding a further entry after the failure shows that the remains of "big" were dropped: the
      // archive read back below holds just "first" and "after".
      ASSERT_EQ(kx_zip_add(zip, "after", "tail", 4, 1), 0) << c.what << ": " << last_error();
    }
    if (c.folder) {
      fs::remove(path);
      fs::create_directory(path);
      // The file inside keeps the folder from being replaced by a plain rename, and its presence
      // afterwards shows that the folder was left alone.
      kx::testing::write_file(fs::path(path) / "inside", "x");
    }
    // Starts at -1, which is neither of the results expected below.
    int closed = -1;
    {
      // The optional allows the cap to be set for some cases only, while the block still lifts it
      // right after the close and before the target is read or written again.
      std::optional<FileSizeCap> cap;
      if (c.capped_close) cap.emplace(1u << 20);
      closed = kx_zip_close(zip);
    }
    if (c.failing_entry) {
      ASSERT_EQ(closed, 0) << c.what << ": " << last_error();
      const ReadBack back = read_archive(path);
      EXPECT_EQ(back.names, (std::vector<std::string>{"first", "after"})) << c.what;
      EXPECT_EQ(back.data, (std::vector<std::string>{first, "tail"})) << c.what;
      const auto py = kx::testing::run_tool(
          {"python3", "-c", "import sys, zipfile\nassert zipfile.ZipFile(sys.argv[1]).testzip() is None", path});
      ASSERT_TRUE(py);
      EXPECT_EQ(py->exit_code, 0) << c.what << ": python's zipfile refuses the archive";
    } else {
      EXPECT_EQ(closed, 1) << c.what;
      EXPECT_EQ(last_error().rfind("I/O error: ", 0), 0u) << last_error();
      if (c.folder) {
        EXPECT_EQ(folder_names(path), (std::vector<std::string>{"inside"})) << c.what;
      } else {
        EXPECT_EQ(kx::testing::read_file(path), previous) << c.what;
      }
    }
    // Holds for success and failure alike. Where a folder took the target's place, it carries the
    // same name, so the list is still one entry.
    EXPECT_EQ(folder_names(dir.path()), (std::vector<std::string>{"keep.zip"})) << c.what;
  }
}

// A one-entry stored archive made by hand, to damage on purpose.
std::string hand_archive(const std::string& name, const std::string& data, uint16_t flags, uint32_t crc) {
  // Low byte first, and anything above 16 bits is cut off. p32 builds on it by writing the low
  // half first, so 0x04034B50 comes out as "PK", 3, 4.
  auto p16 = [](std::string& s, uint32_t v) { s += char(v & 0xFF), s += char(v >> 8 & 0xFF); };
  auto p32 = [&](std::string& s, uint32_t v) { p16(s, v & 0xFFFF), p16(s, v >> 16); };
  std::string a;
  p32(a, 0x04034B50), p16(a, 20), p16(a, flags), p16(a, 0), p16(a, 0), p16(a, 0x21), p32(a, crc);
  // Method 0 means stored, so the compressed and the full size are the same number.
  p32(a, data.size()), p32(a, data.size()), p16(a, name.size()), p16(a, 0);
  a += name + data;
  // Taken before the directory is appended, since the end record must point at its first byte.
  const uint32_t dir_at = a.size();
  p32(a, 0x02014B50), p16(a, 20), p16(a, 20), p16(a, flags), p16(a, 0), p16(a, 0), p16(a, 0x21), p32(a, crc);
  p32(a, data.size()), p32(a, data.size()), p16(a, name.size()), p16(a, 0), p16(a, 0), p16(a, 0), p16(a, 0);
  // The second of these fields is the offset of the local header, 0 because the only entry opens
  // the file.
  p32(a, 0), p32(a, 0);
  a += name;
  const uint32_t dir_size = a.size() - dir_at;
  // The count 1 appears twice: entries on this disk and entries in total. The final 0 is the
  // length of the archive comment.
  p32(a, 0x06054B50), p16(a, 0), p16(a, 0), p16(a, 1), p16(a, 1), p32(a, dir_size), p32(a, dir_at), p16(a, 0);
  return a;
}

TEST(ZipReader, FormatChecksAndNames) {
  kx::testing::TempDir dir;
  const std::string path = dir.file("r.zip").string();
  const uint32_t crc_abc = 0x352441C2;  // CRC-32 of "abc"
  struct Case {
    std::string bytes;
    std::string message;  // of kx_zip_open, "" when it opens
  };
  // A comment can be at most 65535 bytes, so an end record has to start within the last 22 + 65535
  // = 65557 bytes. The 65558 spaces alone exceed that, and the record in front of them must not be
  // found.
  std::string far_end = hand_archive("a", "abc", 0, crc_abc) + std::string(65558, ' ');
  std::string ten(10, '\0');
  // Ten bytes that begin with the end record's signature but are too short for its 22, so the
  // error is truncation and not a missing record.
  ten.replace(0, 4, "PK\x05\x06", 4);
  const std::vector<Case> cases = {
      {"PK", "codec error: zip: no end of central directory"},
      {far_end, "codec error: zip: no end of central directory"},
      {ten, "codec error: zip: truncated archive"},
  };
  for (const Case& c : cases) {
    kx::testing::write_file(path, c.bytes);
    EXPECT_EQ(kx_zip_open(path.c_str()), nullptr);
    EXPECT_EQ(last_error(), c.message);
  }
  EXPECT_EQ(kx_zip_open(dir.file("missing.zip").c_str()), nullptr);
  EXPECT_EQ(last_error().rfind("I/O error: ", 0), 0u);

  // Flag bit 11 clear: the byte 0x81 is code page 437's u with diaeresis.
  kx::testing::write_file(path, hand_archive("\x81" "ber", "abc", 0, crc_abc));
  KxZipReader* zip = kx_zip_open(path.c_str());
  ASSERT_NE(zip, nullptr) << last_error();
  char* name = kx_zip_entry_name(zip, 0);
  // The literal is split before "ber" because b and e are hex digits and would be taken into the
  // escape.
  EXPECT_STREQ(name, "\xc3\xbc" "ber");
  kx_free_text(name);
  EXPECT_EQ(kx_zip_entry_name(zip, -1), nullptr);
  EXPECT_EQ(last_error(), "invalid argument: zip entry -1 out of range");
  EXPECT_EQ(kx_zip_entry_name(zip, 1), nullptr);
  EXPECT_EQ(last_error(), "invalid argument: zip entry 1 out of range");
  KxBuffer buf{};
  EXPECT_EQ(kx_zip_entry_data(zip, -1, &buf), 10);
  // For a negative index the data call has its own wording, unlike the name call above; an index
  // past the end gives the same message in both.
  EXPECT_EQ(last_error(), "invalid argument: negative entry index");
  EXPECT_EQ(kx_zip_entry_data(zip, 1, &buf), 10);
  EXPECT_EQ(last_error(), "invalid argument: zip entry 1 out of range");
  EXPECT_EQ(kx_zip_entry_data(zip, 0, nullptr), 10);
  EXPECT_EQ(last_error(), "invalid argument: out must not be NULL");
  EXPECT_EQ(kx_zip_entry_data(nullptr, 0, &buf), 10);
  EXPECT_EQ(last_error(), "invalid argument: zip reader must not be NULL");
  // The count is the return value itself, so the error is the status 10 made negative, which
  // cannot be mistaken for a number of entries.
  EXPECT_EQ(kx_zip_entry_count(nullptr), -10);
  // The same reader still delivers the entry after all the refused calls.
  ASSERT_EQ(kx_zip_entry_data(zip, 0, &buf), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf.data), buf.len), "abc");
  kx_free_buffer(&buf);
  kx_zip_reader_free(zip);

  kx::testing::write_file(path, hand_archive("bad.txt", "abc", 0, crc_abc ^ 1));
  zip = kx_zip_open(path.c_str());
  // Opening succeeds although the CRC is off by one bit; the mismatch is reported only when the
  // entry's data is asked for.
  ASSERT_NE(zip, nullptr);
  // The made-up pointer and length must never be followed or freed. They are there so that the
  // null found afterwards can only come from the failed call clearing the record.
  buf = KxBuffer{reinterpret_cast<uint8_t*>(4), 1, 1};
  EXPECT_EQ(kx_zip_entry_data(zip, 0, &buf), 6);
  EXPECT_EQ(last_error(), "codec error: zip: CRC mismatch in bad.txt");
  EXPECT_EQ(buf.data, nullptr) << "the record stays empty";
  kx_zip_reader_free(zip);
  kx_zip_reader_free(nullptr);
}

}  // namespace
}  // namespace kx::capi_test
