// Pages a trusted root /Count promises beyond those the tree walk reaches
// (a cycle cut, kids that are not there): empty pages with the root's
// attributes stand in for them, so reads, the page list and the count
// agree, as other readers count such files.
#pragma once

#include "kx/core/document.h"
#include "kx/core/page_tree.h"

namespace kx {

// What the root node hands down: its boxes, rotation and resources.
PageAttrs root_page_attrs(const Document& doc);

// Warns once per source that stand-ins fill a shortfall of the tree.
void warn_page_shortfall(const Document& doc, uint64_t declared);

// Appends stand-ins to `list` up to `declared` pages (at most the count
// limit), unless the list is empty.
void add_shortfall_stand_ins(const Document& doc, uint64_t declared, PageList& list);

}  // namespace kx
