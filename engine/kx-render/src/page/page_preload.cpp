#include "kx/render/page_preload.h"

#include "kx/core/document.h"
#include "kx/core/stream_data.h"
#include "kx/core/worker_pool.h"
#include "kx/render/render_interpreter.h"

namespace kx {

std::vector<Object> resource_font_entries(const Document& doc, const Dict& resources, size_t max) {
  std::vector<Object> out;
  Result<Object> fonts = doc.get_resolved(resources, "Font");
  if (!fonts) return out;
  const Dict* dict = fonts->dict_like();
  if (!dict) return out;
  for (const DictEntry& e : *dict) {
    if (out.size() >= max) break;
    if (e.value.is_ref() || e.value.is_dict()) out.push_back(e.value);
  }
  return out;
}

std::vector<std::unique_ptr<SideTask>> font_preload_tasks(std::shared_ptr<const Document> doc,
                                                          std::shared_ptr<RenderCaches> caches,
                                                          const Dict& resources) {
  std::vector<std::unique_ptr<SideTask>> tasks;
  if (worker_thread_count() <= 1) return tasks;
  std::vector<Object> entries = resource_font_entries(*doc, resources, kMaxFontPreloads);
  if (entries.size() < kMinFontPreloads) return tasks;
  for (Object& entry : entries) {
    tasks.push_back(std::make_unique<SideTask>(
        [doc, caches, entry = std::move(entry)] { load_resource_font(*doc, *caches, entry); }));
  }
  return tasks;
}

std::vector<SideTask*> side_task_list(const std::vector<std::unique_ptr<SideTask>>& tasks) {
  std::vector<SideTask*> out;
  out.reserve(tasks.size());
  for (const auto& task : tasks) out.push_back(task.get());
  return out;
}

bool page_looks_busy(const Document& doc, const Dict& page, const Dict& resources, uint64_t min_stored_bytes) {
  // The lengths are read without loading the streams' data.
  uint64_t total = 0;
  const auto add_length = [&](const Dict& dict) {
    if (Result<Object> length = doc.get_resolved(dict, "Length")) {
      if (const std::optional<int64_t> n = length->as_int(); n && *n > 0) total += static_cast<uint64_t>(*n);
    }
  };
  const auto add = [&](const Object& part) {
    if (const std::optional<ObjRef> ref = part.as_ref()) {
      Result<RawStream> raw = doc.raw_stream(ref->num);
      if (raw && raw->object.is_stream()) add_length(raw->object.as_stream()->dict);
      return raw && raw->object.is_stream();
    }
    if (const Stream* s = part.as_stream()) add_length(s->dict);
    return part.is_stream();
  };
  // Images and forms the page names (their decode or content comes on top
  // of the page's own), then the content: one stream or an array of them.
  if (Result<Object> xobjects = doc.get_resolved(resources, "XObject")) {
    if (const Dict* dict = xobjects->dict_like()) {
      size_t looked = 0;
      for (const DictEntry& e : *dict) {
        if (++looked > kMaxXObjectsWeighed || total >= min_stored_bytes) break;
        add(e.value);
      }
    }
  }
  if (total >= min_stored_bytes) return true;
  const Object* contents = page.get("Contents");
  if (!contents) return false;
  if (add(*contents)) return total >= min_stored_bytes;
  Result<Object> list = doc.resolve(*contents);
  const Array* parts = list ? list->as_array() : nullptr;
  if (!parts) return false;
  for (const Object& part : *parts) {
    add(part);
    if (total >= min_stored_bytes) return true;
  }
  return false;
}

}  // namespace kx
