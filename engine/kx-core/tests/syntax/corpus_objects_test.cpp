// Every indirect object of the corpus files that starts a line is parsed, and
// the parse must stop exactly where the file's own "endobj" or "stream"
// keyword stands: a lexer that misreads real syntax (strings, names, numbers,
// comments) overruns or stops short there.
#include <gtest/gtest.h>

#include <string>

#include "kx/core/parser.h"
#include "kx/testing/corpus.h"

namespace kx {
namespace {

struct Tally {
  size_t objects = 0;
  size_t misplaced = 0;
  std::string first_misplaced;
};

void check_file(const std::string& name, const std::string& file, Tally& tally) {
  const Bytes bytes = as_bytes(file);
  uint64_t at = 0;
  while (auto hit = find_bytes(bytes, at, "obj")) {
    at = *hit + 3;
    uint64_t line = *hit;
    while (line > 0 && file[line - 1] != '\n' && file[line - 1] != '\r') --line;
    Lexer lexer(bytes, line);
    if (!lexer.read_object_header() || lexer.position() != *hit + 3) continue;
    auto obj = Parser::parse_object(lexer, 64);
    if (!obj) continue;  // a header at the very end of a truncated file
    ++tally.objects;
    if (!lexer.eat_keyword("endobj") && !lexer.eat_keyword("stream")) {
      if (++tally.misplaced == 1) tally.first_misplaced = name + " at " + std::to_string(line);
      continue;
    }
    at = std::max(at, lexer.position());
  }
}

TEST(CorpusObjectsTest, ObjectsEndAtTheirKeywords) {
  Tally sound, damaged;
  for (const auto& f : testing::corpus_manifest()) {
    // Files that other readers had to repair may really lack the keywords.
    const bool is_damaged = f.has_tag("damaged") || f.has_tag("repaired") || f.has_tag("nopages");
    check_file(f.path, testing::read_file(f.full_path()), is_damaged ? damaged : sound);
  }
  ASSERT_GT(sound.objects, 10000u);
  EXPECT_EQ(sound.misplaced, 0u) << "first: " << sound.first_misplaced;
  EXPECT_GT(damaged.objects, 0u);
}

}  // namespace
}  // namespace kx
