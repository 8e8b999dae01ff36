// Text drawn along the less travelled roads keeps its glyphs through
// subsetting: a form without resources drawn from two pages that name
// different fonts /F1, a Type 3 glyph procedure showing text in a font of
// its own resources, a soft mask whose group shows text, and a font set by
// a graphics state. Each road shows glyphs nothing else shows; the pages
// draw the same pixels before and after.
#include <gtest/gtest.h>

#include <filesystem>

#include "kx/core/document.h"
#include "kx/font/font_embedding.h"
#include "subset_evidence.h"

namespace kx {
namespace {

const char* kSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string gids(const Font& font, std::u32string_view text) {
  std::string hex = "<";
  for (char32_t c : text) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%04X", font.glyph_for_char(c));
    hex += buffer;
  }
  return hex + ">";
}

Object name(std::string_view n) { return Object::new_name(n); }

Dict dict(std::initializer_list<std::pair<std::string_view, Object>> entries) {
  Dict d;
  for (const auto& [k, v] : entries) d.set(k, v);
  return d;
}

TEST(ExtraRoads, SubsetPagesDrawTheSamePixels) {
  if (!std::filesystem::exists(kSans) || !std::filesystem::exists(kDejaVu)) GTEST_SKIP() << "fonts not installed";
  FontPtr sans = *Font::load_file(kSans, 0);
  FontPtr dejavu = *Font::load_file(kDejaVu, 0);
  DocPtr doc = *Document::new_empty();
  const ObjRef f1 = *embed_font(*doc, *sans, false);
  const ObjRef f2 = *embed_font(*doc, *dejavu, false);
  auto stream = [&](Dict d, const std::string& content) { return *doc->add_stream(std::move(d), as_bytes(content), true); };

  // A form without resources: /F1 is whichever font the drawing page names.
  const ObjRef form = stream(dict({{"Type", name("XObject")}, {"Subtype", name("Form")},
                                   {"BBox", Object::from_rect({0, 0, 300, 40})}}),
                             "BT /F1 30 Tf 5 5 Td " + gids(*sans, U"Kqj") + " Tj ET");
  // A Type 3 font whose procedure shows 'Q' in Liberation Sans through its own resources.
  const ObjRef proc = stream(Dict(), "1000 0 d0 BT /G 900 Tf 0 100 Td " + gids(*sans, U"Q") + " Tj ET");
  const ObjRef type3 = *doc->add_object(Object::from_dict(dict({
      {"Type", name("Font")}, {"Subtype", name("Type3")}, {"FontBBox", Object::from_rect({0, 0, 1000, 1000})},
      {"FontMatrix", Object::from_array({Object::from_real(0.001), Object::from_int(0), Object::from_int(0),
                                         Object::from_real(0.001), Object::from_int(0), Object::from_int(0)})},
      {"CharProcs", Object::from_dict(dict({{"a", Object::from_ref(proc)}}))},
      {"Encoding", Object::from_dict(dict({{"Differences", Object::from_array({Object::from_int(97), name("a")})}}))},
      {"FirstChar", Object::from_int(97)}, {"LastChar", Object::from_int(97)},
      {"Widths", Object::from_array({Object::from_int(1000)})},
      {"Resources", Object::from_dict(dict({{"Font", Object::from_dict(dict({{"G", Object::from_ref(f1)}}))}}))}})));
  // A soft mask whose group shows 'Z' in DejaVu Sans with the page's resources.
  const ObjRef group = stream(dict({{"Type", name("XObject")}, {"Subtype", name("Form")},
                                    {"BBox", Object::from_rect({0, 0, 300, 150})},
                                    {"Group", Object::from_dict(dict({{"S", name("Transparency")},
                                                                      {"CS", name("DeviceGray")}}))}}),
                              "1 g 0 0 300 150 re f 0 g BT /F2 60 Tf 150 20 Td " + gids(*dejavu, U"Z") + " Tj ET");
  const ObjRef mask_gs = *doc->add_object(Object::from_dict(dict(
      {{"SMask", Object::from_dict(dict({{"S", name("Luminosity")}, {"G", Object::from_ref(group)}}))}})));
  // A graphics state that selects DejaVu Sans itself.
  const ObjRef font_gs = *doc->add_object(
      Object::from_dict(dict({{"Font", Object::from_array({Object::from_ref(f2), Object::from_int(24)})}})));

  auto add_page = [&](ObjRef page_f1, const std::string& content) {
    Dict fonts = dict({{"F1", Object::from_ref(page_f1)}, {"F2", Object::from_ref(f2)}, {"T", Object::from_ref(type3)}});
    Dict resources = dict({{"Font", Object::from_dict(fonts)},
                           {"XObject", Object::from_dict(dict({{"X", Object::from_ref(form)}}))},
                           {"ExtGState", Object::from_dict(dict({{"M", Object::from_ref(mask_gs)},
                                                                 {"S", Object::from_ref(font_gs)}}))}});
    Dict page = dict({{"Type", name("Page")}, {"MediaBox", Object::from_rect({0, 0, 300, 150})},
                      {"Resources", Object::from_dict(resources)}, {"Contents", Object::from_ref(stream(Dict(), content))}});
    ASSERT_TRUE(doc->insert_page(std::nullopt, Object::from_dict(page)).ok());
  };
  add_page(f1, "q 1 0 0 1 0 100 cm /X Do Q BT /T 40 Tf 200 100 Td (a) Tj ET "
               "q /M gs 0 0 1 rg 0 0 300 90 re f Q BT /S gs 10 100 Td " + gids(*dejavu, U"W") + " Tj ET");
  add_page(f2, "q 1 0 0 1 0 100 cm /X Do Q");

  const std::string whole = testing::save_with(*doc, "");
  const std::string subset = testing::save_with(*doc, "subset-fonts=yes");
  ASSERT_LT(subset.size(), whole.size());
  for (uint64_t page = 0; page < 2; ++page) {
    auto before = testing::render_ours(whole, page, 2);
    auto after = testing::render_ours(subset, page, 2);
    ASSERT_TRUE(before && after) << page;
    EXPECT_TRUE(testing::same_pixels(*before, *after)) << "page " << page;
    auto ref_before = testing::pdftoppm(whole, int(page) + 1, 144);
    auto ref_after = testing::pdftoppm(subset, int(page) + 1, 144);
    if (ref_before && ref_after) {
      EXPECT_TRUE(*ref_before == *ref_after) << "pdftoppm, page " << page;
    }
  }
}

}  // namespace
}  // namespace kx
