// Objects, skips and partial page-node reads over arbitrary bytes. Errors are
// fine; crashes, undefined behaviour, leaks and native recursion are not.
#include <cstdint>
#include <cstddef>

#include "kx/core/lexer.h"
#include "kx/core/parser.h"
#include "kx/core/text_string.h"

namespace {

// Touches what later stages do with parsed values.
void exercise(const kx::Object& obj) {
  (void)obj.as_rect();
  (void)obj.as_matrix();
  kx::Object copy = obj;
  (void)copy.equals(obj);
  if (kx::Dict* d = copy.dict_mut()) {
    (void)d->get_type();
    d->set("Length", kx::Object::from_int(1));
    if (!d->empty()) d->remove(d->entries().front().key.view());
  } else if (kx::Array* a = copy.array_mut()) {
    a->push_back(kx::Object());
  } else if (auto s = obj.as_string()) {
    (void)kx::decode_text_string(*s);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const kx::Bytes bytes(data, size);
  static constexpr uint32_t kBudgets[] = {64, 0, 1, 2, UINT32_MAX};
  const uint32_t budget = size > 0 ? kBudgets[data[0] % 5] : 64;

  // Whole objects, one after another.
  {
    kx::Lexer lexer(bytes);
    for (int n = 0; n < 100000 && !lexer.at_end(); ++n) {
      const uint64_t before = lexer.position();
      auto obj = kx::Parser::parse_object(lexer, budget);
      if (!obj) break;
      exercise(*obj);
      if (lexer.position() <= before) __builtin_trap();  // the parser must make progress
    }
  }
  // Dictionary values skipped one by one.
  {
    kx::Lexer lexer(bytes);
    while (kx::Parser::skip_value(lexer)) {
    }
  }
  // Page-node reads at the start and after every "<<".
  {
    uint64_t at = 0;
    for (int n = 0; n < 64; ++n) {
      kx::Lexer lexer(bytes, at);
      auto d = kx::Parser::read_page_node_keys(lexer, budget);
      if (d) (void)kx::Object::from_dict(std::move(*d)).as_dict()->get_type();
      auto next = kx::find_bytes(bytes, at, "<<");
      if (!next) break;
      at = *next + 2;
    }
  }
  // Byte-level skips, headers and the keyword scanners.
  {
    kx::Lexer lexer(bytes);
    lexer.skip_container();
    kx::Lexer headers(bytes);
    while (auto h = headers.read_object_header()) {
      kx::Parser::skip_nested(headers);
    }
    (void)kx::rfind_bytes(bytes, size, "endobj");
    (void)kx::rfind_bytes(bytes, size / 2, "startxref");
  }
  return 0;
}
