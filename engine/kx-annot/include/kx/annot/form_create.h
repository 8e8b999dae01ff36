// New form fields: a field of one of the seven kinds with its one widget on
// a page, or one more radio button of an existing group.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kx/annot/doc_provider.h"
#include "kx/annot/form_support.h"
#include "kx/geometry.h"
#include "kx/result.h"

namespace kx {

// The new widget's id (its object number). `rect` is in the page's display
// space at scale 1; a name that is absent starts the kind's default name at
// 1 (Text1), a taken name gets the next free number; a name holding "." is
// refused. A radio button named after an existing radio group joins it under
// the first ChoiceN the group does not use. One compound edit: a failure
// leaves nothing.
Result<uint32_t> create_widget(const DocProvider& provider, uint64_t page_index, FieldKind kind, const Rect& rect,
                               const std::optional<std::string>& name, std::span<const std::string> options,
                               uint32_t flags);

}  // namespace kx
