// The bytes behind fonts: a handle's file and digest, one face of a
// collection as a file of its own, and TrueType files cut to a glyph list,
// each read back by FreeType.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "font_files.h"
#include "freetype_oracle.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {
namespace {

// The tests pull font bytes out of the C interface through a KxBuffer and compare them with the
// file on disk, with the result of another call, or with what FreeType reads from a temporary
// file. taken copies the buffer before releasing it, so the bytes outlive the release and one
// KxBuffer can serve several calls in turn. Where a call is refused, the tests check the error
// code, the text of kx_last_error and, for most refusals, that no data was left in the buffer.
std::vector<uint8_t> taken(KxBuffer& buffer) {
  std::vector<uint8_t> out(buffer.data, buffer.data + buffer.len);
  kx_free_buffer(&buffer);
  return out;
}

// Writes the bytes to a file of the test's own for FreeType to open.
std::string write_temp(const std::vector<uint8_t>& bytes, const std::string& name) {
  // The process's id in the name: suites running side by side on one
  // machine write files of the same names.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("kx_font_" + std::to_string(getpid()) + "_" + name)).string();
  // The stream is a temporary: it is flushed and closed at the end of this statement, so the file
  // is complete before FreeType opens it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
  // The file now belongs to the caller, which removes it once its FreeType checks are done.
  return path;
}

// Lowercase with the high half first, as sha256sum prints: 0xA7 gives 10 and 7, so "a7".
std::string hex(const uint8_t* bytes, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

TEST(FontData, DataIsTheFileAndTheDigestItsSha256Prefix) {
  KX_REQUIRE_FONT(kDejaVuSans);
  KxFont* font = kx_font_load_file(kDejaVuSans.c_str(), 0);
  ASSERT_NE(font, nullptr) << kx_last_error();
  KxBuffer buffer{};
  ASSERT_EQ(kx_font_data(font, &buffer), 0) << kx_last_error();
  EXPECT_EQ(buffer.cap, buffer.len);
  // taken gets the buffer by reference and releases this very struct, which makes the call below
  // the second release.
  EXPECT_EQ(taken(buffer), file_bytes(kDejaVuSans));
  kx_free_buffer(&buffer);  // a second release is harmless

  uint8_t digest[16];
  ASSERT_EQ(kx_font_digest(font, digest), 0);
  // Without the tool only the success of the digest call is checked, not its value.
  if (kx::testing::have_tool("sha256sum")) {
    auto sum = kx::testing::run_tool({"sha256sum", kDejaVuSans});
    ASSERT_TRUE(sum && sum->exit_code == 0);
    // 16 bytes make 32 hex digits, the first half of the 64 that a SHA-256 has.
    EXPECT_EQ(hex(digest, 16), sum->out.substr(0, 32));
  }
  kx_font_drop(font);
}

TEST(FontData, ThreadsAskingOneNewHandleGetOneFileAndDigest) {
  KX_REQUIRE_FONT(kNotoSansCjk);
  // A collection face: its file is rebuilt on the first request, once.
  KxFont* font = kx_font_load_file(kNotoSansCjk.c_str(), 1);
  ASSERT_NE(font, nullptr) << kx_last_error();
  constexpr int kThreads = 8;
  // Sized before the threads start, so each thread writes only its own element and no lock is
  // needed.
  std::vector<std::vector<uint8_t>> files(kThreads), digests(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop changes it while earlier threads run; the rest is by
    // reference and stays alive until after the joins.
    threads.emplace_back([&, t] {
      uint8_t digest[16];
      KxBuffer buffer{};
      // A failed call leaves its slot empty, and the checks after the joins report that in the
      // main thread.
      if (kx_font_digest(font, digest) == 0) digests[t].assign(digest, digest + 16);
      if (kx_font_data(font, &buffer) == 0) files[t] = taken(buffer);
      // Outline reading runs alongside the other threads' requests; its result is not checked, and
      // kx_path_free accepts NULL.
      KxPath* path = kx_font_glyph_path(font, kx_font_glyph(font, 0x4E2D));
      kx_path_free(path);
    });
  }
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) {
    // Eight failures would compare equal to each other, so size and emptiness are checked besides
    // equality.
    EXPECT_EQ(digests[t].size(), 16u);
    EXPECT_EQ(digests[t], digests[0]);
    EXPECT_FALSE(files[t].empty());
    EXPECT_EQ(files[t], files[0]);
  }
  kx_font_drop(font);
}

TEST(FontData, ACollectionFaceComesOutAsAFontOfItsOwn) {
  KX_REQUIRE_FONT(kNotoSansCjk);
  auto reference = FreeTypeFace::open(kNotoSansCjk, 2);
  ASSERT_NE(reference, nullptr);

  // Through a handle: kx_font_data gives the face, not the collection.
  KxFont* font = kx_font_load_file(kNotoSansCjk.c_str(), 2);
  ASSERT_NE(font, nullptr) << kx_last_error();
  KxBuffer buffer{};
  ASSERT_EQ(kx_font_data(font, &buffer), 0) << kx_last_error();
  const std::vector<uint8_t> face_data = taken(buffer);
  kx_font_drop(font);

  // Without a handle.
  const std::vector<uint8_t> collection = file_bytes(kNotoSansCjk);
  ASSERT_EQ(kx_font_extract_ttc(collection.data(), collection.size(), 2, &buffer), 0) << kx_last_error();
  const std::vector<uint8_t> extracted = taken(buffer);
  // Both routes to the face must agree byte for byte.
  EXPECT_EQ(extracted, face_data);
  EXPECT_LT(extracted.size(), collection.size());
  // A collection starts with the tag "ttcf"; a single face starts with its own sfnt version.
  EXPECT_NE(std::string(extracted.begin(), extracted.begin() + 4), "ttcf");

  const std::string path = write_temp(extracted, "face2.otf");
  // Face 2 of the collection is face 0 here, being the only one in its file.
  auto face = FreeTypeFace::open(path, 0);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->glyph_count(), reference->glyph_count());
  for (char32_t c : {U'中', U'한', U'A'}) {
    const int g = reference->char_index(c);
    EXPECT_EQ(face->char_index(c), g);
    // An advance FreeType cannot load is NaN, which equals nothing, so a missing glyph fails here
    // too.
    EXPECT_EQ(face->advance_em(g), reference->advance_em(g));
  }
  std::remove(path.c_str());

  // After a refused index the caller must have nothing to release.
  EXPECT_EQ(kx_font_extract_ttc(collection.data(), collection.size(), 99, &buffer), KX_ERR_FONT);
  EXPECT_STREQ(kx_last_error(), "font error: not an sfnt font / bad face index");
  EXPECT_EQ(buffer.data, nullptr);
}

TEST(FontData, SubsetKeepsTheListedGlyphsUnderTheirIds) {
  KX_REQUIRE_FONT(kDejaVuSans);
  auto reference = FreeTypeFace::open(kDejaVuSans, 0);
  ASSERT_NE(reference, nullptr);
  const int h = reference->char_index('H');
  const int i = reference->char_index('i');
  const int z = reference->char_index('Z');
  const std::vector<uint8_t> bytes = file_bytes(kDejaVuSans);
  const int glyphs[] = {h, -5, i, h};  // negative ids dropped, repeats harmless

  KxBuffer buffer{};
  // The count is of array entries, 4 here, although they name only two different glyphs.
  ASSERT_EQ(kx_font_subset_ttf(bytes.data(), bytes.size(), glyphs, 4, &buffer), 0) << kx_last_error();
  const std::vector<uint8_t> subset = taken(buffer);
  // Two glyphs out of the whole font: a subset that still carried the other outlines would exceed
  // this bound.
  EXPECT_LT(subset.size(), bytes.size() / 4);

  const std::string path = write_temp(subset, "subset.ttf");
  auto face = FreeTypeFace::open(path, 0);
  ASSERT_NE(face, nullptr);
  for (int g : {h, i}) {
    // The id comes from the full font and is used on both faces, so a subset that renumbered its
    // glyphs would fail.
    const std::vector<Segment> kept = face->outline(g);
    const std::vector<Segment> original = reference->outline(g);
    ASSERT_EQ(kept.size(), original.size()) << g;
    // Exact equality is fair, as both outlines pass through the same reader and the same scaling.
    for (size_t k = 0; k < kept.size(); ++k) EXPECT_EQ(kept[k].points, original[k].points) << g;
    EXPECT_EQ(face->advance_em(g), reference->advance_em(g)) << g;
  }
  // The subset may end before this id; if the id still exists, its outline must be gone.
  if (z < face->glyph_count()) {
    EXPECT_TRUE(face->outline(z).empty());
  }
  std::remove(path.c_str());

  // An empty glyph list is accepted with a NULL array.
  ASSERT_EQ(kx_font_subset_ttf(bytes.data(), bytes.size(), nullptr, 0, &buffer), 0) << kx_last_error();
  // Even with no glyphs asked for, a font file comes back.
  EXPECT_GT(buffer.len, 0u);
  kx_free_buffer(&buffer);
}

TEST(FontData, SubsetRefusesFontsWithoutTrueTypeOutlines) {
  KX_REQUIRE_FONT(kNimbusSansOtf);
  const std::vector<uint8_t> otf = file_bytes(kNimbusSansOtf);
  const int glyphs[] = {1};
  KxBuffer buffer{};
  EXPECT_EQ(kx_font_subset_ttf(otf.data(), otf.size(), glyphs, 1, &buffer), KX_ERR_FONT);
  EXPECT_STREQ(kx_last_error(), "font error: font has no glyf table (CFF outlines)");
  EXPECT_EQ(buffer.data, nullptr);

  // The first four bytes are a valid TrueType version, so the refusal has to come from what
  // follows: read as a table directory, the text claims far more tables than the array has bytes.
  const uint8_t junk[] = "\0\1\0\0 certainly not a font";
  EXPECT_EQ(kx_font_subset_ttf(junk, sizeof junk, glyphs, 1, &buffer), KX_ERR_FONT);
  EXPECT_STREQ(kx_last_error(), "font error: not a TrueType font");
}

}  // namespace
}  // namespace kx::capi_test
