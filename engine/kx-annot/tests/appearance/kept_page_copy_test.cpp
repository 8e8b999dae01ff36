// Display lists built again take the page copy kept from an earlier build
// while nothing it was read from changed, and a fresh copy after any edit
// of what the page reaches, however deep; the display-list cache hands out
// its list as long: a list is never stale.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "kx/annot/annot_page.h"
#include "kx/annot/appearance_generators.h"
#include "kx/annot/doc_provider.h"
#include "kx/annot/stored_appearance.h"
#include "kx/render/display_list.h"
#include "kx/render/display_list_cache.h"
#include "kx/render/display_list_render.h"
#include "kx/render/kept_snapshots.h"
#include "kx/testing/object_document.h"

namespace kx {
namespace kept_page_copy_test {
namespace {

// A 200 x 300 page under a tree node that gives its box; its content draws
// a form whose own resources name a second form (the blue block), and its
// two annotations have no appearance stream (the circle's border style is
// an object of its own).
const char* const kPage =
    "{{header}}{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
    "{{object 2 0}} << /Type /Pages /MediaBox [0 0 200 300] /Count 1 /Kids [3 0 R] >> endobj\n"
    "{{object 3 0}} << /Type /Page /Parent 2 0 R /Contents 30 0 R /Resources << /XObject << /Fm0 31 0 R >> >> "
    "/Annots [10 0 R 11 0 R] >> endobj\n"
    "{{object 10 0}} << /Type /Annot /Subtype /Square /Rect [10 10 90 60] /C [1 0 0] /IC [0 1 0] >> endobj\n"
    "{{object 11 0}} << /Type /Annot /Subtype /Circle /Rect [100 10 190 60] /C [0 0 1] /BS 12 0 R >> endobj\n"
    "{{object 12 0}} << /W 3 >> endobj\n"
    "{{object 30 0}} << /Length {{streamlen}} >>\nstream\n/Fm0 Do\nendstream\nendobj\n"
    "{{object 31 0}} << /Type /XObject /Subtype /Form /BBox [0 0 200 300] /Resources << /XObject << /Fm1 32 0 R >> >> "
    "/Length {{streamlen}} >>\nstream\n/Fm1 Do\nendstream\nendobj\n"
    "{{object 32 0}} << /Type /XObject /Subtype /Form /BBox [0 0 200 300] /Length {{streamlen}} >>\nstream\n"
    "0 0 1 rg 20 240 60 40 re f\nendstream\nendobj\n"
    "{{xref}}{{trailer}}{{startxref}}";

struct Fixture {
  Fixture() : doc(testing::document_of_bytes(testing::PdfFixture::from_template(kPage).bytes)), provider(*doc),
              page(AnnotPage::open(provider, 0).value()) {}
  ~Fixture() { evict_annot_caches(doc->id()); }

  Dict dict(uint32_t num) const { return provider.object_dict(num, 0).value_or(Dict()); }
  Status set_content(uint32_t num, std::string_view content) const {
    return provider.set_stream(num, 0, dict(num), as_bytes(content));
  }

  DocPtr doc;
  DocumentProvider provider;
  AnnotPage page;
};

DisplayListPtr build(const DocPtr& doc) {
  Result<DisplayListPtr> list = DisplayList::build(doc, 0, false, false);
  EXPECT_TRUE(list.ok()) << list.error().to_string();
  return list ? std::move(*list) : nullptr;
}

Pixmap render(const DisplayListPtr& list) {
  if (!list) return Pixmap{};
  Result<Pixmap> pm = render_display_list(list, Matrix{1, 0, 0, 1, 0, 0}, std::nullopt, RenderFlags{});
  EXPECT_TRUE(pm.ok()) << pm.error().to_string();
  return pm ? std::move(*pm) : Pixmap{};
}

// A list made with nothing kept: no page copy, no appearance.
Pixmap fresh_render(const DocPtr& doc) {
  evict_annot_caches(doc->id());
  return render(build(doc));
}

// How many samples of two renders differ ("sizes differ" for another size).
std::string difference(const Pixmap& a, const Pixmap& b) {
  if (a.width != b.width || a.height != b.height || a.channels != b.channels) return "sizes differ";
  size_t count = 0;
  for (size_t i = 0; i < a.data.size(); ++i) count += a.data[i] != b.data[i];
  return count == 0 ? "" : std::to_string(count) + " samples differ";
}

const float kBlue[] = {0, 0, 1};

struct EditCase {
  const char* name;
  std::function<void(Fixture&)> before;  // done before the first list is built
  std::function<void(Fixture&)> edit;
  bool copy_kept;       // the list after the edit takes the earlier list's copy
  bool pixels_change;  // and draws something else than before the edit
};

TEST(KeptPageCopy, EveryEditOfWhatThePageReachesGivesAFreshList) {
  install_appearance_hook();
  const auto nothing = [](Fixture&) {};
  const auto recolour = [](Fixture& f) { ASSERT_TRUE(f.page.set_color(10, "IC", kBlue).ok()); };
  const std::vector<EditCase> cases = {
      {"annotation colour", nothing, recolour, false, true},
      {"annotation rectangle",
       nothing, [](Fixture& f) { ASSERT_TRUE(f.page.set_rect(11, Rect{100, 100, 190, 160}).ok()); }, false, true},
      {"annotation hidden", nothing, [](Fixture& f) { ASSERT_TRUE(f.page.set_flags(10, 2).ok()); }, false, true},
      {"border dictionary of the annotation",
       nothing,
       [](Fixture& f) {
         Dict circle = f.dict(11);
         Dict border;
         border.set("W", Object::from_int(9));
         circle.set("BS", Object::from_ref(f.provider.add_object(Object::from_dict(std::move(border))).value()));
         ASSERT_TRUE(f.provider.set_object(11, 0, Object::from_dict(std::move(circle))).ok());
       },
       false, true},
      // Past the page's revision, which follows the annotation's own object.
      {"border style object",
       nothing,
       [](Fixture& f) {
         Dict border;
         border.set("W", Object::from_int(9));
         ASSERT_TRUE(f.provider.set_object(12, 0, Object::from_dict(std::move(border))).ok());
       },
       false, true},
      {"appearance refreshed",
       nothing, [](Fixture& f) { ASSERT_TRUE(refresh_appearance(f.page, 10, true).ok()); }, false, false},
      {"appearance given by the caller",
       nothing,
       [](Fixture& f) {
         ASSERT_TRUE(
             set_appearance_stream(f.page, 10, "0 0 0 rg 0 0 80 50 re f", Rect{0, 0, 80, 50}, Matrix{}, std::nullopt)
                 .ok());
       },
       false, true},
      {"annotation added",
       nothing,
       [](Fixture& f) {
         Dict square;
         square.set("Type", Object::from_name(Name::intern("Annot")));
         square.set("Subtype", Object::from_name(Name::intern("Square")));
         square.set("Rect", Object::from_rect(Rect{20, 100, 80, 140}));
         square.set("IC", Object::from_array(Array{Object::from_int(1), Object::from_int(0), Object::from_int(1)}));
         ASSERT_TRUE(f.page.add_annot(std::move(square)).ok());
       },
       false, true},
      {"annotation deleted", nothing, [](Fixture& f) { ASSERT_TRUE(f.page.delete_annot(11).ok()); }, false, true},
      {"page content", nothing, [](Fixture& f) { ASSERT_TRUE(f.set_content(30, "0 1 0 rg 0 150 200 20 re f").ok()); },
       false, true},
      // Past the page's own revision, which follows resources two levels down.
      {"form named by a form",
       nothing, [](Fixture& f) { ASSERT_TRUE(f.set_content(32, "1 0 0 rg 20 240 60 40 re f").ok()); }, false, true},
      {"page tree node",
       nothing,
       [](Fixture& f) {
         Dict node = f.dict(2);
         node.set("Rotate", Object::from_int(90));
         ASSERT_TRUE(f.provider.set_object(2, 0, Object::from_dict(std::move(node))).ok());
       },
       false, true},
      {"undo", recolour, [](Fixture& f) { ASSERT_TRUE(f.doc->undo()); }, false, true},
      {"redo",
       [&](Fixture& f) {
         recolour(f);
         ASSERT_TRUE(f.doc->undo());
       },
       [](Fixture& f) { ASSERT_TRUE(f.doc->redo()); }, false, true},
      {"object the page does not reach",
       nothing, [](Fixture& f) { ASSERT_TRUE(f.provider.add_object(Object::from_int(7)).ok()); }, true, false},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    c.before(f);
    const DisplayListPtr first = build(f.doc);
    ASSERT_TRUE(first);
    const Pixmap before = render(first);
    // Nothing changed yet: the copy is taken again.
    EXPECT_EQ(&build(f.doc)->snapshot(), &first->snapshot());
    const DisplayListPtr cached = page_display_list(f.doc, 0, false, false).value();

    c.edit(f);
    const DisplayListPtr after = build(f.doc);
    ASSERT_TRUE(after);
    EXPECT_EQ(&after->snapshot() == &first->snapshot(), c.copy_kept);
    EXPECT_EQ(after->revision(), f.doc->page_revision(0));
    const DisplayListPtr cached_after = page_display_list(f.doc, 0, false, false).value();
    EXPECT_EQ(cached_after == cached, c.copy_kept);
    const Pixmap drawn = render(after);
    const Pixmap fresh = fresh_render(f.doc);
    EXPECT_EQ(difference(drawn, fresh), "");
    EXPECT_EQ(difference(render(cached_after), fresh), "");
    EXPECT_EQ(difference(drawn, before) != "", c.pixels_change) << difference(drawn, before);
  }
}

// Kept copies are checked and replaced from worker threads while the page
// is edited; once the edits end, a list shows the last of them.
TEST(KeptPageCopy, ListsBuiltOnWorkersWhileThePageIsEditedEndFresh) {
  install_appearance_hook();
  Fixture f;
  std::atomic<bool> editing{true};
  std::atomic<int> failures{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&] {
      while (editing.load()) {
        Result<DisplayListPtr> list = DisplayList::build(f.doc, 0, false, false);
        if (!list || !render_display_list(*list, Matrix{0.25f, 0, 0, 0.25f, 0, 0}, std::nullopt, RenderFlags{})) {
          failures.fetch_add(1);
        }
      }
    });
  }
  const float colours[][3] = {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 0}};
  for (int i = 0; i < 40; ++i) {
    ASSERT_TRUE(f.page.set_color(10, "IC", colours[i % 4]).ok());
    if (i % 5 == 4) {
      ASSERT_TRUE(f.doc->undo());
    }
    std::this_thread::yield();
  }
  editing.store(false);
  for (std::thread& w : workers) w.join();
  EXPECT_EQ(failures.load(), 0);
  const Pixmap last = render(build(f.doc));
  EXPECT_EQ(difference(last, fresh_render(f.doc)), "");
}

}  // namespace
}  // namespace kept_page_copy_test
}  // namespace kx
