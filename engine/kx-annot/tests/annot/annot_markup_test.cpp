/*
 * Checks the markup features built on top of plain annotation entries: measurements, cloudy
 * borders, reply threads and review states. Replies and review states are annotations of their own
 * that point at their parent through /IRT; a /State entry sets the second kind apart, so the two
 * are listed separately. Tests write through the page object and then look at the raw entries, or
 * start from handwritten entries and check how they are read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "annot_fixture.h"
#include "kx/annot/annot_page.h"
#include "kx/annot/pdf_values.h"

namespace kx {
namespace annot_markup_test {
namespace {

using testing::pages_document;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Object 10 is the annotation under test and comes first in /Annots. References passed in
// more_annots need their objects defined in extra.
struct Fixture : testing::AnnotPageFixture {
  explicit Fixture(std::string_view annot, std::string_view more_annots = "", std::string_view extra = "",
                   const Limits& limits = Limits{})
      : AnnotPageFixture("[10 0 R " + std::string(more_annots) + "]",
                         "{{object 10 0}} " + std::string(annot) + " endobj\n" + std::string(extra), limits) {}
};

TEST(AnnotMarkup, MeasureSettings) {
  Fixture square("<< /Subtype /Square >>");
  const MeasureSettings settings{"1 cm = 1 m", "m", 100};
  EXPECT_EQ(square.page.set_measure(10, settings).error(),
            Error::invalid_argument("measurements are Line, PolyLine or Polygon annotations"));
  Fixture f("<< /Subtype /Line >>");
  // A missing /Measure is an empty value, not an error.
  EXPECT_EQ(f.page.measure(10).value(), std::nullopt);
  EXPECT_EQ(f.page.set_measure(10, MeasureSettings{"x", "m", 0}).error(),
            Error::invalid_argument("measurement factor must be positive"));
  ASSERT_TRUE(f.page.set_measure(10, settings).ok());
  EXPECT_EQ(f.entry("IT"), "/LineDimension");
  // The factor goes into /X alone, while /D and /A have a /C of 1. The area unit is "m" with a
  // superscript two, written as UTF-16 behind its byte order mark.
  EXPECT_EQ(f.entry("Measure"),
            "<</Type/Measure/Subtype/RL/R(1 cm = 1 m)"
            "/X[<</Type/NumberFormat/U(m)/C 100/D 100>>]"
            "/D[<</Type/NumberFormat/U(m)/C 1/D 100>>]"
            "/A[<</Type/NumberFormat/U<FEFF006D00B2>/C 1/D 100>>]>>");
  // The factor is a real object, also when whole.
  const Dict measure = *f.provider.object_dict(10, 0)->get_dict("Measure");
  // The text above shows a plain 100 even for a real, so the type has to be asked of the object.
  EXPECT_TRUE(measure.get_array("X")->front().as_dict()->get("C")->is_real());
  EXPECT_EQ(f.page.measure(10).value(), settings);
  // Clearing the settings must take /IT away with /Measure, or the line would still be labelled a
  // dimension.
  ASSERT_TRUE(f.page.set_measure(10, std::nullopt).ok());
  EXPECT_EQ(f.entry("Measure") + f.entry("IT"), "(absent)(absent)");

  Fixture no_x("<< /Subtype /Polygon /Measure << /R /Scale >> >>");
  // Without /X the factor is 1 and there is no unit; a name is accepted for the scale text.
  EXPECT_EQ(no_x.page.measure(10).value(), (MeasureSettings{"Scale", std::nullopt, 1}));
}

TEST(AnnotMarkup, MeasuredValues) {
  const char* measure = "/Measure << /X [<< /C 2 >>] >>";
  struct Case {
    std::string annot;
    double value;
    double path;
  };
  // The factor 2 applies once to lengths and twice to areas: the line is 5 * 2 = 10, the 10 by 10
  // polygon has area 100 * 2 * 2 = 400 and outline 40 * 2 = 80. An open polyline has three sides,
  // 30, and reports it as both values. The leftover 7 is dropped. A polygon of two points has area
  // 0 and path 5, as no closing side is added.
  const Case cases[] = {
      {std::string("<< /Subtype /Line /L [0 0 3 4] ") + measure + " >>", 10, 0},
      {std::string("<< /Subtype /Polygon /Vertices [0 0 10 0 10 10 0 10] ") + measure + " >>", 400, 80},
      {"<< /Subtype /Polygon /Vertices [0 0 10 0 10 10 0 10] >>", 100, 40},
      {"<< /Subtype /PolyLine /Vertices [0 0 10 0 10 10 0 10] >>", 30, 30},
      {"<< /Subtype /PolyLine /Vertices [0 0 3 4 7] >>", 5, 5},
      {"<< /Subtype /Polygon /Vertices [0 0 3 4] >>", 0, 5},
  };
  for (const Case& c : cases) {
    Fixture f(c.annot);
    EXPECT_DOUBLE_EQ(f.page.measure_value(10).value(), c.value) << c.annot;
    EXPECT_DOUBLE_EQ(f.page.measure_path_length(10).value(), c.path) << c.annot;
  }
  Fixture ink("<< /Subtype /Ink >>");
  EXPECT_EQ(ink.page.measure_value(10).error(), Error::invalid_argument("not a measurement annotation"));
  Fixture line("<< /Subtype /Line /L [1 2 3] >>");
  // An /L with fewer than four numbers is reported as if it were missing.
  EXPECT_EQ(line.page.measure_value(10).error(), Error::not_found("annotation has no /L"));
}

TEST(AnnotMarkup, CloudyBorders) {
  Fixture text("<< /Subtype /Text >>");
  EXPECT_EQ(text.page.set_border_effect(10, 1).error(),
            Error::invalid_argument("a cloudy border is for Square, Circle, Polygon and FreeText annotations"));
  struct Write {
    float intensity;
    const char* be;
  };
  // Intensity is capped at 2; zero-like input, here a negative or NaN, removes the effect. The
  // annotation starts with a /BE, so "(absent)" proves a removal.
  for (const Write w : {Write{3, "<</S/C/I 2>>"}, Write{-1, "(absent)"}, Write{kNaN, "(absent)"},
                        Write{0.5f, "<</S/C/I 0.5>>"}}) {
    Fixture f("<< /Subtype /Square /BE << /S /C /I 1 >> >>");
    ASSERT_TRUE(f.page.set_border_effect(10, w.intensity).ok());
    EXPECT_EQ(f.entry("BE"), w.be) << w.intensity;
  }
  struct Read {
    const char* be;
    float intensity;
  };
  // Only style /C counts as cloudy. A missing /I then means 1, and a stored 5 is capped to 2 on
  // reading too.
  for (const Read r : {Read{"", 0}, Read{"/BE << /S /S /I 1 >>", 0}, Read{"/BE << /S /C >>", 1},
                       Read{"/BE << /S /C /I 5 >>", 2}, Read{"/BE << /S /C /I 0.25 >>", 0.25f}}) {
    Fixture f(std::string("<< /Subtype /Circle ") + r.be + " >>");
    EXPECT_EQ(f.page.border_effect(10).value(), r.intensity) << r.be;
  }
}

TEST(AnnotMarkup, RepliesAreListedOldestFirst) {
  Fixture f("<< /Subtype /Highlight /Rect [100 200 300 220] /C [0 0 1] >>",
            "20 0 R 21 0 R 22 0 R 23 0 R 24 0 R 25 0 R",
            "{{object 20 0}} << /Subtype /Text /IRT 10 0 R /CreationDate (D:20240301) >> endobj\n"
            "{{object 21 0}} << /Subtype /Text /IRT 10 0 R /M (D:20240201) >> endobj\n"
            "{{object 22 0}} << /Subtype /Text /IRT 10 0 R /RT /Group >> endobj\n"
            "{{object 23 0}} << /Subtype /Text /IRT 10 0 R /State /Accepted >> endobj\n"
            "{{object 24 0}} << /Subtype /Text /IRT 10 0 R /RT /R >> endobj\n"
            "{{object 25 0}} << /Subtype /Text /IRT 10 0 R >> endobj\n");
  // Annotation 22 is a group member and 23 a review state, so neither is listed. 24 and 25 have no
  // date and come first, then 21 by its /M in February, since it has no /CreationDate, then 20 in
  // March.
  EXPECT_EQ(f.page.replies(10).value(), (std::vector<AnnotId>{24, 25, 21, 20}));
  EXPECT_EQ(f.page.replies_of_kind(10, true).value(), (std::vector<AnnotId>{23}));
  // /IRT alone does not make a reply: with /RT /Group the annotation answers nothing.
  EXPECT_EQ(f.page.in_reply_to(22).value(), std::nullopt);
  EXPECT_EQ(f.page.in_reply_to(24).value(), 10u);
  EXPECT_EQ(f.page.in_reply_to(10).value(), std::nullopt);
  EXPECT_TRUE(f.page.is_state(23).value());
  EXPECT_FALSE(f.page.is_state(24).value());

  const AnnotId reply = f.page.create_reply(10, "Looks good", "Kim").value();
  // The note is 20 by 20 and hangs from the parent's upper left corner (100, 220), which gives y
  // 200 to 220. A parent without /Rect counts as the origin, hence [0 -20 20 0] further down.
  EXPECT_EQ(f.entry("Rect", reply), "[100 200 120 220]");
  // Three entries run together: /F 26, /IRT 10 0 R and /RT /R.
  EXPECT_EQ(f.entry("F", reply) + f.entry("IRT", reply) + f.entry("RT", reply), "2610 0 R/R");
  // The colour is copied from the parent's /C; a parent without one gives the default checked
  // below.
  EXPECT_EQ(f.entry("Name", reply) + f.entry("Open", reply) + f.entry("C", reply), "/Commentfalse[0 0 1]");
  EXPECT_EQ(f.entry("M", reply), f.entry("CreationDate", reply));
  EXPECT_EQ(f.entry("P", reply), "100 0 R");
  EXPECT_EQ(f.page.replies(10).value().back(), reply);

  Fixture plain("<< /Subtype /Square >>");
  const AnnotId default_colour = plain.page.create_reply(10, "", "").value();
  EXPECT_EQ(plain.entry("C", default_colour), "[1 0.82 0]");
  EXPECT_EQ(plain.entry("Rect", default_colour), "[0 -20 20 0]");
  Fixture popup("<< /Subtype /Popup >>");
  EXPECT_EQ(popup.page.create_reply(10, "x", "y").error(),
            Error::invalid_argument("only markup annotations take replies"));
}

TEST(AnnotMarkup, AFailedReplyTakesBackThePromotionToo) {
  // The parent is written directly into /Annots: promoting it takes the last
  // free number, and the reply then finds none.
  Limits limits;
  // The page is object 100, so 101 is the only number left: the promoted parent takes it and the
  // reply would need 102.
  limits.count_limit = 102;
  DocPtr doc = pages_document({"[<< /Subtype /Text /Rect [0 0 10 10] >>]"}, "", limits);
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  AnnotPage page = AnnotPage::open(provider, 0).value();
  const Result<AnnotId> reply = page.create_reply(kSyntheticIdBase, "x", "Kim");
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(reply.error().kind(), ErrorKind::LimitExceeded);
  EXPECT_EQ(doc->history_len(), 0u);
  EXPECT_FALSE(doc->is_modified());
  // The promotion must also be forgotten by the id lookup, or the synthetic id would lead to an
  // object that was rolled back.
  EXPECT_EQ(page.lookup(kSyntheticIdBase).kind, AnnotLookup::Direct);
  // A review state is stored as a new reply, so it needs the same two numbers and fails the same
  // way.
  EXPECT_EQ(page.set_state(kSyntheticIdBase, ReviewState::Accepted, "Kim").error().kind(), ErrorKind::LimitExceeded);
  EXPECT_EQ(doc->history_len(), 0u);
}

TEST(AnnotMarkup, ReviewStates) {
  Fixture f("<< /Subtype /Square >>");
  EXPECT_EQ(f.page.state(10).value(), ReviewStatus{});
  const AnnotId first = f.page.set_state(10, ReviewState::Accepted, "Kim").value();
  const AnnotId again = f.page.set_state(10, ReviewState::Rejected, "Kim").value();
  // One author has one state per annotation: a second call rewrites the existing reply and returns
  // its id.
  EXPECT_EQ(again, first);
  EXPECT_EQ(f.page.replies_of_kind(10, true).value(), (std::vector<AnnotId>{first}));
  EXPECT_EQ(f.page.text_entry(first, "Contents").value(), "Rejected set by Kim");
  EXPECT_EQ(f.entry("State", first) + f.entry("StateModel", first), "/Rejected/Review");
  EXPECT_EQ(f.page.state(10).value(), (ReviewStatus{ReviewState::Rejected, "Kim"}));
  EXPECT_TRUE(f.page.replies(10).value().empty());

  // A second author adds a reply; with equal times the larger id is current.
  const AnnotId other = f.page.set_state(10, ReviewState::Completed, "").value();
  // An empty author name is an author of its own and does not take over Kim's reply.
  EXPECT_NE(other, first);
  EXPECT_EQ(f.page.text_entry(other, "Contents").value(), "Completed set by ");
  // Sets the date by hand, because states written moments apart cannot show the ordering reliably.
  // ASSERT_TRUE returns only from the lambda, which therefore must return void.
  const auto set_m = [&](AnnotId reply, const char* date) {
    Dict dict = f.page.annot_dict(reply).value();
    dict.set("M", encode_text_string(date));
    ASSERT_TRUE(f.page.store_dict(reply, dict).ok());
  };
  set_m(first, "D:20240101");
  set_m(other, "D:20240101");
  EXPECT_EQ(f.page.state(10).value(), (ReviewStatus{ReviewState::Completed, ""}));
  set_m(other, "D:20000101");
  // The date outranks the id: Kim's reply has the smaller id but is now the newer one.
  EXPECT_EQ(f.page.state(10).value(), (ReviewStatus{ReviewState::Rejected, "Kim"}));

  Fixture marked("<< /Subtype /Square >>", "20 0 R 21 0 R",
                 "{{object 20 0}} << /IRT 10 0 R /State /Marked /StateModel /Marked /M (D:20300101) >> endobj\n"
                 "{{object 21 0}} << /IRT 10 0 R /State /None /StateModel /Review /T (Lee) >> endobj\n");
  // Reply 20 is dated 2030 but belongs to another state model, so it is ignored and Lee's explicit
  // None wins.
  EXPECT_EQ(marked.page.state(10).value(), (ReviewStatus{ReviewState::None, "Lee"}));
  Fixture link("<< /Subtype /Link >>");
  EXPECT_EQ(link.page.set_state(10, ReviewState::Accepted, "Kim").error(),
            Error::invalid_argument("only markup annotations have a review state"));
}

}  // namespace
}  // namespace annot_markup_test
}  // namespace kx
