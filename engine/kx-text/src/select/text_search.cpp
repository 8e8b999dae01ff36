// Search runs over each block with its white-space runs collapsed to one
// token, so the needle (whose spaces stand for whole runs) is matched by
// Knuth-Morris-Pratt: every occurrence in linear time, then the leftmost
// non-overlapping ones that pass the whole-word test.
#include "kx/text/text_search.h"

#include "kx/font/unicode_lowercase.h"
#include "kx/text/text_unicode.h"

namespace kx::text {

namespace {

// Doubles as the "no line" mark: in CharRef for the space between lines, and in search for a quad
// run that is not open.
constexpr uint32_t kSeparator = UINT32_MAX;
constexpr uint32_t kRun = 0x20;  // a white-space run, after collapsing

// Decodes the UTF-8 needle, trims white space at both ends, and turns each inner run into one
// kRun, matching how search collapses the block. A needle of nothing but white space comes out
// empty and finds nothing.
std::vector<uint32_t> prepare_needle(std::string_view needle, bool fold) {
  std::u32string scalars;
  for (size_t i = 0; i < needle.size();) {
    const auto b = static_cast<uint8_t>(needle[i]);
    // The lead byte gives the length. E2 82 AC has length 3, keeps the low 4 bits of E2, and adds
    // 6 bits per byte to reach 0x20AC. A byte that is no valid lead stands for itself.
    const size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    char32_t c = len == 1 ? b : b & (0xFF >> (len + 1));
    for (size_t k = 1; k < len && i + k < needle.size(); ++k) c = (c << 6) | (static_cast<uint8_t>(needle[i + k]) & 0x3F);
    scalars.push_back(c);
    i += len;
  }
  size_t lo = 0, hi = scalars.size();
  while (lo < hi && is_white_space(scalars[lo])) ++lo;
  while (hi > lo && is_white_space(scalars[hi - 1])) --hi;
  std::vector<uint32_t> out;
  for (size_t i = lo; i < hi; ++i) {
    const uint32_t c = scalars[i];
    if (is_white_space(c)) {
      if (out.empty() || out.back() != kRun) out.push_back(kRun);
    } else {
      out.push_back(fold ? search_fold(c) : c);
    }
  }
  return out;
}

// f[i] is the length of the longest proper prefix that also ends at i: "abab" gives 0, 0, 1, 2.
// After a mismatch the search resumes from that length without rereading text.
std::vector<uint32_t> failure_table(const std::vector<uint32_t>& p) {
  std::vector<uint32_t> f(p.size(), 0);
  for (size_t i = 1, k = 0; i < p.size(); ++i) {
    while (k > 0 && p[i] != p[k]) k = f[k - 1];
    if (p[i] == p[k]) ++k;
    f[i] = static_cast<uint32_t>(k);
  }
  return f;
}

struct CharRef {
  uint32_t line = kSeparator;  // kSeparator for the space between lines
  uint32_t index = 0;
};

}  // namespace

// Folds one code point to exactly one, so the folded text stays aligned with the characters it
// came from.
uint32_t search_fold(uint32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c > 0x7F && c <= 0x10FFFF) return static_cast<uint32_t>(lowercase_single(static_cast<char32_t>(c)));
  return c;
}

std::vector<TextSearchHit> search(const TextLayout& layout, std::string_view needle_text, uint32_t flags,
                                  uint64_t max_hits) {
  std::vector<TextSearchHit> hits;
  const bool fold = (flags & SearchFlags::kMatchCase) == 0;
  const bool whole_word = (flags & SearchFlags::kWholeWord) != 0;
  const std::vector<uint32_t> needle = prepare_needle(needle_text, fold);
  if (needle.empty()) return hits;
  const std::vector<uint32_t> fail = failure_table(needle);
  const size_t m = needle.size();

  // Reused from block to block.
  std::vector<uint32_t> h;             // the block's folded code points
  std::vector<CharRef> refs;           // beside h
  std::vector<uint32_t> tokens;        // h with white-space runs collapsed
  std::vector<uint32_t> token_start;   // first index in h of each token
  std::vector<uint32_t> token_end;     // one past its last
  // Buffers are cleared for each block, so a match can run over a line break but not from one
  // block to the next.
  for (uint64_t b = 0; b < layout.blocks.size(); ++b) {
    const TextBlock& block = layout.blocks[b];
    h.clear();
    refs.clear();
    for (uint32_t l = 0; l < block.lines.size(); ++l) {
      if (l > 0) {
        // The added space lets "foo bar" match across a line break. Its empty CharRef marks that
        // no character stands behind it.
        h.push_back(0x20);
        refs.push_back({});
      }
      const auto& chars = block.lines[l].chars;
      for (uint32_t i = 0; i < chars.size(); ++i) {
        h.push_back(fold ? search_fold(chars[i].c) : chars[i].c);
        refs.push_back({l, i});
      }
    }
    tokens.clear();
    token_start.clear();
    token_end.clear();
    // For "a", two spaces, "b", the tokens are a, run, b with starts 0, 1, 3 and ends 1, 3, 4, so
    // a token match can be traced back to its full extent in h.
    for (uint32_t i = 0; i < h.size(); ++i) {
      if (is_white_space(h[i])) {
        if (!tokens.empty() && tokens.back() == kRun && token_end.back() == i) {
          token_end.back() = i + 1;
          continue;
        }
        tokens.push_back(kRun);
      } else {
        tokens.push_back(h[i]);
      }
      token_start.push_back(i);
      token_end.push_back(i + 1);
    }

    size_t allowed = 0;  // hits never overlap: the next starts at or after here in h
    for (size_t j = 0, k = 0; j < tokens.size(); ++j) {
      while (k > 0 && tokens[j] != needle[k]) k = fail[k - 1];
      if (tokens[j] == needle[k]) ++k;
      if (k < m) continue;
      const size_t first_token = j + 1 - m;
      // Falls back before the tests below can reject the match. This keeps k below m for the next
      // comparison and lets an overlapping occurrence still be found.
      k = fail[k - 1];
      const size_t start = token_start[first_token];
      const size_t end = token_end[j];
      // Searching "aa" in "aaa" matches at 0 and 1; the second starts before allowed, which is 2,
      // and is passed over.
      if (start < allowed) continue;
      // Only the neighbours outside the match are tested: "cat" in "concat" fails because of the
      // "n" before it. A rejected match leaves allowed alone, so a later overlapping one may still
      // count.
      if (whole_word && ((start > 0 && is_word_char(h[start - 1])) || (end < h.size() && is_word_char(h[end])))) {
        continue;
      }
      allowed = end;
      TextSearchHit hit;
      bool first = true;
      size_t run_from = 0, run_to = 0;
      uint32_t run_line = kSeparator;
      const auto close_run = [&] {
        if (run_line == kSeparator) return;
        // line_piece_quad takes a half-open range, hence the + 1.
        if (auto q = line_piece_quad(block.lines[run_line], run_from, run_to + 1)) hit.quads.push_back(*q);
        run_line = kSeparator;
      };
      for (size_t e = start; e < end; ++e) {
        const CharRef& r = refs[e];
        if (r.line == kSeparator) continue;
        if (first) {
          hit.block = b;
          hit.line = r.line;
          hit.char_index = r.index;
          first = false;
        }
        // Consecutive characters of one line extend the run; a new line closes it, so a match over
        // two lines gets a quad for each.
        if (r.line == run_line && r.index == run_to + 1) {
          run_to = r.index;
        } else {
          close_run();
          run_line = r.line;
          run_from = run_to = r.index;
        }
      }
      close_run();
      hits.push_back(std::move(hit));
      // A max_hits of 0 means no limit.
      if (max_hits != 0 && hits.size() >= max_hits) return hits;
    }
  }
  return hits;
}

}  // namespace kx::text
