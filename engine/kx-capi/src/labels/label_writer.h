// Writing a new /PageLabels tree from caller ranges.
#pragma once

#include <span>

#include "labels/label_text.h"

namespace kx::capi {

// Replaces the document's page labels with the ranges (any order; style and
// prefix already checked). Every range is validated before anything is
// written. An empty list removes /PageLabels. Opens no operation of its
// own: its stores join the caller's operation, or are steps of their own.
Status write_page_labels(const Document& doc, std::span<const LabelRange> ranges);

}  // namespace kx::capi
