#include "kx/annot/form_dictionary.h"

#include <gtest/gtest.h>

#include <string>

#include "kx/core/document.h"
#include "kx/testing/object_document.h"

namespace kx {
namespace {

TEST(QualifiedFieldName, PartsFromTheRootDown) {
  const DocPtr doc = testing::object_document(
      "{{object 3 0}} << /Subtype /Widget /Parent 4 0 R >> endobj\n"
      "{{object 4 0}} << /T (name) /Parent 5 0 R >> endobj\n"
      "{{object 5 0}} << /T <FEFFC774B984> >> endobj\n"  // UTF-16: 이름
      "{{object 6 0}} << /T 7 /Parent 8 0 R >> endobj\n"
      "{{object 8 0}} << /T /a >> endobj\n"
      "{{object 9 0}} << /T (loop) /Parent 10 0 R >> endobj\n"
      "{{object 10 0}} << /Parent 9 0 R >> endobj\n"
      "{{object 11 0}} << /Subtype /Widget >> endobj\n");
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  auto name = [&](uint32_t num) { return qualified_field_name(provider, *provider.object_dict(num, 0)); };
  EXPECT_EQ(name(3), "\xEC\x9D\xB4\xEB\xA6\x84.name") << "a widget adds no part";
  EXPECT_EQ(name(6), "a.") << "a /T that is no text is an empty part";
  EXPECT_EQ(name(11), "");
  // A parent loop ends after 64 dictionaries: 32 of them named.
  std::string looped = "loop";
  for (int i = 1; i < 32; ++i) looped += ".loop";
  EXPECT_EQ(name(9), looped);
}

}  // namespace
}  // namespace kx
