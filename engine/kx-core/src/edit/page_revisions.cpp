// Page revision stamps. The fast path is three hash lookups under the read
// lock; a stale or unknown page has its dependency list collected without
// any lock, and a store racing with that collection is caught by the
// document revision moving meanwhile.
#include "kx/core/page_revisions.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>

#include "kx/core/document.h"
#include "kx/core/page.h"
#include "kx/core/page_tree.h"

namespace kx {

namespace {

uint64_t next_stamp(EditState& state) { return ++state.stamp_counter; }

void stamp_and_mark_stale(EditState& state, uint32_t page) {
  state.page_stamps[page] = next_stamp(state);
  state.stale_pages.insert(page);
}

void add_ref(std::vector<uint32_t>& out, const Object& value) {
  if (auto r = value.as_ref()) out.push_back(r->num);
}

void add_refs_of_entries(std::vector<uint32_t>& out, const Dict& dict) {
  for (const auto& entry : dict) add_ref(out, entry.value);
}

// The value resolved when it is a dictionary (not a stream's dictionary).
std::optional<Dict> resolved_dict(const Document& doc, const Object& value) {
  auto r = doc.resolve(value);
  if (!r.ok()) return std::nullopt;
  if (const Dict* d = r->as_dict()) return *d;
  return std::nullopt;
}

void add_annotation(const Document& doc, std::vector<uint32_t>& out, const Object& annot) {
  add_ref(out, annot);
  auto dict = resolved_dict(doc, annot);
  if (!dict) return;
  const Object* ap = dict->get("AP");
  if (!ap) return;
  add_ref(out, *ap);
  auto ap_dict = resolved_dict(doc, *ap);
  if (!ap_dict) return;
  for (const auto& entry : *ap_dict) {
    add_ref(out, entry.value);
    if (auto states = resolved_dict(doc, entry.value)) add_refs_of_entries(out, *states);
  }
}

}  // namespace

void restamp_after_store(EditState& state, uint32_t num) {
  std::vector<uint32_t> pages;
  if (auto it = state.dependants.find(num); it != state.dependants.end()) pages = it->second;
  const bool is_page = state.page_stamps.contains(num) || state.page_dependencies.contains(num);
  if (is_page && std::find(pages.begin(), pages.end(), num) == pages.end()) pages.push_back(num);
  for (uint32_t page : pages) stamp_and_mark_stale(state, page);
}

void reset_page_stamps(EditState& state) {
  state.global_epoch = next_stamp(state);
  for (const auto& entry : state.page_dependencies) state.stale_pages.insert(entry.first);
}

void install_page_dependencies(EditState& state, uint32_t page, std::vector<uint32_t> deps) {
  if (auto old = state.page_dependencies.find(page); old != state.page_dependencies.end()) {
    for (uint32_t obj : old->second) {
      auto it = state.dependants.find(obj);
      if (it == state.dependants.end()) continue;
      std::erase(it->second, page);
      if (it->second.empty()) state.dependants.erase(it);
    }
  }
  for (uint32_t obj : deps) {
    auto& pages = state.dependants[obj];
    if (std::find(pages.begin(), pages.end(), page) == pages.end()) pages.push_back(page);
  }
  state.page_dependencies[page] = std::move(deps);
  state.stale_pages.erase(page);
}

uint64_t current_page_revision(const EditState& state, uint32_t page) {
  auto it = state.page_stamps.find(page);
  const uint64_t stamp = it == state.page_stamps.end() ? 0 : it->second;
  return std::max(stamp, state.global_epoch);
}

std::vector<uint32_t> collect_page_dependencies(const Document& doc, uint64_t index, uint32_t page_num) {
  std::vector<uint32_t> out;
  auto page = doc.page(index);
  if (!page.ok()) return out;
  out.push_back(page_num);
  const Dict& dict = page->dict;
  if (const Object* contents = dict.get("Contents")) {
    add_ref(out, *contents);
    if (auto resolved = doc.resolve(*contents); resolved.ok()) {
      if (const Array* parts = resolved->as_array()) {
        for (const Object& part : *parts) add_ref(out, part);
      }
    }
  }
  if (const Object* resources = dict.get("Resources")) add_ref(out, *resources);
  for (const auto& category : page->resources) {
    add_ref(out, category.value);
    if (auto entries = resolved_dict(doc, category.value)) add_refs_of_entries(out, *entries);
  }
  if (const Object* annots = dict.get("Annots")) add_ref(out, *annots);
  for (const Object& annot : page->annots) add_annotation(doc, out, annot);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

uint64_t Document::page_revision(uint64_t index) const {
  const auto spot = page_spot(index);
  if (!spot || !spot->reference) {
    std::shared_lock read(edit_lock_);
    return edit_.global_epoch;
  }
  const uint32_t num = spot->reference->num;
  {
    std::shared_lock read(edit_lock_);
    if (edit_.page_dependencies.contains(num) && !edit_.stale_pages.contains(num)) {
      return current_page_revision(edit_, num);
    }
  }
  const uint64_t revision_before = revision();
  std::vector<uint32_t> deps = collect_page_dependencies(*this, index, num);
  std::unique_lock write(edit_lock_);
  install_page_dependencies(edit_, num, std::move(deps));
  if (!edit_.page_stamps.contains(num)) edit_.page_stamps[num] = next_stamp(edit_);
  if (revision() != revision_before) stamp_and_mark_stale(edit_, num);
  return current_page_revision(edit_, num);
}

void Document::touch_page(uint64_t index) const {
  const auto spot = page_spot(index);
  std::unique_lock write(edit_lock_);
  if (spot && spot->reference) {
    stamp_and_mark_stale(edit_, spot->reference->num);
    bump_revision();
  } else {
    reset_page_stamps(edit_);
  }
}

void Document::reset_derived_state() const { reset_page_stamps(edit_); }

}  // namespace kx
