/*
 * Prepares font loads that can run beside a page's recording. The font entries of the page's
 * resources are collected up to a cap, reduced to those that embed a font program, and each is
 * wrapped in a SideTask. The caller owns the tasks and passes run_beside a list of plain pointers
 * to them.
 */
#include "kx/render/page_preload.h"

#include "kx/core/document.h"
#include "kx/core/stream_data.h"
#include "kx/core/worker_pool.h"
#include "kx/render/render_interpreter.h"

namespace kx {

// References are kept unresolved, so the load later starts from the same entry the resources hold.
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

// Looks only for the presence of a font file key in the descriptor; the program itself is not read
// here.
bool embeds_font_program(const Document& doc, const Object& entry) {
  Result<Object> font = doc.resolve(entry);
  if (!font || font->dict_like() == nullptr) return false;
  // A copy, because a composite font replaces it with its first descendant's dictionary.
  Dict dict = *font->dict_like();
  // A composite font's program belongs to its descendant.
  if (Result<Object> descendants = doc.get_resolved(dict, "DescendantFonts");
      descendants && descendants->as_array() != nullptr && !descendants->as_array()->empty()) {
    Result<Object> descendant = doc.resolve(descendants->as_array()->front());
    if (!descendant || descendant->dict_like() == nullptr) return false;
    dict = *descendant->dict_like();
  }
  const std::optional<Dict> descriptor = doc.get_dict(dict, "FontDescriptor");
  if (!descriptor) return false;
  for (const char* key : {"FontFile", "FontFile2", "FontFile3"}) {
    const Object* file = descriptor->get(key);
    if (file != nullptr && !file->is_null()) return true;
  }
  return false;
}

// An empty result means that nothing is preloaded, which run_beside handles by running the main
// work alone.
std::vector<std::unique_ptr<SideTask>> font_preload_tasks(std::shared_ptr<const Document> doc,
                                                          std::shared_ptr<RenderCaches> caches,
                                                          const Dict& resources) {
  std::vector<std::unique_ptr<SideTask>> tasks;
  if (worker_thread_count() <= 1) return tasks;
  // The cap counts entries before the filter, so an embedded font beyond it gets no task.
  std::vector<Object> entries = resource_font_entries(*doc, resources, kMaxFontPreloads);
  if (entries.size() < kMinFontPreloads) return tasks;
  std::erase_if(entries, [&](const Object& entry) { return !embeds_font_program(*doc, entry); });
  // Checked again because the filter may have left too few entries to be worth the tasks.
  if (entries.size() < kMinFontPreloads) return tasks;
  for (Object& entry : entries) {
    // Each task shares ownership of the document and caches and holds its own entry, so it does
    // not depend on the local vector.
    tasks.push_back(std::make_unique<SideTask>(
        [doc, caches, entry = std::move(entry)] { load_resource_font(*doc, *caches, entry); }));
  }
  return tasks;
}

// The pointers are borrowed: the vector of tasks must outlive every use of the list.
std::vector<SideTask*> side_task_list(const std::vector<std::unique_ptr<SideTask>>& tasks) {
  std::vector<SideTask*> out;
  out.reserve(tasks.size());
  for (const auto& task : tasks) out.push_back(task.get());
  return out;
}

}  // namespace kx
