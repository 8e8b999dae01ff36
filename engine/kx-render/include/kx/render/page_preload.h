// What a page render can prepare before its recording needs it.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "kx/core/object.h"
#include "kx/render/side_tasks.h"

namespace kx {

class Document;
class RenderCaches;

// Fonts a render loads ahead of its recording at most.
inline constexpr size_t kMaxFontPreloads = 64;
// Fonts a page must name before they are loaded ahead: the first text
// needs a page's only font or two at once, so loading them on another
// thread would add the hand-off and save nothing.
inline constexpr size_t kMinFontPreloads = 3;

// The entries of the /Font dictionary of `resources`, as stored (the
// values a Tf would look up), in order and at most `max`: references and
// direct dictionaries only. None when there is no readable /Font.
std::vector<Object> resource_font_entries(const Document& doc, const Dict& resources, size_t max);

// Side tasks that load the fonts of `resources` into `caches` as a Tf of
// the recording would (run_beside hands them to idle pool threads); none
// when the pool has one thread or the page names fewer than
// kMinFontPreloads fonts.
std::vector<std::unique_ptr<SideTask>> font_preload_tasks(std::shared_ptr<const Document> doc,
                                                          std::shared_ptr<RenderCaches> caches,
                                                          const Dict& resources);
// The tasks' addresses, for run_beside.
std::vector<SideTask*> side_task_list(const std::vector<std::unique_ptr<SideTask>>& tasks);

}  // namespace kx
