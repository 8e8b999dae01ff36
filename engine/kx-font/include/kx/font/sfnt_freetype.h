// The TrueType/OpenType and CFF parser the engine relies on for outlines:
// a FreeType face over borrowed bytes, from the one FreeType library of the
// process (faces are made and dropped under its lock). A FreeType face is
// not thread-safe, so every call that reaches FreeType holds the face's
// mutex; the per-glyph
// lookups that run often (cmap, metrics) are the engine's own and never get
// here.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "kx/core/shared_bytes.h"
#include "kx/path.h"

struct FT_FaceRec_;

namespace kx {

// The driver FreeType chose for the data.
enum class FreeTypeDriver : uint8_t { TrueType, Cff, Other };

class FreeTypeFace {
 public:
  // A face over `data`, which must outlive it. None when FreeType refuses the
  // data, the face index is above 65535 (FreeType reads the high bits as a
  // named instance) or lies beyond a collection's faces.
  static std::unique_ptr<FreeTypeFace> open(Bytes data, uint32_t face_index);
  ~FreeTypeFace();
  FreeTypeFace(const FreeTypeFace&) = delete;
  FreeTypeFace& operator=(const FreeTypeFace&) = delete;

  FreeTypeDriver driver() const { return driver_; }
  bool is_sfnt() const { return is_sfnt_; }
  uint32_t glyph_count() const { return glyph_count_; }
  uint16_t units_per_em() const { return units_per_em_; }
  // The CFF data is CID-keyed (CFF driver only).
  bool cid_keyed() const { return cid_keyed_; }

  struct Glyph {
    Path path;             // in font units, y up
    float advance = 0;     // horizontal advance in font units
  };
  // The unhinted outline and advance of a glyph; none when FreeType cannot
  // load it or it is not an outline.
  std::optional<Glyph> load_glyph(uint32_t glyph_id) const;

  // The CID of a glyph of CID-keyed CFF data.
  std::optional<uint32_t> cid_for_glyph(uint32_t glyph_id) const;
  // The glyph's name from the post table or the CFF charset.
  std::optional<std::string> glyph_name(uint32_t glyph_id) const;

 private:
  FreeTypeFace() = default;

  FT_FaceRec_* face_ = nullptr;
  mutable std::mutex mutex_;
  FreeTypeDriver driver_ = FreeTypeDriver::Other;
  bool is_sfnt_ = false;
  bool cid_keyed_ = false;
  bool scaled_ = false;
  uint32_t glyph_count_ = 0;
  uint16_t units_per_em_ = 0;
};

}  // namespace kx
