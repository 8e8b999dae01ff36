// A parsed font program: the bytes of a TrueType, OpenType or collection
// file, of bare CFF data or of a Type 1 font, with the values every consumer
// needs at once and the per-glyph records built on first use. A program is
// immutable after loading apart from its build-once parts, and is shared by
// reference count between fonts, documents, caches and threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "kx/core/shared_bytes.h"
#include "kx/font/font_data.h"
#include "kx/font/glyph_record.h"
#include "kx/font/sfnt_cmap.h"
#include "kx/geometry.h"
#include "kx/path.h"
#include "kx/result.h"

namespace kx {

class CffFont;
class FontProgram;
class GlyphLookupTables;
class SfntFace;
struct Type1Program;

using FontProgramPtr = std::shared_ptr<const FontProgram>;

// A glyph name's width (thousandths of an em) a substitute font carries, with
// the scalar the glyph list gives the name when the list's maker knew it
// already (0: none), so placing the widths need not consult the glyph list.
struct NamedWidth {
  static constexpr char32_t kLookUp = 0xFFFFFFFF;  // the scalar is not known yet
  std::string name;
  uint16_t width = 0;
  char32_t scalar = kLookUp;
};
using GlyphWidthList = std::vector<NamedWidth>;

class FontProgram {
 public:
  ~FontProgram();
  FontProgram(const FontProgram&) = delete;
  FontProgram& operator=(const FontProgram&) = delete;

  // --- loading ---

  // Parses `data` in the format its first bytes announce, else as `hint`,
  // containing internal failures ("panic while parsing font").
  static Result<FontProgramPtr> load(FontData data, FontFormat hint, uint32_t face_index);
  static Result<FontProgramPtr> from_bytes(SharedBytes bytes, FontFormat hint, uint32_t face_index);
  // Only recognised formats ("unrecognized font program format"); face 0.
  static Result<FontProgramPtr> from_data(SharedBytes bytes);
  // Reads the file whole into memory and loads it, hinting sfnt.
  static Result<FontProgramPtr> from_file(const std::string& path, uint32_t face_index);
  // Parses without containment; "empty font program" for no bytes.
  static Result<std::unique_ptr<FontProgram>> parse(FontData data, FontFormat format, uint32_t face_index);
  static Result<std::unique_ptr<FontProgram>> parse_sfnt(FontData data, FontFormat format, uint32_t face_index);
  static Result<std::unique_ptr<FontProgram>> parse_cff(FontData data);
  static Result<std::unique_ptr<FontProgram>> parse_type1(FontData data);

  // --- values fixed at load ---

  FontFormat format() const { return format_; }
  // Unique in the process and never reused: what a drawn glyph's cached mask
  // is keyed by, so that documents sharing an installed face share its masks.
  uint64_t id() const { return id_; }
  uint32_t face_index() const { return face_index_; }
  uint32_t glyph_count() const { return glyph_count_; }
  uint16_t units_per_em() const { return units_per_em_; }
  // Glyph space to text space.
  const Matrix& font_matrix() const { return font_matrix_; }
  bool cid_keyed() const { return cid_keyed_; }
  const std::optional<std::string>& font_name() const { return font_name_; }
  // sfnt only: the first 3/0 subtable that is not format 14.
  const std::optional<CmapSubtable>& symbol_subtable() const { return symbol_subtable_; }
  // sfnt only: the Unicode subtables, format 12 and 13 first.
  std::span<const CmapSubtable> unicode_subtables() const { return unicode_subtables_; }

  // The program's bytes (the same shared array).
  SharedBytes data() const { return data_.shared(); }
  Bytes bytes() const { return data_.bytes(); }
  // The bytes begin with "ttcf".
  bool is_collection() const;
  // OS/2 sCapHeight and sxHeight in font units (sfnt only).
  std::pair<std::optional<float>, std::optional<float>> cap_and_x_height() const;

  // --- bodies (exactly one is set) ---

  const SfntFace* sfnt() const;
  const CffFont* cff() const;
  const Type1Program* type1() const;

  // --- glyphs ---

  // The glyph's record, built on first use; a glyph id at or beyond the
  // glyph count gives an empty record (no outline, advance 0).
  const GlyphRecord& glyph_record(uint32_t glyph_id) const;
  // The glyph's outline in font units, or null.
  std::shared_ptr<const Path> glyph_path(uint32_t glyph_id) const;
  // Bytes of full-form outlines the records hold.
  uint64_t outline_bytes() const { return outline_bytes_.load(std::memory_order_relaxed); }

  // --- glyph lookups ---
  // None of these fails: a question without an answer gives none (or 0 for
  // an advance). The tables they need are built once, on first use, by the
  // first thread that asks; any number of threads may ask at once.

  // The glyph of a Unicode scalar: the Unicode subtables in order, then the
  // symbol subtable at 0xF000 + c (c below 256), then the glyph names.
  std::optional<uint16_t> glyph_for_char(char32_t c) const;
  bool has_glyph_for_char(char32_t c) const;
  // The reverse: the lowest character of U+0020..U+FFFF (surrogates aside)
  // whose glyph_for_char() is the glyph; none for glyph 0. One table per
  // program, whichever fonts share it.
  std::optional<char32_t> char_for_glyph(uint32_t glyph_id) const;
  // The glyph of a one-byte code of a simple font (only the low 8 bits count).
  std::optional<uint16_t> glyph_for_code(uint32_t code) const;
  std::optional<uint16_t> glyph_for_name(std::string_view name) const;
  // The same, given the scalar the glyph list gives `name` (0: none;
  // NamedWidth::kLookUp: looked up here).
  std::optional<uint16_t> glyph_for_name(std::string_view name, char32_t scalar) const;
  std::optional<uint16_t> glyph_for_cid(uint32_t cid) const;
  std::optional<uint32_t> cid_for_glyph(uint32_t glyph_id) const;
  // The glyph's name: bytes of the program (or a static string).
  std::optional<std::string_view> glyph_name(uint32_t glyph_id) const;
  // The name the program's own encoding gives a code (CFF and Type 1 only).
  std::optional<std::string_view> builtin_code_name(uint32_t code) const;
  // An sfnt program with a Unicode cmap subtable (any format).
  bool has_unicode_cmap() const;
  // Advance width in font units; 0 when the program gives none.
  float glyph_advance(uint32_t glyph_id) const;
  // sfnt only: OS/2 and hhea ascender and descender in font units.
  std::optional<float> ascender() const;
  std::optional<float> descender() const;
  // The box of a character's glyph outline in em units, or none when there
  // is no glyph, no outline, or the box is empty.
  std::optional<Rect> char_bounds(char32_t c) const;

  // The lazily built lookup tables (built on first call).
  const GlyphLookupTables& lookup_tables() const { return *lookups_; }

  // --- substitute widths ---

  const std::shared_ptr<const GlyphWidthList>& widths_by_name() const { return widths_by_name_; }
  // Only for a program just parsed and not yet shared.
  void set_widths_by_name(std::shared_ptr<const GlyphWidthList> widths) { widths_by_name_ = std::move(widths); }

 private:
  struct CffBody;
  struct Type1Body;
  using Body = std::variant<std::monostate, std::unique_ptr<SfntFace>, std::unique_ptr<CffBody>,
                            std::unique_ptr<Type1Body>>;

  FontProgram();
  // Records live in chunks allocated on first touch, so a large font costs
  // nothing for the glyphs it never draws.
  static constexpr uint32_t kRecordChunk = 256;
  void allocate_glyph_records();
  GlyphRecord& record_slot(uint32_t glyph_id) const;
  void build_glyph_record(uint32_t glyph_id, GlyphRecord& record) const;

  const uint64_t id_;
  Body body_;
  FontData data_;
  FontFormat format_ = FontFormat::Sfnt;
  uint32_t face_index_ = 0;
  uint32_t glyph_count_ = 0;
  uint16_t units_per_em_ = 1000;
  Matrix font_matrix_{0.001f, 0, 0, 0.001f, 0, 0};
  bool cid_keyed_ = false;
  std::optional<std::string> font_name_;
  std::optional<CmapSubtable> symbol_subtable_;
  std::vector<CmapSubtable> unicode_subtables_;
  std::unique_ptr<std::atomic<GlyphRecord*>[]> record_chunks_;
  mutable std::atomic<uint64_t> outline_bytes_{0};
  std::shared_ptr<const GlyphWidthList> widths_by_name_;
  std::unique_ptr<GlyphLookupTables> lookups_;
};

// The process-wide program cache: the program of a font file's face, parsed
// once per cache generation; failures are remembered as null too. The key
// is the path, "#" and the face index. At most 256 entries: an insertion
// that finds 256 or more empties the cache first. The lock is held only to
// look up and insert, never while a file is read or parsed; threads that
// miss together wait for one load and share its program
// (program_cache_loads.h counts the loads).
FontProgramPtr load_font_program_cached(const std::string& path, uint32_t face_index);
inline constexpr size_t kFontProgramCacheCapacity = 256;
// Entries held now (for tests and diagnostics).
size_t font_program_cache_size();

// The ids of the programs destroyed since the last call, in the order they
// went. Caches keyed by a program's id (the glyph masks) drop those
// programs' entries, which nothing can ask for again. The list is bounded:
// past 65,536 waiting ids it starts afresh, and the entries it forgot age
// out of their caches as any other.
std::vector<uint64_t> take_retired_program_ids();

// Units per em that a FontMatrix implies: 1/max(|a|, |d|) rounded, when it
// lies in 16..16384; 1000 otherwise.
uint16_t units_per_em_from_matrix(const Matrix& m);

}  // namespace kx
