#include "kx/core/parser.h"

#include <vector>

namespace kx {

namespace {

// An open array or dictionary. Its children are read with budget - 1.
struct Frame {
  bool is_dict = false;
  uint32_t child_budget = 0;
  Array items;      // array
  Dict dict;        // dictionary
  Name pending_key; // dictionary: the key whose container value is being read
};

bool is_container_open(TokenKind k) { return k == TokenKind::ArrayOpen || k == TokenKind::DictOpen; }

uint32_t child_budget_of(uint32_t budget) { return budget > 0 ? budget - 1 : 0; }

// Every token except the container openers.
Object scalar_from_token(Lexer& lexer, Token& tok) {
  switch (tok.kind) {
    case TokenKind::Integer:
      if (tok.integer >= 0) {
        if (auto ref = Parser::try_reference(lexer, tok.integer)) return Object::from_ref(*ref);
      }
      return Object::from_int(tok.integer);
    case TokenKind::Real:
      return Object::from_real(tok.real);
    case TokenKind::String:
      return Object::from_string(std::move(tok.bytes));
    case TokenKind::Name:
      return Object::from_name(std::move(tok.bytes));
    case TokenKind::Keyword:
      if (tok.keyword == "true") return Object::from_bool(true);
      if (tok.keyword == "false") return Object::from_bool(false);
      return Object();
    default:
      return Object();  // "]", ">>", "{", "}"
  }
}

// The outcome of running a frame until it closes or opens a child.
enum class Step { Closed, OpenedChild };

Step run_array(Lexer& lexer, std::vector<Frame>& stack) {
  for (;;) {
    Frame& f = stack.back();
    std::optional<Token> tok = lexer.next_token();
    if (!tok) return Step::Closed;
    switch (tok->kind) {
      case TokenKind::ArrayClose:
        return Step::Closed;
      case TokenKind::DictClose:
        continue;  // ignored inside an array
      case TokenKind::ArrayOpen:
      case TokenKind::DictOpen:
        if (f.child_budget == 0) {
          Parser::skip_nested(lexer);
          f.items.emplace_back();
          continue;
        }
        {
          const uint32_t budget = f.child_budget;
          Frame child;
          child.is_dict = tok->kind == TokenKind::DictOpen;
          child.child_budget = budget - 1;
          stack.push_back(std::move(child));
        }
        return Step::OpenedChild;
      case TokenKind::Keyword:
        if (is_structure_keyword(tok->keyword)) {
          lexer.set_position(lexer.token_start());
          return Step::Closed;
        }
        [[fallthrough]];
      default:
        f.items.push_back(scalar_from_token(lexer, *tok));
        continue;
    }
  }
}

Step run_dict(Lexer& lexer, std::vector<Frame>& stack) {
  for (;;) {
    Frame& f = stack.back();
    std::optional<Token> key = lexer.next_token();
    if (!key || key->kind == TokenKind::DictClose) return Step::Closed;
    if (key->is_structure_keyword()) {
      lexer.set_position(lexer.token_start());
      return Step::Closed;
    }
    if (key->kind != TokenKind::Name) continue;  // dropped; reading goes on

    std::optional<Token> value = lexer.next_token();
    if (!value || value->kind == TokenKind::DictClose) return Step::Closed;
    if (value->is_structure_keyword()) {
      lexer.set_position(lexer.token_start());
      return Step::Closed;
    }
    if (value->kind == TokenKind::Name) {
      f.dict.insert_name(std::move(key->bytes), Object::from_name(std::move(value->bytes)));
      continue;
    }
    if (is_container_open(value->kind)) {
      if (f.child_budget == 0) {
        Parser::skip_nested(lexer);  // read as null, which is not stored
        continue;
      }
      f.pending_key = std::move(key->bytes);
      const uint32_t budget = f.child_budget;
      Frame child;
      child.is_dict = value->kind == TokenKind::DictOpen;
      child.child_budget = budget - 1;
      stack.push_back(std::move(child));
      return Step::OpenedChild;
    }
    Object v = scalar_from_token(lexer, *value);
    if (!v.is_null()) f.dict.insert_name(std::move(key->bytes), std::move(v));
  }
}

// Reads the container whose opening token was consumed, with an explicit
// stack of open containers; returns the root frame, closed.
Frame read_containers(Lexer& lexer, bool is_dict, uint32_t budget) {
  std::vector<Frame> stack;
  {
    Frame root;
    root.is_dict = is_dict;
    root.child_budget = child_budget_of(budget);
    stack.push_back(std::move(root));
  }
  for (;;) {
    const Step step = stack.back().is_dict ? run_dict(lexer, stack) : run_array(lexer, stack);
    if (step == Step::OpenedChild) continue;
    if (stack.size() == 1) return std::move(stack.back());
    Frame done = std::move(stack.back());
    stack.pop_back();
    Object value = done.is_dict ? Object::from_dict(std::move(done.dict)) : Object::from_array(std::move(done.items));
    Frame& parent = stack.back();
    if (parent.is_dict) {
      parent.dict.insert_name(std::move(parent.pending_key), std::move(value));
    } else {
      parent.items.push_back(std::move(value));
    }
  }
}

}  // namespace

Result<Object> Parser::parse_object(Lexer& lexer, uint32_t budget) {
  const uint64_t start = lexer.position();
  std::optional<Token> tok = lexer.next_token();
  if (!tok) return Error::syntax("unexpected end of data", start);
  return object_from_token(lexer, std::move(*tok), budget);
}

Result<Object> Parser::object_from_token(Lexer& lexer, Token token, uint32_t budget) {
  if (!is_container_open(token.kind)) return scalar_from_token(lexer, token);
  if (budget == 0) {
    skip_nested(lexer);
    return Object();
  }
  const bool is_dict = token.kind == TokenKind::DictOpen;
  Frame root = read_containers(lexer, is_dict, budget);
  return is_dict ? Object::from_dict(std::move(root.dict)) : Object::from_array(std::move(root.items));
}

Result<Dict> Parser::parse_dict(Lexer& lexer, uint32_t budget) {
  return std::move(read_containers(lexer, /*is_dict=*/true, budget).dict);
}

std::optional<ObjRef> Parser::try_reference(Lexer& lexer, int64_t num) {
  if (num < 0 || num > int64_t{UINT32_MAX}) return std::nullopt;
  const uint64_t after_integer = lexer.position();
  const Bytes data = lexer.data();
  auto make = [num](uint64_t gen) {
    return ObjRef{static_cast<uint32_t>(num), static_cast<uint16_t>(gen > UINT16_MAX ? 0 : gen)};
  };

  lexer.skip_whitespace();
  const uint64_t p = lexer.position();
  // "num gen R"
  if (auto gen = lexer.read_plain_digits()) {
    if (lexer.eat_keyword("R")) return make(*gen);
    lexer.set_position(p);
  }
  // "num -gen R": taken as generation 0
  if (p < data.size() && data[p] == '-') {
    lexer.set_position(p + 1);
    if (lexer.read_plain_digits() && lexer.eat_keyword("R")) return make(0);
    lexer.set_position(p);
  }
  // "num genR"
  uint64_t e = p;
  uint64_t gen = 0;
  while (e < data.size() && is_digit(data[e])) {
    gen = gen > UINT16_MAX ? gen : gen * 10 + (data[e] - '0');  // saturates well above the cut-off
    ++e;
  }
  if (e > p && e < data.size() && data[e] == 'R' && (e + 1 == data.size() || !is_regular(data[e + 1]))) {
    lexer.set_position(e + 1);
    return make(gen);
  }
  lexer.set_position(after_integer);
  return std::nullopt;
}

void Parser::skip_nested(Lexer& lexer) {
  uint64_t depth = 1;
  while (std::optional<Token> tok = lexer.next_token()) {
    switch (tok->kind) {
      case TokenKind::ArrayOpen:
      case TokenKind::DictOpen:
        ++depth;
        break;
      case TokenKind::ArrayClose:
      case TokenKind::DictClose:
        if (depth == 1) return;
        --depth;
        break;
      case TokenKind::Keyword:
        if (is_structure_keyword(tok->keyword)) {
          lexer.set_position(lexer.token_start());
          return;
        }
        break;
      default:
        break;
    }
  }
}

bool Parser::skip_value(Lexer& lexer) {
  lexer.skip_whitespace();
  const Bytes data = lexer.data();
  const uint64_t p = lexer.position();
  if (p < data.size()) {
    const bool has_next = p + 1 < data.size();
    if (data[p] == '[' || (data[p] == '<' && has_next && data[p + 1] == '<')) {
      lexer.set_position(p + (data[p] == '[' ? 1 : 2));
      lexer.skip_container();
      return true;
    }
    if (data[p] == '>' && has_next && data[p + 1] == '>') return false;
  }
  std::optional<Token> tok = lexer.next_token();
  if (!tok) return false;
  if (tok->kind == TokenKind::Integer && tok->integer >= 0) {
    (void)try_reference(lexer, tok->integer);
  } else if (tok->is_structure_keyword()) {
    lexer.set_position(lexer.token_start());
    return false;
  }
  return true;
}

Result<Dict> Parser::read_page_node_keys(Lexer& lexer, uint32_t budget) {
  Dict dict;
  if (budget == 0) {
    lexer.skip_container();
    return dict;
  }
  for (;;) {
    std::optional<Token> key = lexer.next_token();
    if (!key || key->kind == TokenKind::DictClose) break;
    if (key->is_structure_keyword()) {
      lexer.set_position(lexer.token_start());
      break;
    }
    if (key->kind != TokenKind::Name) continue;
    const std::string_view k = key->bytes.view();
    if (k != "Type" && k != "Kids" && k != "Count") {
      if (!skip_value(lexer)) break;
      continue;
    }
    std::optional<Token> value = lexer.next_token();
    if (!value || value->kind == TokenKind::DictClose) break;
    if (value->is_structure_keyword()) {
      lexer.set_position(lexer.token_start());
      break;
    }
    KX_TRY_ASSIGN(Object v, object_from_token(lexer, std::move(*value), budget - 1));
    if (v.is_null()) continue;
    dict.insert_name(std::move(key->bytes), std::move(v));
    // The rest of a leaf page's dictionary is never read.
    if (dict.get_type() == "Page") break;
  }
  return dict;
}

}  // namespace kx
