// The object readers shared by the colour-space parser and the interpreter,
// beyond the number readers of operator_dispatch_test.cpp.
#include <gtest/gtest.h>

#include <memory>

#include "interp_fixture.h"
#include "kx/render/content_values.h"

namespace kx {
namespace {

using interp_test::InterpRun;

TEST(ContentValues, ItemsValuesAndNames) {
  InterpRun r("{{object 3 0}} << /CS [/CalGray 4 0 R 9 0 R] /Gamma 4 0 R /Bad 9 0 R /N /Image >> endobj\n"
              "{{object 4 0}} 2.2 endobj\n");
  const Object res = r.resources();
  const Dict* d = res.dict_like();
  const Array& cs = *d->get("CS")->as_array();
  EXPECT_EQ(color_space_item(*r.doc, cs, 1), Object::from_real(2.2));  // resolved
  EXPECT_TRUE(color_space_item(*r.doc, cs, 2).is_null());               // missing object
  EXPECT_TRUE(color_space_item(*r.doc, cs, 3).is_null());               // past the end

  EXPECT_EQ(gamma_entry(*r.doc, *d), Object::from_real(2.2));
  EXPECT_EQ(gamma_entry(*r.doc, Dict()), Object::null());  // absent: null, not none

  EXPECT_EQ(dict_value(d, "Gamma"), Object::from_ref(4, 0));  // as stored
  EXPECT_FALSE(dict_value(d, "Missing"));
  EXPECT_FALSE(dict_value(nullptr, "Gamma"));
  // The copy shares the stored payload.
  EXPECT_EQ(dict_value(d, "CS")->payload_id(), d->get("CS")->payload_id());

  EXPECT_EQ(name_bytes(*d->get("N")), "Image");
  EXPECT_FALSE(name_bytes(Object::new_string("Image")));
  EXPECT_TRUE(is_image_name(*d->get("N")));
  EXPECT_FALSE(is_image_name(Object::new_name("Form")));
  EXPECT_FALSE(is_image_name(Object::new_string("Image")));
  EXPECT_EQ(default_visibility_policy(), "AnyOn");
}

TEST(ContentValues, ResourcesForNestedContent) {
  const Object own = Object::from_dict(Dict());
  const Object outer = Object::new_name("outer");
  const Object stack[] = {Object::new_name("page"), outer};
  EXPECT_EQ(resources_for_nested(own, stack)->payload_id(), own.payload_id());
  EXPECT_EQ(resources_for_nested(std::nullopt, stack), outer);  // the innermost of the drawing content
  EXPECT_FALSE(resources_for_nested(std::nullopt, {}));
}

TEST(ContentValues, SeparationsAreKeptForSolidAndImagePaintsOnly) {
  const auto shared = std::make_shared<const int>(7);
  EXPECT_EQ(keep_shared_for_kind(shared, 0), shared);
  EXPECT_EQ(keep_shared_for_kind(shared, 1), shared);
  EXPECT_EQ(keep_shared_for_kind(shared, 2), nullptr);
  EXPECT_EQ(keep_shared_for_kind(shared, 3), nullptr);
  EXPECT_EQ(shared.use_count(), 1);  // the dropped copies were released
}

}  // namespace
}  // namespace kx
