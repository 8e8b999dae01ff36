// The C interface's text and font families on arbitrary documents: the text
// page of page 0 (from the document and from its display list), its
// structure, selection between points the input chooses, search for a
// needle the input chooses or cuts from the page's own text, tables and
// form candidates; then the fonts the page uses, as font handles and as
// document fonts: glyphs, outlines, advances, wrapping, the font's bytes
// read back, a TrueType subset and the document's own subsetting. Nothing
// may crash, leak or hang, and every promise of the header checked below
// must hold.
//
// Input: a 16-byte header, then the PDF file.
//   [0] text page flags (bits 0-4); bit 5: probe the display list's text
//       page (which must read as the document's)
//   [1] bits 0-1 selection mode, bits 2-3 search flags, bit 4 needle from
//       the header rather than the page, bit 5 edit the fonts
//   [2..9] eight coordinates as fractions of the page box
//   [10] needle start, [11] needle length
//   [12..15] glyph ids, characters and codes to ask for
#include <kxengine.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_engine.h"

namespace {

// Opens the bytes behind the header as a PDF, reads page 0 into a text page, directly or through a
// display list, and passes one such page to probe. The structure walk runs first there, because
// the search, selection and font steps take their strings, glyph ids and bounding extent from the
// PageFacts it returns. Font edits change the document itself, so fonts come last. A broken
// promise ends in check, which aborts, while an ordinary refusal by the engine just ends that
// step.
constexpr size_t kHeader = 16;
// Bounds the work per input, so that every input runs quickly.
constexpr int kMaxBlocks = 64;
// This limit counts lines within one block and the next one characters within one line. Going past
// either clears PageFacts::complete, which switches off the comparisons that need the whole page.
constexpr int kMaxLines = 64;
constexpr int kMaxChars = 256;
constexpr int kMaxFonts = 4;

// Aborts instead of using assert, so the promises are also checked in builds that define NDEBUG,
// and libFuzzer keeps the failing input.
void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "c_text_fonts_fuzzer: %s (last error: %s)\n", what, kx_last_error());
    std::abort();
  }
}

// A view on the input's first 16 bytes, which it does not own. The accessors do no bounds checks:
// the entry point turns away inputs of 16 bytes or fewer before it builds one.
struct Header {
  const uint8_t* b;
  unsigned text_flags() const { return b[0] & 0x1f; }
  bool probe_list_page() const { return (b[0] & 0x20) != 0; }
  int select_mode() const { return b[1] & 3; }
  int search_flags() const { return (b[1] >> 2) & 3; }
  bool needle_from_header() const { return (b[1] & 0x10) != 0; }
  bool edit_fonts() const { return (b[1] & 0x20) != 0; }
  // Coordinate i as a fraction of the box, reaching a tenth beyond each side.
  float coord(int i, float lo, float hi) const { return lo + (b[2 + i] / 255.0f * 1.2f - 0.1f) * (hi - lo); }
  // The mask keeps the index within bytes 12 to 15, so a caller may pass any i.
  uint8_t seed(int i) const { return b[12 + (i & 3)]; }
};

// Text owned by the engine, released on scope exit.
struct Text {
  char* p;
  explicit Text(char* text) : p(text) {}
  // A copy would free the same engine string twice.
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  ~Text() { kx_free_text(p); }
  std::string str() const { return p ? std::string(p) : std::string(); }
};

bool finite(float v) { return std::isfinite(v); }
bool finite(KxPoint p) { return finite(p.x) && finite(p.y); }
bool finite(const KxRect& r) { return finite(r.x0) && finite(r.y0) && finite(r.x1) && finite(r.y1); }
bool finite(const KxQuad& q) { return finite(q.p1) && finite(q.p2) && finite(q.p3) && finite(q.p4); }

void grow(KxRect& extent, bool& any, const KxRect& r) {
  // The first box replaces the extent instead of being merged with it. Merging with the zeroed
  // rectangle would pull the origin into the extent and weaken the later tests against it.
  if (!any) {
    extent = r;
    any = true;
    return;
  }
  extent.x0 = std::min(extent.x0, r.x0);
  extent.y0 = std::min(extent.y0, r.y0);
  extent.x1 = std::max(extent.x1, r.x1);
  extent.y1 = std::max(extent.y1, r.y1);
}

bool inside(const KxRect& r, KxPoint p) {
  // The tolerance is one unit plus a hundredth of the longer side, and it is the same on both
  // axes. A box of 500 by 200 accepts points up to 6 units outside.
  const float slack = 1 + 0.01f * std::max(r.x1 - r.x0, r.y1 - r.y0);
  return p.x >= r.x0 - slack && p.x <= r.x1 + slack && p.y >= r.y0 - slack && p.y <= r.y1 + slack;
}

bool inside(const KxRect& r, const KxQuad& q) {
  return inside(r, q.p1) && inside(r, q.p2) && inside(r, q.p3) && inside(r, q.p4);
}

// Works byte by byte, which is sound for UTF-8: the four characters dropped are ASCII, and no byte
// of a multi-byte character has an ASCII value.
std::string without_white_space(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c != ' ' && c != '\n' && c != '\t' && c != '\r') out += c;
  }
  return out;
}

// The longest prefix of s of at most n bytes that ends on a character.
std::string utf8_prefix(const std::string& s, size_t n) {
  // After the clamp, s[n] is the first byte left out, and n steps back while that is a
  // continuation byte. For a two-byte character and n = 1 the result is empty, so callers must
  // accept an empty prefix.
  n = std::min(n, s.size());
  while (n > 0 && n < s.size() && (static_cast<uint8_t>(s[n]) & 0xc0) == 0x80) --n;
  return s.substr(0, n);
}

// Moves forward to the next byte that starts a character. An offset inside the last character ends
// at s.size(), which leaves nothing behind it to cut.
size_t utf8_start(const std::string& s, size_t at) {
  at = std::min(at, s.size());
  while (at < s.size() && (static_cast<uint8_t>(s[at]) & 0xc0) == 0x80) ++at;
  return at;
}

// What the structure walk learnt about the page.
struct PageFacts {
  int blocks = 0;
  int fonts = 0;
  KxRect extent{};  // the box of every text line, block and character
  bool any_text = false;
  bool complete = true;  // every block, line and character was walked
  std::vector<std::string> lines;  // texts of the lines walked
  // The first eight characters walked fill this list. The glyph list below also stops at eight but
  // skips glyph 0, and its ids may come from different fonts, so a font tested with them may not
  // have them.
  std::vector<int> codepoints;
  std::vector<int> glyphs;
};

// Blocks, lines and characters: indexes, boxes and the whole text agree.
PageFacts walk_structure(KxTextPage* tp) {
  PageFacts facts;
  facts.blocks = kx_textpage_block_count(tp);
  facts.fonts = kx_textpage_font_count(tp);
  check(facts.blocks >= 0 && facts.fonts >= 0, "negative block or font count");
  std::string joined;
  bool& complete = facts.complete;
  // The joined text and the extent can be held against the engine's answers only if nothing was
  // skipped, so a page with more blocks than the limit starts out incomplete.
  complete = facts.blocks <= kMaxBlocks;
  bool first_text_block = true;
  for (int b = 0; b < std::min(facts.blocks, kMaxBlocks); ++b) {
    const int type = kx_textpage_block_type(tp, b);
    check(type == 0 || type == 1, "block type is neither text nor image");
    KxRect box{};
    check(kx_textpage_block_bbox(tp, b, &box) == 0 && finite(box), "block box");
    // Image blocks add neither to the extent nor to the joined text, and they leave
    // first_text_block alone, so no separator appears for them.
    if (type == 1) {
      int object = -1;
      KxMatrix m{};
      check(kx_textpage_block_image(tp, b, &object, &m) == 0 && object >= 0, "image block");
      check(kx_textpage_line_count(tp, b) == 0, "image block with lines");
      continue;
    }
    grow(facts.extent, facts.any_text, box);
    const int lines = kx_textpage_line_count(tp, b);
    check(lines >= 0, "negative line count");
    if (lines > kMaxLines) complete = false;
    // Text blocks are joined by an empty line and lines by a single newline. Lines a and b in one
    // block, an image, then a block with line c must read as a, b, an empty line, c.
    if (!first_text_block) joined += "\n\n";
    first_text_block = false;
    for (int l = 0; l < std::min(lines, kMaxLines); ++l) {
      KxRect line_box{};
      KxPoint dir{};
      check(kx_textpage_line_bbox(tp, b, l, &line_box) == 0 && finite(line_box), "line box");
      check(kx_textpage_line_dir(tp, b, l, &dir) == 0 && finite(dir), "line direction");
      check(std::fabs(std::hypot(dir.x, dir.y) - 1) < 1e-3f, "line direction is not a unit vector");
      grow(facts.extent, facts.any_text, line_box);
      const int wmode = kx_textpage_line_wmode(tp, b, l);
      check(wmode == 0 || wmode == 1, "line writing mode");
      Text text(kx_textpage_line_text(tp, b, l));
      check(text.p != nullptr, "line text");
      facts.lines.push_back(text.str());
      if (l > 0) joined += '\n';
      joined += text.str();
      const int chars = kx_textpage_char_count(tp, b, l);
      check(chars >= 0, "negative char count");
      if (chars > kMaxChars) complete = false;
      for (int c = 0; c < std::min(chars, kMaxChars); ++c) {
        KxChar ch{};
        check(kx_textpage_char(tp, b, l, c, &ch) == 0, "char");
        check(finite(ch.quad) && finite(ch.origin) && finite(ch.size), "char quad not finite");
        // A character without width may lie outside its line's box.
        for (KxPoint p : {ch.quad.p1, ch.quad.p2, ch.quad.p3, ch.quad.p4}) {
          grow(facts.extent, facts.any_text, KxRect{p.x, p.y, p.x, p.y});
        }
        // This also proves that a page with characters reports at least one font, since no index
        // passes when the count is 0.
        check(ch.font >= 0 && ch.font < facts.fonts, "char font index out of range");
        check(ch.render_mode <= 7 && ch.wmode == wmode && ch.synthetic <= 1, "char fields");
        check(ch.codepoint <= 0x10ffff, "char codepoint beyond Unicode");
        if (facts.codepoints.size() < 8) facts.codepoints.push_back(static_cast<int>(ch.codepoint));
        if (facts.glyphs.size() < 8 && ch.glyph != 0) facts.glyphs.push_back(static_cast<int>(ch.glyph));
      }
      KxChar past{};
      // Asks with the full count and not the clamped one, so the index is truly past the end even
      // when the walk stopped early.
      check(kx_textpage_char(tp, b, l, chars, &past) != 0, "char past the end accepted");
    }
  }
  check(kx_textpage_block_bbox(tp, facts.blocks, nullptr) != 0, "block past the end accepted");
  Text whole(kx_textpage_text(tp));
  check(whole.p != nullptr, "page text");
  if (complete) check(whole.str() == joined, "page text differs from its blocks' lines joined");
  return facts;
}

// The line of the needle search cut from the page's own text.
std::string needle_from_page(const PageFacts& facts, Header h) {
  if (facts.lines.empty()) return {};
  const std::string& line = facts.lines[h.seed(0) % facts.lines.size()];
  // An empty line skips the modulo, which would otherwise divide by zero. The offset moves to a
  // character start, and the needle then takes 1 to 16 bytes: a length byte of 20 gives 1 + 20 %
  // 16 = 5, less if that would split a character.
  const size_t start = utf8_start(line, line.empty() ? 0 : h.b[10] % line.size());
  return utf8_prefix(line.substr(start), 1 + h.b[11] % 16);
}

void check_hits(KxTextPage* tp, const KxSearchHit* hits, int n, int quad_cap) {
  for (int i = 0; i < n; ++i) {
    const KxSearchHit& hit = hits[i];
    // Quads are cut off at the caller's capacity, so even a hit whose quads did not all fit must
    // describe a range inside the array.
    check(hit.quad_start >= 0 && hit.quad_count >= 0 && hit.quad_start + hit.quad_count <= quad_cap,
          "hit quads outside the caller's array");
    check(kx_textpage_block_type(tp, hit.block) == 0, "hit outside the text blocks");
    const int lines = kx_textpage_line_count(tp, hit.block);
    check(hit.line >= 0 && hit.line < lines, "hit line out of range");
    const int chars = kx_textpage_char_count(tp, hit.block, hit.line);
    check(hit.char_index >= 0 && hit.char_index < chars, "hit char out of range");
  }
}

void search(KxTextPage* tp, const PageFacts& facts, Header h) {
  std::string needle;
  bool must_find = false;
  if (h.needle_from_header()) {
    // Bytes 10 to 15 serve as the needle, and byte 11 also sets its length: a value of 8 keeps 1 +
    // 8 % 6 = 3 bytes. They need not be valid UTF-8, and a zero byte ends the needle early, as it
    // is passed as a C string.
    needle.assign(reinterpret_cast<const char*>(h.b + 10), 6);
    needle.resize(1 + h.b[11] % 6);
  } else {
    needle = needle_from_page(facts, h);
    // A piece of a line's text is found there, in its own case or not.
    must_find = !needle.empty() && without_white_space(needle).size() == needle.size();
  }
  if (needle.empty()) return;
  const int flags = h.search_flags();
  // The first call passes no arrays and only counts. The second call's result is measured against
  // this total.
  const int total = kx_textpage_search(tp, needle.c_str(), flags, nullptr, 0, nullptr, 0);
  if (total < 0) return;  // not valid UTF-8
  // A needle containing white space, or a search with flag 2 set, may legitimately miss, so a hit
  // is demanded only without both.
  if (must_find && !(flags & 2)) check(total > 0, "a piece of the page's text is not found");
  // The arrays are kept small so that common needles overflow them and the cut-off of hits and
  // quads is exercised too.
  constexpr int kHitCap = 4;
  constexpr int kQuadCap = 6;
  KxSearchHit hits[kHitCap];
  KxQuad quads[kQuadCap];
  const int written = kx_textpage_search(tp, needle.c_str(), flags, hits, kHitCap, quads, kQuadCap);
  check(written == std::min(total, kHitCap), "hits written differ from the hits counted");
  check_hits(tp, hits, written, kQuadCap);
  for (int q = 0; q < kQuadCap && written > 0; ++q) {
    // The last hit's range marks the end of the quads written. Entries behind it are uninitialised
    // and must not be read.
    if (q < hits[written - 1].quad_start + hits[written - 1].quad_count) {
      check(finite(quads[q]) && (!facts.complete || inside(facts.extent, quads[q])), "hit quad off the text");
    }
  }
}

void select(KxTextPage* tp, const PageFacts& facts, Header h, const KxRect& page) {
  const KxPoint a{h.coord(0, page.x0, page.x1), h.coord(1, page.y0, page.y1)};
  const KxPoint b{h.coord(2, page.x0, page.x1), h.coord(3, page.y0, page.y1)};
  const int mode = h.select_mode();
  Text text(kx_textpage_select_text(tp, a, b, mode));
  check(text.p != nullptr, "selected text");
  const int total = kx_textpage_select_quads(tp, a, b, mode, nullptr, 0);
  check(total >= 0, "selection quads");
  std::vector<KxQuad> quads(static_cast<size_t>(std::min(total, 64)));
  // The call must return the full count even when fewer quads fit. With 100 quads the array holds
  // 64 and the result must still be 100.
  check(kx_textpage_select_quads(tp, a, b, mode, quads.data(), static_cast<int>(quads.size())) == total,
        "selection quad count changed");
  for (const KxQuad& q : quads) {
    check(finite(q) && (!facts.complete || inside(facts.extent, q)), "selection quad off the text");
  }
  // Snapping moves the points in place, so it gets copies. The original point a is needed again
  // for line_at below.
  KxPoint sa = a, sb = b;
  KxRect box{};
  const int snapped = kx_textpage_snap(tp, &sa, &sb, mode, &box);
  check(snapped == (total > 0 ? 1 : 0), "snap disagrees with the selection");
  if (snapped == 1) {
    check(finite(sa) && finite(sb) && finite(box), "snapped points");
    check(!facts.complete || (inside(facts.extent, sa) && inside(facts.extent, sb)), "snapped points off the text");
  }
  if (total > 0) check(!text.str().empty() || facts.any_text, "selection with quads but no text");

  // The corners are not put in order, so x0 may exceed x1 and y0 may exceed y1. The call must
  // still return a string.
  const KxRect rect{h.coord(4, page.x0, page.x1), h.coord(5, page.y0, page.y1), h.coord(6, page.x0, page.x1),
                    h.coord(7, page.y0, page.y1)};
  Text in_rect(kx_textpage_text_in_rect(tp, &rect));
  check(in_rect.p != nullptr, "text in rect");
  int block = -1, line = -1;
  if (kx_textpage_line_at(tp, a, h.seed(1), &block, &line) == 1) {
    check(kx_textpage_block_type(tp, block) == 0, "line_at names no text block");
    check(line >= 0 && line < kx_textpage_line_count(tp, block), "line_at line out of range");
  }
}

void tables(KxTextPage* tp) {
  const int count = kx_textpage_table_count(tp);
  check(count >= 0, "table count");
  for (int t = 0; t < std::min(count, 4); ++t) {
    KxRect box{};
    int rows = -1, cols = -1;
    check(kx_textpage_table(tp, t, &box, &rows, &cols) == 0 && finite(box), "table");
    check(rows > 0 && cols > 0, "table without rows or columns");
    const int cells = kx_textpage_table_cells(tp, t, nullptr, 0);
    // Spanning cells cover several grid positions, so there may be fewer cells than rows times
    // columns but never more.
    check(cells >= 0 && cells <= rows * cols, "table cell count");
    std::vector<KxTableCell> out(static_cast<size_t>(cells));
    check(kx_textpage_table_cells(tp, t, out.data(), cells) == cells, "table cells changed");
    for (const KxTableCell& c : out) {
      check(c.row >= 0 && c.col >= 0 && c.row_span >= 1 && c.col_span >= 1, "cell position");
      check(c.row + c.row_span <= rows && c.col + c.col_span <= cols, "cell beyond its table");
      check(c.text != nullptr && finite(c.box), "cell text or box");
    }
    // Releases what the engine attached to the cells, such as their texts. The array itself
    // belongs to the vector, so this must run before the vector goes out of scope.
    kx_free_table_cells(out.data(), cells);
  }
  check(kx_textpage_table(tp, count, nullptr, nullptr, nullptr) != 0, "table past the end accepted");
  const int candidates = kx_textpage_form_candidates(tp, nullptr, 0);
  check(candidates >= 0, "form candidate count");
  std::vector<KxFormCandidate> found(static_cast<size_t>(candidates));
  check(kx_textpage_form_candidates(tp, found.data(), candidates) == candidates, "form candidates changed");
  for (const KxFormCandidate& c : found) {
    check((c.kind == 0 || c.kind == 1) && c.label != nullptr && finite(c.rect), "form candidate");
  }
  kx_free_form_candidates(found.data(), candidates);
}

// Points are stored flat as x, y pairs in segment order, so two outlines can be compared with
// plain vector equality.
struct Outline {
  std::vector<int> kinds;
  std::vector<float> points;
};

// The glyph's outline, checked: known kinds, finite points inside the box.
bool outline(KxFont* font, int glyph, Outline* out) {
  KxPath* path = kx_font_glyph_path(font, glyph);
  if (!path) return false;
  const int count = kx_path_segment_count(path);
  check(count >= 0, "segment count");
  KxRect box{};
  check(kx_path_bounds(path, &box) == 0 && finite(box), "path bounds");
  // The number of points for segment kinds 0 to 4. Indexing it is valid only after the kind check
  // below, and its largest entry, 3, matches the six floats of pts.
  constexpr int kPoints[] = {1, 1, 2, 3, 0};
  for (int s = 0; s < count; ++s) {
    int kind = -1;
    float pts[6];
    check(kx_path_segment(path, s, &kind, pts) == 0, "segment");
    check(kind >= 0 && kind <= 4, "segment kind");
    out->kinds.push_back(kind);
    for (int i = 0; i < kPoints[kind]; ++i) {
      const KxPoint p{pts[2 * i], pts[2 * i + 1]};
      check(finite(p), "outline point not finite");
      // No tolerance here: the bounds must enclose all the points a segment lists, control points
      // included.
      check(p.x >= box.x0 && p.x <= box.x1 && p.y >= box.y0 && p.y <= box.y1, "outline point outside its bounds");
      out->points.push_back(p.x);
      out->points.push_back(p.y);
    }
  }
  check(kx_path_segment(path, count, nullptr, nullptr) != 0, "segment past the end accepted");
  // Scales by a hundredth, flips y and shifts, as when placing a glyph on a page: the point (100,
  // 200) lands at (4, 698).
  const KxMatrix m{0.01f, 0, 0, -0.01f, 3, 700};
  Text pdf(kx_path_to_pdf(path, &m));
  check(pdf.p != nullptr && (count == 0) == pdf.str().empty(), "path as content");
  kx_path_free(path);
  return true;
}

// The glyph ids the input and the page ask for, some beyond the font.
std::vector<int> glyph_choices(const PageFacts& facts, Header h, int glyph_count) {
  std::vector<int> ids = facts.glyphs;
  // Multiplying by 257 spreads a byte over fonts with more than 256 glyphs: seed 3 in a font of
  // 500 gives 771 % 500 = 271. A font reporting no glyphs gets the raw seeds, which avoids a
  // modulo by zero.
  for (int i = 0; i < 4; ++i) ids.push_back(glyph_count > 0 ? h.seed(i) * 257 % glyph_count : h.seed(i));
  ids.push_back(0);
  // Eight page glyphs, four seeds and glyph 0 make 13, so a page that supplies all eight loses the
  // final 0 here.
  if (ids.size() > 12) ids.resize(12);
  return ids;
}

// A TrueType file cut down to some glyphs draws those glyphs as the whole
// file did.
void subset_keeps_outlines(KxFont* font, const KxBuffer& data, const std::vector<int>& glyphs) {
  KxBuffer cut{};
  // The subsetter may refuse a font, which is no failure. Only a subset it does deliver is held to
  // the promises below.
  if (kx_font_subset_ttf(data.data, data.len, glyphs.data(), static_cast<int>(glyphs.size()), &cut) != 0) return;
  KxFont* small = kx_font_load_memory(cut.data, cut.len, 0);
  check(small != nullptr, "a subset does not load");
  for (int g : glyphs) {
    Outline whole, part;
    if (!outline(font, g, &whole)) continue;
    check(outline(small, g, &part), "a kept glyph has no outline in the subset");
    // The same glyph id is used in both fonts, so a subset must keep the numbering. Coordinates
    // are compared exactly, as cutting a font down must not recompute them.
    check(whole.kinds == part.kinds && whole.points == part.points, "a kept glyph's outline changed in the subset");
  }
  kx_font_drop(small);
  kx_free_buffer(&cut);
}

void exercise_font(KxFont* font, const PageFacts& facts, Header h) {
  Text name(kx_font_name(font));
  check(name.p != nullptr, "font name");
  const int kind = kx_font_kind(font);
  check(kind >= KX_FONT_KIND_TRUETYPE && kind <= KX_FONT_KIND_TYPE1, "font kind");
  check((kx_font_flags(font) & ~15u) == 0, "font flags");
  const int upem = kx_font_units_per_em(font);
  check(upem >= 0 && upem <= 65535, "units per em");
  const int glyph_count = kx_font_glyph_count(font);
  check(glyph_count >= 0, "glyph count");
  // Starting from NaN exposes a call that reports success without writing its results, because the
  // finite check then fails.
  float ascent = NAN, descent = NAN;
  check(kx_font_metrics(font, &ascent, &descent) == 0 && finite(ascent) && finite(descent), "font metrics");

  std::vector<int> codepoints(facts.codepoints.begin(), facts.codepoints.end());
  for (int i = 0; i < 4; ++i) codepoints.push_back(h.seed(i) * (i + 1) * 131);
  // A negative value, the first surrogate and the first value beyond Unicode: none is a character,
  // so each must map to glyph 0.
  codepoints.push_back(-1);
  codepoints.push_back(0xd800);
  codepoints.push_back(0x110000);
  for (int cp : codepoints) {
    const int g = kx_font_glyph(font, cp);
    check(g >= 0 && (g == 0 || g < glyph_count), "glyph of a character beyond the font");
    check(kx_font_has_glyph(font, cp) == (g != 0 ? 1 : 0), "has_glyph disagrees with glyph");
    if (cp < 0 || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) check(g == 0, "glyph of a non-character");
  }

  const std::vector<int> glyphs = glyph_choices(facts, h, glyph_count);
  for (int g : glyphs) {
    check(finite(kx_font_advance(font, g)), "advance not finite");
    Outline o;
    outline(font, g, &o);
  }
  // Glyph ids run from 0 to glyph_count - 1, so these are the nearest invalid ids on either side.
  for (int beyond : {-1, glyph_count}) {
    check(kx_font_glyph_path(font, beyond) == nullptr, "outline of a glyph beyond the font");
    check(kx_font_advance(font, beyond) == 0.0f, "advance of a glyph beyond the font");
  }

  const std::string text = facts.lines.empty() ? std::string("Kestrel fonts") : facts.lines.front();
  check(finite(kx_font_text_width(font, text.c_str())), "text width not finite");
  const float width = h.seed(2) / 8.0f;
  Text wrapped(kx_font_wrap_text(font, text.c_str(), 1 + h.seed(3) % 24, width, width / 2, h.seed(0) & 1));
  check(wrapped.p != nullptr, "wrapped text");
  // Wrapping may add, drop or change white space, so both texts are compared without it. Any other
  // lost, doubled or reordered byte shows up.
  check(without_white_space(wrapped.str()) == without_white_space(text), "wrapping changed the characters");

  KxBuffer data{};
  if (kx_font_data(font, &data) != 0) return;
  // Installed fonts standing in are large: their bytes are read back only
  // when small.
  if (data.len <= (size_t{256} << 10)) {
    KxFont* again = kx_font_load_memory(data.data, data.len, 0);
    check(again != nullptr, "a font's own bytes do not load");
    uint8_t d1[16], d2[16];
    check(kx_font_digest(font, d1) == 0 && kx_font_digest(again, d2) == 0, "font digest");
    check(std::memcmp(d1, d2, 16) == 0, "a font read back from its bytes has another digest");
    check(kx_font_glyph_count(again) == glyph_count && kx_font_kind(again) == kind, "a font read back differs");
    kx_font_drop(again);
    // The subset is cut from the bytes in data, so this must finish before the buffer is freed
    // below.
    if (kind == KX_FONT_KIND_TRUETYPE) subset_keeps_outlines(font, data, glyphs);
  }
  kx_free_buffer(&data);
}

// The fonts of the page as the document holds them, and with the input's
// bit, the document edits of fonts (ToUnicode additions, subsetting).
void document_font(KxDocument* doc, KxTextPage* tp, int index, const PageFacts& facts, Header h) {
  const int number = kx_textpage_font_obj(tp, index);
  check(number >= 0, "font object number");
  // A font without an object number of its own has no dictionary to look up, so the document-side
  // calls do not apply to it.
  if (number == 0) return;
  KxObj* dict = kx_doc_object(doc, number, 0);
  if (!dict) return;
  if (KxFont* loaded = kx_doc_load_font(doc, dict)) {
    exercise_font(loaded, facts, h);
    kx_font_drop(loaded);
  }
  check(finite(kx_doc_font_code_advance(doc, dict, h.seed(1) * 3)), "code advance not finite");
  uint8_t code[4];
  int glyph = -1;
  const int n = kx_doc_font_encode(doc, dict, facts.codepoints.empty() ? h.seed(2) * 97 + 32 : facts.codepoints[0],
                                   code, &glyph);
  check(n <= 4, "encoded code longer than four bytes");
  int used[32];
  const int total = kx_doc_font_used_glyphs(doc, dict, used, 32);
  // The total may exceed the array, so only the first 32 entries are read. The strict comparison
  // also rules out duplicates.
  for (int i = 1; i < std::min(total, 32); ++i) check(used[i - 1] < used[i], "used glyphs not ascending");
  // The edits come after the read-only calls on this dictionary, so those see it as it was before
  // this step. Both results are ignored, since the engine may refuse an edit, and the code -1
  // gives it one pair that is no valid code.
  if (h.edit_fonts()) {
    const int codes[] = {h.seed(0), h.seed(1), -1};
    const int unicodes[] = {0x41 + h.seed(2) % 26, 0xac00 + h.seed(3), 0x42};
    (void)kx_doc_font_add_tounicode(doc, dict, codes, unicodes, 3);
    const int keep[] = {h.seed(0), h.seed(1)};
    (void)kx_doc_subset_font(doc, dict, keep, 2, h.seed(2) & 1);
  }
  kx_obj_free(dict);
}

void fonts(KxDocument* doc, KxTextPage* tp, const PageFacts& facts, Header h) {
  for (int i = 0; i < std::min(facts.fonts, kMaxFonts); ++i) {
    Text name(kx_textpage_font_name(tp, i));
    check(name.p != nullptr, "text page font name");
    const int flags = kx_textpage_font_flags(tp, i);
    check(flags >= 0 && flags <= 15, "text page font flags");
    if (KxFont* font = kx_textpage_font(tp, i)) {
      exercise_font(font, facts, h);
      kx_font_drop(font);
    }
    document_font(doc, tp, i, facts, h);
  }
  // Uses the page's real font count, not the number of fonts exercised, so the index is past the
  // end even on pages with more than four fonts.
  check(kx_textpage_font(tp, facts.fonts) == nullptr, "font past the end accepted");
}

void probe(KxDocument* doc, KxTextPage* tp, Header h, const KxRect& page) {
  const PageFacts facts = walk_structure(tp);
  search(tp, facts, h);
  select(tp, facts, h, page);
  tables(tp);
  fonts(doc, tp, facts, h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kx::fuzz::configure_engine_once();
  if (size <= kHeader || size > (size_t{1} << 20)) return 0;
  const Header h{data};
  KxDocument* doc = nullptr;
  if (kx_open_memory(data + kHeader, size - kHeader, nullptr, &doc) != 0 || !doc) return 0;
  KxRect page{};
  if (kx_doc_page_count(doc) <= 0 || kx_doc_page_bounds(doc, 0, &page) != 0) {
    kx_close(doc);
    return 0;
  }
  KxTextPage* tp = kx_doc_text_page(doc, 0, h.text_flags());
  KxTextPage* list_tp = nullptr;
  KxDisplayList* list = h.probe_list_page() ? kx_doc_display_list(doc, 0, 0) : nullptr;
  if (list) {
    list_tp = kx_display_list_text_page(list, h.text_flags());
    kx_display_list_drop(list);  // the text page holds the recording
  }
  if (tp && list_tp) {
    Text a(kx_textpage_text(tp)), b(kx_textpage_text(list_tp));
    check(a.str() == b.str(), "the display list's text page reads other text");
  }
  // When both pages exist the display list's one is probed, and the direct one has served only for
  // the text comparison above.
  KxTextPage* probed = list_tp ? list_tp : tp;
  if (probed) probe(doc, probed, h, page);
  kx_textpage_free(tp);
  kx_close(doc);
  // Text pages outlive their document.
  if (list_tp) {
    Text again(kx_textpage_text(list_tp));
    check(again.p != nullptr, "text of a page whose document closed");
    // Making a font from the page after the close checks that the page keeps what its fonts need,
    // not just its text.
    if (kx_textpage_font_count(list_tp) > 0) kx_font_drop(kx_textpage_font(list_tp, 0));
  }
  kx_textpage_free(list_tp);
  return 0;
}
