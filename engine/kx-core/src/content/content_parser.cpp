// One step of the content-stream parser: operands up to the next operator.
#include "kx/core/content_parser.h"

#include <utility>

#include "kx/core/lexer.h"

namespace kx {

ContentOp ContentParser::next_op(std::vector<Object>& operands) {
  operands.clear();
  Lexer& lexer = parser_.lexer();
  for (;;) {
    std::optional<Token> tok = lexer.next_token();
    if (!tok) return ContentOp::make_end();
    switch (tok->kind) {
      case TokenKind::Integer:
        // No reference attempt: in content streams "R" is an ordinary operator.
        push_operand(operands, Object::from_int(tok->integer));
        break;
      case TokenKind::Real:
        push_operand(operands, Object::from_real(tok->real));
        break;
      case TokenKind::Name:
        push_operand(operands, Object::from_name(std::move(tok->bytes)));
        break;
      case TokenKind::String:
        push_operand(operands, Object::from_string(std::move(tok->bytes)));
        break;
      case TokenKind::ArrayOpen:
      case TokenKind::DictOpen: {
        Result<Object> obj = Parser::object_from_token(lexer, std::move(*tok), parser_.budget());
        if (obj) push_operand(operands, std::move(*obj));
        break;
      }
      case TokenKind::Keyword: {
        const std::string_view word = tok->keyword;
        if (word == "null") {
          push_operand(operands, Object::null());
        } else if (word == "true") {
          push_operand(operands, Object::from_bool(true));
        } else if (word == "false") {
          push_operand(operands, Object::from_bool(false));
        } else if (word == "BI") {
          std::optional<InlineImage> image = read_inline_image();
          if (image) return ContentOp::make_inline_image(std::move(*image));
          // A broken image is skipped as a whole, with the operands before it.
          operands.clear();
        } else {
          return ContentOp::make_operator(word);
        }
        break;
      }
      case TokenKind::ArrayClose:
      case TokenKind::DictClose:
      case TokenKind::ProcOpen:
      case TokenKind::ProcClose:
        break;
    }
  }
}

}  // namespace kx
