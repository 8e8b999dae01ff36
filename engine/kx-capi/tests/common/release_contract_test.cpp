// The list releases' shared contract: NULL, or a count <= 0, releases
// nothing, neither the entries nor the array, which may then be the
// caller's own (here arrays on the stack, which a free() of would abort).
#include <gtest/gtest.h>
#include <kxengine.h>

#include <functional>
#include <string>
#include <vector>

namespace {

char kText[] = "kept";

struct Release {
  std::string name;
  // Calls the release on a caller-owned array of two entries whose texts
  // point at kText; true when the entries are as they were.
  std::function<bool(int count)> on_own_array;
  std::function<void(int count)> on_null;
};

template <typename Item, typename Field>
Release list_release(const char* name, void (*release)(Item*, int), Field Item::*text) {
  return {name,
          [=](int count) {
            Item items[2] = {};
            for (Item& item : items) item.*text = kText;
            release(items, count);
            return items[0].*text == kText && items[1].*text == kText;
          },
          [=](int count) { release(nullptr, count); }};
}

std::vector<Release> releases() {
  return {
      {"kx_free_text_array",
       [](int count) {
         char* texts[2] = {kText, kText};
         kx_free_text_array(texts, count);
         return texts[0] == kText && texts[1] == kText;
       },
       [](int count) { kx_free_text_array(nullptr, count); }},
      list_release("kx_free_page_label_ranges", kx_free_page_label_ranges, &KxPageLabelRange::prefix),
      list_release("kx_free_table_cells", kx_free_table_cells, &KxTableCell::text),
      list_release("kx_free_form_candidates", kx_free_form_candidates, &KxFormCandidate::label),
      list_release("kx_free_links", kx_free_links, &KxLink::uri),
      list_release("kx_free_outline", kx_free_outline, &KxOutlineItem::title),
      list_release("kx_free_embedded_files", kx_free_embedded_files, &KxEmbeddedFile::name),
      list_release("kx_free_layers", kx_free_layers, &KxLayer::text),
      list_release("kx_free_signatures", kx_free_signatures, &KxSignature::name),
  };
}

TEST(ReleaseContract, NullOrNoCountReleasesNothing) {
  for (const Release& release : releases()) {
    for (const int count : {0, -2}) {
      SCOPED_TRACE(release.name + " with count " + std::to_string(count));
      EXPECT_TRUE(release.on_own_array(count));
    }
    for (const int count : {2, 0, -1}) {
      SCOPED_TRACE(release.name + " of NULL with count " + std::to_string(count));
      release.on_null(count);
    }
  }
}

}  // namespace
