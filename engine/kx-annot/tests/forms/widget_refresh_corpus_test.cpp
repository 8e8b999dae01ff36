// Corpus forms with every widget drawn anew by the engine look as they did
// with their own appearances (pdftoppm on both files), and a Korean value
// is written in an embedded font other readers find.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../appearance/saved_file_check.h"
#include "kx/annot/annot_page.h"
#include "kx/annot/field_queries.h"
#include "kx/annot/form_dictionary.h"
#include "kx/annot/form_fill.h"
#include "kx/annot/form_tree.h"
#include "kx/annot/widget_appearance.h"
#include "kx/testing/corpus.h"
#include "kx/testing/object_document.h"
#include "kx/testing/reference_render.h"
#include "kx/testing/tools.h"

namespace kx {
namespace {

using testing::Raster8;

// Where the page changes sharply: the shapes' outlines and the glyphs.
std::vector<bool> edges(const Raster8& r) {
  std::vector<bool> out(r.px.size(), false);
  for (uint32_t y = 1; y + 1 < r.height; ++y) {
    for (uint32_t x = 1; x + 1 < r.width; ++x) {
      const int dx = std::abs(int(*r.at(x + 1, y)) - int(*r.at(x - 1, y)));
      const int dy = std::abs(int(*r.at(x, y + 1)) - int(*r.at(x, y - 1)));
      out[size_t{y} * r.width + x] = dx + dy > 96;
    }
  }
  return out;
}

// The share of `a`'s edge pixels with no edge of `b` within 2 pixels.
double unmatched_share(const Raster8& a_image, const std::vector<bool>& a, const std::vector<bool>& b) {
  const int w = int(a_image.width);
  const int h = int(a_image.height);
  size_t total = 0;
  size_t unmatched = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (!a[size_t(y) * w + x]) continue;
      ++total;
      bool found = false;
      for (int v = std::max(0, y - 2); v <= std::min(h - 1, y + 2) && !found; ++v) {
        for (int u = std::max(0, x - 2); u <= std::min(w - 1, x + 2) && !found; ++u) found = b[size_t(v) * w + u];
      }
      unmatched += !found;
    }
  }
  return total == 0 ? 0 : double(unmatched) / double(total);
}

TEST(WidgetRefreshCorpus, PagesLookAsWithTheirOwnAppearances) {
  if (!testing::have_tool("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
  const struct {
    const char* file;
    double limit;  // of the edges either way without a match
  } cases[] = {
      // Selected list rows are drawn in the list's own colour, where the
      // producer wrote them in black.
      {"pdf-lib/fancy_fields.pdf", 0.05},
      {"pdf-lib/sample_form.pdf", 0.05},
      // Its check boxes and radio buttons draw a frame their /MK does not
      // name, and its empty date field a "yyyy/mm/dd" hint: drawn from the
      // fields, both are gone.
      {"pdfcpu/samples/form/demo/korean.pdf", 0.08},
  };
  testing::TempDir dir;
  for (const auto& c : cases) {
    const std::filesystem::path path = testing::corpus_dir() / c.file;
    const DocPtr doc = testing::document_of_file(path);
    ASSERT_TRUE(doc) << c.file;
    const DocumentProvider provider(*doc);
    {
      ProviderOp op(provider, "edit");
      Result<AnnotPage> page = AnnotPage::open(provider, 0);
      ASSERT_TRUE(page.ok());
      size_t drawn = 0;
      for (const AnnotId id : page->widget_ids()) {
        const Result<bool> changed = refresh_widget_appearance(provider, ObjRef{id, 0});
        ASSERT_TRUE(changed.ok()) << c.file << " " << id;
        drawn += *changed;
      }
      EXPECT_GT(drawn, 0u) << c.file;
      op.commit();
    }
    const testing::SavedFile saved(*doc);
    ASSERT_FALSE(saved.path.empty());
    const auto before = testing::render_reference_page("pdftoppm", path, 1, 72, true, dir.path(), true);
    const auto after = testing::render_reference_page("pdftoppm", saved.path, 1, 72, true, dir.path(), true);
    ASSERT_TRUE(before && after) << c.file;
    ASSERT_EQ(before->px.size(), after->px.size()) << c.file;
    const std::vector<bool> a = edges(*before);
    const std::vector<bool> b = edges(*after);
    const double lost = unmatched_share(*before, a, b);
    const double added = unmatched_share(*after, b, a);
    std::printf("%s: %.4f of the outlines lost, %.4f added\n", c.file, lost, added);
    EXPECT_LE(lost, c.limit) << c.file;
    EXPECT_LE(added, c.limit) << c.file;
  }
}

TEST(WidgetRefreshCorpus, KoreanTextInAnEmbeddedFont) {
  if (!testing::have_tool("pdffonts") || !testing::have_tool("qpdf")) GTEST_SKIP() << "poppler or qpdf missing";
  const DocPtr doc = testing::document_of_file(testing::corpus_dir() / "pdfcpu/samples/form/demo/korean.pdf");
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  const std::optional<ObjRef> field = find_field_by_name(provider, "firstName1");
  ASSERT_TRUE(field);
  const std::vector<ObjRef> widgets = field_widgets(provider, *field);
  ASSERT_FALSE(widgets.empty());
  const std::string name = "\xED\x99\x8D\xEA\xB8\xB8\xEB\x8F\x99";  // 홍길동
  ASSERT_TRUE(set_widget_text(provider, widgets[0], name).ok());
  const testing::SavedFile saved(*doc);
  ASSERT_FALSE(saved.path.empty());
  const std::optional<testing::ToolOutput> fonts = testing::run_tool({"pdffonts", saved.path.string()});
  ASSERT_TRUE(fonts);
  EXPECT_NE(fonts->out.find("Identity-H       yes"), std::string::npos) << fonts->out;
  const DocPtr back = testing::document_of_file(saved.path);
  ASSERT_TRUE(back);
  const DocumentProvider reread(*back);
  const std::optional<ObjRef> again = find_field_by_name(reread, "firstName1");
  ASSERT_TRUE(again);
  EXPECT_EQ(field_value_text(reread, *reread.object_dict(again->num, again->gen)), name);
  const std::optional<testing::ToolOutput> json =
      testing::run_tool({"qpdf", "--json=2", "--json-key=acroform", saved.path.string()});
  ASSERT_TRUE(json);
  EXPECT_NE(json->out.find("\"u:" + name + "\""), std::string::npos);
}

}  // namespace
}  // namespace kx
