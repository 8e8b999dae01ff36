// The text form of values (kx_obj_to_string) on the examples that show
// each rule: dictionaries, strings, names, streams, references and depth.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <string>

#include "object_fixtures.h"

namespace kx::capi_test {
namespace {

TEST(ObjectTextTest, DocumentValues) {
  OwnedDoc doc = open_bytes(object_fixture_pdf());
  ASSERT_TRUE(doc);
  Obj ten(doc_obj(doc.get(), 10));
  EXPECT_EQ(text_of(ten.get()), "<< /Type /Page /Count 3 >>");
  // The parser keeps no entry whose value is null.
  Obj four(doc_obj(doc.get(), 4));
  EXPECT_EQ(text_of(four.get()),
            "<< /Bool true /Int -7 /Real 2.5 /Str (hi) /Name /Off /Arr [1 2.5 (x) /N 5 0 R] "
            "/Dict << /Inner 1 >> /Ref 5 0 R /Text <FEFF00480069> >>");
  // The value of a reference handle prints resolved; a held reference as N G R.
  Obj eleven(doc_obj(doc.get(), 11));
  EXPECT_EQ(text_of(eleven.get()), "<< /Parent 13 0 R /Own 1 >>");
}

TEST(ObjectTextTest, StreamsPrintTheirDictionaryAndSize) {
  Obj s(kx_obj_new_dict());
  ASSERT_EQ(kx_stream_set_data(s.get(), "0123456789", 10, 0), 0);
  ASSERT_EQ(kx_dict_del(s.get(), "Length"), 0);
  EXPECT_EQ(text_of(s.get()), "<< >> stream(10 bytes)");
}

TEST(ObjectTextTest, NestingDeeperThan256LevelsEndsInNull) {
  Obj root(kx_obj_new_array());
  // Build 300 levels inside the root through handles on the new items.
  Obj level(kx_array_push_array(root.get()));
  for (int depth = 2; depth < 300; ++depth) {
    Obj next(kx_array_push_array(level.get()));
    ASSERT_TRUE(next) << depth << ": " << kx_last_error();
    level = std::move(next);
  }
  const std::string text = text_of(root.get());
  EXPECT_EQ(text, std::string(257, '[') + "null" + std::string(257, ']'));

  // A dictionary at depth 256 shows its keys and values as null.
  Obj outer(kx_obj_new_array());
  Obj at(kx_array_push_array(outer.get()));
  for (int depth = 2; depth < 256; ++depth) {
    Obj next(kx_array_push_array(at.get()));
    at = std::move(next);
  }
  Obj dict(kx_array_push_dict(at.get()));
  ASSERT_EQ(kx_dict_put_int(dict.get(), "A", 1), 0);
  EXPECT_EQ(text_of(outer.get()), std::string(256, '[') + "<< null null >>" + std::string(256, ']'));
}

}  // namespace
}  // namespace kx::capi_test
