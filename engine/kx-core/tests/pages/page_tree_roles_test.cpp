// The page-tree roles of stored values (what an edit must invalidate), the
// inheritance of attributes and the dictionary of a new node.
#include <gtest/gtest.h>

#include "page_test_support.h"

namespace kx {
namespace {

// The presence of /Kids decides first, whatever its value and even against /Type /Page; after that
// /Type must be exactly the name /Pages, /Catalog or /Page. A string or another letter case does
// not match, and a reference is not followed.
TEST(PageTreeRoles, ClassifiesValues) {
  using Kind = PageTreeRole::Kind;
  struct Case {
    const char* value;
    Kind kind;
    bool tree_dict;
    // Reported as stored, so even a malformed [1] comes back. The case with both /Kids and /Parent
    // is a Node and reports none.
    const char* parent;  // the Page role's /Parent, "" when absent
  };
  const Case cases[] = {
      {"<< /Type /Pages /Kids [] >>", Kind::Node, true, ""},
      {"<< /Kids 5 >>", Kind::Node, true, ""},
      {"<< /Type /Page /Kids [] /Parent 2 0 R >>", Kind::Node, true, ""},
      {"<< /Type /Catalog >>", Kind::Node, true, ""},
      {"<< /Type /Pages >>", Kind::Node, true, ""},
      {"<< /Type /Page /Parent 2 0 R >>", Kind::Page, true, "2 0 R"},
      {"<< /Type /Page /Parent [1] >>", Kind::Page, true, "[1]"},
      {"<< /Type /Page >>", Kind::Page, true, ""},
      {"<< /Type /Page /Length 0 >> stream\n\nendstream", Kind::Page, true, ""},
      {"<< /Type /page >>", Kind::Other, false, ""},
      {"<< /Type (Page) >>", Kind::Other, false, ""},
      {"<< /Type /Font >>", Kind::Other, false, ""},
      {"<< >>", Kind::Other, false, ""},
      {"[/Page]", Kind::Other, false, ""},
      {"/Page", Kind::Other, false, ""},
      {"3 0 R", Kind::Other, false, ""},
      {"null", Kind::Other, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Object value = test::parse(c.value);
    // test::parse gives only the dictionary for this text, so the stream is built around it with
    // empty data.
    if (std::string_view(c.value).find("stream") != std::string_view::npos) {
      value = Object::from_stream(Stream{*value.as_dict(), SharedBytes()});
    }
    const PageTreeRole role = classify_page_tree_object(value);
    EXPECT_EQ(role.kind, c.kind);
    if (*c.parent) {
      EXPECT_EQ(role.parent, test::parse(c.parent));
    } else {
      EXPECT_FALSE(role.parent.has_value());
    }
    // Both predicates must agree with the role: true for Node and Page, false for Other.
    EXPECT_EQ(is_page_tree_object(value), c.tree_dict);
    if (const Dict* d = value.dict_like()) {
      EXPECT_EQ(is_page_tree_dict(*d), c.tree_dict);
    }
  }
}

// Calls run from the root downwards, so the later dictionary wins for /MediaBox, while /Resources
// and /Rotate survive because it lacks them. Values are stored unresolved: the new MediaBox is the
// reference 7 0 R itself.
TEST(PageTreeRoles, InheritReplacesOnlyPresentKeys) {
  PageAttrs attrs;
  attrs.inherit_from(*test::parse("<< /Resources 4 0 R /MediaBox [0 0 1 1] /Rotate 90 /UserUnit 2 >>").as_dict());
  attrs.inherit_from(*test::parse("<< /MediaBox 7 0 R /CropBox [0 0 2 2] /Annots [] >>").as_dict());
  EXPECT_EQ(attrs.resources, Object::from_ref(4, 0));
  EXPECT_EQ(attrs.media_box, Object::from_ref(7, 0));
  EXPECT_EQ(attrs.crop_box, test::parse("[0 0 2 2]"));
  EXPECT_EQ(attrs.rotate, Object::from_int(90));
}

TEST(PageTreeRoles, NewNodeDictionary) {
  const Object kids[] = {Object::from_ref(5, 0), test::parse("<< /Type /Page >>")};
  // The count is passed in and not taken from the two kids, since a kid may be a node with several
  // pages below it.
  const Dict node = page_tree_node_dict(ObjRef{2, 0}, kids, 7);
  EXPECT_EQ(Object::from_dict(node),
            test::parse("<< /Type /Pages /Parent 2 0 R /Kids [5 0 R << /Type /Page >>] /Count 7 >>"));
}

}  // namespace
}  // namespace kx
