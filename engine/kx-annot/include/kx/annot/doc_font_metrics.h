// The widths of a font resource a document already holds, read without
// loading the font program, for code that rewrites content and must know how
// far each shown code advances.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kx/annot/doc_provider.h"
#include "kx/core/object.h"
#include "kx/font/cmap.h"

namespace kx {

// One /W entry: the CIDs first..last all advance by width.
struct CidWidth {
  uint32_t first = 0;
  uint32_t last = 0;
  float width = 0;

  bool operator==(const CidWidth&) const = default;
};

// One /W2 entry: the CIDs first..last advance by w1y downwards-negative and
// hang from the position vector (vx, vy), all in thousandths.
struct CidVertical {
  uint32_t first = 0;
  uint32_t last = 0;
  float w1y = -1000;
  float vx = 0;
  float vy = 880;

  bool operator==(const CidVertical&) const = default;
};

// Widths are in glyph space: thousandths of the text space unit, except for
// Type3 fonts, whose glyph space the font matrix scale maps.
struct DocFontMetrics {
  std::vector<float> widths;          // per code from first_code
  std::vector<CidWidth> cid_widths;   // a Type0 font's /W
  bool has_font_matrix = false;       // a Type3 font
  float font_matrix_scale = 0;        // its /FontMatrix[0] (0.001 without one)
  CMapRef encoding_cmap;              // a Type0 font's code-to-CID map
  uint32_t first_code = 0;
  float missing_width = 0;
  float default_width = 1000;
  float ascent = 0.8f;                // text space units
  float descent = -0.2f;
  // A Type0 font whose code map writes top to bottom, with its /W2 and
  // /DW2 (vx is half the glyph's width where no entry gives one).
  bool vertical = false;
  std::vector<CidVertical> cid_vertical;
  float default_vy = 880;
  float default_w1y = -1000;
};

// The record of a font object (usually a reference). Never fails: what
// cannot be read keeps the record's defaults.
DocFontMetrics load_doc_font_metrics(const DocProvider& provider, const Object& font);

// Ascent, descent and missing width from a font descriptor, where in range.
void read_descriptor_metrics(const DocProvider& provider, const Dict& descriptor, DocFontMetrics& metrics);

// An embedded CMap program, or none when it does not parse.
std::optional<CMapRef> parse_embedded_cmap(Bytes cmap_program);

// The fonts of one content-rewriting pass: a font the resources name by
// reference is read once however often the content selects it.
class DocFontMetricsCache {
 public:
  explicit DocFontMetricsCache(const DocProvider& provider) : provider_(provider) {}

  // None when the resources have no /Font or it has no entry `name`. A
  // directly held font is read anew on each call.
  std::optional<std::shared_ptr<const DocFontMetrics>> font_for_resource(const Dict& resources,
                                                                         std::string_view name);

 private:
  const DocProvider& provider_;
  // Keyed by object number alone: a generation never tells two fonts apart here.
  std::unordered_map<uint32_t, std::shared_ptr<const DocFontMetrics>> by_object_;
};

}  // namespace kx
