// Flattening: the normal appearances of a document's annotations drawn into
// their pages' content, and the annotations taken off the pages, as one
// undoable operation.
#pragma once

#include <cstdint>
#include <string_view>

#include "kx/annot/doc_provider.h"
#include "kx/result.h"

namespace kx {

inline constexpr std::string_view kFlattenLabel = "Flatten annotations";

// `annotations` selects every annotation but widgets, `widgets` the widgets.
// Each selected annotation is refreshed first (unforced), so one without an
// appearance that the engine can draw is drawn rather than lost; what still
// has none is removed undrawn. NoView annotations and Redact marks stay in
// /Annots with their pop-ups. A flattened widget's field leaves the form;
// that needs the form code (the widget services), without which asking for
// widgets fails before anything changes. A failure takes back the whole run.
Status flatten_annotations(const DocProvider& provider, bool annotations, bool widgets);

// Appends the content to the page, its existing content wrapped in q ... Q
// so that the new drawing starts from the page's initial graphics state.
Status wrap_page_content(const DocProvider& provider, uint64_t page_index, std::string_view content);

}  // namespace kx
