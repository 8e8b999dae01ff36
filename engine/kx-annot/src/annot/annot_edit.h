// The edit steps every property setter of the page context shares.
#pragma once

#include <utility>

#include "kx/annot/annot_page.h"

namespace kx {

// The id of a directly written dictionary at the /Annots position, none
// beyond the position limit.
inline std::optional<AnnotId> synthetic_id(size_t position) {
  if (position > kMaxSyntheticPosition) return std::nullopt;
  return static_cast<AnnotId>(kSyntheticIdBase + position);
}

inline Matrix AnnotPage::display_matrix() const { return table_->page().device_matrix(1); }

inline Matrix AnnotPage::from_display() const { return display_matrix().invert().value_or(Matrix{}); }

template <class Edit>
Status AnnotPage::plain_edit(AnnotId id, bool mark, Edit&& edit) {
  KX_TRY_ASSIGN(Dict dict, annot_dict(id));
  edit(dict);
  return mark ? store_dict_marked(id, std::move(dict)) : store_dict(id, std::move(dict));
}

// The drawing changes: a caller-supplied appearance no longer fits it.
template <class Edit>
Status AnnotPage::redraw_edit(AnnotId id, Edit&& edit) {
  clear_caller_appearance(*provider_, current_id(id));
  return plain_edit(id, true, std::forward<Edit>(edit));
}

}  // namespace kx
