#include "kx/core/parser.h"

#include <vector>

namespace kx {

namespace {

// An open array or dictionary. Its children are read with budget - 1. The
// elements and entries of all open containers wait on two shared stacks, so
// a finished container is built with a single exact allocation.
struct Frame {
  bool is_dict = false;
  uint32_t child_budget = 0;
  size_t first = 0;  // where this container's items begin on its stack
  Name pending_key;  // dictionary: the key whose container value is being read
};

// Scratch reused by every parse on the thread: after warm-up, parsing
// allocates only the objects it returns.
struct Scratch {
  std::vector<Frame> frames;
  std::vector<Object> values;
  std::vector<DictEntry> entries;
  bool busy = false;
};

thread_local Scratch t_scratch;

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

void open_child(Scratch& s, bool is_dict, uint32_t budget) {
  Frame child;
  child.is_dict = is_dict;
  child.child_budget = child_budget_of(budget);
  child.first = is_dict ? s.entries.size() : s.values.size();
  s.frames.push_back(std::move(child));
}

Step run_array(Lexer& lexer, Scratch& s) {
  const uint32_t child_budget = s.frames.back().child_budget;
  for (;;) {
    std::optional<Token> tok = lexer.next_token();
    if (!tok) return Step::Closed;
    switch (tok->kind) {
      case TokenKind::ArrayClose:
        return Step::Closed;
      case TokenKind::DictClose:
        continue;  // ignored inside an array
      case TokenKind::ArrayOpen:
      case TokenKind::DictOpen:
        if (child_budget == 0) {
          Parser::skip_nested(lexer);
          s.values.emplace_back();
          continue;
        }
        open_child(s, tok->kind == TokenKind::DictOpen, child_budget);
        return Step::OpenedChild;
      case TokenKind::Keyword:
        if (is_structure_keyword(tok->keyword)) {
          lexer.set_position(lexer.token_start());
          return Step::Closed;
        }
        [[fallthrough]];
      default:
        s.values.push_back(scalar_from_token(lexer, *tok));
        continue;
    }
  }
}

Step run_dict(Lexer& lexer, Scratch& s) {
  const uint32_t child_budget = s.frames.back().child_budget;
  for (;;) {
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
      s.entries.push_back(DictEntry{std::move(key->bytes), Object::from_name(std::move(value->bytes))});
      continue;
    }
    if (is_container_open(value->kind)) {
      if (child_budget == 0) {
        Parser::skip_nested(lexer);  // read as null, which is not stored
        continue;
      }
      s.frames.back().pending_key = std::move(key->bytes);
      open_child(s, value->kind == TokenKind::DictOpen, child_budget);
      return Step::OpenedChild;
    }
    Object v = scalar_from_token(lexer, *value);
    if (!v.is_null()) s.entries.push_back(DictEntry{std::move(key->bytes), std::move(v)});
  }
}

// The closed top frame as an object; its items leave the scratch stacks.
Object close_frame(Scratch& s) {
  Frame& f = s.frames.back();
  Object result;
  if (f.is_dict) {
    // Replaying the pairs through insert_name gives repeated keys their
    // first position and last value.
    Dict d = Dict::with_capacity(s.entries.size() - f.first);
    for (size_t i = f.first; i < s.entries.size(); ++i) {
      d.insert_name(std::move(s.entries[i].key), std::move(s.entries[i].value));
    }
    s.entries.resize(f.first);
    result = Object::from_dict(std::move(d));
  } else {
    Array a(std::make_move_iterator(s.values.begin() + static_cast<std::ptrdiff_t>(f.first)),
            std::make_move_iterator(s.values.end()));
    s.values.resize(f.first);
    result = Object::from_array(std::move(a));
  }
  s.frames.pop_back();
  return result;
}

// Reads the container whose opening token was consumed, with an explicit
// stack of open containers.
Object read_containers(Scratch& s, Lexer& lexer, bool is_dict, uint32_t budget) {
  const size_t base = s.frames.size();
  open_child(s, is_dict, budget);
  for (;;) {
    const Step step = s.frames.back().is_dict ? run_dict(lexer, s) : run_array(lexer, s);
    if (step == Step::OpenedChild) continue;
    Object value = close_frame(s);
    if (s.frames.size() == base) return value;
    Frame& parent = s.frames.back();
    if (parent.is_dict) {
      s.entries.push_back(DictEntry{std::move(parent.pending_key), std::move(value)});
    } else {
      s.values.push_back(std::move(value));
    }
  }
}

// Uses the thread's scratch, or a private one should a parse ever start
// while another is under way on the same thread.
Object read_containers(Lexer& lexer, bool is_dict, uint32_t budget) {
  Scratch& shared = t_scratch;
  if (shared.busy) {
    Scratch own;
    return read_containers(own, lexer, is_dict, budget);
  }
  shared.busy = true;
  Object result = read_containers(shared, lexer, is_dict, budget);
  shared.busy = false;
  // Keep warm buffers, but not the memory of an unusually large input.
  if (shared.values.capacity() > 4096) std::vector<Object>().swap(shared.values);
  if (shared.entries.capacity() > 4096) std::vector<DictEntry>().swap(shared.entries);
  if (shared.frames.capacity() > 256) std::vector<Frame>().swap(shared.frames);
  return result;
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
  return read_containers(lexer, token.kind == TokenKind::DictOpen, budget);
}

Result<Dict> Parser::parse_dict(Lexer& lexer, uint32_t budget) {
  Object obj = read_containers(lexer, /*is_dict=*/true, budget);
  return std::move(*obj.dict_mut());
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
  const uint64_t n = data.size();
  if (p < n && is_digit(data[p])) {
    uint64_t e = p;
    uint64_t gen = 0;
    while (e < n && is_digit(data[e])) {
      gen = gen > UINT16_MAX ? gen : gen * 10 + (data[e] - '0');  // saturates well above the cut-off
      ++e;
    }
    if (e == n || !is_regular(data[e])) {
      // "num gen R"
      lexer.set_position(e);
      if (lexer.eat_keyword("R")) return make(gen);
    } else if (data[e] == 'R' && (e + 1 == n || !is_regular(data[e + 1]))) {
      // "num genR"
      lexer.set_position(e + 1);
      return make(gen);
    }
  } else if (p < n && data[p] == '-') {
    // "num -gen R": taken as generation 0
    lexer.set_position(p + 1);
    if (lexer.read_plain_digits() && lexer.eat_keyword("R")) return make(0);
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
