// The C interface's render, display-list and save families on arbitrary
// bytes: open from memory, draw page 0 small through the cached display
// list, the direct render and a caller's pixels (flags from the first
// byte), save to memory under options chosen by the second byte, then open
// what was written. A file
// that opens must be written as a file that opens again with as many
// pages; nothing may crash, leak or hang.
#include <kxengine.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "fuzz_engine.h"

namespace {

constexpr const char* kSaveOptions[] = {nullptr, "garbage=yes", "object-streams=yes", "compression=none",
                                        "compression=flate,dedup=no", "encrypt=aes-128,user-password=a"};
// Output pixels a side at most, so that every input renders quickly.
constexpr float kMaxSide = 48;

// The scale that fits the page's display box into kMaxSide pixels.
float small_scale(KxDocument* doc) {
  KxRect box{};
  if (kx_doc_page_bounds(doc, 0, &box) != 0) return 0.1f;
  const float side = std::max(box.x1 - box.x0, box.y1 - box.y0);
  if (!(side > 1)) return 1;
  return std::min(1.0f, kMaxSide / side);
}

void draw_page_zero(KxDocument* doc, uint8_t choice) {
  const float scale = small_scale(doc);
  const KxMatrix ctm{scale, 0, 0, scale, 0, 0};
  // Every flag of the display-list road but overprint preview comes from the input.
  const unsigned flags = choice & 0x3f;
  KxPixmap pix{};
  (void)kx_doc_render(doc, 0, &ctm, nullptr, flags, nullptr, &pix);
  kx_free_pixmap(&pix);
  (void)kx_render_page(doc, 0, scale, choice & 1, &pix);
  kx_free_pixmap(&pix);
  if (KxDisplayList* list = kx_doc_display_list(doc, 0, flags & 0x22)) {
    std::vector<uint8_t> pixels(16 * 16 * 4, 0x80);
    KxPixmap target{16, 16, 4, 16 * 4, pixels.data(), pixels.size()};
    (void)kx_display_list_render_into(list, &ctm, &target, flags & 0x5e, nullptr);
    int cancel[5] = {1, 0, 0, 0, 0};  // stopped before its first band
    (void)kx_display_list_render(list, &ctm, nullptr, flags, cancel, &pix);
    kx_free_pixmap(&pix);
    kx_display_list_drop(list);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kx::fuzz::configure_engine_once();
  if (size < 3 || size > (size_t{1} << 20)) return 0;
  const uint8_t choice = data[0];
  const uint8_t save_choice = data[1];
  data += 2;
  size -= 2;
  KxDocument* doc = nullptr;
  if (kx_open_memory(data, size, nullptr, &doc) != 0 || !doc) return 0;
  const int pages = kx_doc_page_count(doc);
  if (pages > 0) draw_page_zero(doc, choice);

  KxBuffer saved{};
  const char* options = kSaveOptions[save_choice % std::size(kSaveOptions)];
  if (kx_doc_save_memory(doc, options, &saved) == 0) {
    const char* password = options && options[0] == 'e' ? "a" : nullptr;
    KxDocument* again = nullptr;
    if (kx_open_memory(saved.data, saved.len, password, &again) != 0 || !again) abort();
    if (kx_doc_page_count(again) != pages) abort();
    // One road is enough to read what was written back: the roads
    // themselves had their turn on the original.
    if (pages > 0) {
      KxPixmap pix{};
      const float scale = small_scale(again);
      const KxMatrix ctm{scale, 0, 0, scale, 0, 0};
      (void)kx_doc_render(again, 0, &ctm, nullptr, choice & 0x3f, nullptr, &pix);
      kx_free_pixmap(&pix);
    }
    kx_close(again);
  }
  kx_free_buffer(&saved);
  kx_close(doc);
  return 0;
}
