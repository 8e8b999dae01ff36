// Parsing in a growing window: an object far longer than the first view is
// parsed again once its end is in view, not once for every doubling, and a
// keyword inside the object costs at most the doublings of before.
#include <gtest/gtest.h>

#include <string>

#include "kx/core/file_data.h"
#include "kx/core/lexer.h"
#include "kx/core/parser.h"

namespace kx {
namespace {

struct Parsed {
  size_t items = 0;
};

// Parses the array at `offset` as the object loader does, counting the parses.
Result<Parsed> parse_array(const FileData& file, uint64_t offset, int& parses) {
  return parse_in_window(file, offset, offset, [&](Bytes view, uint64_t* stopped) -> Result<Parsed> {
    ++parses;
    Lexer lexer(view, offset);
    KX_TRY_ASSIGN(Object obj, Parser::parse_object(lexer, 64));
    *stopped = lexer.position();
    if (!obj.is_array()) return Error::syntax("not an array", offset);
    return Parsed{obj.as_array()->size()};
  });
}

TEST(ParseWindow, LongObjectIsParsedAgainOnceItsEndIsFound) {
  struct Case {
    const char* name;
    std::string middle;  // written between the numbers' halves
    int most_parses;
  };
  constexpr size_t kNumbers = 100000;  // about 600 KB, the first view 72 KiB
  const Case cases[] = {
      {"numbers only", "", 2},
      {"a string holding obj halfway", "(endobj)", 3},
      {"a name /stream halfway", "/stream", 3},
  };
  for (const Case& c : cases) {
    std::string text = "1 0 obj\n[";
    for (size_t i = 0; i < kNumbers; ++i) {
      if (i == kNumbers / 2) text += c.middle + " ";
      text += std::to_string(i % 100000) + " ";
    }
    text += "]\nendobj\n";
    const FileData file = FileData::from_bytes(as_bytes(text));
    int parses = 0;
    auto parsed = parse_array(file, 8, parses);
    ASSERT_TRUE(parsed.ok()) << c.name << ": " << parsed.error().to_string();
    EXPECT_EQ(parsed->items, kNumbers + (c.middle.empty() ? 0 : 1)) << c.name;
    EXPECT_LE(parses, c.most_parses) << c.name;
  }
}

}  // namespace
}  // namespace kx
