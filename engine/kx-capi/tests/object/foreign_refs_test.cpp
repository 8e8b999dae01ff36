// Values holding references of one document stored into another document's
// objects would point at unrelated objects there: every store through a
// handle, and the functions that add resources, streams and pages, refuse
// them and name the copying function, while reference-free values and
// values of the same document are stored.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "object_fixtures.h"

namespace kx::capi_test {
namespace {

TEST(ForeignReferences, EveryStoreRefusesThemAndChangesNothing) {
  OwnedDoc doc = open_bytes(object_fixture_pdf());
  OwnedDoc other = open_bytes(object_fixture_pdf());
  Obj dict = doc_obj(doc.get(), 4);
  Obj array = doc_obj(doc.get(), 6);
  Obj stream = doc_obj(doc.get(), 9);
  Obj foreign_ref = doc_obj(other.get(), 5);     // a bare reference
  Obj foreign_array = doc_obj(other.get(), 7);   // [0 0 5 0 R 10]
  Obj foreign_dict = doc_obj(other.get(), 4);
  Obj foreign_plain(kx_dict_get(foreign_dict.get(), "Dict"));  // << /Inner 1 >>, read through a path
  Obj own_array = doc_obj(doc.get(), 7);
  // Free-standing copies still bound to the other document: values, not references.
  Obj foreign_page_copy(kx_obj_copy(doc_obj(other.get(), 3).get()));  // /Parent 2 0 R
  Obj foreign_dict_copy(kx_obj_copy(foreign_dict.get()));
  Obj foreign_page = doc_obj(other.get(), 3);  // a handle naming another document's page
  Obj foreign_new_ref(kx_obj_new_ref(other.get(), 3, 0));
  // The functions that hand out a handle or a name fail with NULL.
  auto code = [](auto* made) {
    const int failed = made ? 0 : 10;
    if constexpr (std::is_same_v<decltype(made), char*>) {
      kx_free_text(made);
    } else {
      kx_obj_free(made);
    }
    return failed;
  };
  const std::string refused =
      "invalid argument: the value refers to objects of another document; copy it with kx_graft_object";
  struct Case {
    const char* what;
    std::function<int()> call;
  };
  const std::vector<Case> cases = {
      {"dict put ref", [&] { return kx_dict_put(dict.get(), "X", foreign_ref.get()); }},
      {"dict put array", [&] { return kx_dict_put(dict.get(), "X", foreign_array.get()); }},
      {"array put", [&] { return kx_array_put(array.get(), 0, foreign_ref.get()); }},
      {"array insert", [&] { return kx_array_insert(array.get(), 0, foreign_array.get()); }},
      {"array push", [&] { return kx_array_push(array.get(), foreign_ref.get()); }},
      {"stream raw parms", [&] { return kx_stream_set_raw(stream.get(), "x", 1, "FlateDecode", foreign_array.get()); }},
      {"resources add ref", [&] { return code(kx_resources_add(dict.get(), "Font", "F1", foreign_ref.get())); }},
      {"resources add value",
       [&] { return code(kx_resources_add(dict.get(), "XObject", nullptr, foreign_dict_copy.get())); }},
      {"page add resource",
       [&] { return code(kx_doc_page_add_resource(doc.get(), 0, "Font", nullptr, foreign_ref.get())); }},
      {"new stream dict", [&] { return code(kx_doc_add_stream(doc.get(), foreign_dict.get(), nullptr, 0, 0)); }},
      {"new page resources",
       [&] { return code(kx_doc_new_page(doc.get(), 10, 10, foreign_dict_copy.get(), nullptr, 0)); }},
      {"insert page value", [&] { return kx_doc_insert_page(doc.get(), -1, foreign_page_copy.get()); }},
      {"insert page handle", [&] { return kx_doc_insert_page(doc.get(), -1, foreign_page.get()); }},
      {"insert page reference", [&] { return kx_doc_insert_page(doc.get(), -1, foreign_new_ref.get()); }},
      {"new page resources handle",
       [&] { return code(kx_doc_new_page(doc.get(), 10, 10, foreign_dict.get(), nullptr, 0)); }},
  };
  const std::string dict_before = text_of(dict.get());
  const int object_count = kx_doc_object_count(doc.get());
  const std::string array_before = text_of(array.get());
  for (const Case& c : cases) {
    EXPECT_EQ(c.call(), 10) << c.what;
    EXPECT_EQ(last_error(), refused) << c.what;
  }
  EXPECT_EQ(text_of(dict.get()), dict_before);
  EXPECT_EQ(text_of(array.get()), array_before);
  // A bare handle of another document's object stores a reference too.
  Obj foreign_numbers = doc_obj(other.get(), 6);
  EXPECT_EQ(kx_dict_put(dict.get(), "X", foreign_numbers.get()), 10);
  EXPECT_EQ(kx_doc_is_modified(doc.get()), 0);
  EXPECT_EQ(kx_doc_history_count(doc.get()), 0);
  EXPECT_EQ(kx_doc_page_count(doc.get()), 1);
  EXPECT_EQ(kx_doc_object_count(doc.get()), object_count);

  // Values without references, and references of the same document, go in.
  EXPECT_EQ(kx_dict_put(dict.get(), "Plain", foreign_plain.get()), 0) << last_error();
  EXPECT_EQ(kx_array_push(array.get(), own_array.get()), 0) << last_error();
  Obj free_dict(kx_obj_new_dict());
  EXPECT_EQ(kx_dict_put(free_dict.get(), "Ref", foreign_ref.get()), 0) << "a free value belongs to no document";
  Obj own_page_resources(kx_doc_new_page(doc.get(), 10, 10, doc_obj(doc.get(), 4).get(), nullptr, 0));
  EXPECT_NE(own_page_resources.get(), nullptr) << last_error();
  EXPECT_EQ(kx_doc_insert_page(doc.get(), -1, doc_obj(doc.get(), 3).get()), 0) << last_error();
  Obj own_ref(kx_obj_new_ref(doc.get(), 3, 0));
  EXPECT_EQ(kx_doc_insert_page(doc.get(), -1, own_ref.get()), 0) << last_error();
  EXPECT_EQ(kx_doc_page_count(doc.get()), 3);
}

}  // namespace
}  // namespace kx::capi_test
