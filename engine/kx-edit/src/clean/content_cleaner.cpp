/*
 * Removes content operations whose operands or nesting do not fit and closes what is still open at
 * the end. clean_content parses the bytes once and hands each entry to feed, which looks up the
 * operator's signature, checks the operands, then checks the nesting against counters kept in the
 * cleaner, and writes what passes. finish must run after the last entry, because it turns the
 * counters that are left into closing operators. An operation that is dropped, trimmed or added
 * counts as one repair.
 */
#include "kx/edit/content_cleaner.h"

#include <array>
#include <string_view>
#include <unordered_map>

namespace kx {
namespace {

enum class Kind : uint8_t { Number, Name, String, Array, NameOrDict };

// The operands an operator takes, in order; just the first `count` kinds are read, so a signature
// holds at most six.
struct Signature {
  uint8_t count = 0;
  std::array<Kind, 6> kinds{};
  bool colour = false;  // any numbers, optionally ending in one name
};

Signature numbers(uint8_t n) {
  Signature s;
  s.count = n;
  s.kinds.fill(Kind::Number);
  return s;
}
Signature of(std::initializer_list<Kind> kinds) {
  Signature s;
  for (const Kind k : kinds) s.kinds[s.count++] = k;
  return s;
}

const std::unordered_map<std::string_view, Signature>& signatures() {
  // Built on first use and never freed, so it stays usable while other statics are destroyed. The
  // keys are views of string literals, which live as long as the program.
  static const auto* table = [] {
    auto* t = new std::unordered_map<std::string_view, Signature>;
    for (const char* op : {"b", "B", "b*", "B*", "BT", "BX", "EMC", "ET", "EX", "f", "F", "f*", "h", "n", "q", "Q",
                           "s", "S", "T*", "W", "W*"}) {
      (*t)[op] = Signature{};
    }
    for (const char* op : {"g", "G", "i", "j", "J", "M", "w", "Tc", "TL", "Tr", "Ts", "Tw", "Tz"}) (*t)[op] = numbers(1);
    for (const char* op : {"BMC", "cs", "CS", "Do", "gs", "MP", "ri", "sh"}) (*t)[op] = of({Kind::Name});
    for (const char* op : {"Tj", "'"}) (*t)[op] = of({Kind::String});
    (*t)["TJ"] = of({Kind::Array});
    (*t)["Tf"] = of({Kind::Name, Kind::Number});
    for (const char* op : {"BDC", "DP"}) (*t)[op] = of({Kind::Name, Kind::NameOrDict});
    (*t)["d"] = of({Kind::Array, Kind::Number});
    for (const char* op : {"l", "m", "Td", "TD", "d0"}) (*t)[op] = numbers(2);
    for (const char* op : {"rg", "RG"}) (*t)[op] = numbers(3);
    (*t)["\""] = of({Kind::Number, Kind::Number, Kind::String});
    for (const char* op : {"k", "K", "re", "v", "y"}) (*t)[op] = numbers(4);
    for (const char* op : {"c", "cm", "d1", "Tm"}) (*t)[op] = numbers(6);
    // The number of components depends on the current colour space, which is not tracked here, so
    // these operators get no fixed count.
    for (const char* op : {"sc", "SC", "scn", "SCN"}) {
      Signature s;
      s.colour = true;
      (*t)[op] = s;
    }
    return t;
  }();
  return *table;
}

bool is_kind(const Object& value, Kind kind) {
  switch (kind) {
    case Kind::Number:
      return value.is_number();
    case Kind::Name:
      return value.is_name();
    case Kind::String:
      return value.is_string();
    case Kind::Array:
      return value.is_array();
    case Kind::NameOrDict:
      return value.is_name() || value.is_dict();
  }
  return false;
}

// The operands the operator keeps, or false when it is dropped; `cut` is
// set when leading surplus operands were removed.
bool kept_operands(const Signature& sig, const std::vector<Object>& operands, std::vector<Object>& kept, bool& cut) {
  kept.clear();
  cut = false;
  if (sig.colour) {
    if (operands.empty()) return false;
    const bool named = operands.back().is_name();
    // A last name is left out of the number check: `0.5 /P1 scn` passes, while `/P1 0.5 scn` is
    // dropped because a name stands before the end.
    const size_t numbers_end = operands.size() - (named ? 1 : 0);
    for (size_t i = 0; i < numbers_end; ++i) {
      if (!operands[i].is_number()) return false;
    }
    kept = operands;
    return true;
  }
  if (operands.size() < sig.count) return false;
  // An operator's own operands stand right before it, so the surplus is at the front: `9 1 0 0 rg`
  // has first = 1 and keeps `1 0 0`.
  const size_t first = operands.size() - sig.count;
  cut = first > 0;
  for (size_t i = 0; i < sig.count; ++i) {
    if (!is_kind(operands[first + i], sig.kinds[i])) return false;
    kept.push_back(operands[first + i]);
  }
  return true;
}

}  // namespace

Status ContentCleaner::feed(const ContentEntry& entry, std::string& out) {
  if (entry.inline_image) return write_content_entry(out, entry);
  const auto found = signatures().find(entry.op);
  bool cut = false;
  // An unknown operator is dropped even between BX and EX: the compatibility depth is not
  // consulted here.
  if (found == signatures().end() || !kept_operands(found->second, *entry.operands, kept_, cut)) {
    ++repairs_;
    return ok_status();
  }
  const std::string_view op = entry.op;
  bool passes = true;
  if (op == "q") {
    ++saves_;
  } else if (op == "Q") {
    passes = saves_ > 0;
    if (passes) --saves_;
  } else if (op == "BT") {
    // Text objects do not nest, so a flag is enough: `BT BT ET ET` comes out as `BT ET` with two
    // repairs.
    passes = !in_text_;
    in_text_ = true;
  } else if (op == "ET") {
    passes = in_text_;
    in_text_ = false;
  } else if (op == "BX") {
    ++compat_;
  } else if (op == "EX") {
    passes = compat_ > 0;
    if (passes) --compat_;
  } else if (op == "BMC" || op == "BDC") {
    ++marked_;
  } else if (op == "EMC") {
    passes = marked_ > 0;
    if (passes) --marked_;
  }
  if (!passes) {
    ++repairs_;
    return ok_status();
  }
  if (cut) ++repairs_;
  // The copy borrows `kept_`, which the next call overwrites, so the entry has to be written
  // before returning.
  ContentEntry cleaned = entry;
  cleaned.operands = &kept_;
  return write_content_entry(out, cleaned);
}

void ContentCleaner::finish(std::string& out) {
  if (in_text_) {
    out += "ET\n";
    ++repairs_;
    in_text_ = false;
  }
  // The counters do not record how the openers were interleaved, so the closing order is fixed.
  // After `q q /A BMC` the output gains EMC, Q, Q and three repairs.
  const std::pair<uint64_t*, const char*> closers[] = {{&marked_, "EMC\n"}, {&compat_, "EX\n"}, {&saves_, "Q\n"}};
  for (const auto& [depth, text] : closers) {
    // The depth is added before the loop below counts it down to zero.
    repairs_ += *depth;
    for (; *depth > 0; --*depth) out += text;
  }
}

Result<CleanedContent> clean_content(Bytes content, uint64_t max_entries) {
  CleanedContent result;
  result.bytes.reserve(content.size() + 16);
  ContentCleaner cleaner;
  // A failed write or too many entries returns here, so no half-cleaned content reaches the
  // caller.
  KX_TRY(for_each_content_entry(
      content, [&](const ContentEntry& entry) { return cleaner.feed(entry, result.bytes); }, max_entries));
  cleaner.finish(result.bytes);
  result.repairs = cleaner.repairs();
  return result;
}

}  // namespace kx
