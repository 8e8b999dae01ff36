// Forms drawn as transparency groups: the items around them, the group
// record (opacity, knockout, isolation, CMYK blending, whether it needs a
// layer), and clips and states the content leaves open.
#include <gtest/gtest.h>

#include <string>

#include "interp_fixture.h"

namespace kx {
namespace {
namespace form_group_test {

using interp_test::fill_of;
using interp_test::InterpRun;
using interp_test::item_kinds;

// The item must be a BeginGroup, or std::get throws. The reference points into the record the item
// holds, so the item list has to outlive it.
const GroupRecord& group_of(const DisplayItem& item) { return *std::get<DisplayItem::BeginGroup>(item.value).group; }

// Object 3 serves as resources of both the page and the form, so the same gs names work before Do
// and inside the content. /Half gives ca and CA different values to show which one a group takes:
// 0.5 becomes 128, while 0.25 would give 64.
std::string group_form(const std::string& content, const std::string& group) {
  return "{{object 3 0}} << /XObject << /F 4 0 R >> /ExtGState << /Half << /ca 0.5 /CA 0.25 >> "
         "/Mul << /BM /Multiply >> /SM << /SMask << /G 5 0 R >> >> >> >> endobj\n"
         "{{object 4 0}} << /Subtype /Form /BBox [0 0 50 50] /Group " + group +
         " /Resources 3 0 R /Length " + std::to_string(content.size()) + " >> stream\n" + content +
         "\nendstream endobj\n"
         "{{object 5 0}} << /Subtype /Form /BBox [0 0 100 100] /Length 14 >> stream\n0 0 50 50 re f\nendstream endobj\n";
}

TEST(FormGroups, RecordAndItems) {
  const std::string iso = "<< /S /Transparency /I true >>";
  const std::string plain = "<< /S /Transparency >>";
  const struct {
    std::string content;
    std::string group;
    std::string before;
    // One letter per item: C a clip, B and N the start and end of a group, F a fill, P the pop of
    // a clip. The outer C and P come from the form's BBox, which encloses the group.
    const char* kinds;
    // Rows whose kinds have no B record no group; their opacity and flags are placeholders that
    // the loop never compares.
    uint8_t opacity;
    bool needs_layer, knockout, isolated;
    const char* why;
  } cases[] = {
      {"0 0 10 10 re f", plain, "", "CBFNP", 255, false, false, false, "full opacity, Normal: no layer"},
      {"0 0 10 10 re f", plain, "/Half gs", "CBFNP", 128, true, false, false, "ca 0.5 becomes the group's opacity"},
      {"0 0 10 10 re f", plain, "/Mul gs", "CBFNP", 255, true, false, false, "a blend mode needs a layer"},
      {"0 0 10 10 re f", plain, "/SM gs", "CBFNP", 255, true, false, false, "a soft mask needs a layer"},
      {"/Mul gs 0 0 10 10 re f", iso, "", "CBFNP", 255, true, false, true, "isolated and blended inside"},
      {"/Mul gs 0 0 10 10 re f", plain, "", "CBFNP", 255, false, false, false, "non-isolated, blended inside"},
      {"0 0 10 10 re f", "<< /S /Transparency /K true >>", "", "CBFNP", 255, false, true, false,
       "knockout with one fill"},
      {"0 0 10 10 re f 5 5 10 10 re f", "<< /S /Transparency /K true >>", "", "CBFFNP", 255, true, true, false,
       "knockout with two fills"},
      {"0 0 10 10 re f", "<< /S /Other /I true >>", "/Half gs", "CFP", 0, false, false, false,
       "not a transparency group: plain content"},
      {"0 0 10 10 re W n 0 0 5 5 re f", plain, "", "CBCFPNP", 255, false, false, false,
       "a clip left open closes inside the group"},
      {"q 0 0 10 10 re W n 0 0 5 5 re f", plain, "", "CBCFPNP", 255, false, false, false,
       "an unbalanced q closes inside the group"},
      {"q Q", plain, "/SM gs", "CP", 0, false, false, false, "nothing drawn: no group, though masked"},
      {"0 0 10 10 re W n q 0 0 5 5 re W n Q", iso, "/Half gs", "CP", 0, false, false, false,
       "clips alone draw nothing: no group"},
  };
  for (const auto& c : cases) {
    InterpRun r(group_form(c.content, c.group));
    r.run(c.before + " /F Do");
    const DisplayItems& items = r.interp->items();
    // Has to stop the test on a mismatch, since the code below indexes the items by the positions
    // this string promises.
    ASSERT_EQ(item_kinds(items), c.kinds) << c.why;
    if (items.size() < 2 || items[1].kind() != DisplayItem::Kind::BeginGroup) continue;
    const GroupRecord& g = group_of(items[1]);
    EXPECT_EQ(g.opacity, c.opacity) << c.why;
    EXPECT_EQ(g.needs_layer, c.needs_layer) << c.why;
    EXPECT_EQ(g.knockout, c.knockout) << c.why;
    EXPECT_EQ(g.isolated, c.isolated) << c.why;
    // The bounds come from the BBox, not from the 10 by 10 marks inside it.
    EXPECT_EQ(g.bounds, (IRect{0, 0, 50, 50})) << c.why;
    EXPECT_FALSE(g.cmyk_blending) << c.why;
    // Inside the group the fills are opaque, Normal and unmasked.
    const FillRecord& f = fill_of(items[c.kinds[2] == 'C' ? 3 : 2]);
    // In the /Half row the group already carries 128. A fill that kept 0.5 as well would come out
    // at a quarter opacity.
    EXPECT_EQ(f.opacity, 255) << c.why;
    EXPECT_EQ(f.soft_mask, nullptr) << c.why;
    // Zero also after the unbalanced q: the end of the form closes whatever its content left open.
    EXPECT_EQ(r.interp->group_depth(), 0u) << c.why;
  }
}

// The content changes the clip, the blend mode and the fill colour without restoring them, so
// anything that leaked out of the form would show in the page's next fill.
TEST(FormGroups, StateAfterTheFormIsAsBefore) {
  InterpRun r(group_form("0 0 10 10 re W n /Mul gs 1 0 0 rg", "<< /S /Transparency >>"));
  r.run("/Half gs /SM gs /F Do 0 0 80 80 re f");
  // The form only clips, so its group draws nothing and is left out.
  ASSERT_EQ(item_kinds(r.interp->items()), "CPF");
  const FillRecord& after = fill_of(r.interp->items()[2]);
  // From the page's own /Half gs, still in force after the form.
  EXPECT_EQ(after.opacity, 128);
  EXPECT_NE(after.soft_mask, nullptr);
  EXPECT_EQ(after.blend_mode, BlendMode::Normal);
  EXPECT_EQ(after.bounds, (IRect{0, 0, 80, 80}));  // not clipped by the form's clips
  // Both the BBox clip and the clip left open by the content are gone.
  EXPECT_EQ(r.interp->state().clip_count, 0u);
}

TEST(FormGroups, CmykBlendingOfIsolatedCmykGroups) {
  const std::string cmyk = "<< /S /Transparency /I true /CS /DeviceCMYK >>";
  const struct {
    std::string content;
    std::string group;
    bool cmyk_blending;
    // Whether fills inside carry CMYK values beside their RGB. This is separate from
    // cmyk_blending: an isolated CMYK group records the inks even where it ends up compositing in
    // RGB.
    bool cmyk_colours;
    const char* why;
  } cases[] = {
      {"/Mul gs 0 0 0 1 k 0 0 10 10 re f", cmyk, true, true, "isolated CMYK group with Multiply"},
      {"0 0 0 1 k 0 0 10 10 re f", cmyk, false, true, "without a blend mode it composites as RGB"},
      {"/Mul gs 0 0 0 1 k 0 0 10 10 re f", "<< /S /Transparency /CS /DeviceCMYK >>", false, false,
       "non-isolated: no CMYK recording"},
      {"/Mul gs 0 0 0 1 k 0 0 10 10 re f", "<< /S /Transparency /I true /K true /CS /DeviceCMYK >>", false, true,
       "knockout groups blend in RGB"},
  };
  for (const auto& c : cases) {
    InterpRun r(group_form(c.content, c.group));
    // The gray fill after the form shows that CMYK recording ends with the group.
    r.run("/F Do 0.5 g 0 0 5 5 re f");
    const DisplayItems& items = r.interp->items();
    ASSERT_EQ(item_kinds(items), "CBFNPF") << c.why;
    EXPECT_EQ(group_of(items[1]).cmyk_blending, c.cmyk_blending) << c.why;
    const auto& inside = fill_of(items[2]).cmyk;
    EXPECT_EQ(inside.has_value(), c.cmyk_colours) << c.why;
    if (inside) {
      // "0 0 0 1 k" scaled to bytes: full black and no other ink.
      EXPECT_EQ(*inside, (std::array<uint8_t, 4>{0, 0, 0, 255})) << c.why;
    }
    EXPECT_FALSE(fill_of(items[5]).cmyk) << "after the form: " << c.why;
    EXPECT_FALSE(r.interp->cmyk_recording()) << c.why;
  }
}

TEST(FormGroups, GrayStrokeInsideACmykGroupIsBlackInk) {
  InterpRun r(group_form("/Mul gs 0 G 1 0 0 rg 5 w 10 10 20 20 re S 10 10 5 5 re f",
                         "<< /S /Transparency /I true /CS /DeviceCMYK >>"));
  r.run("/F Do");
  const DisplayItems& items = r.interp->items();
  // A stroke is recorded as an F item too, so item 2 is the stroked rectangle and item 3 the
  // filled one.
  ASSERT_EQ(item_kinds(items), "CBFFNP");
  EXPECT_EQ(fill_of(items[2]).cmyk, (std::array<uint8_t, 4>{0, 0, 0, 255}));
  // Each ink is the complement of its channel: red 1 0 0 leaves no cyan, full magenta and yellow,
  // and no black.
  EXPECT_EQ(fill_of(items[3]).cmyk, (std::array<uint8_t, 4>{0, 255, 255, 0}));  // red from its RGB
}

}  // namespace form_group_test
}  // namespace
}  // namespace kx
