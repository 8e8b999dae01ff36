/*
 * Cuts a font down to the glyphs a caller names, by two routes. The glyf route hands the bytes
 * straight to subset_glyf_font. The OpenType route checks the table directory, then drives
 * HarfBuzz from blob to face to subset, with each object held by a unique_ptr that releases it on
 * every return; its failures all come back as the same font error.
 */
#include "kx/annot/truetype_subsetter.h"

#include <hb-subset.h>
#include <hb.h>

#include <memory>

#include "kx/font/truetype_subset.h"

namespace kx {
namespace {

struct BlobFree {
  void operator()(hb_blob_t* b) const { hb_blob_destroy(b); }
};
struct FaceFree {
  void operator()(hb_face_t* f) const { hb_face_destroy(f); }
};
struct InputFree {
  void operator()(hb_subset_input_t* i) const { hb_subset_input_destroy(i); }
};
using BlobPtr = std::unique_ptr<hb_blob_t, BlobFree>;
using FacePtr = std::unique_ptr<hb_face_t, FaceFree>;
using InputPtr = std::unique_ptr<hb_subset_input_t, InputFree>;

Error not_opentype() { return Error::font("not an OpenType font"); }

}  // namespace

std::optional<SfntDirectory> read_table_directory(Bytes font) { return read_sfnt_directory(font, 0); }

Result<std::vector<uint8_t>> subset_truetype(Bytes font, std::span<const uint32_t> glyph_ids) {
  return subset_glyf_font(font, glyph_ids, {}, std::nullopt);
}

Result<std::vector<uint8_t>> subset_opentype(Bytes font, std::span<const uint32_t> glyph_ids) {
  // The length reaches HarfBuzz as an unsigned, so sizes above 2^31 - 1 are refused before the
  // cast.
  if (font.empty() || font.size() > 0x7FFFFFFF || !read_sfnt_directory(font, 0)) return not_opentype();
  // The blob borrows the bytes: everything made from it is gone on return.
  const BlobPtr blob(hb_blob_create(reinterpret_cast<const char*>(font.data()), static_cast<unsigned>(font.size()),
                                    HB_MEMORY_MODE_READONLY, nullptr, nullptr));
  const FacePtr face(hb_face_create(blob.get(), 0));
  const unsigned count = hb_face_get_glyph_count(face.get());
  // HarfBuzz gives an empty face, not null, for data it can't read, so a count of zero is the
  // failure test.
  if (count == 0) return not_opentype();
  const InputPtr input(hb_subset_input_create_or_fail());
  if (!input) return not_opentype();
  hb_set_t* glyphs = hb_subset_input_glyph_set(input.get());
  // Glyph 0 is .notdef, which a font keeps even when no text uses it.
  hb_set_add(glyphs, 0);
  for (const uint32_t g : glyph_ids) {
    // Ids past the last glyph are dropped without an error.
    if (g < count) hb_set_add(glyphs, g);
  }
  // Ids kept, so that the widths, the ToUnicode map and the text's codes can
  // all use the full font's glyph ids.
  hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS);
  const FacePtr subset(hb_subset_or_fail(face.get(), input.get()));
  if (!subset) return not_opentype();
  const BlobPtr out(hb_face_reference_blob(subset.get()));
  unsigned length = 0;
  const char* data = hb_blob_get_data(out.get(), &length);
  if (data == nullptr || length == 0) return not_opentype();
  // Copied, because the data belongs to `out`, which is destroyed on return.
  return std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(data), reinterpret_cast<const uint8_t*>(data) + length);
}

}  // namespace kx
