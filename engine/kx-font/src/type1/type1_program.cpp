// Reading a Type 1 program: PFB segments joined, the eexec part decrypted,
// then the cleartext and private keys found by pattern with the token reader.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "kx/core/name.h"
#include "kx/font/type1.h"
#include "type1_internal.h"

namespace kx {
namespace {

// Applied while glyphs are collected and again after .notdef may have been added.
constexpr size_t kMaxGlyphs = 65535;
constexpr size_t kMaxSubrs = 65535;

bool is_white(uint8_t c) { return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }

int hex_value(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Text taken from the font, with invalid UTF-8 replaced by U+FFFD.
std::string font_text(std::string_view bytes) {
  // Plain ASCII needs no repair, so it skips the lossy conversion.
  bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; });
  if (ascii) return std::string(bytes);
  return Name::copy_of(bytes).to_string_lossy();
}

// A non-negative number truncated toward zero (saturating), or none.
std::optional<uint64_t> count_of(const PsToken& t) {
  // The negated comparison also turns away NaN.
  if (t.kind != PsToken::Number || !(t.number >= 0)) return std::nullopt;
  // The literal rounds to 2^64 as a double, the first value that a cast to uint64_t cannot hold.
  if (t.number >= 18446744073709551615.0) return std::numeric_limits<uint64_t>::max();
  return static_cast<uint64_t>(t.number);
}

// Saturates a little inside the int64_t range, because casting a double outside it is undefined.
// NaN becomes 0.
int64_t truncate_to_int64(double v) {
  if (!(v > -9.2e18)) return v != v ? 0 : std::numeric_limits<int64_t>::min();
  if (v >= 9.2e18) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(v);
}

// Joins the segments of a PFB file; empty when `data` holds none.
std::vector<uint8_t> join_pfb_segments(Bytes data) {
  std::vector<uint8_t> joined;
  size_t p = 0;
  const size_t n = data.size();
  while (n - p >= 2) {
    // Each segment has a six-byte header: 0x80, a type, and a little-endian length. Type 3 marks
    // the end and has no length; the other types are joined alike.
    if (data[p] != 0x80 || data[p + 1] == 3) break;
    if (n - p < 6) break;
    uint32_t len = uint32_t{data[p + 2]} | uint32_t{data[p + 3]} << 8 | uint32_t{data[p + 4]} << 16 |
                   uint32_t{data[p + 5]} << 24;
    p += 6;
    // A length running past the file is cut to the bytes present, so a truncated last segment is
    // still used.
    size_t take = std::min<size_t>(len, n - p);
    joined.insert(joined.end(), data.begin() + p, data.begin() + p + take);
    p += take;
  }
  return joined;
}

// Pairs of hexadecimal digits to bytes; other characters are skipped and a
// last unpaired digit is the high half of a final byte.
std::vector<uint8_t> decode_hex(Bytes text) {
  // For example, "4A 5" gives 0x4A and 0x50.
  std::vector<uint8_t> out;
  out.reserve(text.size() / 2 + 1);
  int high = -1;
  for (uint8_t c : text) {
    int v = hex_value(c);
    if (v < 0) continue;
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<uint8_t>(high << 4 | v));
      high = -1;
    }
  }
  if (high >= 0) out.push_back(static_cast<uint8_t>(high << 4));
  return out;
}

}  // namespace

// Gathers what the keys of a program give, then finishes the program.
class Type1Reader {
 public:
  // Good for one call, since it moves the gathered members into the result.
  Result<Type1Program> read(Bytes data);

 private:
  struct Glyph {
    std::string name;
    Type1Program::Span span;
  };

  void read_cleartext(Bytes cleartext);
  void read_private(Bytes text);
  void read_subrs(PsLexer& lx);
  void read_charstrings(PsLexer& lx);
  // Notes where the charstring lies in the text read, with the lenIV in
  // force; false when its place does not fit a span.
  bool store_charstring(Bytes cipher, Type1Program::Span& span);

  // Filled directly by read_cleartext; glyph data is added only at the end of read().
  Type1Program prog_;
  // The start of the text read_private reads (the spans' origin).
  const uint8_t* base_ = nullptr;
  // In file order until read() brings .notdef to the front. A glyph's final index is its id.
  std::vector<Glyph> glyphs_;
  // Indexed by subroutine number, so entries the font skips still take a place.
  std::vector<Type1Program::Span> subrs_;
  // Count of leading bytes to drop after decrypting a charstring; 4 holds unless the program sets
  // lenIV. A negative value means the charstrings are not encrypted.
  int64_t len_iv_ = 4;
};

// `cipher` must lie inside the text that starts at base_. Spans hold offsets, not pointers, so
// they outlive a reallocation of that text.
bool Type1Reader::store_charstring(Bytes cipher, Type1Program::Span& span) {
  const auto offset = static_cast<size_t>(cipher.data() - base_);
  // Comparing with max - offset avoids a sum that could overflow; the first test keeps that
  // subtraction from wrapping.
  if (offset > std::numeric_limits<uint32_t>::max() || cipher.size() > std::numeric_limits<uint32_t>::max() - offset) {
    return false;
  }
  span.offset = static_cast<uint32_t>(offset);
  span.length = static_cast<uint32_t>(cipher.size());
  // lenIV is saved with each span because the private part may change it between entries. All
  // negative values become -1.
  span.len_iv = len_iv_ < 0 ? -1 : static_cast<int32_t>(std::min<int64_t>(len_iv_, std::numeric_limits<int32_t>::max()));
  return true;
}

// Looks for known names and ignores the rest, without running the PostScript. If a key comes
// twice, the later usable value wins.
void Type1Reader::read_cleartext(Bytes cleartext) {
  PsLexer lx(cleartext);
  for (;;) {
    PsToken t = lx.next_token();
    if (t.kind == PsToken::End) break;
    if (t.kind != PsToken::Name) continue;
    if (t.text == "FontMatrix") {
      size_t after_key = lx.position();
      if (auto m = read_ps_matrix(lx)) {
        prog_.font_matrix_ = *m;
      } else {
        // The tokens tried as a matrix are scanned again, so a key among them is not lost.
        lx.set_position(after_key);
      }
    } else if (t.text == "FontName") {
      PsToken v = lx.next_token();
      if (v.kind == PsToken::Name) prog_.font_name_ = font_text(v.text);
    } else if (t.text == "Encoding") {
      size_t after_key = lx.position();
      PsToken v = lx.next_token();
      // A number is the array size, as in "256 array", and individual entries follow it.
      if (v.kind == PsToken::Number) {
        Type1Program::read_encoding_entries(prog_.encoding_, lx);
      } else if (v.is_keyword("StandardEncoding")) {
        Type1Program::set_named_encoding(prog_.encoding_, BaseEncoding::Standard);
      } else if (v.is_keyword("ISOLatin1Encoding")) {
        Type1Program::set_named_encoding(prog_.encoding_, BaseEncoding::WinAnsi);
      } else {
        lx.set_position(after_key);
      }
    }
  }
}

// Also reads the cleartext when there is no usable encrypted part. lenIV affects only the
// charstrings that come after it.
void Type1Reader::read_private(Bytes text) {
  PsLexer lx(text);
  for (;;) {
    PsToken t = lx.next_token();
    if (t.kind == PsToken::End) break;
    if (t.kind != PsToken::Name) continue;
    if (t.text == "lenIV") {
      PsToken v = lx.next_token();
      if (v.kind == PsToken::Number) len_iv_ = truncate_to_int64(v.number);
    } else if (t.text == "Subrs") {
      read_subrs(lx);
    } else if (t.text == "CharStrings") {
      read_charstrings(lx);
    }
  }
}

// Reads entries such as "dup 5 23 RD", 23 binary bytes, then "NP" or "noaccess put". The first
// token that fits neither an entry nor the words around the array is put back for read_private.
void Type1Reader::read_subrs(PsLexer& lx) {
  auto declared = count_of(lx.next_token());
  if (!declared) return;
  // The declared count is capped before it sizes anything, so a huge number cannot cause a huge
  // allocation. The list only grows, and entries past the declared count extend it below.
  if (subrs_.size() < std::min<uint64_t>(*declared, kMaxSubrs)) {
    subrs_.resize(static_cast<size_t>(std::min<uint64_t>(*declared, kMaxSubrs)));
  }
  for (;;) {
    size_t before = lx.position();
    PsToken t = lx.next_token();
    if (t.kind != PsToken::Keyword) {
      lx.set_position(before);
      return;
    }
    if (t.text == "array" || t.text == "def" || t.text == "noaccess" || t.text == "readonly") continue;
    if (t.text != "dup") {
      lx.set_position(before);
      return;
    }
    auto index = count_of(lx.next_token());
    if (!index) return;
    auto count = count_of(lx.next_token());
    if (!count) return;
    auto bytes = lx.read_binary(*count);
    if (!bytes) return;
    // Bytes of an entry with too high an index have been consumed already, so the lexer stays in
    // step with the next entry. A repeated index overwrites the earlier span.
    if (*index < kMaxSubrs) {
      size_t i = static_cast<size_t>(*index);
      if (subrs_.size() <= i) subrs_.resize(i + 1);
      if (!store_charstring(*bytes, subrs_[i])) return;
    }
    size_t after = lx.position();
    PsToken tail = lx.next_token();
    if (tail.kind == PsToken::Keyword) {
      if (tail.text == "noaccess") (void)lx.next_token();  // its put
    } else {
      // Not a closing keyword, so it is left for the next turn of the loop.
      lx.set_position(after);
    }
  }
}

// Reads entries made of a name, a length and that many bytes. The dictionary size and words such
// as "dict dup begin" are passed over because they are not names.
void Type1Reader::read_charstrings(PsLexer& lx) {
  for (;;) {
    size_t before = lx.position();
    PsToken t = lx.next_token();
    if (t.kind == PsToken::End) return;
    // An "end" before the first glyph does not close the dictionary.
    if (t.kind == PsToken::Keyword && t.text == "end" && !glyphs_.empty()) return;
    if (t.kind != PsToken::Name) continue;
    auto count = count_of(lx.next_token());
    if (!count) {
      // Going back lets the token read in place of a length be scanned again; the extra byte
      // guarantees progress, since the same position would repeat forever.
      lx.set_position(before + 1);
      continue;
    }
    auto bytes = lx.read_binary(*count);
    if (!bytes) return;
    // Keeps reading past the limit without storing, so the lexer still moves over the binary data.
    if (glyphs_.size() >= kMaxGlyphs) continue;
    Glyph g{font_text(t.text), {}};
    if (!store_charstring(*bytes, g.span)) return;
    glyphs_.push_back(std::move(g));
  }
}

Result<Type1Program> Type1Reader::read(Bytes data) {
  std::vector<uint8_t> joined = join_pfb_segments(data);
  // `all` views either the input or `joined`, so `joined` has to live as long as the parsing does.
  Bytes all = joined.empty() ? data : Bytes(joined);

  Bytes cleartext = all;
  std::vector<uint8_t> private_part;
  bool has_private = false;
  if (all.size() > 4) {
    std::string_view text = as_chars(all);
    size_t at = text.find("eexec");
    if (at != std::string_view::npos) {
      cleartext = all.first(at);
      size_t p = at + 5;
      while (p < all.size() && is_white(all[p])) ++p;
      Bytes rest = all.subspan(p);
      // Four hex digits in a row mark the encrypted part as hex text; otherwise it is taken as
      // binary.
      bool hex = rest.size() >= 4 && hex_value(rest[0]) >= 0 && hex_value(rest[1]) >= 0 &&
                 hex_value(rest[2]) >= 0 && hex_value(rest[3]) >= 0;
      if (hex) {
        std::vector<uint8_t> binary = decode_hex(rest);
        type1_decrypt_append(binary, kEexecKey, 4, private_part);
      } else {
        // The 4 is the number of random leading bytes in the eexec part, unrelated to lenIV.
        type1_decrypt_append(rest, kEexecKey, 4, private_part);
      }
      has_private = true;
    }
  }

  read_cleartext(cleartext);
  // The charstrings stay encrypted in the text they were read from (the
  // decrypted private part is kept whole, a cleartext one is copied) until
  // a first request for one.
  auto charstrings = std::make_unique<Type1Program::Charstrings>();
  std::vector<uint8_t>& text = charstrings->cipher;
  if (has_private && !private_part.empty()) {
    text = std::move(private_part);
  } else {
    text.assign(cleartext.begin(), cleartext.end());
  }
  // Must follow the filling of `text`, and `text` must not change while read_private runs:
  // store_charstring subtracts this pointer from the lexer's views.
  base_ = text.data();
  read_private(text);

  if (glyphs_.empty()) return Error::font("Type 1 font has no CharStrings");

  auto notdef = std::find_if(glyphs_.begin(), glyphs_.end(), [](const Glyph& g) { return g.name == ".notdef"; });
  if (notdef != glyphs_.end()) {
    // Glyph 0 has to be .notdef. Rotating keeps the others in order: A, B, .notdef, C becomes
    // .notdef, A, B, C.
    std::rotate(glyphs_.begin(), notdef, notdef + 1);
  } else {
    Glyph g{".notdef", {}};
    // Taken before the append, so it points at the bytes about to be added. They may move `text`,
    // which does not disturb the offsets stored so far.
    g.span.offset = static_cast<uint32_t>(std::min<size_t>(text.size(), std::numeric_limits<uint32_t>::max()));
    if (text.size() < std::numeric_limits<uint32_t>::max() - sizeof(kEmptyNotdefCharstring)) {
      text.insert(text.end(), std::begin(kEmptyNotdefCharstring), std::end(kEmptyNotdefCharstring));
      g.span.length = sizeof(kEmptyNotdefCharstring);
    }
    glyphs_.insert(glyphs_.begin(), std::move(g));
  }
  // The inserted .notdef can push the list one over the limit, in which case the last glyph is
  // dropped.
  if (glyphs_.size() > kMaxGlyphs) glyphs_.resize(kMaxGlyphs);

  prog_.glyph_names_.reserve(glyphs_.size());
  charstrings->glyph_spans.reserve(glyphs_.size());
  for (Glyph& g : glyphs_) {
    prog_.glyph_names_.push_back(std::move(g.name));
    charstrings->glyph_spans.push_back(g.span);
  }
  charstrings->subr_spans = std::move(subrs_);
  prog_.charstrings_ = std::move(charstrings);
  // Needs glyph_names_ in its final order, because the index stores glyph ids.
  prog_.build_name_index();
  // prog_ is a member, so the return would not move it on its own.
  return std::move(prog_);
}

// Decrypts every charstring on the first request. call_once makes concurrent first callers wait
// for one thread to finish, and later calls just return the block. Null when the program has no
// charstrings.
const Type1Program::Charstrings* Type1Program::decrypted() const {
  Charstrings* cs = charstrings_.get();
  if (!cs) return nullptr;
  std::call_once(cs->once, [cs] {
    // Every charstring and subroutine is a run of the cipher bytes: one
    // allocation holds them all, and the cipher is no longer needed.
    cs->store.reserve(cs->cipher.size());
    const auto decrypt = [cs](const Span& span) {
      const size_t before = cs->store.size();
      const Bytes cipher = Bytes(cs->cipher).subspan(span.offset, span.length);
      if (span.len_iv < 0) {
        cs->store.insert(cs->store.end(), cipher.begin(), cipher.end());
      } else {
        // A charstring no longer than its len_iv adds nothing and gets an empty span.
        type1_decrypt_append(cipher, kCharstringKey, static_cast<size_t>(span.len_iv), cs->store);
      }
      return Span{static_cast<uint32_t>(before), static_cast<uint32_t>(cs->store.size() - before), -1};
    };
    cs->plain_spans.reserve(cs->glyph_spans.size());
    for (const Span& span : cs->glyph_spans) cs->plain_spans.push_back(decrypt(span));
    std::vector<Span> subr_spans;
    subr_spans.reserve(cs->subr_spans.size());
    for (const Span& span : cs->subr_spans) subr_spans.push_back(decrypt(span));
    cs->subrs.reserve(subr_spans.size());
    // Views are made only after the last decryption, when the store no longer grows and its
    // address is final.
    for (const Span& span : subr_spans) cs->subrs.push_back(Bytes(cs->store).subspan(span.offset, span.length));
    // Swapping with an empty vector frees the memory, which clear() would keep.
    std::vector<uint8_t>().swap(cs->cipher);
    cs->decrypted.store(true, std::memory_order_release);
  });
  return cs;
}

// The view points into the program's decrypted store and is valid only while that store lives. An
// unknown id gives an empty view.
Bytes Type1Program::charstring(uint32_t gid) const {
  const Charstrings* cs = decrypted();
  if (!cs || gid >= cs->plain_spans.size()) return {};
  return Bytes(cs->store).subspan(cs->plain_spans[gid].offset, cs->plain_spans[gid].length);
}

Bytes Type1Program::subr(size_t index) const {
  const Charstrings* cs = decrypted();
  return cs && index < cs->subrs.size() ? cs->subrs[index] : Bytes();
}

std::span<const Bytes> Type1Program::subrs() const {
  const Charstrings* cs = decrypted();
  if (!cs) return {};
  return cs->subrs;
}

// Uses a fresh reader each time, since glyphs, subroutines and lenIV build up in its members.
Result<Type1Program> Type1Program::parse(Bytes data) {
  Type1Reader reader;
  return reader.read(data);
}

// Accepts brackets or braces around six numbers, and the end of the text in place of the closing
// one. On failure the lexer stays where it stopped, so the caller has to restore the position.
std::optional<Matrix> read_ps_matrix(PsLexer& lexer) {
  PsToken open = lexer.next_token();
  if (open.kind != PsToken::ArrayOpen && open.kind != PsToken::ProcOpen) return std::nullopt;
  float v[6];
  for (float& x : v) {
    PsToken t = lexer.next_token();
    if (t.kind != PsToken::Number) return std::nullopt;
    x = static_cast<float>(t.number);
  }
  PsToken close = lexer.next_token();
  if (close.kind != PsToken::ArrayClose && close.kind != PsToken::ProcClose && close.kind != PsToken::End) {
    return std::nullopt;
  }
  // Checked after narrowing, because a number that is finite as a double can be too large for a
  // float.
  for (float x : v) {
    if (!std::isfinite(x)) return std::nullopt;
  }
  // A zero determinant flattens glyphs onto a line and cannot be inverted: 1 2 2 4 0 0 gives 1 * 4
  // - 2 * 2 = 0 and is refused.
  double det = double{v[0]} * v[3] - double{v[1]} * v[2];
  if (det == 0) return std::nullopt;
  return Matrix{v[0], v[1], v[2], v[3], v[4], v[5]};
}

// Replaces all 256 slots; codes the table does not name are cleared, so nothing of an earlier
// encoding remains.
void Type1Program::set_named_encoding(Type1Encoding& slots, BaseEncoding table) {
  for (int code = 0; code < 256; ++code) {
    auto name = builtin_glyph_name(table, static_cast<uint8_t>(code));
    if (name) {
      slots[code] = std::string(*name);
    } else {
      slots[code].reset();
    }
  }
}

// Keeps the latest number and the latest name until a "put" joins them: "dup 65 /A put" sets slot
// 65 to A. Slots without an entry keep their value.
void Type1Program::read_encoding_entries(Type1Encoding& slots, PsLexer& lexer) {
  // Pending code and name (plain values: the optional forms trip a false
  // "maybe uninitialized" warning of g++ 12).
  double code = 0;
  bool has_code = false;
  std::string_view name;
  bool has_name = false;
  for (;;) {
    PsToken t = lexer.next_token();
    if (t.kind == PsToken::End) return;
    if (t.kind == PsToken::Number) {
      code = t.number;
      has_code = true;
    } else if (t.kind == PsToken::Name) {
      name = t.text;
      has_name = true;
    } else if (t.kind == PsToken::Keyword) {
      if (t.text == "readonly" || t.text == "def") return;
      if (t.text == "put") {
        if (has_name && has_code && code >= 0 && code < 256) slots[static_cast<int>(code)] = font_text(name);
        // Both are forgotten, so a "put" lacking its own code or name cannot reuse the previous
        // ones.
        has_name = false;
        has_code = false;
      }
    }
  }
}

namespace {

uint64_t hash_name(std::string_view s) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (char c : s) h = (h ^ static_cast<uint8_t>(c)) * 0x100000001b3ull;
  // Folds high bits into the low ones, the only bits the table mask looks at.
  return h ^ (h >> 29);
}

}  // namespace

// Open addressing with linear probing. A slot holds the glyph id plus one, so 0 can mean empty.
void Type1Program::build_name_index() {
  // A power of two, so that `mask` can stand in for a modulo, and at least twice the glyph count,
  // so that empty slots remain to end each probe. 20 glyphs give 64 slots.
  size_t cap = 16;
  while (cap < glyph_names_.size() * 2) cap <<= 1;
  name_slots_.assign(cap, 0);
  const size_t mask = cap - 1;
  for (uint32_t gid = 0; gid < glyph_names_.size(); ++gid) {
    size_t i = hash_name(glyph_names_[gid]) & mask;
    for (;;) {
      uint32_t slot = name_slots_[i];
      if (slot == 0) {
        name_slots_[i] = gid + 1;
        break;
      }
      if (glyph_names_[slot - 1] == glyph_names_[gid]) break;  // the first id keeps the name
      i = (i + 1) & mask;
    }
  }
}

// Follows the same probe sequence as build_name_index; names are never removed, so the first empty
// slot proves the name absent.
std::optional<uint32_t> Type1Program::glyph_for_name(std::string_view name) const {
  // Without an index, size() - 1 would wrap and the probe would read out of bounds.
  if (name_slots_.empty()) return std::nullopt;
  const size_t mask = name_slots_.size() - 1;
  size_t i = hash_name(name) & mask;
  for (;;) {
    uint32_t slot = name_slots_[i];
    if (slot == 0) return std::nullopt;
    if (glyph_names_[slot - 1] == name) return slot - 1;
    i = (i + 1) & mask;
  }
}

// Goes from code to name to glyph, and gives none when the code has no name or the font has no
// glyph of that name.
std::optional<uint32_t> Type1Program::glyph_for_code(uint8_t code) const {
  if (!encoding_[code]) return std::nullopt;
  return glyph_for_name(*encoding_[code]);
}

}  // namespace kx
