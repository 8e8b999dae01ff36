// Corpus pages whose annotations carry no appearance stream, drawn by the
// engine through kxengine.h (the scale road at 72 dpi), by `pdftoppm -r 72`
// (annotations shown) and by `mutool draw -O 0 -r 72`. Each such annotation's
// rectangle (3 pixels around it) is compared with the neighbourhood-tolerant
// metric of the shared testing notes. The peers differ from each other too,
// most at the edges of small drawings, and nobody can be closer to one than
// they are to each other: an annotation differs from a peer when more of its
// pixels are off by more than 16 levels than 1% and than 1.25 times the
// peers' own share, or a flat area differs by more than 2 and more than
// between the peers. Prints one line per such annotation (TSV) and, at the
// end, the pages where some annotation differs from both peers.
// Not run by CI: annot_corpus_compare [max pages a file, default 20]
#include <kxengine.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kx/testing/corpus.h"
#include "kx/testing/reference_render.h"

namespace {

constexpr double kMaxOffShare = 0.01;
constexpr int kMaxFlat = 2;
constexpr int kMargin = 3;

struct Lacking {
  std::string subtype;
  int object = 0;
  KxRect rect{};
};

std::string name_of(KxObj* dict, const char* key) {
  char* text = kx_dict_get_name(dict, key);
  std::string out = text ? text : "";
  kx_free_text(text);
  return out;
}

// The page's drawn annotations without a normal appearance (links and
// pop-ups are never drawn from one, hidden ones not at all).
std::vector<Lacking> lacking_appearances(KxDocument* doc, int page) {
  std::vector<Lacking> out;
  KxObj* page_obj = kx_doc_page_obj(doc, page);
  if (!page_obj) return out;
  KxObj* annots = kx_dict_get(page_obj, "Annots");
  const int n = std::min(kx_array_len(annots), 2000);
  for (int i = 0; i < n; ++i) {
    KxObj* annot = kx_array_get(annots, i);
    const std::string subtype = name_of(annot, "Subtype");
    KxObj* ap = kx_dict_get(annot, "AP");
    KxObj* normal = kx_dict_get(ap, "N");
    const bool hidden = (kx_dict_get_int(annot, "F", 0) & 2) != 0;
    KxObj* rect = kx_dict_get(annot, "Rect");
    if (kx_obj_is_dict(annot) && kx_obj_is_null(normal) && !hidden && subtype != "Link" && subtype != "Popup" &&
        kx_array_len(rect) == 4) {
      float v[4];
      for (int k = 0; k < 4; ++k) {
        KxObj* item = kx_array_get(rect, k);
        v[k] = static_cast<float>(kx_obj_to_real(item));
        kx_obj_free(item);
      }
      out.push_back({subtype, kx_obj_num(annot),
                     {std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])}});
    }
    kx_obj_free(rect);
    kx_obj_free(normal);
    kx_obj_free(ap);
    kx_obj_free(annot);
  }
  kx_obj_free(annots);
  kx_obj_free(page_obj);
  return out;
}

// Page space to display space (the inverse of kx_doc_page_ctm).
KxMatrix page_to_display(KxDocument* doc, int page) {
  KxMatrix m{1, 0, 0, 1, 0, 0};
  if (kx_doc_page_ctm(doc, page, &m) != 0) return m;
  const double det = double{m.a} * m.d - double{m.b} * m.c;
  if (det == 0) return KxMatrix{1, 0, 0, 1, 0, 0};
  const double a = m.d / det, b = -m.b / det, c = -m.c / det, d = m.a / det;
  return KxMatrix{static_cast<float>(a), static_cast<float>(b), static_cast<float>(c), static_cast<float>(d),
                  static_cast<float>(-(m.e * a + m.f * c)), static_cast<float>(-(m.e * b + m.f * d))};
}

kx::testing::Raster8 crop(const kx::testing::Raster8& im, int x0, int y0, int x1, int y1) {
  kx::testing::Raster8 out{static_cast<uint32_t>(x1 - x0), static_cast<uint32_t>(y1 - y0), im.channels, {}};
  for (int y = y0; y < y1; ++y) {
    const uint8_t* row = im.at(static_cast<uint32_t>(x0), static_cast<uint32_t>(y));
    out.px.insert(out.px.end(), row, row + size_t(x1 - x0) * im.channels);
  }
  return out;
}

bool differs(const kx::testing::PixelDiff& d, const kx::testing::PixelDiff& peers) {
  return d.off_share > std::max(kMaxOffShare, 1.25 * peers.off_share) ||
         d.max_flat > std::max(kMaxFlat, peers.max_flat);
}

}  // namespace

int main(int argc, char** argv) {
  const int max_pages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  kx::testing::TempDir dir;
  std::vector<std::string> both;
  std::printf("file\tpage\tobject\tsubtype\toff vs pdftoppm\tflat vs pdftoppm\toff vs mutool\tflat vs mutool\t"
              "off between them\tflat between them\tverdict\n");
  for (const kx::testing::CorpusFile& file : kx::testing::corpus_manifest()) {
    if (file.has_tag("damaged") || file.bytes > (32u << 20)) continue;
    const char* password = nullptr;
    if (file.encrypted) {
      if (file.password == "-" || file.password == "(none)") {
        password = "";
      } else if (file.password.find(':') == std::string::npos && file.password != "unknown" &&
                 file.password != "pubkey-cert") {
        password = file.password.c_str();
      } else {
        continue;
      }
    }
    KxDocument* doc = nullptr;
    if (kx_open(file.full_path().c_str(), password, &doc) != 0) continue;
    const int pages = std::min(kx_doc_page_count(doc), max_pages);
    for (int page = 0; page < pages; ++page) {
      const std::vector<Lacking> lacking = lacking_appearances(doc, page);
      if (lacking.empty()) continue;
      KxPixmap pix{};
      if (kx_render_page(doc, page, 1.0f, 0, &pix) != 0) {
        std::printf("%s\t%d\t-\t-\t-\t-\t-\t-\tour render failed: %s\n", file.path.c_str(), page + 1,
                    kx_last_error());
        continue;
      }
      const kx::testing::Raster8 ours{static_cast<uint32_t>(pix.width), static_cast<uint32_t>(pix.height), 3,
                                      std::vector<uint8_t>(pix.data, pix.data + pix.len)};
      kx_free_pixmap(&pix);
      const auto poppler = kx::testing::render_reference_page("pdftoppm", file.full_path(),
                                                              static_cast<uint32_t>(page + 1), 72, false, dir.path(),
                                                              true);
      const auto mupdf = kx::testing::render_reference_page("mutool", file.full_path(),
                                                            static_cast<uint32_t>(page + 1), 72, false, dir.path());
      const KxMatrix m = page_to_display(doc, page);
      bool page_differs = false;
      std::string kinds;
      for (const Lacking& a : lacking) {
        const KxRect r = kx_transform_rect(&m, &a.rect);
        const int x0 = std::clamp(static_cast<int>(std::floor(r.x0)) - kMargin, 0, static_cast<int>(ours.width));
        const int y0 = std::clamp(static_cast<int>(std::floor(r.y0)) - kMargin, 0, static_cast<int>(ours.height));
        const int x1 = std::clamp(static_cast<int>(std::ceil(r.x1)) + kMargin, 0, static_cast<int>(ours.width));
        const int y1 = std::clamp(static_cast<int>(std::ceil(r.y1)) + kMargin, 0, static_cast<int>(ours.height));
        if (x1 <= x0 || y1 <= y0) continue;
        const kx::testing::Raster8 mine = crop(ours, x0, y0, x1, y1);
        kx::testing::PixelDiff vs[2];
        bool compared[2] = {false, false};
        const std::optional<kx::testing::Raster8>* refs[2] = {&poppler, &mupdf};
        for (int k = 0; k < 2; ++k) {
          const auto& ref = *refs[k];
          if (!ref || ref->width != ours.width || ref->height != ours.height) continue;
          vs[k] = kx::testing::compare_rasters(mine, crop(*ref, x0, y0, x1, y1));
          compared[k] = true;
        }
        kx::testing::PixelDiff peers;
        if (compared[0] && compared[1]) {
          peers = kx::testing::compare_rasters(crop(*poppler, x0, y0, x1, y1), crop(*mupdf, x0, y0, x1, y1));
        }
        const bool from_both = compared[0] && compared[1] && differs(vs[0], peers) && differs(vs[1], peers);
        page_differs |= from_both;
        if (from_both && kinds.find(a.subtype) == std::string::npos) kinds += (kinds.empty() ? "" : ",") + a.subtype;
        const bool both_compared = compared[0] && compared[1];
        std::printf("%s\t%d\t%d\t%s\t%.4f\t%d\t%.4f\t%d\t%.4f\t%d\t%s\n", file.path.c_str(), page + 1, a.object,
                    a.subtype.c_str(), compared[0] ? vs[0].off_share : -1.0, compared[0] ? vs[0].max_flat : -1,
                    compared[1] ? vs[1].off_share : -1.0, compared[1] ? vs[1].max_flat : -1,
                    both_compared ? peers.off_share : -1.0, both_compared ? peers.max_flat : -1,
                    from_both                                              ? "differs from both"
                    : !both_compared                                       ? "not compared"
                    : differs(vs[0], peers) || differs(vs[1], peers)       ? "agrees with one"
                                                                           : "agrees with both");
      }
      if (page_differs) both.push_back(file.path + " page " + std::to_string(page + 1) + ": " + kinds);
    }
    kx_close(doc);
  }
  std::printf("\n# pages where an annotation without an appearance differs from both peers: %zu\n", both.size());
  for (const std::string& line : both) std::printf("# %s\n", line.c_str());
  return 0;
}
