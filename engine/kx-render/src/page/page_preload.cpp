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

}  // namespace kx
