/*
 * Checks how the gs operator changes the graphics state, how an ExtGState soft mask is recorded
 * and later drawn, and how Do treats recursion, Matrix and BBox. The tests write a small document
 * as text, with object 3 as the resources, run a content string through an interpreter, then read
 * its state, its items or the warnings in the caches. Where a default value would hide the
 * outcome, operators before the gs set a different one first, which tells an ignored key from one
 * that resets. Soft masks go through two stages: gs records the group form, object 5, into a mask
 * held by the state, and pixels appear only when that mask is drawn on a canvas.
 */
#include <gtest/gtest.h>

#include <string>

#include "interp_fixture.h"
#include "kx/render/canvas.h"

namespace kx {
namespace {

using interp_test::item_kinds;
using interp_test::fill_of;
using interp_test::InterpRun;

// Runs "/GS gs" with the ExtGState dictionary `gs` (and further objects).
InterpRun with_ext_gstate(const std::string& gs, const std::string& more = "", const std::string& before = "") {
  // /Arr is an array rather than a dictionary, and /Ref points to an object this text does not
  // define. `more` is spliced into the resource dictionary itself, so it must hold key and value
  // pairs.
  InterpRun r("{{object 3 0}} << /ExtGState << /GS " + gs + " /Arr [1 2] /Ref 9 0 R >> " + more + " >> endobj\n");
  r.run(before + " /GS gs");
  return r;
}

TEST(ExtGState, Keys) {
  struct Case {
    const char* dict;
    // A pointer to member lets one table check different float fields of the state; the loop
    // applies it with .* to the state after the gs.
    float GraphicsState::*field;
    float value;
    const char* why;
  };
  const Case cases[] = {
      {"<< /CA 0.5 >>", &GraphicsState::fill_alpha, 1, "CA leaves the fill alpha"},
      {"<< /CA 0.5 >>", &GraphicsState::stroke_alpha, 0.5f, "CA sets the stroke alpha"},
      {"<< /ca 2 >>", &GraphicsState::fill_alpha, 1, "ca clamped above"},
      {"<< /ca -1 >>", &GraphicsState::fill_alpha, 0, "ca clamped below"},
      {"<< /ca /x >>", &GraphicsState::fill_alpha, 1, "ca not a number"},
      {"<< /LW -3 >>", &GraphicsState::line_width, 3, "LW magnitude"},
      {"<< /ML 0.2 >>", &GraphicsState::miter_limit, 1, "ML at least 1"},
      {"<< /D [[3 2] 1] >>", &GraphicsState::dash_phase, 1, "D phase"},
      {"<< /Font [null 9] >>", &GraphicsState::font_size, 9, "Font size applies without a font"},
  };
  for (const Case& c : cases) {
    InterpRun r = with_ext_gstate(c.dict);
    // Exact comparison works because the expected values, such as 0.5 and 9, have exact float
    // forms.
    EXPECT_EQ(r.interp->state().*(c.field), c.value) << c.why;
  }
}

TEST(ExtGState, CapsJoinsAndDashes) {
  // A cap that is not a number counts as 0 and replaces the 1 set by J; it does not leave the old
  // cap in place.
  EXPECT_EQ(with_ext_gstate("<< /LC /Round >>", "", "1 J").interp->state().line_cap, 0);
  // 2.7 is cut to 2; rounding would give 3.
  EXPECT_EQ(with_ext_gstate("<< /LC 2.7 /LJ 1 >>").interp->state().line_cap, 2);
  EXPECT_EQ(with_ext_gstate("<< /LC 2.7 /LJ 1 >>").interp->state().line_join, 1);
  EXPECT_EQ(with_ext_gstate("<< /D [[3 2] 1] >>").interp->state().dash, (std::vector<float>{3, 2}));
  // An empty D array means a solid line: it clears both the dash [4] and the phase 2 set before.
  InterpRun solid = with_ext_gstate("<< /D [] >>", "", "[4] 2 d");
  EXPECT_TRUE(solid.interp->state().dash.empty());
  EXPECT_EQ(solid.interp->state().dash_phase, 0);
  // A missing phase is read as 0, not kept at the earlier 3.
  EXPECT_EQ(with_ext_gstate("<< /D [[4]] >>", "", "[1] 3 d").interp->state().dash_phase, 0);
  // A D that is not an array is ignored, so the dash from the d operator stays.
  EXPECT_EQ(with_ext_gstate("<< /D 5 >>", "", "[1] 3 d").interp->state().dash, (std::vector<float>{1}));
}

TEST(ExtGState, Overprint) {
  struct Case {
    const char* dict;
    // OP alone sets stroke and fill alike, but an op entry decides the fill whichever key comes
    // first. op by itself leaves the stroke untouched.
    bool stroke, fill, mode;
  };
  const Case cases[] = {
      {"<< /OP true >>", true, true, false},
      {"<< /OP true /op false >>", true, false, false},
      {"<< /op false /OP true >>", true, false, false},
      {"<< /op true /OPM 1 >>", false, true, true},
      {"<< /OPM 0.5 >>", false, false, false},
  };
  for (const Case& c : cases) {
    const InterpRun r = with_ext_gstate(c.dict);
    const GraphicsState& s = r.interp->state();
    EXPECT_EQ(s.stroke_overprint, c.stroke) << c.dict;
    EXPECT_EQ(s.fill_overprint, c.fill) << c.dict;
    EXPECT_EQ(s.overprint_mode, c.mode) << c.dict;
  }
}

TEST(ExtGState, BlendModes) {
  struct Case {
    const char* dict;
    BlendMode mode;
  };
  const Case cases[] = {
      {"<< /BM /Screen >>", BlendMode::Screen},
      {"<< /BM /Unlisted >>", BlendMode::Normal},
      {"<< /BM [/Unlisted /Multiply /Screen] >>", BlendMode::Multiply},
      {"<< /BM [/Unlisted] >>", BlendMode::Darken},
      {"<< /BM 3 >>", BlendMode::Darken},
  };
  for (const Case& c : cases) {
    // /D sets Darken first, a mode that is neither the default nor named in the tested entries. A
    // result of Darken therefore means the entry changed nothing, while an unknown single name
    // really resets to Normal.
    InterpRun r("{{object 3 0}} << /ExtGState << /D << /BM /Darken >> /GS " + std::string(c.dict) + " >> >> endobj\n");
    r.run("/D gs /GS gs");
    EXPECT_EQ(r.interp->state().blend_mode, c.mode) << c.dict;
  }
}

TEST(ExtGState, MissingOrWrongResourcesChangeNothing) {
  for (const char* content : {"/Nope gs", "/Arr gs", "/Ref gs", "5 gs"}) {
    InterpRun r = with_ext_gstate("<< /LW 5 >>", "", std::string("7 w ") + content);
    (void)r;
    // Only /Arr is defined here, so /Nope and /Ref are missing names, /Arr has the wrong type and
    // 5 is no name at all. The width of 7 must survive each of them.
    InterpRun plain("{{object 3 0}} << /ExtGState << /Arr [1 2] >> >> endobj\n");
    plain.run(std::string("7 w ") + content);
    EXPECT_EQ(plain.interp->state().line_width, 7) << content;
  }
}

// A soft mask from an ExtGState whose group form is object 5 with content
// `group_content`.
std::string soft_mask_objects(const std::string& smask, const std::string& group_content,
                              const std::string& group_dict = "/Group << /S /Transparency /CS /DeviceRGB >>") {
  // /SM holds the mask under test, while /None, /Null and /Other try to replace it. Object 99 is
  // not defined here, so /Null refers to nothing. Object 6 is an exponential function with N 2,
  // which squares its input, for use as a transfer function.
  return "{{object 3 0}} << /ExtGState << /SM << /SMask " + smask + " >> /None << /SMask /None >> "
         "/Null << /SMask 99 0 R >> /Other << /SMask /Other >> >> >> endobj\n"
         "{{object 5 0}} << /Subtype /Form /BBox [0 0 100 100] " + group_dict + " /Length " +
         std::to_string(group_content.size()) + " >> stream\n" + group_content + "\nendstream endobj\n"
         "{{object 6 0}} << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 2 >> endobj\n";
}

TEST(SoftMaskDict, ReadsSubtypeBackdropAndTransfer) {
  struct Case {
    const char* smask;
    bool made, luminosity, has_transfer;
    std::array<uint8_t, 3> backdrop;
    const char* why;
  };
  const Case cases[] = {
      {"<< /G 5 0 R >>", true, true, false, {0, 0, 0}, "luminosity by default"},
      {"<< /S /Alpha /G 5 0 R >>", true, false, false, {0, 0, 0}, "alpha"},
      {"<< /S /Luminosity /G 5 0 R /BC [1 0 0] >>", true, true, false, {255, 0, 0}, "backdrop in the group space"},
      {"<< /G 5 0 R /BC [1 0] >>", true, true, false, {0, 0, 0}, "backdrop of the wrong size"},
      {"<< /G 5 0 R /TR /Identity >>", true, true, false, {0, 0, 0}, "identity transfer"},
      {"<< /G 5 0 R /TR 6 0 R >>", true, true, true, {0, 0, 0}, "function transfer"},
      {"<< /G << /Subtype /Form >> >>", false, false, false, {0, 0, 0}, "G not a stream"},
  };
  for (const Case& c : cases) {
    InterpRun r(soft_mask_objects(c.smask, "0 0 1 1 re f"));
    r.run("/SM gs");
    const auto& mask = r.interp->state().soft_mask;
    ASSERT_EQ(mask != nullptr, c.made) << c.why;
    // Without a mask there is nothing further to compare, and the lines below would dereference
    // null.
    if (!mask) continue;
    EXPECT_EQ(mask->luminosity, c.luminosity) << c.why;
    EXPECT_EQ(mask->transfer.has_value(), c.has_transfer) << c.why;
    EXPECT_EQ(mask->backdrop, c.backdrop) << c.why;
    if (mask->transfer) {
      // The transfer is a table indexed by byte: 128 / 255 squared is about 0.252, and times 255
      // that gives 64.
      EXPECT_EQ((*mask->transfer)[128], 64);
      EXPECT_EQ((*mask->transfer)[255], 255);
    }
  }
}

TEST(SoftMaskDict, NoneNullAndOtherNames) {
  const std::string objects = soft_mask_objects("<< /G 5 0 R >>", "0 0 1 1 re f");
  for (const char* remover : {"/None gs", "/Null gs"}) {
    InterpRun r(objects);
    r.run(std::string("/SM gs ") + remover);
    EXPECT_EQ(r.interp->state().soft_mask, nullptr) << remover;
  }
  InterpRun kept(objects);
  kept.run("/SM gs /Other gs");
  // An unknown name is ignored, unlike /None and a null reference, which both remove the mask.
  EXPECT_NE(kept.interp->state().soft_mask, nullptr);
  // A mask that cannot be made removes the previous one.
  InterpRun broken(soft_mask_objects("<< /G 4 0 R >>", "") + "{{object 4 0}} << /Subtype /Form >> endobj\n");
  broken.run("/None gs");
  EXPECT_EQ(broken.interp->state().soft_mask, nullptr);
}

// The mask's content is recorded during the gs, through the same interpreter. It leaves a q open
// and changes the CTM, the clip and the line width, while the page has a clip, a CTM and an
// unfinished path of its own.
TEST(SoftMaskDict, RecordingLeavesTheStateAsItWas) {
  InterpRun r(soft_mask_objects("<< /G 5 0 R >>", "q 2 0 0 2 0 0 cm 0 0 10 10 re W n 0 0 10 10 re f 9 w"));
  r.run("0 0 50 50 re W n 3 0 0 3 1 1 cm 5 5 m 6 6 l /SM gs");
  const RenderInterpreter& in = *r.interp;
  EXPECT_EQ(in.state().ctm, (Matrix{3, 0, 0, 3, 1, 1}));
  EXPECT_EQ(in.state().clip_count, 1u);
  EXPECT_EQ(in.state().clip_bounds, (Rect{0, 0, 50, 50}));
  EXPECT_EQ(in.state().line_width, 1);
  // The q left open in the mask's content is closed with the recording.
  EXPECT_EQ(in.saved_depth(), 0u);
  // The page's path was under construction at the gs and must survive the path operators of the
  // mask. Its points are in user space: the CTM would take 5,5 to 16,16.
  EXPECT_EQ(interp_test::describe_path(in.path()), "M5,5 L6,6");
  // Only the page's clip; the mask's items do not enter the page's list.
  EXPECT_EQ(item_kinds(in.items()), "C");
}

TEST(SoftMaskDict, GroupIsDrawnUnderTheStateOfTheGs) {
  // The mask group paints white over the left half of the page, under the
  // CTM current at the gs; its clips close inside the mask.
  InterpRun r(soft_mask_objects("<< /G 5 0 R >>", "0 0 10 10 re W n 1 g 0 0 50 100 re f"));
  r.run("2 0 0 1 0 0 cm /SM gs 0 0 1 1 re f");
  const auto mask = r.interp->state().soft_mask;
  ASSERT_NE(mask, nullptr);
  Canvas canvas = Canvas::create(0, 0, 100, 100, true);
  // The mask keeps the CTM of the gs. Scaled by 2 along x, its clip of 0..10 covers 0..20 on the
  // canvas, while y stays 0..10.
  mask->draw(canvas);
  const std::vector<uint8_t> pixels = std::move(canvas).into_pixels();
  // Four bytes per pixel with alpha last, in rows of 100 pixels: (5, 5) reads byte 2023.
  auto alpha_at = [&](int x, int y) { return pixels[(static_cast<size_t>(y) * 100 + x) * 4 + 3]; };
  EXPECT_EQ(alpha_at(5, 5), 255);   // inside the form's clip, scaled by 2 along x
  EXPECT_EQ(alpha_at(19, 5), 255);
  EXPECT_EQ(alpha_at(25, 5), 0);    // outside the clip
  EXPECT_EQ(alpha_at(5, 50), 0);
  // The fill after the gs carries the mask.
  ASSERT_EQ(item_kinds(r.interp->items()), "F");
  // Compares pointers: the fill shares the mask of the state instead of making another.
  EXPECT_EQ(fill_of(r.interp->items()[0]).soft_mask, mask);
}

TEST(SoftMaskDict, CmykGroupConvertsNaively) {
  // Inside a luminosity mask blending in DeviceCMYK, CMYK converts by
  // 1 - min(1, c + k): the backdrop and the colours set by k.
  InterpRun r(soft_mask_objects("<< /G 5 0 R /BC [0.5 0 0 0.5] >>", "0.5 0 0 0.5 k 0 0 10 10 re f",
                          "/Group << /S /Transparency /CS /DeviceCMYK >>"));
  r.run("/SM gs");
  const auto mask = r.interp->state().soft_mask;
  ASSERT_NE(mask, nullptr);
  // Cyan: 1 - min(1, 0.5 + 0.5) = 0. Magenta and yellow: 1 - min(1, 0 + 0.5) = 0.5, which rounds
  // to 128.
  EXPECT_EQ(mask->backdrop, (std::array<uint8_t, 3>{0, 128, 128}));
  Canvas canvas = Canvas::create(0, 0, 100, 100, true);
  mask->draw(canvas);
  const std::vector<uint8_t> pixels = std::move(canvas).into_pixels();
  EXPECT_EQ(pixels[(5 * 100 + 5) * 4 + 0], 0);
  EXPECT_EQ(pixels[(5 * 100 + 5) * 4 + 1], 128);
  // Outside the mask the interpreter converts CMYK as usual again.
  r.run("0.5 0 0 0.5 k");
  // The same colour must now give another result, which shows that the naive conversion does not
  // outlast the recording of the mask.
  EXPECT_NE(r.interp->state().fill.rgb, (std::array<uint8_t, 3>{0, 128, 128}));
}

TEST(SoftMaskDict, NestedTooDeepGivesNoMask) {
  InterpRun r(soft_mask_objects("<< /G 5 0 R >>", "0 0 1 1 re f"));
  // Sets the depth directly past the limit, so no chain of nested forms has to be built.
  r.interp->set_nesting_depth(RenderInterpreter::kMaxNestingDepth + 1);
  r.run("/SM gs");
  EXPECT_EQ(r.interp->state().soft_mask, nullptr);
}

TEST(Forms, RecursionIsRefusedWithAWarning) {
  // The form takes its resources from object 3, so /F inside it names the form itself.
  const std::string content = "0 0 1 1 re f /F Do";
  InterpRun r("{{object 3 0}} << /XObject << /F 4 0 R >> >> endobj\n"
        "{{object 4 0}} << /Subtype /Form /BBox [0 0 10 10] /Resources 3 0 R /Length " +
        std::to_string(content.size()) + " >> stream\n" + content + "\nendstream endobj\n");
  r.run("/F Do /F Do");
  // The inner Do adds nothing, yet the second Do on the page draws again: the form is refused only
  // while it is being drawn.
  EXPECT_EQ(item_kinds(r.interp->items()), "CFPCFP");
  // Two inner draws are refused, but the same warning is listed once.
  EXPECT_EQ(r.caches->warnings(),
            (std::vector<std::string>{"recursive form XObject Ref(ObjRef { num: 4, gen: 0 }) ignored"}));
}

TEST(Forms, MatrixAndBBox) {
  const std::string content = "0 0 100 100 re f";
  InterpRun r("{{object 3 0}} << /XObject << /F 4 0 R >> >> endobj\n"
        "{{object 4 0}} << /Subtype /Form /BBox [0 0 10 20] /Matrix [2 0 0 1 5 5] /Length " +
        std::to_string(content.size()) + " >> stream\n" + content + "\nendstream endobj\n");
  r.run("/F Do");
  ASSERT_EQ(item_kinds(r.interp->items()), "CFP");
  // The BBox passes through the Matrix: x 0..10 becomes 2x + 5 = 5..25, and y 0..20 becomes y + 5
  // = 5..25. The fill alone would reach 205 by 105, so these bounds also show the clip at work.
  EXPECT_EQ(fill_of(r.interp->items()[1]).bounds, (IRect{5, 5, 25, 25}));
}

}  // namespace
}  // namespace kx
