// Reading a CMap program: one pass over the PostScript tokens, looking only
// at the keywords and keys that shape the map. Nothing is rejected: stray
// tokens are skipped and malformed entries dropped.
#include <cmath>
#include <optional>
#include <span>
#include <string_view>

#include "cmap_builder.h"
#include "kx/font/cmap.h"
#include "kx/font/ps_lexer.h"

namespace kx {
namespace {

using Words = std::span<const std::string_view>;

constexpr std::string_view kCodespaceEnd[] = {"endcodespacerange"};
// A range section closes at whichever of these words comes first, whatever keyword opened it: one
// begun by begincidrange may end at endbfrange.
constexpr std::string_view kRangeEnds[] = {"endcidrange", "endbfrange", "endnotdefrange"};
constexpr std::string_view kCharEnds[] = {"endcidchar", "endbfchar", "endnotdefchar"};

bool is_any_keyword(const PsToken& t, Words words) {
  // The kind is tested first, so a name or string spelled endcidrange does not close a section.
  if (t.kind != PsToken::Keyword) return false;
  for (std::string_view w : words) {
    if (t.text == w) return true;
  }
  return false;
}

// A number destination: its value when within 0..4,294,967,295, truncated.
std::optional<uint32_t> cid_number(const PsToken& t) {
  // Written as !(x >= 0) so that NaN fails as well, since casting it would be undefined. 12.9
  // gives 12; -1 and 4294967296 give no value, which makes the caller drop the entry.
  if (t.kind != PsToken::Number || !(t.number >= 0) || t.number > 4294967295.0) return std::nullopt;
  return static_cast<uint32_t>(t.number);
}

// A number clamped to 0..4,294,967,295 and truncated.
uint32_t clamped_number(double value) {
  if (!(value > 0)) return 0;
  if (value >= 4294967295.0) return 0xFFFFFFFF;
  return static_cast<uint32_t>(value);
}

// Feeds one token stream into a CMapBuilder. run() pairs keys with values and hands keywords to
// keyword(), whose section methods pull tokens from the same lexer up to their end keyword, so
// run() resumes just past the section.
class CMapParser {
 public:
  // parent_ is declared ahead of builder_ and parent_taken_, so it is initialised first and both
  // can read it. The builder receives a bare pointer, and parent_ holds the reference behind it.
  CMapParser(Bytes text, CMapRef parent)
      : lexer_(text), parent_(std::move(parent)), builder_(parent_.get()), parent_taken_(parent_ != nullptr) {}

  Result<CMapRef> run() {
    PsToken prev;
    for (PsToken t = lexer_.next_token(); t.kind != PsToken::End; t = lexer_.next_token()) {
      if (t.kind == PsToken::Keyword) {
        KX_TRY(keyword(t, prev));
        // A section leaves its last token (its end keyword) as the previous one.
        prev = last_;
        continue;
      }
      // A name directly before a token is its key: for "/WMode 1 def", prev is WMode when 1
      // arrives. A keyword in between replaces prev and breaks the pair.
      if (prev.kind == PsToken::Name) key_value(prev.text, t);
      prev = t;
    }
    return builder_.build();
  }

 private:
  // Section methods must read through here and not from lexer_ directly, because run() takes its
  // next prev from last_.
  PsToken next() { return last_ = lexer_.next_token(); }

  Status keyword(const PsToken& t, const PsToken& prev) {
    // Covers keywords that read nothing further: prev then becomes the keyword itself and not a
    // token left from an earlier section.
    last_ = t;
    if (t.text == "usecmap") {
      if (prev.kind == PsToken::Name) use_cmap(prev.text);
    } else if (t.text == "begincodespacerange") {
      codespace_section();
    } else if (t.text == "begincidrange" || t.text == "beginbfrange" || t.text == "beginnotdefrange") {
      return range_section(t.text == "beginnotdefrange");
    } else if (t.text == "begincidchar" || t.text == "beginbfchar" || t.text == "beginnotdefchar") {
      return char_section(t.text == "beginnotdefchar");
    }
    return ok_status();
  }

  void use_cmap(std::string_view name) {
    // A parent passed to the constructor, or an earlier usecmap that loaded, wins; later ones are
    // ignored.
    if (parent_taken_) return;
    CMapRef found = load_predefined_cmap(name, 1);
    if (!found) return;  // a later usecmap may still apply
    // The builder takes its parent at construction, so a new one is made over the found map and
    // what was read so far is moved across.
    CMapBuilder merged(found.get());
    for (size_t i = 0; i < 4; ++i) {
      merged.raw_cid[i].insert(merged.raw_cid[i].end(), builder_.raw_cid[i].begin(), builder_.raw_cid[i].end());
      merged.raw_notdef[i].insert(merged.raw_notdef[i].end(), builder_.raw_notdef[i].begin(),
                                  builder_.raw_notdef[i].end());
    }
    for (const CodespaceRange& r : builder_.fields.codespace_ranges) merged.append_codespace_range(r);
    merged.fields.name = std::move(builder_.fields.name);
    // Either side can make the map vertical here. A WMode read after usecmap still overwrites the
    // result in key_value().
    merged.fields.vertical = found->vertical() || builder_.fields.vertical;
    merged.entry_count += builder_.entry_count;
    // Entries after usecmap must still rank above the ones before it.
    merged.next_sequence = builder_.next_sequence;
    builder_ = std::move(merged);
    // Holds the reference for the bare pointer given to the new builder. parent_ was null until
    // now, so no earlier parent is released.
    parent_ = std::move(found);
    parent_taken_ = true;
  }

  void codespace_section() {
    for (PsToken t = next(); !ends(t, kCodespaceEnd); t = next()) {
      if (t.kind != PsToken::HexString) continue;
      const PsToken high = next();
      if (ends(high, kCodespaceEnd)) return;
      // A low bound without a hex high bound is dropped with the token that followed it, and
      // pairing starts again at the next hex string.
      if (high.kind != PsToken::HexString) continue;
      hex_to_bytes_into(t.text, low_bytes_);
      hex_to_bytes_into(high.text, high_bytes_);
      builder_.add_codespace_range(low_bytes_, high_bytes_);
    }
  }

  // Reads low, high and destination triples. A destination may be a hex string, a number or an
  // array; when it yields no value the triple is dropped. Each read is checked for the end
  // keyword, so a triple cut short by it does not swallow what comes after the section.
  Status range_section(bool notdef) {
    const Words end_words = kRangeEnds;
    for (PsToken low = next(); !ends(low, end_words); low = next()) {
      if (low.kind != PsToken::HexString) continue;
      const PsToken high = next();
      if (ends(high, end_words)) break;
      if (high.kind != PsToken::HexString) continue;
      const PsToken dest = next();
      std::optional<uint32_t> cid;
      if (dest.kind == PsToken::HexString) {
        cid = parse_hex_code(dest.text);
      } else if (dest.kind == PsToken::ArrayOpen) {
        // Just the first hex string counts: [<0041> <0042>] gives 0x41 as the destination for the
        // whole range.
        cid = first_hex_in_array();
      } else {
        if (ends(dest, end_words)) break;
        cid = cid_number(dest);
      }
      if (cid) KX_TRY(builder_.add_range(notdef, low.text, high.text, *cid));
    }
    return ok_status();
  }

  Status char_section(bool notdef) {
    const Words end_words = kCharEnds;
    for (PsToken src = next(); !ends(src, end_words); src = next()) {
      if (src.kind != PsToken::HexString) continue;
      const PsToken dest = next();
      if (ends(dest, end_words)) break;
      std::optional<uint32_t> cid =
          dest.kind == PsToken::HexString ? std::optional<uint32_t>(parse_hex_code(dest.text)) : cid_number(dest);
      // A single code is added as a range whose low and high are the same text.
      if (cid) KX_TRY(builder_.add_range(notdef, src.text, src.text, *cid));
    }
    return ok_status();
  }

  // Consumes an array up to "]" (or the end); the value of its first hex string.
  std::optional<uint32_t> first_hex_in_array() {
    std::optional<uint32_t> value;
    for (PsToken t = next(); t.kind != PsToken::End && t.kind != PsToken::ArrayClose; t = next()) {
      if (!value && t.kind == PsToken::HexString) value = parse_hex_code(t.text);
    }
    return value;
  }

  void key_value(std::string_view key, const PsToken& t) {
    if (key == "Registry" || key == "Ordering") {
      auto& field = key == "Registry" ? builder_.fields.registry : builder_.fields.ordering;
      // A value that is neither a name nor a string clears the field, whereas CMapName below keeps
      // its earlier value.
      field = token_text(t);
    } else if (key == "CMapName") {
      if (auto name = token_text(t)) builder_.fields.name = std::move(*name);
    } else if (key == "WMode") {
      // The number is truncated before the comparison, so 1.5 counts as 1. A value of another kind
      // sets the map to horizontal.
      builder_.fields.vertical = t.kind == PsToken::Number && clamped_number(t.number) == 1;
    }
  }

  static bool ends(const PsToken& t, Words words) {
    // The end of input counts as an end keyword, so a section without one still stops its loop.
    return t.kind == PsToken::End || is_any_keyword(t, words);
  }

  PsLexer lexer_;
  CMapRef parent_;
  CMapBuilder builder_;
  bool parent_taken_;
  PsToken last_;
  std::vector<uint8_t> low_bytes_;
  std::vector<uint8_t> high_bytes_;
};

}  // namespace

Result<CMapRef> CMap::parse(Bytes text, CMapRef parent) { return CMapParser(text, std::move(parent)).run(); }

}  // namespace kx
