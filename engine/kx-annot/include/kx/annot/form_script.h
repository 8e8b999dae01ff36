// Form scripts read, never run: a trigger's script cut into tokens, and
// the calls of the standard form functions ("AF...") in it with their
// literal arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kx {

struct ScriptToken {
  enum class Kind : uint8_t { Number, String, Identifier, Punctuation, Unsupported };
  Kind kind = Kind::Unsupported;
  double number = 0;
  std::string text;       // String and Identifier
  char punctuation = 0;   // Punctuation: one of ( ) * + , - . / ; [ ] { } =

  bool is(char c) const { return kind == Kind::Punctuation && punctuation == c; }
  bool is_identifier(std::string_view name) const { return kind == Kind::Identifier && text == name; }
};

// A literal argument: a number, text, a truth value, or an array of them.
struct AfValue;
using AfArray = std::vector<AfValue>;
struct AfValue {
  std::variant<double, std::string, bool, AfArray> value;
};

struct AfCall {
  std::string name;
  std::vector<AfValue> arguments;
};

// Arrays nested deeper than this in a call's arguments do not read.
inline constexpr size_t kMaxAfArrayDepth = 64;

std::vector<ScriptToken> tokenize_script(std::string_view text);

// Every "AF..." name directly followed by "(" whose arguments read, in
// source order.
std::vector<AfCall> find_af_calls(const std::vector<ScriptToken>& tokens);

// The arguments up to `closing` (")" or "]"), the position moved past it;
// none when they do not read. `depth` counts the arrays around the list.
std::optional<std::vector<AfValue>> parse_af_argument_list(const std::vector<ScriptToken>& tokens, size_t& pos,
                                                           char closing, size_t depth = 0);
std::optional<AfValue> parse_af_argument(const std::vector<ScriptToken>& tokens, size_t& pos, size_t depth = 0);

}  // namespace kx
