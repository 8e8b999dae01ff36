// Small installed-font fixtures: TrueType faces with the name, OS/2, head
// and post values the index reads, collections of them, and a private set of
// font and cache folders for a test.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "../sfnt/test_font_builder.h"
#include "kx/testing/corpus.h"
#include "kx/testing/scoped_env.h"

namespace kx::testing {

// The values that make_face writes into a font's tables. An empty string leaves its name record
// out, so the defaults give a subfamily "Regular" and, unless set, no full or PostScript name.
struct FaceRecipe {
  std::string family;
  std::string style = "Regular";
  std::string full_name;  // empty: none
  std::string postscript_name;
  uint16_t weight = 400;
  uint16_t fs_selection = 0;
  uint16_t mac_style = 0;
  uint8_t panose_family = 0;
  uint8_t panose_serif = 0;
  uint8_t family_class = 0;
  bool fixed_pitch = false;
  bool variable = false;
  uint32_t unicode_range2 = 0;
  std::vector<uint16_t> chars = {'A'};  // mapped to glyph 1
  uint16_t language = 0x0409;
};

// A version 4 table of 96 bytes, zero except for the fields set here: weight at 4, the high byte
// of the family class at 30, the first two PANOSE bytes at 32 and 33, the second Unicode range
// word at 46 and fsSelection at 62.
inline std::vector<uint8_t> os2_table(const FaceRecipe& s) {
  std::vector<uint8_t> os2(96, 0);
  put_u16(os2, 0, 4);
  put_u16(os2, 4, s.weight);
  os2[30] = s.family_class;
  os2[32] = s.panose_family;
  os2[33] = s.panose_serif;
  put_u32(os2, 46, s.unicode_range2);
  put_u16(os2, 62, s.fs_selection);
  return os2;
}

// Windows Unicode name records (UTF-16BE of ASCII text) in `language`.
inline std::vector<uint8_t> name_table_of(const std::vector<std::pair<uint16_t, std::string>>& names,
                                          uint16_t language) {
  std::vector<uint8_t> t;
  push_u16(t, 0);
  push_u16(t, uint16_t(names.size()));
  // Where the strings begin: after a 6-byte header and 12 bytes per record, so 6 + 24 = 30 for two
  // names. The offsets in the records count from there, not from the start of the table.
  push_u16(t, uint16_t(6 + 12 * names.size()));
  uint16_t offset = 0;
  std::string storage;
  for (const auto& [id, text] : names) {
    std::string raw = utf16be(text);
    push_u16(t, 3);
    push_u16(t, 1);
    push_u16(t, language);
    push_u16(t, id);
    push_u16(t, uint16_t(raw.size()));
    push_u16(t, offset);
    offset = uint16_t(offset + raw.size());
    storage += raw;
  }
  t.insert(t.end(), storage.begin(), storage.end());
  return t;
}

// Starts from a complete TrueType font, then sets whole name and OS/2 tables and patches single
// fields in head and post. The result is returned as a TestFont so that a test can still replace
// tables before taking the bytes.
inline TestFont make_face(const FaceRecipe& s) {
  TestGlyph notdef{{{{50, 0}, {450, 0}, {450, 700}, {50, 700}}}, 500};
  TestGlyph mark{{{{40, 0}, {600, 0}, {320, 700}}}, 640};
  std::vector<std::pair<uint16_t, uint16_t>> cmap;
  // Glyph 0 stands for a missing character, so each listed character maps to glyph 1, the
  // triangle.
  for (uint16_t c : s.chars) cmap.emplace_back(c, 1);
  TestFont f = make_truetype_font({notdef, mark}, cmap);
  std::vector<std::pair<uint16_t, std::string>> names;
  if (!s.family.empty()) names.emplace_back(1, s.family);
  if (!s.style.empty()) names.emplace_back(2, s.style);
  if (!s.full_name.empty()) names.emplace_back(4, s.full_name);
  if (!s.postscript_name.empty()) names.emplace_back(6, s.postscript_name);
  f.set(sfnt_tag("name"), name_table_of(names, s.language));
  f.set(sfnt_tag("OS/2"), os2_table(s));
  // Offset 44 in head is macStyle, and offset 12 in post, below, is isFixedPitch. Both tables have
  // to be present already, since the result of find is dereferenced unchecked.
  put_u16(*f.find(sfnt_tag("head")), 44, s.mac_style);
  if (s.fixed_pitch) put_u32(*f.find(sfnt_tag("post")), 12, 1);
  // Sixteen zero bytes describe no axes; the presence of the table is what marks the face as
  // variable.
  if (s.variable) f.set(sfnt_tag("fvar"), std::vector<uint8_t>(16, 0));
  return f;
}

inline std::vector<uint8_t> face_bytes(const FaceRecipe& s) { return make_face(s).bytes(); }

// A TrueType collection of whole sfnt files: each face's table offsets are
// moved by where the face lands. An empty entry leaves an offset pointing
// past the end (an unreadable member).
inline std::vector<uint8_t> make_collection(const std::vector<std::vector<uint8_t>>& faces) {
  std::vector<uint8_t> out;
  push_u32(out, sfnt_tag("ttcf"));
  push_u32(out, 0x00010000);
  push_u32(out, uint32_t(faces.size()));
  const size_t directory = out.size();
  // Reserves one four-byte offset per face before any face is added, since each offset is known
  // only once its face lands. With two faces the directory starts at 12 and the first face at 12 +
  // 8 = 20.
  out.resize(out.size() + 4 * faces.size());
  for (size_t i = 0; i < faces.size(); ++i) {
    while (out.size() % 4) out.push_back(0);
    // Taken after the padding, so it is the true start of the face and a multiple of four.
    const uint32_t base = faces[i].empty() ? 0x7FFFFFF0 : uint32_t(out.size());
    put_u32(out, directory + 4 * i, base);
    if (faces[i].empty()) continue;
    std::vector<uint8_t> face = faces[i];
    const uint16_t tables = get_u16(face, 4);
    for (uint16_t t = 0; t < tables; ++t) {
      // Table records start at 12, take 16 bytes each and hold their offset at byte 8, so for t =
      // 2 this is 12 + 32 + 8 = 52. Offsets in a collection count from the start of the whole
      // file, hence the added base.
      const size_t at = 12 + 16 * size_t(t) + 8;
      uint32_t offset = (uint32_t(get_u16(face, at)) << 16) | get_u16(face, at + 2);
      put_u32(face, at, offset + base);
    }
    out.insert(out.end(), face.begin(), face.end());
  }
  return out;
}

// Creates missing parent folders first, so tests can write straight to nested paths such as
// root/sub/deeper/a.ttf.
inline void write_bytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  write_file(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// A private font folder and cache folder for one test.
class FontSandbox {
 public:
  // Creates the font folder but not the cache folder, so a first build also has to cope with a
  // cache folder that is not there.
  FontSandbox()
      : fonts_(dir_.path() / "fonts"),
        cache_(dir_.path() / "cache"),
        font_dirs_("KXPDF_FONT_DIRS", fonts_.string()),
        cache_home_("XDG_CACHE_HOME", cache_.string()) {
    std::filesystem::create_directories(fonts_);
  }
  const std::filesystem::path& fonts() const { return fonts_; }
  // Spelled out here instead of asking font_index_cache_path, so a cache written to another place
  // makes the tests fail.
  std::filesystem::path cache_file() const { return cache_ / "KxPDF" / "fontindex.bin"; }
  std::filesystem::path add(const std::string& name, const std::vector<uint8_t>& bytes) const {
    write_bytes(fonts_ / name, bytes);
    return fonts_ / name;
  }

 private:
  // Members are initialized in this order: the two paths are derived from dir_, and the two
  // variables take their values from the paths, so the order must stay.
  TempDir dir_;
  std::filesystem::path fonts_;
  std::filesystem::path cache_;
  ScopedEnv font_dirs_;
  ScopedEnv cache_home_;
};

}  // namespace kx::testing

namespace kx::testing {

// A name table of raw records: (platform, encoding, language, name id, bytes).
inline std::vector<uint8_t> raw_name_table(
    const std::vector<std::tuple<uint16_t, uint16_t, uint16_t, uint16_t, std::string>>& records) {
  // Same layout as name_table_of, but platform, encoding and language are free and the bytes go in
  // untouched, so single-byte Mac text or broken UTF-16 can be stored. Records keep the caller's
  // order, which tests use to check which of several names wins.
  std::vector<uint8_t> t;
  push_u16(t, 0);
  push_u16(t, uint16_t(records.size()));
  push_u16(t, uint16_t(6 + 12 * records.size()));
  uint16_t offset = 0;
  std::string storage;
  for (const auto& [platform, encoding, language, id, raw] : records) {
    push_u16(t, platform);
    push_u16(t, encoding);
    push_u16(t, language);
    push_u16(t, id);
    push_u16(t, uint16_t(raw.size()));
    push_u16(t, offset);
    // Record offsets are 16 bits wide, so each string has to start within the first 65,535 bytes
    // of text.
    offset = uint16_t(offset + raw.size());
    storage += raw;
  }
  t.insert(t.end(), storage.begin(), storage.end());
  return t;
}

}  // namespace kx::testing

namespace kx::testing {

// An empty PostScript name leaves that record out; everything else keeps the recipe's defaults.
inline FaceRecipe face_named(std::string family, std::string postscript_name = "") {
  FaceRecipe s;
  s.family = std::move(family);
  s.postscript_name = std::move(postscript_name);
  return s;
}

}  // namespace kx::testing
