/*
 * Checks that a display list draws the same pixels as a direct render and that it reuses its
 * recordings when it may. A list takes a snapshot of the page when built; rendering it makes a
 * recording for the matrix and annotation switch in use, or finds one already held, and then draws
 * the clip from it in bands. The tests watch this through two counters: recordings_made only
 * grows, while recording_count is what the list holds now. direct gives the reference picture and
 * max_difference compares a tile with it. One test registers a global appearance synthesiser and
 * must unregister it before it ends.
 */
#include "kx/render/display_list.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <limits>
#include <string>

#include "kx/core/page.h"
#include "kx/render/display_list_cache.h"
#include "kx/render/display_list_render.h"
#include "kx/render/renderer.h"
#include "list_fixture.h"

namespace kx {
namespace {
namespace display_list_test {

using list_test::one_page;

// Shapes with anti-aliased edges, a translucent fill and a clip, so that
// pixel comparisons see sub-pixel positions.
constexpr const char* kPicture =
    "q 1 0 0 rg 10.3 10.7 80.2 40.1 re f Q "
    "q 0 0 1 rg /Half gs 30 20 m 150.5 90.25 l 170 15 l f Q "
    "q 20 20 120 60 re W n 0 0.6 0 RG 3 w 0 0 m 200 100 l S Q";
// Supplies the /Half state that kPicture names, which fills at opacity 0.5. A page using kPicture
// needs these resources.
constexpr const char* kHalf = "<< /ExtGState << /Half << /ca 0.5 >> >> >>";

// Gives null after recording the failure, so a caller that goes on to use the list should check it
// first.
DisplayListPtr list_of(const DocPtr& doc, bool no_annotations = false, bool hide_widgets = false) {
  Result<DisplayListPtr> list = DisplayList::build(doc, 0, no_annotations, hide_widgets);
  EXPECT_TRUE(list.ok()) << list.error().to_string();
  return list.ok() ? *list : nullptr;
}

// The page rendered directly under `m` (after the page's own transform).
Pixmap direct(const DocPtr& doc, const Matrix& m) {
  RenderOptions options;
  // render_display_list applies the page's transform itself and takes `m` on top of it. The direct
  // render gets one complete matrix, so the two are joined here, the page's first; an offset in
  // `m` is then in device pixels on both roads.
  options.matrix = Matrix::concat(doc->page(0)->device_matrix(1), m);
  Result<Pixmap> pm = render_page_once(doc, 0, options);
  EXPECT_TRUE(pm.ok()) << pm.error().to_string();
  return pm.ok() ? std::move(*pm) : Pixmap{};
}

// The largest difference of any sample of `tile` from the same pixels of
// `whole` (whose top-left pixel is device (wx, wy)).
int max_difference(const Pixmap& whole, int32_t wx, int32_t wy, const Pixmap& tile) {
  // Nothing is checked against the edges of `whole`: the tile must lie inside it and have the same
  // channel count, or the reads go astray.
  int worst = 0;
  for (uint32_t y = 0; y < tile.height; ++y) {
    for (uint32_t x = 0; x < tile.width * tile.channels; ++x) {
      // The inner loop counts samples, not pixels, so only the tile's left edge is scaled by the
      // channels. For a tile at x = 256 with 3 channels, x = 4 reads sample 256 x 3 + 4 = 772 of
      // the row in `whole`.
      const int64_t sx = tile.x - wx, sy = int64_t{tile.y} - wy + y;
      const uint8_t a = whole.row(static_cast<uint32_t>(sy))[static_cast<size_t>(sx) * whole.channels + x];
      worst = std::max(worst, std::abs(int{a} - int{tile.row(y)[x]}));
    }
  }
  return worst;
}

TEST(DisplayList, OneRecordingDrawsEveryTileAsTheDirectRender) {
  const DocPtr doc = one_page(kPicture, kHalf);
  const DisplayListPtr list = list_of(doc);
  ASSERT_TRUE(list);
  struct Case {
    Matrix m;
    IRect clip;
    const char* what;
  };
  // Every case below shares the scale of the first one: one recording,
  // then only whole-pixel offsets, clips and bands.
  const Matrix m = {2, 0, 0, 2, 0, 0};
  const Pixmap whole = direct(doc, m);
  ASSERT_EQ(whole.width, 400u);
  const Case cases[] = {
      {m, {0, 0, 400, 200}, "the whole page"},
      {m, {0, 0, 256, 256}, "a tile past the bottom"},
      {m, {256, 0, 400, 200}, "a right tile"},
      {m, {37, 150, 300, 199}, "an odd clip"},
      {m, {100, 1, 101, 199}, "one column"},
  };
  for (const Case& c : cases) {
    Result<Pixmap> tile = render_display_list(list, c.m, c.clip, RenderFlags{});
    ASSERT_TRUE(tile.ok()) << c.what << ": " << tile.error().to_string();
    EXPECT_EQ(tile->width, static_cast<uint32_t>(c.clip.width())) << c.what;
    // The tile keeps the full size of its clip, but `whole` ends at row 200. The second case has
    // 256 rows, of which 200 are compared. Only the height is cut, so a case's clip must not pass
    // the page's left, top or right edge.
    const IRect inside = IRect::intersect(c.clip, {0, 0, 400, 200});
    Pixmap part = *tile;
    part.height = static_cast<uint32_t>(inside.height());
    EXPECT_EQ(max_difference(whole, 0, 0, part), 0) << c.what;
  }
  EXPECT_EQ(list->recordings_made(), 1u);
  // A whole-pixel shift of the matrix reuses the recording too.
  const Matrix shifted = {2, 0, 0, 2, -10, -7};
  Result<Pixmap> moved = render_display_list(list, shifted, IRect{0, 0, 64, 64}, RenderFlags{});
  ASSERT_TRUE(moved.ok());
  EXPECT_EQ(list->recordings_made(), 1u);
  // The shift moved the page 10 left and 7 up, so the tile's first pixel shows pixel (10, 7) of
  // the whole page. Relabelling its corner lets max_difference line the two up.
  Pixmap from_whole = *moved;
  from_whole.x = 10;
  from_whole.y = 7;
  EXPECT_EQ(max_difference(whole, 0, 0, from_whole), 0);
}

// The list holds at most three recordings, and a render that finds one counts as a use of it. The
// order of the calls below is therefore the test itself: adding or moving a render changes which
// recording is dropped.
TEST(DisplayList, RecordingsKeyedBySubPixelOffsetAndEvictedLeastRecentFirst) {
  const DocPtr doc = one_page(kPicture, kHalf);
  const DisplayListPtr list = list_of(doc);
  const auto render = [&](const Matrix& m) {
    Result<Pixmap> pm = render_display_list(list, m, IRect{0, 0, 32, 32}, RenderFlags{});
    EXPECT_TRUE(pm.ok());
  };
  render({1, 0, 0, 1, 0, 0});
  render({1, 0, 0, 1, 10, 0});  // whole pixels: the same recording
  EXPECT_EQ(list->recordings_made(), 1u);
  render({1, 0, 0, 1, 0.5f, 0});  // half a pixel: a new one
  EXPECT_EQ(list->recordings_made(), 2u);
  render({2, 0, 0, 2, 0, 0});
  EXPECT_EQ(list->recording_count(), 3u);
  render({1, 0, 0, 1, 0, 0});  // used again: the half-pixel one is now the oldest
  render({3, 0, 0, 3, 0, 0});  // a fourth evicts it
  EXPECT_EQ(list->recording_count(), 3u);
  EXPECT_EQ(list->recordings_made(), 4u);
  // Still four made: the plain-scale recording survived because it was used just before the fourth
  // came in.
  render({1, 0, 0, 1, 0, 0});
  EXPECT_EQ(list->recordings_made(), 4u);
  // The half-pixel recording was the one dropped, so it has to be made again, as the fifth.
  render({1, 0, 0, 1, 0.5f, 0});
  EXPECT_EQ(list->recordings_made(), 5u);
}

// The matrix is the same in both renders, so the second recording can only come from the
// annotation switch. The switches given to build act earlier: they leave annotations out of the
// list or its snapshot altogether.
TEST(DisplayList, AnnotationSwitchesMakeTheirOwnRecordings) {
  const DocPtr doc = one_page(kPicture, kHalf, "/Annots [5 0 R 6 0 R]", "0 0 200 100",
                              {{5, "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] >>"},
                               {6, "<< /Type /Annot /Subtype /Widget /Rect [0 0 10 10] >>"}});
  const DisplayListPtr list = list_of(doc);
  EXPECT_EQ(list->annotations().size(), 2u);
  EXPECT_EQ(list->annotations_no_widgets().size(), 1u);
  RenderFlags off;
  off.no_annotations = true;
  ASSERT_TRUE(render_display_list(list, Matrix{}, std::nullopt, RenderFlags{}).ok());
  ASSERT_TRUE(render_display_list(list, Matrix{}, std::nullopt, off).ok());
  EXPECT_EQ(list->recordings_made(), 2u);
  EXPECT_EQ(list_of(doc, false, true)->annotations().size(), 1u);
  EXPECT_TRUE(list_of(doc, true)->snapshot().document->page(0)->annots.empty());
}

TEST(DisplayList, AnnotationsDrawnFromTheirAppearanceUnlessSwitchedOff) {
  // A blank page with one annotation whose appearance fills its /Rect red.
  const DocPtr doc = one_page("", "<< >>", "/Annots [5 0 R]", "0 0 200 100",
                              {{5, "<< /Type /Annot /Subtype /Square /Rect [10 10 50 50] /AP << /N 6 0 R >> >>"},
                               {6, "<< /Type /XObject /Subtype /Form /BBox [0 0 40 40] >> stream\n1 0 0 rg 0 0 40 40 re f\nendstream"}});
  const DisplayListPtr list = list_of(doc);
  const auto pixel_at = [&](const RenderFlags& flags) {
    Result<Pixmap> pm = render_display_list(list, Matrix{}, std::nullopt, flags);
    EXPECT_TRUE(pm.ok());
    // Device row 70 on a page 100 high is page y 30, and 30 x 3 is the byte offset of column 30.
    // The point lies well inside the /Rect from 10 to 50.
    const uint8_t* p = pm->row(70).data() + 30 * 3;  // page (30, 30)
    return std::vector<uint8_t>(p, p + 3);
  };
  EXPECT_EQ(pixel_at(RenderFlags{}), (std::vector<uint8_t>{255, 0, 0}));
  RenderFlags off;
  off.no_annotations = true;
  EXPECT_EQ(pixel_at(off), (std::vector<uint8_t>{255, 255, 255}));
  // Drawn once more with annotations on, to show that the recording made without them is not
  // handed out for these flags.
  EXPECT_EQ(pixel_at(RenderFlags{}), (std::vector<uint8_t>{255, 0, 0}));
}

TEST(DisplayList, BoundsAreThePointSizeOfTheRotatedPage) {
  const DocPtr doc = one_page("0 g", "<< >>", "/Rotate 90 /UserUnit 2", "0 0 612 792");
  // The unit doubles 612 x 792 to 1224 x 1584, and the quarter turn then swaps the sides.
  const Rect b = list_of(doc)->bounds();
  EXPECT_EQ(b.x1, 1584);
  EXPECT_EQ(b.y1, 1224);
}

// Lets the first `allowed` questions pass and says stop to each later one, so 0 stops at the
// first. The counters are atomic, so questions from several threads are still counted right.
class StopMonitor : public RenderMonitor {
 public:
  explicit StopMonitor(int allowed) : allowed_(allowed) {}
  bool should_stop() override { return calls_++ >= allowed_; }
  void mark_aborted() override { ++aborted_; }
  int aborted() const { return aborted_; }

 private:
  std::atomic<int> calls_{0};
  int allowed_;
  std::atomic<int> aborted_{0};
};

TEST(DisplayList, AStopWhileRecordingKeepsNothingAndAStopInBandsKeepsTheRecording) {
  const DocPtr doc = one_page(kPicture, kHalf);
  const DisplayListPtr list = list_of(doc);
  auto at_once = std::make_shared<StopMonitor>(0);
  // No recording exists yet, so the stop falls while one is being made. The half-made recording is
  // dropped and mark_aborted is not called.
  Result<Pixmap> stopped = render_display_list(list, Matrix{}, std::nullopt, RenderFlags{}, at_once);
  ASSERT_FALSE(stopped.ok());
  EXPECT_EQ(stopped.error().message(), "render aborted by the caller");
  EXPECT_EQ(at_once->aborted(), 0);
  EXPECT_EQ(list->recording_count(), 0u);
  ASSERT_TRUE(render_display_list(list, Matrix{}, std::nullopt, RenderFlags{}).ok());
  EXPECT_EQ(list->recording_count(), 1u);
  // The recording is kept: the monitor is asked only by the bands now.
  auto in_bands = std::make_shared<StopMonitor>(0);
  Result<Pixmap> late = render_display_list(list, Matrix{}, std::nullopt, RenderFlags{}, in_bands);
  ASSERT_FALSE(late.ok());
  EXPECT_EQ(late.error().message(), "render aborted by the caller");
  // A stop during the bands is reported through mark_aborted, once for the whole render, and the
  // finished recording stays usable.
  EXPECT_EQ(in_bands->aborted(), 1);
  EXPECT_EQ(list->recording_count(), 1u);
}

TEST(DisplayList, SnapshotRevisionIsTheOneReadBeforeTheCopyItKept) {
  // Every snapshot try edits the page's content meanwhile (through the
  // synthesiser, called while the copy is made): the list still comes,
  // and the revision it records is older than the page's, so the cache
  // never takes the copy for the edited page.
  const DocPtr doc = one_page(kPicture, kHalf, "/Annots [5 0 R]", "0 0 200 100",
                              {{5, "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] >>"}});
  int tries = 0;
  // The annotation has no /AP, which is why the synthesiser is asked for one. With a single such
  // annotation it is called once per snapshot try, so `tries` counts the tries.
  register_appearance_synthesiser(std::make_shared<const AppearanceSynthesiser>(
      [&](const Document& d, const AppearanceAsk&, const Dict&) -> std::optional<SynthesisedAppearance> {
        ++tries;
        Result<Object> content = d.object(4);
        EXPECT_TRUE(content.ok());
        // Writing back the same content is enough: the page's revision rises with the write,
        // whether or not the bytes differ.
        EXPECT_TRUE(d.set_object(4, 0, *content).ok());
        return std::nullopt;
      }));
  Result<DisplayListPtr> list = DisplayList::build(doc, 0, false, false);
  // Unregistered before the first ASSERT, which could leave the test early. The synthesiser holds
  // a reference to the local `tries` and must not outlive it.
  register_appearance_synthesiser(nullptr);
  ASSERT_TRUE(list.ok());
  EXPECT_EQ(tries, DisplayList::kSnapshotTries);
  // The last try was overtaken by an edit as well, so its copy is kept under the revision read
  // before copying, which is lower than the page's present one.
  EXPECT_LT((*list)->revision(), doc->page_revision(0));
}

TEST(DisplayList, MatrixChecks) {
  const DisplayListPtr list = list_of(one_page("0 g"));
  // The first two matrices have determinant 0 and flatten the page to a line; the third has an
  // infinite scale.
  for (const Matrix& m : {Matrix{1, 0, 0, 0, 0, 0}, Matrix{0, 0, 1, 0, 0, 0},
                          Matrix{std::numeric_limits<float>::infinity(), 0, 0, 1, 0, 0}}) {
    Result<Pixmap> pm = render_display_list(list, m, std::nullopt, RenderFlags{});
    ASSERT_FALSE(pm.ok());
    EXPECT_EQ(pm.error().message(), "degenerate or non-finite matrix");
  }
  // The clip is 5 high but 0 wide, from x = 5 to x = 5. It is an error and does not give an empty
  // pixmap.
  Result<Pixmap> empty = render_display_list(list, Matrix{}, IRect{5, 5, 5, 10}, RenderFlags{});
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(empty.error().message(), "empty clip rectangle");
}

}  // namespace display_list_test
}  // namespace
}  // namespace kx
