// Recognising content that draws nothing but paths, by reading its tokens
// the way the core's lexer splits them, without parsing their values.
#include <array>
#include <string_view>

#include "kx/core/lexer.h"
#include "kx/text/appearance_rulings.h"

namespace kx::text {

namespace {

enum class PathRole : uint8_t { Builds, Paints, Neither };

// How the scan takes each byte (bits). Regular bytes that no number and
// no operator below holds are refused outright (no bit), so a token made of
// them never has to be looked up.
enum ByteClass : uint8_t { kWhite = 1, kRegular = 2, kDigit = 4, kLetter = 8, kBracket = 16 };

constexpr std::array<uint8_t, 256> kClasses = [] {
  std::array<uint8_t, 256> t{};
  for (unsigned c : {0x00u, 0x09u, 0x0Au, 0x0Cu, 0x0Du, 0x20u}) t[c] = kWhite;
  for (unsigned c = '0'; c <= '9'; ++c) t[c] = kRegular | kDigit;
  for (char c : {'+', '-', '.'}) t[static_cast<uint8_t>(c)] = kRegular;
  for (char c : std::string_view("mlcvyhWSsfFBbnqQwJjMdigGkKrRCNe*")) t[static_cast<uint8_t>(c)] = kRegular | kLetter;
  t['['] = t[']'] = kBracket;
  return t;
}();

constexpr uint32_t key(std::string_view op) {
  uint32_t k = 0;
  for (size_t i = 0; i < op.size(); ++i) k |= uint32_t(uint8_t(op[i])) << (8 * i);
  return k;
}

// The role of an operator the interpreter carries out from its numbers
// alone (up to three bytes, packed by `key`), or nothing. j, J, M, d and i
// are no-ops for it.
std::optional<PathRole> path_only_role(uint32_t op) {
  switch (op) {
    case key("m"):
    case key("l"):
    case key("c"):
    case key("v"):
    case key("y"):
    case key("h"):
    case key("re"):
    case key("W"):
    case key("W*"): return PathRole::Builds;
    case key("S"):
    case key("s"):
    case key("f"):
    case key("F"):
    case key("f*"):
    case key("B"):
    case key("B*"):
    case key("b"):
    case key("b*"):
    case key("n"): return PathRole::Paints;
    case key("q"):
    case key("Q"):
    case key("cm"):
    case key("w"):
    case key("J"):
    case key("j"):
    case key("M"):
    case key("d"):
    case key("i"):
    case key("g"):
    case key("G"):
    case key("rg"):
    case key("RG"):
    case key("k"):
    case key("K"):
    case key("sc"):
    case key("SC"):
    case key("scn"):
    case key("SCN"): return PathRole::Neither;
    default: return std::nullopt;
  }
}

// True when the lexer reads `token`, a run of regular bytes that starts
// with a sign or a point, as a number (signs, digits, a point and digits,
// at least one digit, what follows ignored) rather than as a keyword.
bool reads_as_number(std::string_view token) {
  size_t p = token.find_first_not_of("+-");
  if (p == std::string_view::npos) return false;
  if (token[p] == '.') ++p;
  return p < token.size() && (kClasses[static_cast<uint8_t>(token[p])] & kDigit);
}

}  // namespace

std::optional<uint64_t> path_only_operators(Bytes content) {
  uint64_t operators = 0;
  bool path_open = false;
  bool in_array = false;
  const uint8_t* const b = content.data();
  const size_t n = content.size();
  size_t i = 0;
  while (i < n) {
    const uint8_t first = kClasses[b[i]];
    if (first & kWhite) {
      ++i;
      continue;
    }
    if (first & kRegular) {
      const size_t start = i;
      do ++i;
      while (i < n && (kClasses[b[i]] & kRegular));
      // A digit first: the lexer reads a number, whatever follows it.
      if (first & kDigit) continue;
      const std::string_view token(reinterpret_cast<const char*>(b + start), i - start);
      if (!(first & kLetter)) {
        if (!reads_as_number(token)) return std::nullopt;
        continue;
      }
      if (in_array || token.size() > 3) return std::nullopt;
      uint32_t op = 0;
      for (size_t k = 0; k < token.size(); ++k) op |= uint32_t(uint8_t(token[k])) << (8 * k);
      const std::optional<PathRole> role = path_only_role(op);
      if (!role) return std::nullopt;
      if (*role != PathRole::Neither) path_open = *role == PathRole::Builds;
      ++operators;
      continue;
    }
    // Flat arrays only (a dash pattern): nothing inside but numbers.
    // Strings, names, dictionaries, comments and any other byte end the
    // scan: a refused regular byte may belong to the token before it for
    // the lexer, which only makes the answer cautious.
    if (!(first & kBracket) || in_array == (b[i] == '[')) return std::nullopt;
    in_array = !in_array;
    ++i;
  }
  if (in_array || path_open) return std::nullopt;
  return operators;
}

}  // namespace kx::text
