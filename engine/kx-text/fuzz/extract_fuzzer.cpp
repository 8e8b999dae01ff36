// Text extraction of whole documents: the input is a PDF file whose first
// pages run through the text interpreter with their fonts, resources,
// forms and optional content, then through the whole page text build
// (layout phase, annotations, column order as the last byte picks). Crashes, undefined behaviour, leaks and runs
// beyond the operator budget are faults; any text is fine.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/page.h"
#include "kx/core/source.h"
#include "kx/text/page_text_build.h"
#include "kx/text/text_search.h"
#include "kx/text/text_selection.h"
#include "kx/text/text_interpreter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  kx::Limits limits;
  limits.byte_limit = 16u << 20;
  limits.count_limit = 1u << 16;
  limits.operator_limit = 200'000;
  auto source = kx::Source::open(kx::FileData::from_bytes({data, size}), "", limits, true);
  if (!source.ok()) return 0;
  const kx::DocPtr doc = kx::Document::from_source(std::move(source).value());
  auto fonts = std::make_shared<kx::text::FontCache>();
  auto hidden = std::make_shared<const kx::text::HiddenOcgSet>(kx::text::compute_hidden_ocgs(*doc));
  const uint64_t pages = std::min<uint64_t>(doc->page_count(), 3);
  uint64_t sum = 0;
  for (uint64_t i = 0; i < pages; ++i) {
    auto page = doc->page(i);
    if (!page) continue;
    const kx::text::PageGlyphs out = kx::text::interpret_page(doc, *page, fonts, hidden);
    // Read every output so the sanitizers see uninitialised values.
    for (uint32_t c : out.text) sum += c;
    for (const auto& g : out.glyphs) sum += g.sequence + static_cast<uint64_t>(g.box.x0 != g.box.x0);
    for (const auto& d : out.details) sum += d.gid + d.color;

    kx::text::TextOptions options;
    const uint8_t pick = data[size - 1];
    options.column_order = pick & 1;
    options.annotations = (pick >> 1) & 1;
    options.keep_ligatures = (pick >> 2) & 1;
    options.keep_invisible_text = (pick >> 3) & 1;
    const auto layout = kx::text::build_text_layout(doc, fonts, hidden, i, options);
    if (!layout) continue;
    for (const auto& block : layout->blocks) {
      for (const auto& line : block.lines) {
        for (const auto& ch : line.chars) sum += ch.c + ch.font + static_cast<uint64_t>(ch.bbox.x0 != ch.bbox.x0);
      }
    }
    sum += kx::text::reading_order(*layout).size();

    // Selection between two points and a search for a needle, both from the
    // input's last bytes.
    const float ax = float(data[0] % 200) * 3, ay = float(data[size / 2] % 200) * 4;
    const float bx = float(data[size - 1] % 200) * 3, by = float(data[size / 3] % 200) * 4;
    const auto mode = kx::text::select_mode_from_int(pick % 3);
    sum += kx::text::select_text(*layout, {ax, ay}, {bx, by}, mode).size();
    sum += kx::text::select_quads(*layout, {ax, ay}, {bx, by}, mode).size();
    sum += kx::text::snap_selection(*layout, {ax, ay}, {bx, by}, mode).has_value();
    sum += kx::text::text_in_rect(*layout, {ax, ay, bx, by}).size();
    const std::string_view needle(reinterpret_cast<const char*>(data) + size - std::min<size_t>(size, 6),
                                  std::min<size_t>(size, 6));
    sum += kx::text::search(*layout, needle, pick >> 6, 16).size();
  }
  return sum == 0xFFFFFFFFFFFFFFFFull ? 1 : 0;
}
