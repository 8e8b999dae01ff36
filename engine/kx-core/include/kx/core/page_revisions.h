// Page revision stamps: a number per page that stays put while nothing the
// page draws from has changed and grows when something has. Caches of
// rendered pages, display lists and extracted text key on it.
//
// The bookkeeping lives in the EditState: each page's dependency list (the
// objects its stamp depends on), the reverse index from objects to pages,
// a stamp per page, the pages whose list must be rebuilt, the stamp counter
// and the global epoch. The Document entry points are
// Document::page_revision, Document::touch_page and
// Document::reset_derived_state; the functions below are the pieces the
// store and undo code call while they hold the edit lock.
#pragma once

#include <cstdint>
#include <vector>

#include "kx/core/edit_state.h"

namespace kx {

class Document;

// Every page whose dependency list holds `num`, and `num` itself when it is
// a page with a stamp or a list, gets a fresh stamp and is marked stale.
// Caller holds the edit lock for writing.
void restamp_after_store(EditState& state, uint32_t num);

// A new global epoch above every stamp so far; every page with a dependency
// list is marked stale. Caller holds the edit lock for writing.
void reset_page_stamps(EditState& state);

// Replaces the dependency list of page `page` by `deps` (sorted, without
// duplicates), keeping the reverse index in step, and clears its stale mark.
// Caller holds the edit lock for writing.
void install_page_dependencies(EditState& state, uint32_t page, std::vector<uint32_t> deps);

// max(the page's stamp or 0, the global epoch). Caller holds the edit lock.
uint64_t current_page_revision(const EditState& state, uint32_t page);

// The objects the revision of page `index` (whose object number is
// `page_num`) depends on, sorted and without duplicates: the page, its
// contents, its resources two levels down, its annotations and their
// appearances. Reads through the document's accessors, holding no lock
// between them; an unusable page or value shrinks the list.
std::vector<uint32_t> collect_page_dependencies(const Document& doc, uint64_t index, uint32_t page_num);

}  // namespace kx
