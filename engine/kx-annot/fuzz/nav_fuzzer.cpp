// Open a document and run the navigation readers and writers over it: the
// catalog's /Dests and /Names trees collected and looked up (alone and
// through one index, which must agree), target texts
// resolved, the links of its first pages listed and one added, the outline
// read, written back with and without its sources, read again and removed.
// Nothing may crash, and hostile trees and outlines must stay bounded.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzzed_document.h"
#include "kx/annot/destinations.h"
#include "kx/annot/name_tree.h"
#include "kx/annot/outline.h"
#include "kx/annot/page_links.h"

namespace {

void read_trees(const kx::DocProvider& provider) {
  kx::Result<kx::Dict> catalog = provider.catalog();
  if (!catalog.ok()) return;
  std::vector<std::string> names;
  if (const std::optional<kx::Dict> tree = provider.get_dict(*catalog, "Names")) {
    for (const std::string_view key : {"Dests", "EmbeddedFiles"}) {
      const kx::Object* root = tree->get(key);
      if (root == nullptr) continue;
      std::vector<std::string> keys = {"missing"};
      for (const kx::NameTreeEntry& entry : kx::collect_name_tree(provider, *root)) {
        if (names.size() < 16) names.push_back(entry.key);
        if (keys.size() < 64) keys.push_back(entry.key);
        (void)kx::resolve_destination(provider, entry.value);
      }
      // Lookups through one index answer as each lookup alone does.
      kx::NameTreeIndex index;
      for (const std::string& key : keys) {
        const std::optional<kx::Object> alone = kx::name_tree_lookup(provider, *root, key);
        const std::optional<kx::Object> indexed = kx::name_tree_lookup(provider, *root, key, &index);
        if (alone.has_value() != indexed.has_value() || (alone && !(*alone == *indexed))) __builtin_trap();
      }
    }
  }
  for (const std::string& name : names) {
    (void)kx::resolve_target_text(provider, "#nameddest=" + name);
    (void)kx::resolve_target_text(provider, name);
  }
  for (const char* text : {"#page=1&zoom=150,10,20", "#page=2&x=5&y=nan", "#Intro", "file.pdf#page=1"}) {
    (void)kx::resolve_target_text(provider, text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const kx::DocPtr doc = kx::fuzz::open_fuzzed_document(data, size);
  if (!doc) return 0;
  const kx::DocumentProvider provider(*doc);
  read_trees(provider);
  kx::fuzz::for_each_annot_page(provider, [&](kx::AnnotPage& page) {
    (void)kx::page_links(provider, page.page_index());
    (void)kx::add_link(provider, page.page_index(), {10, 20, 30, 40}, "#page=1");
    (void)kx::page_links(provider, page.page_index());
  });
  std::vector<uint32_t> sources;
  std::vector<kx::OutlineEntry> outline = kx::read_outline(provider, &sources);
  // Long outlines are written back in part: each write is linear, but the
  // fuzzer's time goes further on many small inputs.
  if (outline.size() > 4096) {
    outline.resize(4096);
    sources.resize(4096);
  }
  if (!outline.empty()) outline.front().title = "fuzz";
  (void)kx::write_outline(provider, outline, sources);
  (void)kx::read_outline(provider);
  (void)kx::write_outline(provider, outline);
  (void)kx::read_outline(provider);
  (void)kx::write_outline(provider, {});
  kx::evict_annot_caches(provider.identity());
  return 0;
}
