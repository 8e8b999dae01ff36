// Appearances the engine makes for corpus annotations against the ones
// their files carry: after a forced refresh of every shape, line, ink and
// text-markup annotation of a page, the page's marks stay where they were
// (each within 2 pixels at 72 dpi).
#include <gtest/gtest.h>
#include <kxengine.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "annot_doc.h"
#include "kx/testing/corpus.h"

namespace kx::capi_test {
namespace {

// Renders corpus pages before and after the engine redraws their annotations and checks that the
// marks stay in place. For each page the test collects the annotations of the kinds accepted here
// that already have an appearance, renders, updates them, and renders the same open document
// again. Both renders become ink masks, which are compared in both directions so that lost and
// added marks are counted apart. Pages over the limit must match the list of known differences
// exactly.
bool redrawn_kind(int type) {
  switch (type) {
    case KX_ANNOT_SQUARE: case KX_ANNOT_CIRCLE: case KX_ANNOT_LINE: case KX_ANNOT_POLYGON:
    case KX_ANNOT_POLY_LINE: case KX_ANNOT_INK: case KX_ANNOT_HIGHLIGHT: case KX_ANNOT_UNDERLINE:
    case KX_ANNOT_STRIKE_OUT: case KX_ANNOT_SQUIGGLY:
      return true;
    default:
      return false;
  }
}

// Pixels that differ from white by at least 64 in some channel.
struct InkMask {
  int width = 0, height = 0;
  std::vector<uint8_t> ink;

  // The product is computed in size_t so that a large page does not overflow int. Width and height
  // are declared before the vector and so are set first.
  explicit InkMask(const KxPixmap& p) : width(p.width), height(p.height), ink(size_t(p.width) * p.height) {
    for (int y = 0; y < height; ++y) {
      // Rows are found by the stride, which may be larger than width times channels.
      const uint8_t* row = p.data + size_t(y) * p.stride;
      for (int x = 0; x < width; ++x) {
        const uint8_t* px = row + size_t(x) * p.channels;
        // A channel value of 191 is 64 away from white's 255 and counts as ink; 192 does not. Only
        // the first three channels are looked at, so a fourth would have no influence.
        ink[size_t(y) * width + x] = std::min({px[0], px[1], px[2]}) < 192;
      }
    }
  }
  // Searches a square, not a circle: with radius 2 it covers 5 by 5 pixels, so ink two across and
  // two down still counts as near. Positions outside the page count as having no ink.
  bool near_ink(int x, int y, int radius) const {
    for (int dy = -radius; dy <= radius; ++dy) {
      for (int dx = -radius; dx <= radius; ++dx) {
        const int nx = x + dx, ny = y + dy;
        if (nx >= 0 && ny >= 0 && nx < width && ny < height && ink[size_t(ny) * width + nx]) return true;
      }
    }
    return false;
  }
};

// Ink of `a` with no ink of `b` within two pixels.
size_t strays(const InkMask& a, const InkMask& b, size_t& total) {
  size_t out = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (!a.ink[size_t(y) * a.width + x]) continue;
      ++total;
      out += !b.near_ink(x, y, 2);
    }
  }
  return out;
}

// The destructor frees the pixmap on every way out of the page loop, including the early return
// that a failed ASSERT makes.
struct Rendered {
  KxPixmap pixmap{};
  ~Rendered() { kx_free_pixmap(&pixmap); }
};

// Corpus pages whose generated appearances differ from the file's, and why.
const std::map<std::string, std::string> kDiffering = {
    {"pdf20examples/PDF_2.0_UTF-8_string_and_annotation.pdf page 1",
     "the file's highlight is a plain box; ours bulges at both ends by a quarter of its height"},
    {"pdf-lib/pdf20examples/PDF_2.0_UTF-8_string_and_annotation.pdf page 1", "the same file"},
    {"verapdf/PDF_UA-1/7.18.1-t02-pass-d.pdf page 1",
     "the file's /Rect lies off the page, so its own appearance is never seen; ours covers its quads"},
};

TEST(AnnotRefreshCorpus, GeneratedAppearancesDrawWhereTheFilesOwnDid) {
  int pages = 0, annots = 0;
  std::set<std::string> differing;
  for (const auto& f : kx::testing::corpus_manifest()) {
    if (!f.has_tag("annot") || f.encrypted || f.has_tag("damaged")) continue;
    OwnedDoc doc = open_corpus(f.path);
    if (!doc) continue;
    // At most 20 pages of a file are looked at, which bounds the time spent on long documents.
    const int page_count = std::min(kx_doc_page_count(doc.get()), 20);
    for (int page = 0; page < page_count; ++page) {
      const int count = kx_page_annot_count(doc.get(), page);
      // A negative count, the answer of a failed call, becomes an empty list here instead of a
      // huge size.
      std::vector<unsigned> ids(static_cast<size_t>(std::max(count, 0)));
      kx_page_annots(doc.get(), page, ids.data(), count);
      std::vector<int> redraw;
      for (unsigned id : ids) {
        const int annot = static_cast<int>(id);
        if (!redrawn_kind(kx_annot_type(doc.get(), page, annot))) continue;
        KxObj* ap = kx_annot_appearance(doc.get(), page, annot);
        // An annotation without an appearance gives nothing to compare the engine's drawing with,
        // so it is left out.
        if (ap != nullptr) redraw.push_back(annot);
        kx_obj_free(ap);
      }
      if (redraw.empty()) continue;
      Rendered before, after;
      // This render has to come before the updates, which change the open document itself.
      ASSERT_EQ(kx_render_page(doc.get(), page, 1, 0, &before.pixmap), 0) << f.path << ": " << kx_last_error();
      for (int annot : redraw) {
        EXPECT_EQ(kx_annot_update(doc.get(), page, annot, 1), 0) << f.path << " " << annot << ": " << kx_last_error();
      }
      ASSERT_EQ(kx_render_page(doc.get(), page, 1, 0, &after.pixmap), 0) << f.path << ": " << kx_last_error();
      const InkMask a(before.pixmap), b(after.pixmap);
      size_t ink_a = 0, ink_b = 0;
      const size_t lost = strays(a, b, ink_a);
      const size_t added = strays(b, a, ink_b);
      // A hundredth of the marks may fall elsewhere: joins and endings are drawn differently.
      const std::string where = f.path + " page " + std::to_string(page + 1);
      // More than one in a hundred, written without division: with 5000 marks, 50 strays pass and
      // 51 do not. A page without ink gives 0 > 0 and passes.
      if (lost * 100 > ink_a || added * 100 > ink_b) {
        differing.insert(where);
        if (std::getenv("KX_ANNOT_REFRESH_REPORT")) {
          std::printf("%s: %zu of %zu marks lost, %zu of %zu new\n", where.c_str(), lost, ink_a, added, ink_b);
        }
      }
      ++pages;
      annots += static_cast<int>(redraw.size());
    }
  }
  std::set<std::string> known;
  for (const auto& [where, why] : kDiffering) known.insert(where);
  // Equality works both ways: a new page that differs fails the test, and so does a listed page
  // that no longer differs, which keeps the list current.
  EXPECT_EQ(differing, known);
  // Guards against an empty run, for instance when no corpus file passes the filters.
  EXPECT_GT(annots, 0);
  std::printf("redrew %d annotations on %d pages\n", annots, pages);
}

}  // namespace
}  // namespace kx::capi_test
