/*
 * Checks the font index cache at two levels: its byte format, by encoding, damaging and parsing
 * small indexes in memory, and whole builds that read fonts from temporary folders. The build
 * tests point environment variables at those folders, call build_font_index one or more times and
 * read FontIndexBuildStats to learn whether the old cache was usable, how many fonts were read and
 * whether a cache was written. Where a test builds repeatedly with the cache on, each build starts
 * from the file the previous one left, so the order of its steps matters. The last test covers the
 * folder search that feeds a build.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "installed_font_builder.h"
#include "kx/font/font_folders.h"
#include "kx/font/font_index.h"

namespace kx {
namespace {

using testing::FontSandbox;
namespace fs = std::filesystem;

// Sets access and modification time to a whole second with no nanoseconds, so a test decides by
// itself whether a file looks changed. A failed ASSERT ends just this helper; the calling test
// goes on.
void set_mtime(const fs::path& path, time_t seconds) {
  struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Keeps the order of the faces and gives an empty string for a face without families, so that
// positions in the result still match positions in index.faces.
std::vector<std::string> families_of(const FontIndex& index) {
  std::vector<std::string> out;
  for (const auto& face : index.faces) out.push_back(face.families.empty() ? "" : face.families[0]);
  return out;
}

// The first face fills most text fields, while the second leaves several unset and has a nonzero
// face_index and a Hangul family, so filled, empty and multibyte values all pass through the
// format.
FontIndex sample_index() {
  FontIndex index;
  index.files = {{"/fonts/a.ttf", 1234, 1700000000}, {"/fonts/b.ttc", 99, 0}};
  IndexedFace a;
  a.path = "/fonts/a.ttf";
  a.families = {"Alpha", "Alpha Display"};
  a.style = "Bold Italic";
  a.full_names = {"Alpha Bold Italic"};
  a.postscript_name = "Alpha-BoldItalic";
  a.weight = 700;
  a.italic = a.bold = true;
  a.serif = SerifKind::Serif;
  // The last word has all 32 bits set, so a loss of width on the way through the bytes would show.
  a.unicode_ranges = {1, 2, 3, 0xFFFFFFFF};
  IndexedFace b;
  b.path = "/fonts/b.ttc";
  b.face_index = 3;
  b.families = {"\xEB\xB0\x94\xED\x83\x95"};
  b.monospace = b.variable = true;
  b.serif = SerifKind::Sans;
  index.faces = {a, b};
  return index;
}

TEST(FontIndexCache, RoundTripsEveryField) {
  FontIndex index = sample_index();
  auto bytes = encode_font_index_cache(index);
  // Twelve bytes are the fixed start: magic at 0, version at 4, file count at 8. The check also
  // keeps the four-byte range below inside the vector.
  ASSERT_GE(bytes.size(), 12u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "KXFI");
  auto parsed = parse_font_index_cache(bytes);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->files, index.files);
  EXPECT_EQ(parsed->faces, index.faces);
  // Bytes after the last face are ignored.
  bytes.push_back(0xAB);
  EXPECT_TRUE(parse_font_index_cache(bytes));
}

TEST(FontIndexCache, RejectsDamagedFiles) {
  const auto good = encode_font_index_cache(sample_index());
  struct Case {
    const char* why;
    std::vector<uint8_t> bytes;
  };
  // Patches a copy, so each case starts from the same good bytes. It overwrites and never grows
  // the buffer, so the patch has to fit behind `at`. Numbers are little-endian: A1 86 01 00 reads
  // as 0x000186A1.
  auto patched = [&](size_t at, std::vector<uint8_t> with) {
    auto b = good;
    std::copy(with.begin(), with.end(), b.begin() + ptrdiff_t(at));
    return b;
  };
  // Drops n bytes from the end, so cut(good.size() - 60) keeps just the first 60 bytes and cut(1)
  // loses a single one.
  auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.end() - ptrdiff_t(n)); };
  // The first file's path starts at 14 (after the 2-byte length at 12).
  const Case cases[] = {
      {"wrong magic", patched(0, {'K', 'X', 'F', 'J'})},
      {"wrong version", patched(4, {2, 0, 0, 0})},
      {"file count over the limit", patched(8, {0xA1, 0x86, 0x01, 0x00})},  // 100,001
      {"face count cut", cut(good.size() - 60)},
      {"last face cut short", cut(1)},
      {"path not UTF-8", patched(14, {0xC0})},
      {"empty", {}},
  };
  for (const auto& c : cases) EXPECT_FALSE(parse_font_index_cache(c.bytes)) << c.why;

  // Unlike the zero-length buffer among the cases, this one still has its header and counts.
  // Refusing it would make a machine without fonts rebuild its cache at each start.
  FontIndex none;
  auto empty = encode_font_index_cache(none);
  EXPECT_TRUE(parse_font_index_cache(empty)) << "an empty index is a valid cache";
}

// A string is stored as a two-byte little-endian length and then its bytes, so 65,535 bytes is the
// most it can hold. Longer text has to be shortened, not refused, and the result must still be
// readable.
TEST(FontIndexCache, StringsAndListsAreClampedOnWrite) {
  struct Case {
    const char* why;
    std::string text;
    size_t written;
  };
  const std::string hangul = "\xED\x95\x9C";  // three bytes
  // `written` counts the bytes after the length. For "a\xFF" the bad byte turns into a three-byte
  // replacement character, so 1 + 3 = 4.
  const Case cases[] = {
      {"short", "abc", 3},
      {"exactly the limit", std::string(65535, 'a'), 65535},
      {"ASCII over the limit", std::string(70000, 'a'), 65535},
      // 65,533 ASCII bytes and one three-byte character: the character
      // would end at 65,536, so it is left out whole.
      {"cut inside a character", std::string(65533, 'a') + hangul + "tail", 65533},
      {"invalid UTF-8 replaced", "a\xFF", 4},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> out;
    write_index_string(out, c.text);
    // Has to stop the test here, because the next check indexes the two length bytes.
    ASSERT_GE(out.size(), 2u) << c.why;
    // Low byte first: a length of 65,533 is 0xFFFD, stored as FD FF.
    EXPECT_EQ(size_t(out[0] | (out[1] << 8)), c.written) << c.why;
    EXPECT_EQ(out.size(), c.written + 2) << c.why;
    // Reading back is what shows that the cut fell between characters: half a character would be
    // invalid UTF-8, which the cache parser rejects.
    IndexCacheReader reader(out);
    EXPECT_TRUE(read_index_string(reader)) << c.why << ": must read back";
  }
  // Entries past 255 are dropped. A count that wrapped round in one byte would come back as 300 -
  // 256 = 44 instead.
  std::vector<std::string> many(300, "n");
  std::vector<uint8_t> out;
  write_index_string_list(out, many);
  IndexCacheReader reader(out);
  auto list = read_index_string_list(reader);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->size(), 255u);
}

TEST(FontIndexBuild, CachePathThatIsNotARegularFileIsReplaced) {
  FontSandbox box;
  box.add("a.ttf", testing::face_bytes(testing::face_named("Alpha")));
  // mkfifo creates no parent folders, and the sandbox does not create the cache folder either.
  fs::create_directories(box.cache_file().parent_path());
  // Opening a FIFO for reading normally blocks until some writer opens it, so a build that simply
  // opened the cache path would hang here.
  ASSERT_EQ(::mkfifo(box.cache_file().c_str(), 0600), 0) << "a reader must not wait on a pipe";
  FontIndexBuildStats stats;
  FontIndex built = build_font_index(true, &stats);
  EXPECT_FALSE(stats.cache_usable);
  EXPECT_TRUE(stats.cache_written);
  EXPECT_EQ(families_of(built), (std::vector<std::string>{"Alpha"}));
  EXPECT_TRUE(fs::is_regular_file(box.cache_file()));
}

TEST(FontIndexBuild, CacheIsWrittenOnceAndReused) {
  FontSandbox box;
  box.add("a.ttf", testing::face_bytes(testing::face_named("Alpha")));
  box.add("b.TTF", testing::face_bytes(testing::face_named("Beta")));
  box.add("c.Otf", testing::face_bytes(testing::face_named("Gamma")));
  // These files hold readable faces, so nothing but their names can keep them out. The name "ttf"
  // has no dot and therefore no extension.
  for (const char* ignored : {"d.fon", "e.ttf2", "f.pfb", "ttf"}) box.add(ignored, testing::face_bytes(testing::face_named("No")));
  box.add("empty.ttf", {});

  FontIndexBuildStats first;
  FontIndex built = build_font_index(true, &first);
  // The three named fonts, whose extensions match in any letter case, plus empty.ttf, which is
  // opened although it yields no face.
  EXPECT_EQ(first.files_read, 4u);
  EXPECT_FALSE(first.cache_usable);
  EXPECT_TRUE(first.cache_written);
  EXPECT_EQ(families_of(built), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
  EXPECT_EQ(built.files.size(), 4u) << "the empty file stays listed so that it is not read again";
  ASSERT_TRUE(fs::exists(box.cache_file()));
  for (const auto& entry : fs::directory_iterator(box.cache_file().parent_path())) {
    EXPECT_EQ(entry.path().filename(), "fontindex.bin") << "no temporary is left behind";
  }
  // Kept for comparison after the second build: an unchanged time shows that the file itself was
  // left alone, independently of what the statistics say.
  auto written_at = fs::last_write_time(box.cache_file());

  FontIndexBuildStats second;
  FontIndex again = build_font_index(true, &second);
  EXPECT_EQ(second.files_read, 0u);
  EXPECT_TRUE(second.cache_usable);
  EXPECT_FALSE(second.cache_written);
  EXPECT_EQ(again.faces, built.faces);
  EXPECT_EQ(fs::last_write_time(box.cache_file()), written_at);

  // With the cache turned off the build reads all four files again, although a valid cache is
  // lying there, and does not write one.
  FontIndexBuildStats uncached;
  build_font_index(false, &uncached);
  EXPECT_EQ(uncached.files_read, 4u);
  EXPECT_FALSE(uncached.cache_written);
}

TEST(FontIndexBuild, ChangedRemovedAndDamaged) {
  FontSandbox box;
  auto a = box.add("a.ttf", testing::face_bytes(testing::face_named("Alpha")));
  auto b = box.add("b.ttf", testing::face_bytes(testing::face_named("Beta")));
  // A fixed time that can be given to the file again after its content has been replaced.
  set_mtime(a, 1'600'000'000);
  build_font_index(true);

  // Same size and modification second: the cached faces stay.
  auto omega = testing::face_bytes(testing::face_named("Omega"));
  // "Alpha" and "Omega" have the same length, so the two fonts have equal sizes. Without that, the
  // size alone would reveal the change and the step would prove nothing about times.
  ASSERT_EQ(omega.size(), fs::file_size(a));
  box.add("a.ttf", omega);
  set_mtime(a, 1'600'000'000);
  FontIndexBuildStats same;
  EXPECT_EQ(families_of(build_font_index(true, &same)), (std::vector<std::string>{"Alpha", "Beta"}));
  EXPECT_EQ(same.files_read, 0u);

  // A new time: read again.
  set_mtime(a, 1'600'000'100);
  FontIndexBuildStats touched;
  EXPECT_EQ(families_of(build_font_index(true, &touched)), (std::vector<std::string>{"Omega", "Beta"}));
  // Just a.ttf is read again; the face of b.ttf still comes from the cache, and the result keeps
  // the order of the files.
  EXPECT_EQ(touched.files_read, 1u);
  EXPECT_TRUE(touched.cache_written);

  // A removed file alone rewrites the cache.
  fs::remove(b);
  FontIndexBuildStats removed;
  EXPECT_EQ(families_of(build_font_index(true, &removed)), (std::vector<std::string>{"Omega"}));
  // Dropping the entries of a missing file needs no look into the remaining fonts.
  EXPECT_EQ(removed.files_read, 0u);
  EXPECT_TRUE(removed.cache_written);

  // A damaged cache is ignored whole and rewritten.
  testing::write_file(box.cache_file(), "KXFI garbage");
  FontIndexBuildStats damaged;
  EXPECT_EQ(families_of(build_font_index(true, &damaged)), (std::vector<std::string>{"Omega"}));
  EXPECT_FALSE(damaged.cache_usable);
  // One read, since b.ttf is gone by now and a.ttf can no longer be taken from the cache.
  EXPECT_EQ(damaged.files_read, 1u);
  EXPECT_TRUE(damaged.cache_written);
}

TEST(FontIndexBuild, LongMultibyteFamilyNameKeepsTheCacheValid) {
  // A family name longer than a cache string holds, with a Hangul syllable
  // straddling the cut: a cut inside the character would make every later
  // start reject the cache and read every font again.
  FontSandbox box;
  auto font = testing::make_face(testing::face_named("X"));
  std::string family_utf16;
  // As UTF-16 the full name takes 21,846 x 2 = 43,692 bytes, which fits the 16-bit length of a
  // name record, so the font can hold a name that a cache string cannot.
  for (int i = 0; i < 21845; ++i) family_utf16 += std::string("\xD5\x5C", 2);  // U+D55C, 3 bytes in UTF-8
  // 21,845 x 3 = 65,535 bytes fit; one more character goes over.
  font.set(sfnt_tag("name"),
           testing::raw_name_table({{3, 1, 0x0409, 1, family_utf16 + std::string("\xD5\x5C", 2)}}));
  box.add("long.ttf", font.bytes());
  FontIndex first = build_font_index(true);
  ASSERT_EQ(first.faces.size(), 1u);
  EXPECT_EQ(first.faces[0].families[0].size(), 65538u) << "the index in memory keeps the whole name";

  FontIndexBuildStats second;
  FontIndex again = build_font_index(true, &second);
  EXPECT_TRUE(second.cache_usable);
  EXPECT_EQ(second.files_read, 0u);
  ASSERT_EQ(again.faces.size(), 1u);
  // This time the name comes from the cache, one syllable shorter: 65,538 - 3 = 65,535.
  EXPECT_EQ(again.faces[0].families[0].size(), 65535u);
}

TEST(FontIndexBuild, NoCacheFolderMeansNoCache) {
  // FontSandbox does not fit here because it sets XDG_CACHE_HOME. Without that variable and HOME
  // there is no place for a cache, yet the fonts are still indexed.
  testing::TempDir dir;
  testing::write_bytes(dir.path() / "a.ttf", testing::face_bytes(testing::face_named("Alpha")));
  testing::ScopedEnv fonts("KXPDF_FONT_DIRS", dir.path().string());
  testing::ScopedEnv cache("XDG_CACHE_HOME", std::nullopt);
  testing::ScopedEnv home("HOME", std::nullopt);
  EXPECT_FALSE(font_index_cache_path());
  FontIndexBuildStats stats;
  EXPECT_EQ(build_font_index(true, &stats).faces.size(), 1u);
  EXPECT_FALSE(stats.cache_written);
}

TEST(FontFolders, SubfoldersEnteredLinksFollowedLoopsCut) {
  testing::TempDir dir;
  const fs::path root = dir.path() / "root";
  const fs::path elsewhere = dir.path() / "elsewhere";
  testing::write_bytes(root / "sub" / "deeper" / "a.ttf", testing::face_bytes(testing::face_named("Deep")));
  testing::write_bytes(elsewhere / "b.otf", testing::face_bytes(testing::face_named("Linked")));
  fs::create_directory_symlink(elsewhere, root / "link");
  fs::create_directory_symlink(root, root / "sub" / "loop");            // back to the top
  fs::create_symlink(root / "sub" / "deeper" / "a.ttf", root / "same.ttf");  // a second name of a.ttf
  // The missing folder and the empty entry between the two colons must both be skipped, which
  // leaves root as the one starting point.
  testing::ScopedEnv fonts("KXPDF_FONT_DIRS", (dir.path() / "missing").string() + "::" + root.string());
  testing::ScopedEnv cache("XDG_CACHE_HOME", (dir.path() / "cache").string());

  auto folders = font_folders();
  // A linked folder is listed under the name of its link, not its target. root/sub/loop is absent
  // because it leads back to root, which is already listed. Parents come before their subfolders,
  // and siblings in name order.
  EXPECT_EQ(folders, (std::vector<std::string>{root.string(), (root / "link").string(), (root / "sub").string(),
                                               (root / "sub" / "deeper").string()}));
  FontIndex index = build_font_index(true);
  // Three paths lead to fonts, but same.ttf and sub/deeper/a.ttf are one file and count once.
  EXPECT_EQ(index.files.size(), 2u);
  std::vector<std::string> families = families_of(index);
  // Sorted so that the test does not depend on which of the two names of a.ttf is met first.
  std::sort(families.begin(), families.end());
  EXPECT_EQ(families, (std::vector<std::string>{"Deep", "Linked"}));
}

}  // namespace
}  // namespace kx
