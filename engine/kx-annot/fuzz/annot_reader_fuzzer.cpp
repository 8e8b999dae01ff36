// Open a document and read every annotation of its first pages through the
// page context: list, look up, every getter and reader, then one property
// set (which promotes direct dictionaries), a reply and the reads again, hit
// tests, a new annotation and the deletion of the last one with its replies.
// Nothing may crash, and hostile /Annots must stay within bounded memory.
#include <cstddef>
#include <cstdint>

#include "fuzzed_document.h"
#include "kx/annot/annot_page.h"
#include "kx/annot/annot_readers.h"
#include "kx/annot/stored_appearance.h"

namespace {

void read_all(kx::AnnotPage& page, kx::AnnotId id) {
  (void)page.annot_dict(id);
  (void)page.annot_type(id);
  (void)page.current_id(id);
  (void)page.text_entry(id, "Contents");
  (void)page.date_entry(id, "M");
  (void)page.has_entry(id, "AP");
  (void)page.opacity(id);
  (void)page.flags(id);
  (void)page.is_open(id);
  (void)page.rect(id);
  (void)page.bounds(id);
  (void)page.color_entry(id, "C");
  (void)page.color_entry(id, "IC");
  (void)page.border_width(id);
  (void)page.icon_name(id);
  (void)page.file_spec(id);
  (void)page.ink_strokes(id);
  (void)page.quads(id);
  (void)page.vertices(id);
  (void)page.line(id);
  (void)page.line_endings(id);
  (void)page.measure(id);
  (void)page.measure_value(id);
  (void)page.measure_path_length(id);
  (void)page.border_effect(id);
  (void)page.in_reply_to(id);
  (void)page.replies(id);
  (void)page.state(id);
  (void)kx::normal_appearance_ref(page, id);
  (void)kx::default_appearance(page, id);
  if (auto dict = page.annot_dict(id); dict.ok()) {
    (void)kx::border_style(page.provider(), *dict);
    (void)kx::normal_appearance_stream(page.provider(), *dict);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const kx::DocPtr doc = kx::fuzz::open_fuzzed_document(data, size);
  if (!doc) return 0;
  const kx::DocumentProvider provider(*doc);
  kx::fuzz::for_each_annot_page(provider, [&](kx::AnnotPage& page) {
    (void)page.widget_ids();
    (void)page.table().replies(provider);
    const std::vector<kx::AnnotId> ids = page.annot_ids();
    for (const kx::AnnotId id : ids) read_all(page, id);
    if (!ids.empty()) {
      (void)page.set_opacity(ids.front(), 0.5f);
      (void)page.create_reply(ids.back(), "fuzz", "Kim");
      for (const kx::AnnotId id : ids) read_all(page, id);
    }
    for (const float x : {0.0f, 50.0f, 300.0f}) (void)page.annot_at(x, x, x > 100);
    (void)page.create(kx::AnnotType::Line);
    if (!ids.empty()) (void)page.delete_annot(ids.back());
  });
  kx::evict_annot_caches(provider.identity());
  return 0;
}
