// The object parser: tokens to `Object`s, with a nesting budget. Containers
// opened beyond the budget are skipped and read as null. Nesting is handled
// with an explicit stack, so deep input never deepens the native stack.
#pragma once

#include <cstdint>
#include <optional>

#include "kx/core/lexer.h"
#include "kx/core/object.h"
#include "kx/result.h"

namespace kx {

class Parser {
 public:
  // The budget content streams use.
  static constexpr uint32_t kDefaultBudget = 32;

  // A lexer over `data` at `start` and a budget of 32 (content streams).
  Parser(Bytes data, uint64_t start) : lexer_(data, start) {}
  Parser(std::string_view data, uint64_t start) : lexer_(data, start) {}

  Lexer& lexer() { return lexer_; }
  const Lexer& lexer() const { return lexer_; }
  uint32_t budget() const { return budget_; }

  Result<Object> parse_object() { return parse_object(lexer_, budget_); }
  Result<Object> object_from_token(Token token) {
    return object_from_token(lexer_, std::move(token), budget_);
  }

  // The next object; fails with "unexpected end of data" (syntax, at the
  // position where reading started) when there is no token.
  static Result<Object> parse_object(Lexer& lexer, uint32_t budget);
  // The object that begins with an already read token. An integer is tried as
  // the start of a reference "num gen R".
  static Result<Object> object_from_token(Lexer& lexer, Token token, uint32_t budget);
  // The entries of a dictionary whose "<<" was consumed (budget at least 1).
  static Result<Dict> parse_dict(Lexer& lexer, uint32_t budget);
  // After a non-negative integer `num`: "gen R" (also "-gen R" and "genR"),
  // or nothing with the position back after the integer.
  static std::optional<ObjRef> try_reference(Lexer& lexer, int64_t num);
  // Token-level skip to the end of a container whose opening token was read.
  static void skip_nested(Lexer& lexer);
  // Skips one value of a dictionary; false when the dictionary (or the
  // object) ends instead.
  static bool skip_value(Lexer& lexer);
  // A partial read of a dictionary whose "<<" was consumed, keeping only
  // /Type, /Kids and /Count and stopping at /Type /Page.
  static Result<Dict> read_page_node_keys(Lexer& lexer, uint32_t budget);

 private:
  Lexer lexer_;
  uint32_t budget_ = kDefaultBudget;
};

}  // namespace kx
