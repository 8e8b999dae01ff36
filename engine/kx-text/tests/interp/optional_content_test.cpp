/*
 * Builds small PDF documents in memory around two optional content groups, objects 5 and 6, and
 * checks what is hidden. Each test puts its configuration and extra objects into oc_document,
 * reduces the result to a set with compute_hidden_ocgs, and then asks that set about references.
 * The document is passed along with each visibility question, because membership dictionaries and
 * expressions are looked up in it at that time. The last test bounds the work an expression may
 * cause.
 */
#include "kx/text/optional_content.h"

#include <gtest/gtest.h>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/testing/object_document.h"
#include "kx/testing/pdf_fixture.h"

namespace kx::text {
namespace {

// A document whose catalog (object 1) carries `oc_properties`; groups 5
// and 6; membership dictionaries from object 20 on.
DocPtr oc_document(std::string_view oc_properties, std::string_view more = "") {
  // Both arguments are pasted in as they stand: oc_properties must be one complete PDF value, and
  // more must be whole objects with their own {{object n 0}} markers, using numbers other than 1,
  // 2, 5 and 6. The page tree is empty, as no test here draws a page.
  std::string text = "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R /OCProperties " +
                     std::string(oc_properties) + " >> endobj\n"
                     "{{object 2 0}} << /Type /Pages /Kids [] /Count 0 >> endobj\n"
                     "{{object 5 0}} << /Type /OCG /Name (five) >> endobj\n"
                     "{{object 6 0}} << /Type /OCG /Name (six) >> endobj\n" +
                     std::string(more) + "{{xref}}\n{{trailer}}\n{{startxref}}\n";
  return kx::testing::document_of_bytes(kx::testing::PdfFixture::from_template(text).bytes);
}

TEST(HiddenOcgs, DefaultConfiguration) {
  struct Case {
    const char* props;
    bool five_hidden, six_hidden;
  };
  // In order: /OFF hides just the group it lists; a /BaseState of /OFF hides every group except
  // those in /ON; /Unchanged hides nothing; and without /D all groups stay visible.
  const Case cases[] = {
      {"<< /OCGs [5 0 R 6 0 R] /D << /OFF [5 0 R] >> >>", true, false},
      {"<< /OCGs [5 0 R 6 0 R] /D << /BaseState /OFF /ON [6 0 R] >> >>", true, false},
      {"<< /OCGs [5 0 R 6 0 R] /D << /BaseState /Unchanged /ON [6 0 R] >> >>", false, false},
      {"<< /OCGs [5 0 R 6 0 R] >>", false, false},
  };
  for (const Case& c : cases) {
    auto doc = oc_document(c.props);
    const HiddenOcgSet set = compute_hidden_ocgs(*doc);
    EXPECT_EQ(set.contains({5, 0}), c.five_hidden) << c.props;
    EXPECT_EQ(set.contains({6, 0}), c.six_hidden) << c.props;
    // A direct reference to a group must get the same answer as a lookup in the set.
    EXPECT_EQ(set.is_visible(*doc, Object::from_ref(5, 0)), !c.five_hidden) << c.props;
  }
}

TEST(HiddenOcgs, MembershipPolicies) {
  const std::string mds =
      "{{object 20 0}} << /Type /OCMD /OCGs [5 0 R 6 0 R] /P /AllOn >> endobj\n"
      "{{object 21 0}} << /Type /OCMD /OCGs [5 0 R 6 0 R] /P /AnyOn >> endobj\n"
      "{{object 22 0}} << /Type /OCMD /OCGs [5 0 R 6 0 R] /P /AnyOff >> endobj\n"
      "{{object 23 0}} << /Type /OCMD /OCGs [5 0 R 6 0 R] /P /AllOff >> endobj\n"
      "{{object 24 0}} << /Type /OCMD /OCGs [5 0 R 6 0 R] >> endobj\n"
      "{{object 25 0}} << /Type /OCMD /OCGs [6 0 R] /P /AnyOff >> endobj\n"
      "{{object 26 0}} << /Type /OCMD /OCGs [6 0 R] /P /AllOff >> endobj\n"
      "{{object 27 0}} << /Type /OCMD /VE [/Not 5 0 R] /OCGs [5 0 R] /P /AllOn >> endobj\n"
      "{{object 28 0}} << /Type /OCMD /VE [/And] /OCGs [5 0 R] >> endobj\n"
      "{{object 29 0}} << /Type /OCMD /OCGs [] >> endobj\n"
      "{{object 30 0}} << /Type /OCMD /OCGs 5 0 R /P /AnyOn >> endobj\n"
      "{{object 31 0}} << /Type /OCMD /VE [/Not 6 0 R] >> endobj\n";
  auto doc = oc_document("<< /OCGs [5 0 R 6 0 R] /D << /OFF [5 0 R] >> >>", mds);
  const HiddenOcgSet set = compute_hidden_ocgs(*doc);
  // Group 5 is off and 6 is on. Object 24 has no /P and acts as /AnyOn, so 6 shows it. In 27 the
  // expression is true and wins over /AllOn, which would hide it. The empty /And in 28 does not
  // count as true. An empty group list (29) and an object that does not exist (99) are visible,
  // and 30 shows that /OCGs may be a single reference.
  const std::pair<uint32_t, bool> cases[] = {{20, false}, {21, true},  {22, true},  {23, false}, {24, true},
                                             {25, false}, {26, false}, {27, true},  {28, false}, {29, true},
                                             {30, false}, {31, false}, {99, true}};
  for (const auto& [num, visible] : cases) {
    EXPECT_EQ(set.is_visible(*doc, Object::from_ref(num, 0)), visible) << "object " << num;
  }
}

TEST(HiddenOcgs, MembershipHidesEvenWhenNoGroupIsOff) {
  // Every group on: policies and expressions can still hide, as the
  // renderer and pdftotext hide; plain group references stay visible.
  const std::string mds =
      "{{object 20 0}} << /Type /OCMD /OCGs [5 0 R 6 0 R] /P /AllOff >> endobj\n"
      "{{object 21 0}} << /Type /OCMD /OCGs [5 0 R] /P /AnyOff >> endobj\n"
      "{{object 22 0}} << /Type /OCMD /VE [/Not 5 0 R] >> endobj\n";
  auto doc = oc_document("<< /OCGs [5 0 R 6 0 R] /D << >> >>", mds);
  const HiddenOcgSet set = compute_hidden_ocgs(*doc);
  // An empty set means that no group is off, not that everything is visible. Code that skipped
  // is_visible whenever empty() is true would wrongly show objects 20 to 22.
  ASSERT_TRUE(set.empty());
  EXPECT_FALSE(set.is_visible(*doc, Object::from_ref(20, 0)));
  EXPECT_FALSE(set.is_visible(*doc, Object::from_ref(21, 0)));
  EXPECT_FALSE(set.is_visible(*doc, Object::from_ref(22, 0)));
  EXPECT_TRUE(set.is_visible(*doc, Object::from_ref(5, 0)));
}

TEST(HiddenOcgs, ExpressionsDeepOrSharedStayCheap) {
  // Each level is [/And L L ... L] of 32 references to the level below:
  // 32^8 visits without a budget.
  std::string levels = "{{object 40 0}} [/Not 5 0 R] endobj\n";
  // Eight levels stand on object 40, so the nesting is only 9 arrays deep. It is the number of
  // visits that runs out here, not the depth.
  for (int level = 41; level <= 48; ++level) {
    levels += "{{object " + std::to_string(level) + " 0}} [/And";
    for (int i = 0; i < 32; ++i) levels += " " + std::to_string(level - 1) + " 0 R";
    levels += "] endobj\n";
  }
  levels += "{{object 20 0}} << /Type /OCMD /VE 48 0 R /OCGs [6 0 R] >> endobj\n";
  auto doc = oc_document("<< /OCGs [5 0 R 6 0 R] /D << /OFF [5 0 R] >> >>", levels);
  const HiddenOcgSet set = compute_hidden_ocgs(*doc);
  EXPECT_EQ(set.eval_expression(*doc, Object::from_ref(48, 0)), Visibility::Undecided) << "budget spent";
  VisibilityMemo memo;
  // The expression gives no answer, so the /OCGs entry is used: group 6 is on, and the object is
  // visible.
  EXPECT_TRUE(set.is_visible(*doc, Object::from_ref(20, 0), &memo)) << "undecided: the groups decide";
  // One entry for the one object asked about; the expression arrays visited on the way are not
  // stored.
  EXPECT_EQ(memo.size(), 1u);

  std::string deep = "{{object 60 0}} [/Not 5 0 R] endobj\n";
  // A plain chain of 36 arrays, objects 60 to 95, each visited once. Here the depth is what stops
  // the evaluation, and the answer is again Undecided rather than a guess.
  for (int level = 61; level <= 95; ++level) {
    deep += "{{object " + std::to_string(level) + " 0}} [/Not " + std::to_string(level - 1) + " 0 R] endobj\n";
  }
  auto deep_doc = oc_document("<< /OCGs [5 0 R 6 0 R] /D << /OFF [5 0 R] >> >>", deep);
  EXPECT_EQ(compute_hidden_ocgs(*deep_doc).eval_expression(*deep_doc, Object::from_ref(95, 0)), Visibility::Undecided)
      << "more than 32 levels";
}

}  // namespace
}  // namespace kx::text
