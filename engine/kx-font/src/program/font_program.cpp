/*
 * Builds a FontProgram from raw bytes and holds what lives as long as it does: the id, the parsed
 * body and the glyph records. A load settles the format, then parse() passes the bytes to one of
 * three parsers, which fill the fields and end by allocating the table of record chunks. The body
 * is a variant, and sfnt(), cff() and type1() return null unless it holds their kind, which is how
 * other methods choose a path. Ids of destroyed programs gather in one process-wide list until
 * take_retired_program_ids() drains it.
 */
#include "kx/font/font_program.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <vector>

#include "kx/font/cff.h"
#include "kx/font/glyph_lookup.h"
#include "kx/font/sfnt_directory.h"
#include "kx/font/sfnt_face.h"
#include "kx/font/type1.h"

namespace kx {

struct FontProgram::CffBody {
  CffFont font;
};

struct FontProgram::Type1Body {
  Type1Program program;
};

namespace {
std::atomic<uint64_t> g_next_program_id{1};

constexpr size_t kRetiredLimit = size_t{1} << 16;

struct RetiredIds {
  std::mutex mutex;
  std::vector<uint64_t> ids;
};

// A function-local static is built on first use, with the language guarding against two threads
// doing so at once, so no static initialization order has to be right for it.
RetiredIds& retired_ids() {
  static RetiredIds retired;
  return retired;
}

// The list stays bounded when nobody drains it: at 65536 pending ids all of them are dropped and
// the new one starts the list again. A reader may therefore miss ids and cannot count on seeing
// each one.
void note_retired(uint64_t id) {
  RetiredIds& retired = retired_ids();
  std::lock_guard lock(retired.mutex);
  if (retired.ids.size() >= kRetiredLimit) retired.ids.clear();
  retired.ids.push_back(id);
}
}  // namespace

// The swap takes the whole batch and leaves an empty list, so an id goes to one caller only and
// nothing is copied under the lock.
std::vector<uint64_t> take_retired_program_ids() {
  RetiredIds& retired = retired_ids();
  std::vector<uint64_t> taken;
  std::lock_guard lock(retired.mutex);
  taken.swap(retired.ids);
  return taken;
}

// Ids start at 1 and need only be unique, so the atomic add orders no other memory. A CFF load
// that fails has already used one up.
FontProgram::FontProgram()
    : id_(g_next_program_id.fetch_add(1, std::memory_order_relaxed)), lookups_(std::make_unique<GlyphLookupTables>()) {}

// Also runs for a program whose parse failed before allocate_glyph_records(); record_chunks_ is
// null then and the loop ends at once. The chunk count is computed as it was at allocation, so
// glyph_count_ must not change in between. Chunks that were never needed are null, which delete[]
// accepts.
FontProgram::~FontProgram() {
  note_retired(id_);
  const uint32_t chunks = (glyph_count_ + kRecordChunk - 1) / kRecordChunk;
  for (uint32_t i = 0; record_chunks_ && i < chunks; ++i) delete[] record_chunks_[i].load(std::memory_order_acquire);
}

Result<FontProgramPtr> FontProgram::load(FontData data, FontFormat hint, uint32_t face_index) {
  // What the bytes show wins over the hint, which counts only when detection finds nothing.
  const FontFormat format = detect_font_format(data.bytes()).value_or(hint);
  std::unique_ptr<FontProgram> program;
  // Parsers of hostile data must not take the process down: anything thrown
  // from inside (an allocation failure, a broken invariant) becomes an
  // ordinary font error.
  try {
    KX_TRY_ASSIGN(program, parse(std::move(data), format, face_index));
  } catch (...) {
    return Error::font("panic while parsing font");
  }
  return FontProgramPtr(std::move(program));
}

Result<FontProgramPtr> FontProgram::from_bytes(SharedBytes bytes, FontFormat hint, uint32_t face_index) {
  return load(FontData(std::move(bytes)), hint, face_index);
}

Result<FontProgramPtr> FontProgram::from_data(SharedBytes bytes) {
  auto format = detect_font_format(bytes.span());
  if (!format) return Error::font("unrecognized font program format");
  return load(FontData(std::move(bytes)), *format, 0);
}

Result<std::unique_ptr<FontProgram>> FontProgram::parse(FontData data, FontFormat format, uint32_t face_index) {
  if (data.empty()) return Error::font("empty font program");
  switch (format) {
    case FontFormat::Sfnt:
    case FontFormat::OpenTypeCff:
      return parse_sfnt(std::move(data), format, face_index);
    case FontFormat::Cff:
      return parse_cff(std::move(data));
    case FontFormat::Type1:
      return parse_type1(std::move(data));
  }
  return Error::font("unrecognized font program format");
}

Result<std::unique_ptr<FontProgram>> FontProgram::parse_sfnt(FontData data, FontFormat format, uint32_t face_index) {
  KX_TRY_ASSIGN(SfntParse parsed, kx::parse_sfnt(data.shared(), format, face_index));
  std::unique_ptr<FontProgram> p(new FontProgram());
  // This reference outlives the move of parsed.face into body_ below: the move passes on the
  // pointer, and the face stays where it is.
  const SfntFace& face = *parsed.face;
  p->data_ = FontData(std::move(parsed.data));
  p->format_ = parsed.format;
  p->face_index_ = parsed.face_index;
  p->glyph_count_ = face.glyph_count();
  p->units_per_em_ = face.units_per_em();
  // Scales glyph units to the em: with 2048 units per em, an advance of 1024 becomes 0.5.
  const float scale = 1.0f / float(p->units_per_em_);
  p->font_matrix_ = Matrix{scale, 0, 0, scale, 0, 0};
  p->cid_keyed_ = face.cid_keyed();
  p->font_name_ = face.font_name();
  p->symbol_subtable_ = cmap_symbol_subtable(face.cmap_subtables());
  p->unicode_subtables_ = cmap_unicode_subtables(face.cmap_subtables());
  p->body_ = std::move(parsed.face);
  p->allocate_glyph_records();
  return p;
}

Result<std::unique_ptr<FontProgram>> FontProgram::parse_cff(FontData data) {
  std::unique_ptr<FontProgram> p(new FontProgram());
  // The CFF reader borrows the bytes: they move into the program first, so
  // the view stays on the same shared array for the program's life.
  p->data_ = std::move(data);
  KX_TRY_ASSIGN(CffProgramInfo info, parse_cff_program(p->data_.bytes()));
  p->format_ = FontFormat::Cff;
  // With this cap the highest glyph id is 65534, which fits 16 bits.
  p->glyph_count_ = std::min<uint32_t>(info.font.glyph_count(), 0xFFFF);
  p->cid_keyed_ = info.font.is_cid();
  p->font_matrix_ = info.font_matrix;
  p->units_per_em_ = units_per_em_from_matrix(info.font_matrix);
  p->font_name_ = std::move(info.font_name);
  p->body_ = std::make_unique<CffBody>(CffBody{std::move(info.font)});
  p->allocate_glyph_records();
  return p;
}

Result<std::unique_ptr<FontProgram>> FontProgram::parse_type1(FontData data) {
  // Parsing reads the bytes through data, so it has to come before data is moved into the program.
  KX_TRY_ASSIGN(Type1Program program, Type1Program::parse(data.bytes()));
  std::unique_ptr<FontProgram> p(new FontProgram());
  p->data_ = std::move(data);
  p->format_ = FontFormat::Type1;
  p->glyph_count_ = std::min<uint32_t>(program.glyph_count(), 0xFFFF);
  p->font_matrix_ = program.font_matrix();
  p->units_per_em_ = units_per_em_from_matrix(program.font_matrix());
  p->font_name_ = program.font_name();
  p->body_ = std::make_unique<Type1Body>(Type1Body{std::move(program)});
  p->allocate_glyph_records();
  return p;
}

// The count rounds up: one glyph past a full chunk adds a second chunk, and zero glyphs give an
// empty table. Only the pointers are made here; record_slot() allocates the records.
void FontProgram::allocate_glyph_records() {
  const uint32_t chunks = (glyph_count_ + kRecordChunk - 1) / kRecordChunk;
  record_chunks_ = std::make_unique<std::atomic<GlyphRecord*>[]>(chunks);
  for (uint32_t i = 0; i < chunks; ++i) record_chunks_[i].store(nullptr, std::memory_order_relaxed);
}

// The caller must keep glyph_id below glyph_count_, as the index into the chunk table is not
// checked here.
GlyphRecord& FontProgram::record_slot(uint32_t glyph_id) const {
  std::atomic<GlyphRecord*>& slot = record_chunks_[glyph_id / kRecordChunk];
  GlyphRecord* chunk = slot.load(std::memory_order_acquire);
  if (!chunk) {
    // Two threads may both allocate; the loser frees its chunk.
    auto* fresh = new GlyphRecord[kRecordChunk];
    // On failure the exchange writes the winner's pointer into chunk, so both threads go on with
    // the same records. The release here pairs with the acquire loads, so a thread that sees the
    // pointer also sees constructed records.
    if (slot.compare_exchange_strong(chunk, fresh, std::memory_order_acq_rel, std::memory_order_acquire)) {
      chunk = fresh;
    } else {
      delete[] fresh;
    }
  }
  return chunk[glyph_id % kRecordChunk];
}

bool FontProgram::is_collection() const {
  Bytes b = data_.bytes();
  return b.size() >= 4 && b[0] == 't' && b[1] == 't' && b[2] == 'c' && b[3] == 'f';
}

std::pair<std::optional<float>, std::optional<float>> FontProgram::cap_and_x_height() const {
  const SfntFace* face = sfnt();
  if (!face) return {};
  return {face->cap_height(), face->x_height()};
}

const SfntFace* FontProgram::sfnt() const {
  auto* body = std::get_if<std::unique_ptr<SfntFace>>(&body_);
  return body ? body->get() : nullptr;
}

const CffFont* FontProgram::cff() const {
  auto* body = std::get_if<std::unique_ptr<CffBody>>(&body_);
  return body ? &(*body)->font : nullptr;
}

const Type1Program* FontProgram::type1() const {
  auto* body = std::get_if<std::unique_ptr<Type1Body>>(&body_);
  return body ? &(*body)->program : nullptr;
}

}  // namespace kx
