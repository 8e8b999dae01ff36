// Where a form field's scripts are: the additional-actions dictionaries
// that speak for a field or widget, and the JavaScript text of one trigger
// gathered from its action and the actions chained after it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kx/annot/doc_provider.h"
#include "kx/core/object.h"

namespace kx {

// A trigger's text is cut at this many bytes, and at most this many actions
// of its chain are read (each once, however the chain refers to it).
inline constexpr size_t kMaxTriggerScriptBytes = 65536;
inline constexpr size_t kMaxTriggerActions = 1024;
// Actions chained deeper than this add nothing.
inline constexpr int kMaxActionDepth = 8;

// A field's own /AA, then its widgets' (kids without /T); a widget's
// parent's /AA, then its own. Entries that are no dictionaries are left out.
std::vector<Dict> field_action_dicts(const DocProvider& provider, const Dict& object);

// Appends the JavaScript of the action (a dictionary or an array of them)
// and of its /Next chain, each script followed by a line feed.
void action_script_text(const DocProvider& provider, const Object& action, std::string& text);

// The text of trigger "C", "F", "K" or "V" from the first dictionary that
// has the trigger and whose text is not blank; none without one.
std::optional<std::string> field_trigger_script(const DocProvider& provider, const std::vector<Dict>& dicts,
                                                std::string_view trigger);

}  // namespace kx
