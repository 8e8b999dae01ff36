// Editing a form's layout: renaming a widget's field, copying a widget as
// one more widget of its field on a page, and the widgets' tab order on a
// page. Each runs as one compound edit: a failure leaves nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "kx/annot/doc_provider.h"
#include "kx/core/object.h"
#include "kx/result.h"

namespace kx {

// Sets the partial name (/T) of the widget's field to `name` trimmed of
// Unicode white space. Refused when the trimmed name is empty or holds ".",
// and, in a document with a form, when another field of the form already
// has the qualified name the field would take.
Status rename_field(const DocProvider& provider, ObjRef widget, std::string_view name);

// A copy of the widget on page `target_page` (0-based) at the same display
// rectangle, as a further widget of the same field: a widget that is also
// its field is first split into a new field holding the field's entries,
// with the widget as its kid. The copy keeps the source's appearance state
// names and /AS, so a button copy shows and turns with the source. The new
// widget's id (its object number). Signature widgets are refused.
Result<uint32_t> duplicate_widget(const DocProvider& provider, uint64_t page_index, ObjRef widget,
                                  uint64_t target_page);

// Reorders the page's widgets in /Annots: the given ids first (repeats
// after the first ignored), then the page's other widgets in their order;
// other annotations keep their places and each reference its generation.
// The page's /Tabs is removed: a row, column or structure order there
// would override the one written.
Status set_widget_order(const DocProvider& provider, uint64_t page_index, std::span<const uint32_t> ids);

}  // namespace kx
