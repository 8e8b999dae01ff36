// Recognising content that draws nothing but paths: what counts, what is
// refused, and operator counts that agree with the interpreter's own.
#include <gtest/gtest.h>

#include <optional>

#include "interp_fixture.h"
#include "kx/text/appearance_rulings.h"

namespace kx::text {
namespace {

using testing::run_text;
using namespace std::string_view_literals;

// Each accepted content is also run through the interpreter, so a change to how either side splits
// or counts operators shows up here.
TEST(PathOnlyContent, OperatorsCountedOrContentRefused) {
  struct Case {
    // A string_view with the sv suffix keeps the zero byte in the white-space case; a plain C
    // string would end there and test empty content.
    std::string_view content;
    // Holds the expected count, or nullopt when the content must be refused. Zero is a real
    // answer: empty content is accepted with no operators.
    std::optional<uint64_t> operators;
    const char* why;
  };
  // Only operators count, not operands: "q 1 0 0 1 5 5 cm 0 0 m 10 0 l S Q" has q, cm, m, l, S and
  // Q, which makes 6. A path must be painted or ended with n before the content stops, so "re"
  // alone is refused although the operator itself is allowed.
  const Case cases[] = {
      {""sv, 0, "nothing at all"},
      {"q 1 0 0 1 5 5 cm 0 0 m 10 0 l S Q"sv, 6, "a stroked line inside q/Q"},
      {"0.8 0.1 0.1 rg 0 0 60 20 re f 1 2 60 20 re f*"sv, 5, "filled rectangles"},
      {"[3 2] 0 d 2 w 1 J 0 j 4 M 1 i 0 0 m 9 9 l S"sv, 9, "dash pattern and line styles"},
      {"0 G 1 g 0 0 1 RG 0 0 0 1 k 0 0 0 1 K 0.5 sc 0.5 SC 0.5 scn 0.5 SCN"sv, 9, "device colours"},
      {"0 0 10 10 re W n 0 0 m 5 5 l 5 0 l h B*"sv, 8, "clip, then a closed path"},
      {"1.5.6 w +.5 w -3e2 w"sv, 3, "whatever the lexer reads as a number"},
      {"\0\t\r\n\f 0 0 m 1 1 l s"sv, 3, "every white-space byte"},
      {"0 0 10 10 re"sv, std::nullopt, "a path left open"},
      {"0 0 10 10 re W"sv, std::nullopt, "a clip waiting for its path"},
      {"BT /F1 10 Tf (x) Tj ET"sv, std::nullopt, "text"},
      {"/X1 Do"sv, std::nullopt, "an XObject"},
      {"BI /W 1 /H 1 /BPC 8 /CS /G ID \x80 EI"sv, std::nullopt, "an inline image"},
      {"/OC /L1 BDC 0 0 m 1 1 l S EMC"sv, std::nullopt, "marked content"},
      {"BMC 0 0 m 1 1 l S"sv, std::nullopt, "a marked-content operator without operands"},
      {"/GS0 gs"sv, std::nullopt, "a graphics state from the resources"},
      {"1 cs 0 0 m 1 1 l S"sv, std::nullopt, "a colour space, even a broken one"},
      {"% a comment\n0 0 m 1 1 l S"sv, std::nullopt, "comments"},
      {"[[3] 2] 0 d"sv, std::nullopt, "nested arrays"},
      {"[3 re] 0 d"sv, std::nullopt, "an operator inside an array"},
      {"[3 2 0 d"sv, std::nullopt, "an array never closed"},
      {"3] 0 d"sv, std::nullopt, "a stray bracket"},
      {"- w"sv, std::nullopt, "a sign alone is a keyword"},
      {"d0 d1 sh"sv, std::nullopt, "operators not on the list"},
      {"12x w"sv, std::nullopt, "a byte no operator holds"},
      {"refill"sv, std::nullopt, "a long keyword"},
  };
  for (const Case& c : cases) {
    const std::optional<uint64_t> got = path_only_operators(as_bytes(c.content));
    EXPECT_EQ(got, c.operators) << c.why;
    // The count is the interpreter's own: the budget it is charged to stays exact.
    if (got) {
      // Refused content has no count to compare, so the interpreter runs only for accepted cases.
      EXPECT_EQ(run_text("", c.content).interp->op_count(), *got) << c.why;
    }
  }
}

}  // namespace
}  // namespace kx::text
