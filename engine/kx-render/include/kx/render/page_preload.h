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

// Whether the font `entry` (a /Font value) carries a program of its own: a
// FontFile, FontFile2 or FontFile3 in its descriptor or, for a composite
// font, its descendant's.
bool embeds_font_program(const Document& doc, const Object& entry);

// Side tasks that load the fonts of `resources` into `caches` as a Tf of
// the recording would (run_beside hands them to idle pool threads); none
// when the pool has one thread or the page names fewer than
// kMinFontPreloads fonts with programs of their own. Only those are loaded
// ahead: a font without one is a substitute the process already holds after
// its first use, and a Type3 font is read as its glyphs are drawn, so
// handing them to another thread cost the page more than it saved.
std::vector<std::unique_ptr<SideTask>> font_preload_tasks(std::shared_ptr<const Document> doc,
                                                          std::shared_ptr<RenderCaches> caches,
                                                          const Dict& resources);
// The tasks' addresses, for run_beside.
std::vector<SideTask*> side_task_list(const std::vector<std::unique_ptr<SideTask>>& tasks);

}  // namespace kx
