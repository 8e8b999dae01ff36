// A page's fonts are loaded ahead on pool threads only when they carry
// programs of their own: loading a substitute or a Type3 font on another
// thread cost a page more than it saved.
#include "kx/render/page_preload.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "kx/core/page.h"
#include "kx/core/worker_pool.h"
#include "kx/render/render_caches.h"
#include "page_fixture.h"

namespace kx {
namespace {

using page_test::page_document;

// Puts one font at a time into a page's resources as /F and asks whether it carries a program. The
// programs are given as 90 0 R, an object the document does not have, so a reference in the
// descriptor is enough for a yes, while a literal null is a no.
TEST(PagePreload, OnlyFontsWithTheirOwnProgramsAreLoadedAhead) {
  struct Case {
    const char* why;
    const char* font;
    bool embeds;
  };
  const Case cases[] = {
      {"standard font", "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>", false},
      {"descriptor without a program", "<< /Subtype /TrueType /BaseFont /Arial /FontDescriptor << /Flags 32 >> >>",
       false},
      {"program entry set to null", "<< /Subtype /Type1 /FontDescriptor << /FontFile null >> >>", false},
      {"Type1 program", "<< /Subtype /Type1 /FontDescriptor << /FontFile 90 0 R >> >>", true},
      {"TrueType program", "<< /Subtype /TrueType /FontDescriptor << /FontFile2 90 0 R >> >>", true},
      {"composite font, descendant's program",
       "<< /Subtype /Type0 /DescendantFonts [ << /Subtype /CIDFontType0 "
       "/FontDescriptor << /FontFile3 90 0 R >> >> ] >>",
       true},
      {"composite font, descendant without one",
       "<< /Subtype /Type0 /DescendantFonts [ << /Subtype /CIDFontType2 /FontDescriptor << /Flags 4 >> >> ] >>",
       false},
      {"Type3 font", "<< /Subtype /Type3 /FontBBox [0 0 1 1] /FontMatrix [1 0 0 1 0 0] /CharProcs << >> >>", false},
      {"not a dictionary", "7", false},
  };
  for (const Case& c : cases) {
    const DocPtr doc = page_document({{"", "0 0 10 10", std::string("<< /Font << /F ") + c.font + " >> >>"}});
    ASSERT_TRUE(doc);
    Result<Page> page = doc->page(0);
    ASSERT_TRUE(page.ok());
    const auto entries = resource_font_entries(*doc, page->resources, kMaxFontPreloads);
    // The list may be empty, and front() is only reached when it is not. The last case, a number
    // in place of a font, may therefore be turned away by the listing or by the check; both count
    // as no program.
    const bool embeds = !entries.empty() && embeds_font_program(*doc, entries.front());
    EXPECT_EQ(embeds, c.embeds) << c.why;
  }
}

// The tasks are only counted here, never run, so the missing object 90 does not matter.
TEST(PagePreload, SubstitutedFontsGetNoTasksAndProgramsDo) {
  if (worker_thread_count() <= 1) GTEST_SKIP() << "a pool of one thread loads nothing ahead";
  const std::string program = "/FontDescriptor << /FontFile2 90 0 R >>";
  // Of these four fonts only /D has a program, and still no task is expected: a single font with a
  // program is not worth handing to another thread.
  const std::string substituted = "<< /Font << /A << /Subtype /Type1 /BaseFont /Times-Roman >> /B << /Subtype "
                                  "/Type1 /BaseFont /Helvetica >> /C << /Subtype /Type3 /CharProcs << >> >> /D << "
                                  "/Subtype /TrueType " + program + " >> >> >>";
  // Three fonts with programs and one standard font: three tasks, so /D is passed over while the
  // others are loaded ahead.
  const std::string embedded = "<< /Font << /A << /Subtype /TrueType " + program + " >> /B << /Subtype /TrueType " +
                               program + " >> /C << /Subtype /TrueType " + program + " >> /D << /Subtype /Type1 "
                               "/BaseFont /Helvetica >> >> >>";
  for (const auto& [resources, tasks] : {std::pair{substituted, size_t{0}}, std::pair{embedded, size_t{3}}}) {
    const DocPtr doc = page_document({{"", "0 0 10 10", resources}});
    ASSERT_TRUE(doc);
    Result<Page> page = doc->page(0);
    ASSERT_TRUE(page.ok());
    const auto caches = std::make_shared<RenderCaches>(*doc);
    EXPECT_EQ(font_preload_tasks(doc, caches, page->resources).size(), tasks) << resources;
  }
}

}  // namespace
}  // namespace kx
