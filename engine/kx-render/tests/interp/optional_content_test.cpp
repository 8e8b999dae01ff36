/*
 * Documents with layer groups 5, 6 and 7 are built from template text to check which optional
 * content is hidden. The tests follow the decision from the bottom up: first the set of groups
 * that the default configuration turns off and the stamp computed from it, then oc_visible() on
 * single groups and membership dictionaries, then whole content streams with marked sections. The
 * latter two use kFiveOff, where group 5 is off and 6 and 7 are on, so a reference to 5 stands for
 * hidden and one to 6 for shown. A LayeredRun bundles document, caches and interpreter for one
 * setup.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interp_fixture.h"
#include "layered_document.h"
#include "kx/render/optional_content.h"

namespace kx {
namespace {

using interp_test::item_kinds;
using interp_test::kFiveOff;
using interp_test::layered_document;
using interp_test::LayeredRun;

// Reduces the off set to object numbers in sorted order, so that a test can compare it with a
// plain list whatever the order in the configuration.
std::vector<uint32_t> off_numbers(const Document& doc) {
  std::vector<uint32_t> out;
  for (const ObjRef ref : oc_off_set(doc).sorted()) out.push_back(ref.num);
  return out;
}

// The set builds up in a fixed order: the base state, then /ON takes groups out, then /OFF puts
// groups in. With base OFF and 5 in both lists, 5 is taken out and put back, so 5 and 6 are off.
// Base OFF can reach only the groups listed in /OCGs, so without a usable array there nothing is
// off. Malformed input leaves groups on and is never an error.
TEST(OffSet, DefaultConfigurationStates) {
  const struct {
    const char* properties;
    std::vector<uint32_t> off;
    const char* why;
  } cases[] = {
      {"<< /OCGs [5 0 R 6 0 R 7 0 R] /D << /BaseState /OFF /ON [5 0 R] >> >>", {6, 7}, "base OFF: all but /ON"},
      {"<< /OCGs [5 0 R 6 0 R 7 0 R] /D << /BaseState /ON /OFF [5 0 R] >> >>", {5}, "base ON: /OFF alone"},
      {"<< /OCGs [5 0 R 6 0 R] /D << /BaseState /Unchanged /OFF [6 0 R] >> >>", {6}, "Unchanged is not OFF"},
      {"<< /OCGs [5 0 R 6 0 R] /D << /ON [5 0 R] /OFF [5 0 R 6 0 R] >> >>", {5, 6}, "on and off: off"},
      {"<< /OCGs [5 0 R 6 0 R] /D << /BaseState /OFF /ON [5 0 R] /OFF [5 0 R] >> >>", {5, 6}, "both lists"},
      {"<< /OCGs [5 0 R 6 0 R] /D << /OFF [/Five 6 0 R 12] >> >>", {6}, "non-references ignored"},
      {"<< /OCGs 6 0 R /D << /BaseState /OFF >> >>", {}, "/OCGs not an array"},
      {"<< /OCGs [5 0 R] >>", {}, "no /D"},
      {"<< /OCGs [5 0 R] /D [5 0 R] >>", {}, "/D not a dictionary"},
      {"(nonsense)", {}, "/OCProperties not a dictionary"},
      {"", {}, "no /OCProperties"},
  };
  for (const auto& c : cases) {
    const DocPtr doc = layered_document(c.properties);
    EXPECT_EQ(off_numbers(*doc), c.off) << c.why;
    // The caches hold an off set of their own, which has to agree with the one computed directly
    // from the document.
    EXPECT_EQ(RenderCaches(*doc).off_set().size(), c.off.size()) << c.why;
  }
}

// The stamp stands for the set of hidden groups: equal sets must give equal stamps, however the
// configuration spells them, and the different sets tried here must give different ones.
TEST(OffSet, StampFollowsTheSetNotItsSpelling) {
  // There is no /OCGs here, and /OFF alone is enough to turn the two groups off.
  const uint64_t five_six = oc_state_stamp(*layered_document("<< /D << /OFF [5 0 R 6 0 R] >> >>"));
  EXPECT_EQ(five_six, oc_state_stamp(*layered_document("<< /D << /OFF [6 0 R 5 0 R 6 0 R] >> >>")));
  // Base OFF over 5, 6 and 7 with 7 turned on again leaves the same set, 5 and 6.
  EXPECT_EQ(five_six, oc_state_stamp(*layered_document(
                          "<< /OCGs [5 0 R 6 0 R 7 0 R] /D << /BaseState /OFF /ON [7 0 R] >> >>")));
  EXPECT_NE(five_six, oc_state_stamp(*layered_document("<< /D << /OFF [5 0 R] >> >>")));
  // This set has two members as well, so the stamp cannot rest on the count alone.
  EXPECT_NE(five_six, oc_state_stamp(*layered_document("<< /D << /OFF [5 0 R 7 0 R] >> >>")));
  // No optional content at all and a configuration that hides nothing are the same state.
  EXPECT_EQ(oc_state_stamp(*layered_document("")), oc_state_stamp(*layered_document("<< /D << >> >>")));
  EXPECT_NE(five_six, oc_state_stamp(*layered_document("")));
}

// Each case is an entry of object 3's /Properties, as stored.
struct VisibilityCase {
  const char* entry;
  bool visible;
  const char* why;
};

// Puts all cases into one document as /E0, /E1 and so on under /Properties of object 3, then asks
// oc_visible() about each entry. The function has to return void, because the ASSERT macros leave
// it with a plain return; a failed one ends this helper, not the calling test.
void expect_visibility(std::string_view properties, const std::vector<VisibilityCase>& cases,
                       std::string_view more_objects = "") {
  // Since object 3 is defined here, layered_document() does not add its empty one, and
  // more_objects must not define it again.
  std::string objects = "{{object 3 0}} << /Properties <<";
  for (size_t i = 0; i < cases.size(); ++i) objects += " /E" + std::to_string(i) + " " + cases[i].entry;
  objects += " >> >> endobj\n";
  objects += more_objects;
  LayeredRun run(properties, objects);
  // resources() returns a temporary that lives until the end of this statement, so the pointer
  // from dict_like() must be used within it.
  const std::optional<Dict> entries = run.doc->get_dict(*run.resources().dict_like(), "Properties");
  ASSERT_TRUE(entries.has_value());
  for (size_t i = 0; i < cases.size(); ++i) {
    // The entry is passed on unresolved. A group is known to be off by its reference, so once
    // resolved to a bare dictionary, group 5 would count as visible, like the direct group among
    // the cases.
    const Object* entry = entries->get("E" + std::to_string(i));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(run.interp->oc_visible(*entry), cases[i].visible) << cases[i].why << ": " << cases[i].entry;
  }
}

TEST(OcVisible, GroupsAndMembershipPolicies) {
  // For 5 (off) and 6 (on) together, AnyOn and AnyOff hold while AllOn and AllOff fail. The rows
  // with an unusable policy list only group 5, because there AnyOn hides the content: a result of
  // false shows that AnyOn was applied, and for the string (AllOff) also that it was not read as
  // the name. A list without any group is visible under AllOn too, and entries that are not
  // references are left out before the policy is applied.
  expect_visibility(kFiveOff,
                    {
                        {"5 0 R", false, "a group that is off"},
                        {"6 0 R", true, "a group that is on"},
                        {"<< /Type /OCG /Name (five) >>", true, "a direct group is never off"},
                        {"99 0 R", true, "a reference to nothing"},
                        {"12", true, "not a dictionary"},
                        {"<< /Type /OCMD /OCGs [5 0 R 6 0 R] >>", true, "no /P: AnyOn"},
                        {"<< /Type /OCMD /OCGs [5 0 R 6 0 R] /P /AllOn >>", false, "AllOn"},
                        {"<< /Type /OCMD /OCGs [5 0 R 6 0 R] /P /AnyOff >>", true, "AnyOff"},
                        {"<< /Type /OCMD /OCGs [5 0 R 6 0 R] /P /AllOff >>", false, "AllOff"},
                        {"<< /Type /OCMD /OCGs [5 0 R] /P /AllOff >>", true, "AllOff, all off"},
                        {"<< /Type /OCMD /OCGs [6 0 R] /P /AnyOff >>", false, "AnyOff, none off"},
                        {"<< /Type /OCMD /OCGs [5 0 R] /P /Whatever >>", false, "another policy: AnyOn"},
                        {"<< /Type /OCMD /OCGs [5 0 R] /P (AllOff) >>", false, "a policy that is no name: AnyOn"},
                        {"<< /Type /OCMD /OCGs [] /P /AllOn >>", true, "no groups"},
                        {"<< /Type /OCMD >>", true, "no /OCGs"},
                        {"<< /Type /OCMD /OCGs 5 0 R >>", false, "/OCGs a single reference"},
                        {"<< /Type /OCMD /OCGs [5 0 R /Six] /P /AllOff >>", true, "only references count"},
                    });
}

// An expression in /VE is either evaluated completely or dropped in favour of /OCGs and /P. A bad
// operand spoils the whole expression: [/And 5 0 R 7] would be false on account of group 5, yet
// the row expects true, which comes from /OCGs [6 0 R].
TEST(OcVisible, VisibilityExpressions) {
  // Object 10 refers back to itself; object 11 is an expression by reference.
  const std::string objects =
      "{{object 10 0}} [/Not 10 0 R] endobj\n"
      "{{object 11 0}} [/Or 5 0 R 6 0 R] endobj\n";
  // 5,000 operands exceed the limit of 4,096 nodes. Evaluated, the Or would be true since 6 is on,
  // so the expected false can only come from /OCGs [5 0 R].
  std::string wide = "[/Or";
  for (int i = 0; i < 5000; ++i) wide += " 6 0 R";
  wide += "]";
  // The cases store plain pointers, so this string and the two deep ones must be named locals that
  // outlive the call below.
  const std::string over_budget = "<< /Type /OCMD /VE " + wide + " /OCGs [5 0 R] >>";
  std::string deep = "6 0 R";
  for (int i = 0; i < 40; ++i) deep = "[/And " + deep + "]";
  const std::string too_deep = "<< /Type /OCMD /VE " + deep + " /OCGs [5 0 R] >>";
  // 31 nested arrays and the group reference inside them make 32 levels, the deepest that is still
  // evaluated. The expected true comes from the expression, as /OCGs [5 0 R] would hide the
  // content.
  std::string shallow = "6 0 R";
  for (int i = 0; i < 31; ++i) shallow = "[/And " + shallow + "]";
  const std::string deep_enough = "<< /Type /OCMD /VE " + shallow + " /OCGs [5 0 R] >>";
  // The group list is often set against the expression so that the result tells which one decided:
  // [/Not 6 0 R] with /OCGs [6 0 R] must be false, although the list alone would show the content.
  // Expressions that cannot be used, such as the unknown /Xor and the cycle, appear once with
  // group 5 and once with group 6, and the result must follow the list both times.
  expect_visibility(
      kFiveOff,
      {
          {"<< /Type /OCMD /VE [/Not 5 0 R] /OCGs [5 0 R] /P /AllOn >>", true, "VE decides over /OCGs and /P"},
          {"<< /Type /OCMD /VE [/Not 6 0 R] /OCGs [6 0 R] >>", false, "Not of a group that is on"},
          {"<< /Type /OCMD /VE [/And 5 0 R 6 0 R] >>", false, "And"},
          {"<< /Type /OCMD /VE [/Or 5 0 R 6 0 R] /OCGs [5 0 R] >>", true, "Or"},
          {"<< /Type /OCMD /VE [/And [/Not 5 0 R] 6 0 R] /OCGs [5 0 R] >>", true, "nested"},
          {"<< /Type /OCMD /VE 11 0 R /OCGs [5 0 R] >>", true, "an expression by reference"},
          {"<< /Type /OCMD /VE [/Xor 5 0 R] /OCGs [5 0 R] >>", false, "unknown operator: /OCGs decide"},
          {"<< /Type /OCMD /VE [/Xor 5 0 R] /OCGs [6 0 R] >>", true, "unknown operator: /OCGs decide"},
          {"<< /Type /OCMD /VE [/Not] /OCGs [5 0 R] >>", false, "Not without an operand"},
          {"<< /Type /OCMD /VE [/Not 5 0 R 6 0 R] /OCGs [5 0 R] >>", false, "Not with two operands"},
          {"<< /Type /OCMD /VE [/And] /OCGs [6 0 R] >>", true, "And without operands"},
          {"<< /Type /OCMD /VE [/And 5 0 R 99 0 R] /OCGs [6 0 R] >>", true, "an operand that does not resolve"},
          {"<< /Type /OCMD /VE [/And 5 0 R 7] /OCGs [6 0 R] >>", true, "a number operand"},
          {"<< /Type /OCMD /VE [/Or << /Type /OCG >>] /OCGs [5 0 R] >>", false, "a direct group operand"},
          {"<< /Type /OCMD /VE [] /OCGs [5 0 R] >>", false, "an empty expression"},
          {"<< /Type /OCMD /VE null /OCGs [5 0 R] >>", false, "a null expression"},
          {"<< /Type /OCMD /VE 10 0 R /OCGs [5 0 R] >>", false, "a cycle stops at depth 33: /OCGs decide"},
          {"<< /Type /OCMD /VE 10 0 R /OCGs [6 0 R] >>", true, "a cycle stops at depth 33: /OCGs decide"},
          {too_deep.c_str(), false, "deeper than 32 levels: /OCGs decide"},
          {deep_enough.c_str(), true, "32 levels are evaluated"},
          {over_budget.c_str(), false, "more than 4096 nodes: /OCGs decide"},
      },
      objects);
}

// Fills of a 10-pixel square between marked-content operators: which of
// them are recorded.
TEST(MarkedContent, OptionalContentHidesUpToTheMatchingEmc) {
  // /Off and /On name the groups directly, /Member reaches group 5 through a membership
  // dictionary, and /Span is an ordinary property list that has nothing to do with layers.
  const std::string objects =
      "{{object 3 0}} << /Properties << /Off 5 0 R /On 6 0 R /Span << /MCID 0 >> "
      "/Member << /Type /OCMD /OCGs [5 0 R] >> >> >> endobj\n";
  // The blanks at both ends let the fill be joined to operators on either side without running
  // into them.
  const char* f = " 0 0 10 10 re f ";
  const struct {
    std::string content;
    std::string kinds;
    const char* why;
  } cases[] = {
      {std::string("/OC /Off BDC") + f + "EMC" + f, "F", "a group that is off"},
      {std::string("/OC /On BDC") + f + "EMC" + f, "FF", "a group that is on"},
      {std::string("/OC /Member BDC") + f + "EMC" + f, "F", "a membership dictionary by name"},
      {std::string("/OC << /Type /OCMD /OCGs [5 0 R] >> BDC") + f + "EMC" + f, "F", "an inline dictionary"},
      {std::string("/OC /Missing BDC") + f + "EMC", "F", "a name missing from /Properties"},
      {std::string("/Span /Span BDC") + f + "EMC" + f, "FF", "another tag"},
      {std::string("/OC BDC") + f + "EMC", "F", "one operand"},
      {std::string("/OC /On BDC /OC /Off BDC") + f + "EMC" + f + "EMC" + f, "FF", "nested: inner off"},
      {std::string("/OC /Off BDC /OC /On BDC") + f + "EMC" + f + "EMC" + f, "F", "nested: outer off"},
      {std::string("/OC /Off BDC /Tag BMC") + f + "EMC" + f + "EMC" + f, "F", "BMC inside hidden content"},
      {std::string("EMC EMC /OC /Off BDC EMC") + f, "F", "EMC without an open section"},
      {std::string("/OC /Off BDC 0 0 5 5 re W n") + f + "EMC", "C", "a clip still clips when hidden"},
  };
  // Sections inside hidden content have to be counted, whatever their tag. In "/OC /Off BDC /Tag
  // BMC f EMC f EMC f" the first EMC closes only the BMC, so the second fill is still hidden and
  // the third is the only F. A visible group inside a hidden one does not show its content again.
  // The row with the clip records C because a clip also shapes what is drawn after the section.
  for (const auto& c : cases) {
    LayeredRun run(kFiveOff, objects);
    EXPECT_EQ(item_kinds(run.run(c.content).items()), c.kinds) << c.why;
    // The surplus EMCs in one of the rows must leave the depth at zero too, or a later hidden
    // section would be counted wrongly.
    EXPECT_EQ(run.interp->hidden_depth(), 0u) << c.why;
  }
}

TEST(MarkedContent, HiddenStateOperatorsStillAct) {
  const std::string objects = "{{object 3 0}} << /Properties << /Off 5 0 R >> >> endobj\n";
  LayeredRun run(kFiveOff, objects);
  // Only painting is suppressed. Matrix, colour and text position must keep changing, because
  // visible content after the EMC builds on them.
  run.run("/OC /Off BDC 2 0 0 2 5 5 cm 0 0 1 rg 1 0 0 1 3 4 Tm EMC");
  EXPECT_EQ(run.interp->state().ctm, (Matrix{2, 0, 0, 2, 5, 5})) << "cm";
  EXPECT_EQ(run.interp->state().fill.rgb, (std::array<uint8_t, 3>{0, 0, 255})) << "rg";
  EXPECT_EQ(run.interp->text_matrix(), (Matrix{1, 0, 0, 1, 3, 4})) << "Tm";
  // A hidden section left open by a form closes with the form.
  EXPECT_EQ(run.interp->hidden_depth(), 0u);
}

TEST(MarkedContent, HiddenXObjectsShadingsAndImagesDrawNothing) {
  const std::string objects =
      "{{object 3 0}} << /Properties << /Off 5 0 R >> /XObject << /Fm 8 0 R /Hid 9 0 R /Nul 10 0 R /Im 12 0 R "
      "/HidIm 13 0 R >> /Shading << /Sh 11 0 R >> >> endobj\n"
      "{{object 12 0}} << /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
      "/BitsPerComponent 8 /Length 1 >>\nstream\nx\nendstream\nendobj\n"
      "{{object 13 0}} << /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
      "/BitsPerComponent 8 /OC << /Type /OCMD /OCGs [5 0 R] >> /Length 1 >>\nstream\nx\nendstream\nendobj\n"
      "{{object 8 0}} << /Type /XObject /Subtype /Form /BBox [0 0 50 50] /Length {{streamlen}} >>\nstream\n"
      "0 0 10 10 re f\nendstream\nendobj\n"
      "{{object 9 0}} << /Type /XObject /Subtype /Form /BBox [0 0 50 50] /OC 5 0 R /Length {{streamlen}} >>\n"
      "stream\n0 0 10 10 re f\nendstream\nendobj\n"
      "{{object 10 0}} << /Type /XObject /Subtype /Form /BBox [0 0 50 50] /OC null /Length {{streamlen}} >>\n"
      "stream\n0 0 10 10 re f\nendstream\nendobj\n"
      "{{object 11 0}} << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function << /FunctionType 2 "
      "/Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >> endobj\n";
  // The drawing rows are controls for the hidden ones: an empty result means something only if the
  // same kind of object is recorded when it is not hidden. An object can be hidden from outside,
  // by the section around it, or by its own /OC, which is a group for /Hid and a membership
  // dictionary for /HidIm. An /OC of null counts as absent. The cm before an image enlarges its
  // unit square to 10 x 10.
  const struct {
    const char* content;
    bool draws;
    const char* why;
  } cases[] = {
      {"/Fm Do", true, "a form"},
      {"/OC /Off BDC /Fm Do EMC", false, "a form in hidden content"},
      {"/Hid Do", false, "a form whose /OC is off"},
      {"/Nul Do", true, "a form whose /OC is null"},
      {"/Sh sh", true, "a shading"},
      {"/OC /Off BDC /Sh sh EMC", false, "a shading in hidden content"},
      {"10 0 0 10 0 0 cm /Im Do", true, "an image"},
      {"10 0 0 10 0 0 cm /OC /Off BDC /Im Do EMC", false, "an image in hidden content"},
      {"10 0 0 10 0 0 cm /HidIm Do", false, "an image whose /OC is off"},
      {"10 0 0 10 0 0 cm BI /W 1 /H 1 /CS /G /BPC 8 ID x EI", true, "an inline image"},
      {"10 0 0 10 0 0 cm /OC /Off BDC BI /W 1 /H 1 /CS /G /BPC 8 ID x EI EMC", false,
       "an inline image in hidden content"},
  };
  for (const auto& c : cases) {
    // Items add up over the runs of one interpreter, so each row needs its own.
    LayeredRun run(kFiveOff, objects);
    // Hidden content must leave no item at all, so a clip to the form's /BBox without the fill
    // would fail as well.
    EXPECT_EQ(run.run(c.content).items().empty(), !c.draws) << c.why;
  }
}

}  // namespace
}  // namespace kx
