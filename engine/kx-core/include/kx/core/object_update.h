// Read, change and store of one object (or of the trailer) as one step
// under the write side of the document's edit lock, so that two concurrent
// updates of one object never both start from the same old value (which
// a read followed by Document::set_object allows).
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "kx/core/document.h"

namespace kx {

// `change` receives the current value (null for a missing object; other
// load failures are returned) and runs with the edit lock held: it must not
// call into the document. A failed change, or a store that set_object would
// refuse, stores nothing. The store is recorded like set_object's.
Status update_object(const Document& doc, uint32_t num, uint16_t gen, const std::function<Status(Object&)>& change);
// Appends the item to the direct array under `key` of the dictionary
// stored under `num`, recorded like a store. True when appended; false,
// changing nothing, when the object is no dictionary holding a direct
// array under the key. An append to an edited object changes it in place
// and its undo record keeps only the appended item, so that appending one
// item at a time to a long array stays linear.
Result<bool> append_array_item(const Document& doc, uint32_t num, std::string_view key, Object item);
// The same for the trailer: `change` receives a copy of the current
// trailer; when it differs afterwards it is stored as one change, in the
// open operation or in an operation of its own named `label`.
Status update_trailer(const Document& doc, std::string_view label, const std::function<Status(Dict&)>& change);

}  // namespace kx
