// The releases' shared contract. A list release given NULL, or a count
// <= 0, releases nothing, neither the entries nor the array, which may then
// be the caller's own; a release of one handle or record ignores NULL. The
// tables are checked against kxengine.h, so a release added there without a
// row fails here.
#include <gtest/gtest.h>
#include <kxengine.h>
#include <kx/testing/corpus.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

char kText[] = "kept";

struct ListRelease {
  std::string name;
  size_t item_size;
  std::function<void(void* items, int count)> release;
};

template <typename Item>
ListRelease list_release(const char* name, void (*release)(Item*, int)) {
  // Every word of a caller's record is made a pointer to kText, so each text
  // field, whatever the struct, is one a free() of would abort on.
  static_assert(sizeof(Item) % sizeof(void*) == 0);
  return {name, sizeof(Item), [=](void* items, int count) { release(static_cast<Item*>(items), count); }};
}

std::vector<ListRelease> list_releases() {
  return {
      list_release("kx_free_text_array", kx_free_text_array),
      list_release("kx_free_page_label_ranges", kx_free_page_label_ranges),
      list_release("kx_free_table_cells", kx_free_table_cells),
      list_release("kx_free_form_candidates", kx_free_form_candidates),
      list_release("kx_free_links", kx_free_links),
      list_release("kx_free_outline", kx_free_outline),
      list_release("kx_free_embedded_files", kx_free_embedded_files),
      list_release("kx_free_layers", kx_free_layers),
      list_release("kx_free_signatures", kx_free_signatures),
  };
}

struct HandleRelease {
  std::string name;
  std::function<void()> release_null;
};

std::vector<HandleRelease> handle_releases() {
  return {
      {"kx_free_text", [] { kx_free_text(nullptr); }},
      {"kx_free_buffer", [] { kx_free_buffer(nullptr); }},
      {"kx_free_pixmap", [] { kx_free_pixmap(nullptr); }},
      {"kx_close", [] { kx_close(nullptr); }},
      {"kx_zip_reader_free", [] { kx_zip_reader_free(nullptr); }},
      {"kx_path_free", [] { kx_path_free(nullptr); }},
      {"kx_textpage_free", [] { kx_textpage_free(nullptr); }},
      {"kx_ocr_free", [] { kx_ocr_free(nullptr); }},
      {"kx_graft_map_free", [] { kx_graft_map_free(nullptr); }},
      {"kx_obj_free", [] { kx_obj_free(nullptr); }},
  };
}

constexpr int kItems = 2;
constexpr size_t kMaxWords = 64;

// Fills kItems records at items, calls the release with count and tells
// whether every byte is as it was.
bool kept_after(const ListRelease& row, void* items, int count) {
  const size_t words = kItems * row.item_size / sizeof(void*);
  void** word = static_cast<void**>(items);
  for (size_t i = 0; i < words; ++i) word[i] = kText;
  std::vector<unsigned char> before(static_cast<unsigned char*>(items),
                                    static_cast<unsigned char*>(items) + kItems * row.item_size);
  row.release(items, count);
  return std::memcmp(before.data(), items, before.size()) == 0;
}

TEST(ReleaseContract, NullOrNoCountReleasesNothing) {
  for (const ListRelease& row : list_releases()) {
    ASSERT_LE(kItems * row.item_size, kMaxWords * sizeof(void*)) << row.name;
    for (const int count : {0, -2, INT_MIN}) {
      SCOPED_TRACE(row.name + " with count " + std::to_string(count));
      // On the stack a wrong free() aborts at once; on the heap it shows as
      // a use after free when compared, or a double free when the test
      // releases the array itself.
      void* stack[kMaxWords];
      EXPECT_TRUE(kept_after(row, stack, count)) << "a stack array";
      void* heap = std::malloc(kItems * row.item_size);
      ASSERT_NE(heap, nullptr);
      EXPECT_TRUE(kept_after(row, heap, count)) << "a heap array";
      std::free(heap);
    }
    for (const int count : {3, 2, 0, -1, -2}) {
      SCOPED_TRACE(row.name + " of NULL with count " + std::to_string(count));
      row.release(nullptr, count);
    }
  }
  for (const HandleRelease& row : handle_releases()) {
    SCOPED_TRACE(row.name + " of NULL");
    row.release_null();
  }
}

bool is_release(const std::string& name) {
  return name.starts_with("kx_free_") || name.ends_with("_free") || name == "kx_close";
}

TEST(ReleaseContract, EveryReleaseInTheHeaderHasARow) {
  const std::string header =
      kx::testing::read_file(kx::testing::source_dir() / "engine/kx-capi/include/kxengine.h");
  ASSERT_FALSE(header.empty());
  // A release is a void kx_free_*, *_free or kx_close; one whose last
  // parameter is an int is a list release.
  const std::string lead = "KX_API void ";
  std::set<std::string> header_lists, header_handles;
  for (size_t at = header.find(lead); at != std::string::npos; at = header.find(lead, at + 1)) {
    const size_t name_at = at + lead.size();
    const size_t open = header.find('(', name_at);
    const size_t close = header.find(')', open);
    ASSERT_NE(close, std::string::npos);
    const std::string name = header.substr(name_at, open - name_at);
    if (!is_release(name)) continue;
    const std::string params = header.substr(open + 1, close - open - 1);
    const size_t last_comma = params.rfind(',');
    const bool counted = last_comma != std::string::npos && params.find("int ", last_comma) != std::string::npos;
    (counted ? header_lists : header_handles).insert(name);
  }
  std::set<std::string> lists, handles;
  for (const ListRelease& row : list_releases()) lists.insert(row.name);
  for (const HandleRelease& row : handle_releases()) handles.insert(row.name);
  EXPECT_EQ(lists, header_lists);
  EXPECT_EQ(handles, header_handles);
  EXPECT_GE(header_lists.size(), 9u);
}

}  // namespace
