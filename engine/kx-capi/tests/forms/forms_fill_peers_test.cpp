// Corpus forms filled through the form exports (form_fill_plan.h), saved
// whole and as an update, and read back by the peers: qpdf --check passes,
// the update keeps the source as its prefix, the encryption stays as qpdf
// reports it; qpdf's values and appearance states, poppler's fields and
// pypdf's values are what the engine holds; pdftotext prints the typed
// texts; pdftoppm draws every changed widget changed, as we draw it. A
// sample under the suite; KX_FORMS_FULL_CORPUS=1 takes every form file.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../support/rasters.h"
#include "form_agreement.h"
#include "form_fill_plan.h"
#include "form_peers.h"
#include "kx/testing/corpus.h"
#include "kx/testing/peer_text.h"
#include "kx/testing/reference_render.h"
#include "kx/testing/utf8.h"

namespace kx::capi_test {
namespace {

using kx::testing::TempDir;

// Each widget whose state changed is compared at 144 dpi by what changed
// in it: the pixels pdftoppm draws differently after the fill (a channel
// moved by more than 16 levels, TESTING.md's step) against the pixels that
// changed in our drawing, each within one pixel of the other. Page content
// around a widget is the same before and after and drops out; our changes
// may also be matched by MuPDF's, which draws hairlines thin as we do where
// pdftoppm widens them to a pixel. At most this share of either side's
// changes may lack a partner (the sample: 8% at most).
constexpr uint32_t kDpi = 144;
constexpr double kMaxUnmatched = 0.10;
constexpr int kChangedLevel = 16;

constexpr int kAnnotHidden = 2, kAnnotNoView = 32;

// The widget's pixels at `scale` pixels a point within the page (nothing for a hidden
// widget or one smaller than 2 x 2 pixels there).
std::optional<Area> drawn_area(KxDocument* doc, const OurWidget& w, uint32_t width, uint32_t height, float scale = 1) {
  if (kx_annot_flags(doc, w.page, w.id) & (kAnnotHidden | kAnnotNoView)) return std::nullopt;
  KxRect r{};
  if (kx_annot_rect(doc, w.page, w.id, &r) != 0) return std::nullopt;
  const auto clamp = [](float v, uint32_t hi) {
    return static_cast<uint32_t>(std::clamp(v, 0.0f, static_cast<float>(hi)));
  };
  const Area a{clamp(std::floor(r.x0 * scale), width), clamp(std::floor(r.y0 * scale), height),
               clamp(std::ceil(r.x1 * scale), width), clamp(std::ceil(r.y1 * scale), height)};
  if (a.x1 < a.x0 + 2 || a.y1 < a.y0 + 2) return std::nullopt;
  return a;
}

// The pixels of a part that moved by more than kChangedLevel in some
// channel between two drawings of it.
std::vector<uint8_t> change_mask(const Raster8& before, const Raster8& after) {
  std::vector<uint8_t> mask(size_t{after.width} * after.height);
  for (size_t p = 0; p < mask.size(); ++p) {
    for (size_t c = 0; c < 3; ++c) mask[p] |= std::abs(before.px[p * 3 + c] - after.px[p * 3 + c]) > kChangedLevel;
  }
  return mask;
}

size_t count(const std::vector<uint8_t>& mask) { return static_cast<size_t>(std::count(mask.begin(), mask.end(), 1)); }

// The share of a's changed pixels with no changed pixel of b within one
// pixel (0 when a has none).
double unmatched_share(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, uint32_t width, uint32_t height) {
  size_t set = 0, alone = 0;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      if (!a[size_t{y} * width + x]) continue;
      ++set;
      bool near = false;
      for (uint32_t ny = y > 0 ? y - 1 : 0; ny <= std::min(y + 1, height - 1) && !near; ++ny) {
        for (uint32_t nx = x > 0 ? x - 1 : 0; nx <= std::min(x + 1, width - 1) && !near; ++nx) {
          near = b[size_t{ny} * width + nx] != 0;
        }
      }
      alone += !near;
    }
  }
  return set == 0 ? 0 : double(alone) / double(set);
}

struct FillFigures {
  int fills = 0, refused = 0, widgets_drawn = 0, texts_printed = 0;
  double worst_unmatched = 0;
};

// The saved file opened again reads as the filled document did, and the
// peers read the same.
void expect_saved_form(const std::string& where, const std::string& path, const std::string& password,
                       bool must_check_clean, const std::vector<OurWidget>& filled, const std::vector<Fill>& fills) {
  if (must_check_clean) {
    EXPECT_TRUE(qpdf_check_clean(path, password)) << where;
  }
  OwnedDoc reopened = open_form_file(path, password);
  ASSERT_TRUE(reopened) << where;
  const std::vector<OurWidget> read = our_widgets(reopened.get());
  ASSERT_EQ(read.size(), filled.size()) << where;
  for (size_t i = 0; i < read.size(); ++i) {
    const std::string at = where + " widget " + std::to_string(filled[i].id) + " (" + filled[i].name + ")";
    EXPECT_EQ(read[i].name, filled[i].name) << at;
    EXPECT_EQ(read[i].kind, filled[i].kind) << at;
    EXPECT_EQ(read[i].value, filled[i].value) << at;
    EXPECT_EQ(read[i].checked, filled[i].checked) << at;
  }
  FormFigures figures;
  const std::optional<QpdfForm> qpdf = qpdf_form(path, password);
  ASSERT_TRUE(qpdf) << where;
  compare_with_qpdf(where, read, *qpdf, figures);
  const std::optional<FormPeers> peers = form_peers(path, password);
  ASSERT_TRUE(peers) << where;
  EXPECT_EQ(peers->poppler_error, "") << where;
  if (peers->poppler_error.empty()) compare_with_poppler(where, reopened.get(), read, *peers, figures);
  EXPECT_EQ(peers->pypdf_error, "") << where;
  if (!peers->pypdf_error.empty()) return;
  std::map<std::string, const OurWidget*> by_name;
  for (const OurWidget& w : read) by_name.emplace(w.name, &w);
  for (const Fill& f : fills) {
    const OurWidget& w = *by_name.at(f.before.name);
    // pypdf 3.4.1 keys a field under a parent that is no field by its own
    // part of the name.
    auto it = peers->pypdf.find(f.before.name);
    if (it == peers->pypdf.end()) it = peers->pypdf.find(f.before.name.substr(f.before.name.rfind('.') + 1));
    if (it == peers->pypdf.end()) {
      ADD_FAILURE() << where << ": pypdf has no field " << f.before.name;
      continue;
    }
    const std::string want = on_off_kind(w.kind) ? "/" + w.value : w.value;
    EXPECT_EQ(it->second.value.value_or(""), want) << where << " pypdf /V of " << f.before.name;
  }
}

// Where a peer shows a filled corpus widget otherwise, and why: "path
// field what" of the checks below.
const std::map<std::string, std::string>& fill_differences() {
  static const std::map<std::string, std::string> known = {
      {"pdf-lib/with_annots.pdf Check here drawn",
       "the file's own On appearance has its /BBox in page space: MuPDF and we draw its square, pdftoppm nothing"},
      {"qpdf/annotations-rotated-90.pdf Text Box 1 printed",
       "14 points wide for an 18-point font: the new appearance shows the K of Kx1, and pdftoppm draws the same"},
      {"qpdf/annotations-rotated-90.pdf Text Box 1 drawn", "that K in Courier, which is not embedded"},
  };
  return known;
}

bool known_difference(const std::string& path, const OurWidget& w, const char* what) {
  return fill_differences().count(path + " " + w.name + " " + what) > 0;
}

// The characters of a text, white space left out, sorted.
std::u32string letters(const std::string& utf8) {
  std::u32string out;
  for (char32_t c : kx::testing::decode_utf8(utf8)) {
    if (!kx::testing::is_peer_space(c) && c != '\n' && c != '\r' && c != '\t') out += c;
  }
  std::sort(out.begin(), out.end());
  return out;
}

// pdftotext prints the text each visible text field shows inside the
// widget's rectangle: its value as its format action shows it, a password
// as asterisks. Characters are compared, not their order: pdftotext reads
// comb cells in an order of its own.
void expect_printed(const std::string& where, KxDocument* doc, const std::string& path, const std::vector<Fill>& fills,
                    FillFigures& figures) {
  constexpr int kPassword = 0x2000;
  std::map<int, std::vector<kx::testing::PeerWord>> pages;
  for (const Fill& f : fills) {
    const OurWidget& w = f.before;
    if (f.refused || f.calculated || w.kind != KX_WIDGET_TEXT || !drawn_area(doc, w, 100000, 100000)) continue;
    if (known_difference(where, w, "printed")) continue;
    std::u32string shown = letters(take_text(kx_widget_formatted_value(doc, w.page, w.id)));
    if (w.flags & kPassword) shown.assign(shown.size(), U'*');
    if (shown.empty()) continue;
    if (!pages.count(w.page)) pages[w.page] = kx::testing::pdftotext_words(path, static_cast<uint64_t>(w.page));
    // pdftotext places words on the media box, we on the crop box; on a
    // turned page every word of the page counts.
    KxRect r{}, media{}, crop_box{};
    ASSERT_EQ(kx_annot_rect(doc, w.page, w.id, &r), 0);
    kx_doc_page_box(doc, w.page, 0, &media);
    kx_doc_page_box(doc, w.page, 1, &crop_box);
    const bool turned = kx_doc_page_rotation(doc, w.page) != 0;
    const float dx = crop_box.x0 - media.x0, dy = media.y1 - crop_box.y1;
    std::string printed;
    for (const kx::testing::PeerWord& word : pages[w.page]) {
      const float x = (word.box.x0 + word.box.x1) / 2 - dx, y = (word.box.y0 + word.box.y1) / 2 - dy;
      if (!turned && (x < r.x0 - 1 || x > r.x1 + 1 || y < r.y0 - 1 || y > r.y1 + 1)) continue;
      for (char32_t c : word.text) kx::testing::encode_utf8(printed, c);
    }
    const std::u32string got = letters(printed);
    EXPECT_TRUE(std::includes(got.begin(), got.end(), shown.begin(), shown.end()))
        << where << ": pdftotext prints \"" << printed << "\" in " << w.name << " on page " << w.page + 1
        << ", not all of \"" << take_text(kx_widget_formatted_value(doc, w.page, w.id)) << "\"";
    ++figures.texts_printed;
  }
}

// pdftoppm draws each widget whose state changed changed, and the change
// as we draw it (see kMaxUnmatched). Where the file asks viewers for new
// appearances (/NeedAppearances) pdftoppm draws its own, so only the first
// holds.
void expect_drawn(const std::string& where, const std::string& source, const std::string& saved,
                  bool peers_draw_their_own, const std::vector<OurWidget>& before,
                  const std::vector<OurWidget>& after, FillFigures& figures) {
  OwnedDoc original = open_form_file(source, "");
  OwnedDoc doc = open_form_file(saved, "");
  ASSERT_TRUE(original && doc);
  // The saved file's own ids: a full rewrite may number objects anew.
  const std::vector<OurWidget> read = our_widgets(doc.get());
  ASSERT_EQ(read.size(), after.size()) << where;
  std::map<int, std::vector<size_t>> changed;
  for (size_t i = 0; i < after.size(); ++i) {
    // A button's field value is its siblings' too: their own state tells.
    const bool differs = on_off_kind(after[i].kind) ? after[i].checked != before[i].checked
                                                    : after[i].value != before[i].value;
    if (differs) changed[after[i].page].push_back(i);
  }
  const TempDir dir;
  const float scale = kDpi / 72.0f;
  for (const auto& [page, widgets] : changed) {
    const auto theirs_before = kx::testing::render_reference_page("pdftoppm", source, page + 1, kDpi, false, dir.path(), true);
    const auto theirs_after = kx::testing::render_reference_page("pdftoppm", saved, page + 1, kDpi, false, dir.path(), true);
    ASSERT_TRUE(theirs_before && theirs_after) << where << " page " << page + 1;
    const auto mupdf_before = kx::testing::render_reference_page("mutool", source, page + 1, kDpi, false, dir.path(), true);
    const auto mupdf_after = kx::testing::render_reference_page("mutool", saved, page + 1, kDpi, false, dir.path(), true);
    const bool mupdf = mupdf_before && mupdf_after && mupdf_after->width == theirs_after->width &&
                       mupdf_after->height == theirs_after->height;
    const auto render = [&](KxDocument* d) {
      KxPixmap pix{};
      EXPECT_EQ(kx_render_page(d, page, scale, 0, &pix), 0) << where << ": " << last_error();
      Raster8 r = raster_of(pix);
      kx_free_pixmap(&pix);
      return r;
    };
    const Raster8 ours_before = render(original.get()), ours_after = render(doc.get());
    const uint32_t width = std::min({ours_before.width, ours_after.width, theirs_before->width, theirs_after->width});
    const uint32_t height =
        std::min({ours_before.height, ours_after.height, theirs_before->height, theirs_after->height});
    for (size_t i : widgets) {
      const std::optional<Area> area = drawn_area(doc.get(), read[i], width, height, scale);
      if (!area) continue;
      const std::string at = where + " page " + std::to_string(page + 1) + " widget " + std::to_string(read[i].id) +
                             " (" + read[i].name + ")";
      if (known_difference(where, read[i], "drawn")) continue;
      const std::vector<uint8_t> theirs = change_mask(crop(*theirs_before, *area), crop(*theirs_after, *area));
      EXPECT_GT(count(theirs), 0u) << at << ": pdftoppm draws it unchanged";
      ++figures.widgets_drawn;
      if (peers_draw_their_own) continue;
      const std::vector<uint8_t> ours = change_mask(crop(ours_before, *area), crop(ours_after, *area));
      // What either reference changed: hairlines pdftoppm widens to a
      // pixel before and after, MuPDF draws thin as we do.
      std::vector<uint8_t> either = theirs;
      if (mupdf) {
        const std::vector<uint8_t> other = change_mask(crop(*mupdf_before, *area), crop(*mupdf_after, *area));
        for (size_t p = 0; p < either.size(); ++p) either[p] |= other[p];
      }
      const uint32_t w = area->x1 - area->x0, h = area->y1 - area->y0;
      const double missed = unmatched_share(theirs, ours, w, h), extra = unmatched_share(ours, either, w, h);
      EXPECT_LE(missed, kMaxUnmatched) << at << ": pixels pdftoppm changed that we did not";
      EXPECT_LE(extra, kMaxUnmatched) << at << ": pixels we changed that neither pdftoppm nor MuPDF did";
      figures.worst_unmatched = std::max({figures.worst_unmatched, missed, extra});
    }
  }
}

// What the named files must show besides the checks every file gets.
struct NamedFill {
  const char* path;
  const char* refused_field;  // a read-only field whose fill is refused, or nullptr
  const char* encryption;     // a line of qpdf --show-encryption of both saves, or nullptr
};
constexpr NamedFill kNamedFills[] = {
    {"pdf-lib/with_update_sections.pdf", "SSN", nullptr},
    {"pdfjs/issue9972-3.pdf", nullptr, "file encryption method: AESv2"},
};

TEST(FormsFillPeers, FilledFormsSaveAndReadBackInEveryPeer) {
  for (const char* tool : {"qpdf", "pdftoppm", "pdftotext"}) {
    if (!kx::testing::have_tool(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  const std::vector<FormFile> files = form_files();
  if (files.empty()) GTEST_SKIP() << "no corpus (set KX_SHARED_DIR)";
  if (!peer_python()) GTEST_SKIP() << "no python3 with poppler's GLib bindings and pypdf";
  std::printf("%-62s %5s %7s %6s %6s %9s\n", "file", "fills", "refused", "drawn", "texts", "unmatched");
  int filled_files = 0;
  std::set<std::string> named_seen;
  for (const FormFile& f : files) {
    const std::string source = f.full_path().string();
    if (!qpdf_form(source, f.password)) continue;  // no reference to hold the saves against
    OwnedDoc doc = open_form_file(source, f.password);
    if (!doc) continue;
    const std::vector<OurWidget> before = our_widgets(doc.get());
    const std::vector<Fill> fills = fill_form(doc.get(), before, f.path);
    if (fills.empty()) continue;
    ++filled_files;
    expect_filled(doc.get(), fills, f.path);
    const std::vector<OurWidget> after = our_widgets(doc.get());

    const TempDir dir;
    const std::string full = dir.file("full.pdf").string(), update = dir.file("update.pdf").string();
    ASSERT_EQ(kx_doc_save(doc.get(), full.c_str(), "incremental=no"), 0) << f.path << ": " << last_error();
    const bool can_update = kx_doc_can_save_incrementally(doc.get()) == 1;
    if (can_update) {
      ASSERT_EQ(kx_doc_save(doc.get(), update.c_str(), "incremental=yes"), 0) << f.path << ": " << last_error();
      const std::string original = kx::testing::read_file(source);
      EXPECT_EQ(kx::testing::read_file(update).compare(0, original.size(), original), 0)
          << f.path << ": the update does not start with the source";
    }
    const std::string encryption = qpdf_encryption(source, f.password);
    const bool source_clean = qpdf_check_clean(source, f.password);
    for (const std::string& saved : can_update ? std::vector{full, update} : std::vector{full}) {
      const std::string where = f.path + (saved == full ? " (full)" : " (update)");
      EXPECT_EQ(qpdf_encryption(saved, f.password), encryption) << where;
      // An update keeps what qpdf finds wrong in the source.
      expect_saved_form(where, saved, f.password, saved == full || source_clean, after, fills);
    }

    FillFigures figures;
    for (const Fill& fill : fills) (fill.refused ? figures.refused : figures.fills) += 1;
    // pdftotext and pdftoppm are given no password: files that need one
    // are neither printed nor drawn (the corpus has none with fields to fill).
    const bool need_appearances = qpdf_form(full, f.password).value_or(QpdfForm{}).need_appearances;
    if (f.password.empty()) {
      expect_printed(f.path, doc.get(), full, fills, figures);
      expect_drawn(f.path, source, full, need_appearances, before, after, figures);
    }

    for (const NamedFill& named : kNamedFills) {
      if (f.path != named.path) continue;
      named_seen.insert(f.path);
      if (named.refused_field) {
        EXPECT_TRUE(std::any_of(fills.begin(), fills.end(),
                                [&](const Fill& x) { return x.refused && x.before.name == named.refused_field; }))
            << f.path << ": no refused fill of " << named.refused_field;
      }
      if (named.encryption) {
        EXPECT_NE(encryption.find(named.encryption), std::string::npos) << encryption;
      }
    }
    std::printf("%-62s %5d %7d %6d %6d %9.4f%s%s\n", f.path.c_str(), figures.fills, figures.refused,
                figures.widgets_drawn, figures.texts_printed, figures.worst_unmatched,
                need_appearances ? "  (/NeedAppearances: pdftoppm draws its own)" : "",
                can_update ? "" : "  (no update: the file cannot be saved incrementally)");
  }
  for (const NamedFill& named : kNamedFills) EXPECT_TRUE(named_seen.count(named.path)) << named.path << " not filled";
  std::printf("%d files filled\n", filled_files);
}

// Korean typed into a field whose font lacks it: poppler reads it back,
// the saved file embeds a new Identity-H font, and pdftoppm draws it.
TEST(FormsFillPeers, KoreanTextIsStoredEmbeddedAndDrawn) {
  for (const char* tool : {"pdftoppm", "pdffonts"}) {
    if (!kx::testing::have_tool(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  const std::filesystem::path source = kx::testing::corpus_dir() / "pdfcpu/samples/form/demo/korean.pdf";
  if (!std::filesystem::exists(source)) GTEST_SKIP() << "no corpus (set KX_SHARED_DIR)";
  if (!peer_python()) GTEST_SKIP() << "no python3 with poppler's GLib bindings and pypdf";
  const std::string kName = "\xED\x99\x8D\xEA\xB8\xB8\xEB\x8F\x99";  // 홍길동
  OwnedDoc doc = open_form_file(source.string(), "");
  ASSERT_TRUE(doc);
  std::optional<OurWidget> field;
  for (const OurWidget& w : our_widgets(doc.get())) {
    if (w.name == "firstName1") field = w;
  }
  ASSERT_TRUE(field);
  ASSERT_EQ(kx_widget_set_text(doc.get(), field->page, field->id, kName.c_str()), 0) << last_error();
  EXPECT_EQ(take_text(kx_widget_value(doc.get(), field->page, field->id)), kName);
  const TempDir dir;
  const std::string saved = dir.file("korean.pdf").string();
  ASSERT_EQ(kx_doc_save(doc.get(), saved.c_str(), "incremental=no"), 0) << last_error();

  const std::optional<FormPeers> peers = form_peers(saved, "");
  ASSERT_TRUE(peers && peers->poppler_error.empty());
  std::vector<std::string> texts;
  for (const PopplerWidget& p : peers->poppler.at(static_cast<size_t>(field->page))) {
    if (p.name == "firstName1") texts.push_back(p.text);
  }
  EXPECT_EQ(texts, std::vector<std::string>{kName});

  // The embedded Identity-H fonts pdffonts lists for the page; the source
  // has one of its own, so the saved file must list another.
  const auto identity_fonts = [&](const std::string& path) {
    const std::string page = std::to_string(field->page + 1);
    const auto fonts = kx::testing::run_tool({"pdffonts", "-f", page, "-l", page, path});
    std::set<std::string> names;
    std::istringstream lines(fonts ? fonts->out : "");
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line);
      std::vector<std::string> w{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
      const auto it = std::find(w.begin(), w.end(), "Identity-H");
      if (it != w.end() && it + 1 != w.end() && it[1] == "yes") names.insert(w[0]);
    }
    return names;
  };
  const std::set<std::string> before_fonts = identity_fonts(source.string()), after_fonts = identity_fonts(saved);
  std::vector<std::string> added;
  std::set_difference(after_fonts.begin(), after_fonts.end(), before_fonts.begin(), before_fonts.end(),
                      std::back_inserter(added));
  EXPECT_EQ(added.size(), 1u) << "embedded Identity-H fonts after the fill: " << after_fonts.size();

  const uint32_t page = static_cast<uint32_t>(field->page) + 1;
  const auto before = kx::testing::render_reference_page("pdftoppm", source, page, 72, false, dir.path(), true);
  const auto after = kx::testing::render_reference_page("pdftoppm", saved, page, 72, false, dir.path(), true);
  ASSERT_TRUE(before && after);
  const std::optional<Area> area = drawn_area(doc.get(), *field, after->width, after->height);
  ASSERT_TRUE(area);
  const auto ink = [&](const Raster8& page) {
    const Raster8 part = crop(page, *area);
    size_t n = 0;
    for (size_t i = 0; i + 2 < part.px.size(); i += 3) n += std::min({part.px[i], part.px[i + 1], part.px[i + 2]}) < 128;
    return n;
  };
  EXPECT_GT(ink(*after), ink(*before) + 20) << "pdftoppm draws no new ink in firstName1";
}

}  // namespace
}  // namespace kx::capi_test
