// Dropping the decoded images a page no longer needs, when a caller is done
// with the page (a conversion lane moving on, a view closing it). Never
// after every render: thumbnails and neighbouring tiles draw the same
// images again and would decode them again.
#pragma once

#include <cstdint>
#include <set>

#include "kx/core/object.h"

namespace kx {

class Document;
class RenderCaches;

// The references among the first 4,096 entries of the /XObject resources
// of page `index` (images and forms alike); none for a page that cannot be
// loaded, past the last page or without such a dictionary. Forms are not
// looked into: an image a form draws on every page is decoded again.
std::set<ObjRef> page_image_references(const Document& doc, uint64_t index);

// Drops from `caches` (when given) and from the process-wide image cache
// the document's images last drawn on page `page`, except those the next
// page names: they stay as the next page's, for its release to decide.
void release_page_images(const Document& doc, RenderCaches* caches, uint64_t page);

}  // namespace kx
