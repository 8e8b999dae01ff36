// Attaching files and switching a layer from two threads on one handle:
// both edits store the catalog (the name tree and the layer configuration
// live in it directly), so each must read, change and store it whole under
// the document's write lock, or one thread's write drops the other's.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../support/owned_doc.h"
#include "../support/owned_obj.h"

namespace kx::capi_test {
namespace {

constexpr int kRounds = 500;

// One page drawing a box inside group 5 (Roads), off at first; group 6
// (Rivers) stays on throughout. /OCProperties and its /D are direct in the
// catalog, and there is no /Names yet: every attachment and every switch
// stores the catalog.
std::string layered_pdf() {
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n"
             "{{object 1 0}} << /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [5 0 R 6 0 R] "
             "/D << /Order [5 0 R 6 0 R] /OFF [5 0 R] >> >> >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
             "/Resources << /Properties << /R 5 0 R >> >> >> endobj\n"
             "{{object 4 0}} << /Length {{streamlen}} >>\nstream\n/OC /R BDC 20 20 100 100 re f EMC\nendstream\n"
             "endobj\n"
             "{{object 5 0}} << /Type /OCG /Name (Roads) >> endobj\n"
             "{{object 6 0}} << /Type /OCG /Name (Rivers) >> endobj\n"
             "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

std::string content_of(int k) { return "attachment " + std::to_string(k) + "\n"; }

// The string keys of a name tree, leaves and kids alike.
void collect_keys(KxObj* node, std::vector<std::string>& keys, int depth = 0) {
  ASSERT_LT(depth, 40);
  OwnedObj names(kx_dict_get(node, "Names"));
  for (int i = 0; i + 1 < kx_array_len(names.get()); i += 2) {
    OwnedObj key(kx_array_get(names.get(), i));
    KxBuffer bytes{};
    ASSERT_EQ(kx_obj_string_bytes(key.get(), &bytes), 0) << kx_last_error();
    keys.emplace_back(reinterpret_cast<const char*>(bytes.data), bytes.len);
    kx_free_buffer(&bytes);
  }
  OwnedObj kids(kx_dict_get(node, "Kids"));
  for (int i = 0; i < kx_array_len(kids.get()); ++i) {
    OwnedObj kid(kx_array_get(kids.get(), i));
    collect_keys(kid.get(), keys, depth + 1);
  }
}

// The object numbers of the references in an array of /D.
std::vector<int> numbers_in(KxObj* catalog, const char* path) {
  std::vector<int> out;
  OwnedObj array = at(catalog, path);
  for (int i = 0; i < kx_array_len(array.get()); ++i) {
    OwnedObj item(kx_array_get(array.get(), i));
    out.push_back(kx_obj_num(item.get()));
  }
  return out;
}

TEST(LayersFilesThreads, AttachingAndSwitchingAtOnceLoseNoWrite) {
  const std::string bytes = layered_pdf();
  OwnedDoc doc = open_bytes(bytes);
  ASSERT_TRUE(doc);
  KxDocument* d = doc.get();

  std::vector<int> attach_failures, switch_failures;
  std::thread attacher([&] {
    for (int k = 0; k < kRounds; ++k) {
      const std::string data = content_of(k);
      KxObj* attached = kx_doc_add_embedded_file(d, "notes.txt", "text/plain", data.data(), data.size(), 1);
      if (!attached) attach_failures.push_back(k);
      kx_obj_free(attached);
    }
  });
  // On, off, on ...: every switch changes Roads, the last leaves it off.
  std::thread switcher([&] {
    for (int k = 0; k < kRounds; ++k) {
      if (kx_doc_set_layer(d, 0, (k + 1) % 2) != 0) switch_failures.push_back(k);
    }
  });
  attacher.join();
  switcher.join();
  EXPECT_TRUE(attach_failures.empty()) << attach_failures.size() << " attachments failed";
  EXPECT_TRUE(switch_failures.empty()) << switch_failures.size() << " switches failed";

  // Every attachment is listed, each with its own bytes.
  KxEmbeddedFile* files = nullptr;
  int count = 0;
  ASSERT_EQ(kx_doc_embedded_files(d, &files, &count), 0) << kx_last_error();
  EXPECT_EQ(count, kRounds);
  std::multiset<std::string> contents;
  for (int i = 0; i < count; ++i) {
    EXPECT_STREQ(files[i].name, "notes.txt") << i;
    EXPECT_STREQ(files[i].mime, "text/plain") << i;
    KxBuffer data{};
    ASSERT_EQ(kx_doc_embedded_file_data(d, i, &data), 0) << i << ": " << kx_last_error();
    contents.emplace(reinterpret_cast<const char*>(data.data), data.len);
    kx_free_buffer(&data);
  }
  kx_free_embedded_files(files, count);
  std::multiset<std::string> expected;
  for (int k = 0; k < kRounds; ++k) expected.insert(content_of(k));
  EXPECT_EQ(contents, expected);

  // ... under 500 distinct keys of the name tree.
  OwnedObj catalog(kx_doc_catalog(d));
  ASSERT_TRUE(catalog) << kx_last_error();
  OwnedObj tree = at(catalog.get(), "Names/EmbeddedFiles");
  std::vector<std::string> keys;
  collect_keys(tree.get(), keys);
  std::set<std::string> distinct(keys.begin(), keys.end());
  EXPECT_EQ(keys.size(), static_cast<size_t>(kRounds));
  EXPECT_EQ(distinct.size(), static_cast<size_t>(kRounds));
  EXPECT_TRUE(distinct.count("notes.txt") && distinct.count("notes.txt (2)") && distinct.count("notes.txt (500)"));

  // Roads reads off, Rivers on, and /D says so: Roads once in /OFF, and /ON
  // written by the switches, empty.
  KxLayer* rows = nullptr;
  int row_count = 0;
  ASSERT_EQ(kx_doc_layers(d, &rows, &row_count), 0) << kx_last_error();
  ASSERT_EQ(row_count, 2);
  EXPECT_STREQ(rows[0].text, "Roads");
  EXPECT_EQ(rows[0].selected, 0);
  EXPECT_EQ(rows[1].selected, 1);
  kx_free_layers(rows, row_count);
  EXPECT_EQ(numbers_in(catalog.get(), "OCProperties/D/OFF"), std::vector<int>{5});
  EXPECT_EQ(kx_obj_is_array(at(catalog.get(), "OCProperties/D/ON").get()), 1);
  EXPECT_EQ(numbers_in(catalog.get(), "OCProperties/D/ON"), std::vector<int>{});

  // One step per call, each under its own label.
  const int steps = kx_doc_history_count(d);
  int attach_steps = 0, switch_steps = 0;
  for (int i = 0; i < steps; ++i) {
    const std::string label = take_text(kx_doc_history_label(d, i));
    attach_steps += label == "Attach file";
    switch_steps += label == "Switch layer";
  }
  EXPECT_EQ(attach_steps, kRounds);
  EXPECT_EQ(switch_steps, kRounds);
  EXPECT_EQ(steps, 2 * kRounds);
}

}  // namespace
}  // namespace kx::capi_test
