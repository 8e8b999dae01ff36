/*
 * Checks which calculation scripts compile_calculation takes and what evaluate_calculation and
 * calculated_value_text make of them. The tests tell three outcomes of compiling apart:
 * std::monostate for a refused script, a SimpleCalc, or a list of CalcStatement. Statements get
 * field values through a lookup callback when they are evaluated, while a SimpleCalc works on
 * numbers gathered beforehand and passed in. Evaluation may give no number at all, which differs
 * from a number that has no text, such as infinity.
 */
#include "kx/annot/calc_script.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "kx/annot/calc_evaluate.h"

namespace kx {
namespace {

// The number of statements of a compiled script, -1 for a simple
// calculation and 0 for none.
int shape_of(const Calculation& c) {
  if (std::holds_alternative<SimpleCalc>(c)) return -1;
  if (const auto* statements = std::get_if<std::vector<CalcStatement>>(&c)) return int(statements->size());
  // An empty statement list would give 0 as well, so this result alone does not tell it from a
  // refused script.
  return 0;
}

std::string repeated(const std::string& piece, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// One piece outside the subset refuses the whole script, and so does never assigning event.value.
// Semicolons between statements are optional: "a = 1 b = 2; event.value = a + b" counts three. A
// name that was never assigned still compiles, as in Math.min(a), and matters only in evaluation.
// The limits are tested on both sides: 15 nested parentheses pass and 16 do not, 999 + 1
// statements pass and 1000 + 1 do not. A sum of 30001 terms passes because it is long, not nested.
TEST(CompileCalculation, TheSubsetTakenAndEverythingElseRefused) {
  const struct {
    std::string script;
    int shape;
  } cases[] = {
      {"event.value = this.getField('A').value + this.getField('B').value;", 1},
      {"event.value = this.getField(\"A\").value + this.getField(\"B\").value", 1},
      {"event.value =\n  getField('A').value\n  + getField('B').value", 1},
      {"var a = getField('A').value; event.value = a * 2", 2},
      {"a = 1 b = 2; event.value = a + b", 3},
      {"var a; event.value = 1", 0},
      {"var a = 1", 0},
      {"event.value = a > b ? a : b", 0},
      {"event.value = a == b", 0},
      {"event.value = 'text'", 0},
      {"event.value = Math.sqrt(a)", 0},
      {"event.value = Math.PI", 0},
      {"event.value = Math.min(a)", 1},
      {"event.value = Math.round()", 0},
      {"event.value = Number(a, b)", 0},
      {"event.value = parseFloat(getField('A').value).toFixed()", 1},
      {"event.value = a.length", 0},
      {"event.value = 1; if (a) event.value = 2", 0},
      {"event.value = 1 2", 0},
      {"this = 1; event.value = 1", 0},
      {"event.value = -(-(-1))", 1},
      {"event.value = + + +1", 1},
      // "++" is an operator outside the subset, whatever follows.
      {"event.value = +++1", 0},
      {"event.value = new Array(1)", 0},
      {"event.value = 1 /* the rest is a comment; event.value = 'x'", 1},
      {"app.launchURL('http://127.0.0.1:9/'); event.value = 1", 0},
      {"this.submitForm('http://127.0.0.1:9/'); event.value = 1", 0},
      {"event.value = eval('1')", 0},
      {"", 0},
      {"event.value = " + repeated("(", 15) + "1" + repeated(")", 15), 1},
      {"event.value = " + repeated("(", 16) + "1" + repeated(")", 16), 0},
      {"event.value = " + repeated("(", 65536), 0},
      {"event.value = " + repeated("1+", 30000) + "1", 1},
      {repeated("a = 1;", 999) + "event.value = a", 1000},
      {repeated("a = 1;", 1000) + "event.value = a", 0},
  };
  // Some scripts run to tens of thousands of characters, so a failure shows just the first 80.
  for (const auto& c : cases) EXPECT_EQ(shape_of(compile_calculation(c.script)), c.shape) << c.script.substr(0, 80);
}

// Scripts that would reach out are read, never run: a listener of the
// test's own on the loopback sees no connection.
TEST(CompileCalculation, ScriptsAimedOutsideReachNothing) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  // The port stays zero, which asks the system for a free one; getsockname below reads back which
  // it was.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Nothing has to accept: a completed connection waits in the queue and makes the socket
  // readable, which poll can see.
  ASSERT_EQ(::listen(listener, 4), 0);
  socklen_t length = sizeof address;
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string url = "'http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/'";
  // Answers every name, so no evaluation stops early for want of a field.
  const FieldValueLookup lookup = [](std::string_view) -> std::optional<std::string> { return "1"; };
  for (const std::string& script : {"app.launchURL(" + url + "); event.value = 1",
                                    "this.submitForm(" + url + "); event.value = 1",
                                    "event.value = eval(\"app.launchURL(" + url + ")\")",
                                    "AFSimple_Calculate('SUM', " + url + ")"}) {
    (void)evaluate_calculation(compile_calculation(script), lookup, std::vector<double>{1});
  }
  // Waits up to 200 ms, so a connection opened slightly late is noticed too; a return of 0 means
  // the time ran out with no event.
  pollfd waiting{listener, POLLIN, 0};
  EXPECT_EQ(::poll(&waiting, 1, 200), 0) << "a connection arrived";
  ::close(listener);
}

// The first AFSimple_Calculate settles the result and what follows is not judged: event.value =
// 'refused' would be refused by itself but does no harm after the call. The operation name is
// matched without regard to case or outer blanks. A string of names is split at commas and its
// empty pieces dropped, so 'A, B,,C' gives three; an array keeps an empty string but drops the
// number 3. An unknown operation or a missing argument refuses the script.
TEST(CompileCalculation, SimpleCalculationsDecideAlone) {
  using Op = SimpleCalc::Operation;
  const struct {
    const char* script;
    std::optional<SimpleCalc> simple;
  } cases[] = {
      {"AFSimple_Calculate('sum', 'A, B,,C')", SimpleCalc{Op::Sum, {"A", "B", "C"}}},
      {"AFSimple_Calculate(' sum ', 'A')", SimpleCalc{Op::Sum, {"A"}}},
      {"AFSimple_Calculate('SUM', new Array('A', ' B ', '', 3))", SimpleCalc{Op::Sum, {"A", "B", ""}}},
      {"AFSimple_Calculate('avg', 'A'); event.value = 'refused'", SimpleCalc{Op::Average, {"A"}}},
      {"AFSimple_Calculate('PRD', 5)", SimpleCalc{Op::Product, {}}},
      {"AFSimple_Calculate('MIN', 'A') AFSimple_Calculate('MAX', 'B')", SimpleCalc{Op::Minimum, {"A"}}},
      {"AFSimple_Calculate('MEAN', 'A')", std::nullopt},
      {"AFSimple_Calculate('SUM')", std::nullopt},
      {"AFSimple_Calculate(1, 'A')", std::nullopt},
  };
  for (const auto& c : cases) {
    const Calculation compiled = compile_calculation(c.script);
    if (c.simple) {
      // Must stop the test on failure, because std::get throws when another alternative is held.
      ASSERT_TRUE(std::holds_alternative<SimpleCalc>(compiled)) << c.script;
      EXPECT_EQ(std::get<SimpleCalc>(compiled), *c.simple) << c.script;
    } else {
      EXPECT_TRUE(std::holds_alternative<std::monostate>(compiled)) << c.script;
    }
  }
}

TEST(EvaluateCalculation, ScriptsOverFieldValues) {
  // std::less<> lets find take the string_view directly, without building a std::string for each
  // lookup.
  const std::map<std::string, std::string, std::less<>> fields = {
      {"A", "2"}, {"B", "3"}, {"Empty", ""}, {"X", "x"}, {"Money", "$1,234.50"}};
  const FieldValueLookup lookup = [&](std::string_view name) -> std::optional<std::string> {
    const auto found = fields.find(name);
    // A missing field is not an empty one: it makes the whole script give nothing, even after an
    // earlier event.value = 1, whereas an empty field counts as zero.
    if (found == fields.end()) return std::nullopt;
    return found->second;
  };
  // Math.round sends halves upwards, so -2.5 gives -2 and 2.5 gives 3. The digits of toFixed are
  // cut to a whole number and not taken below zero: 1.9 acts as 1 and -3 as 0. Its result is a
  // number again, so 1.005 to two digits shows "1", not "1.00". Math.min passes over NaN. The
  // longest row adds up as -1 - 2 + 1 - 1 = -3.
  const struct {
    const char* script;
    const char* text;  // nullptr: nothing, the field keeps its value
  } cases[] = {
      {"event.value = getField('A').value + getField('B').value", "5"},
      {"var a = getField('A'); event.value = a.value * 10", "20"},
      {"var a = getField('A'); event.value = a + 1", nullptr},
      {"event.value = getField('Money').value", "1234.5"},
      {"event.value = getField('X').value", "0"},
      {"event.value = getField('Missing').value", nullptr},
      {"event.value = 1 / getField('Empty').value", ""},
      {"event.value = 0 / 0", ""},
      {"event.value = 0.1 + 0.2", "0.3"},
      {"event.value = Math.round(-2.5)", "-2"},
      {"event.value = Math.round(2.5)", "3"},
      {"event.value = Math.round(0.49999999999999994)", "1"},
      {"event.value = (1.005).toFixed(2)", "1"},
      {"event.value = (1.23456789).toFixed(20)", "1.23456789"},
      {"event.value = (2.5).toFixed(-3)", "3"},
      {"event.value = (1.25).toFixed(1.9)", "1.3"},
      {"event.value = Math.min(3, 0 / 0, 1)", "1"},
      {"event.value = Math.min(0 / 0)", ""},
      {"event.value = Math.max(-1, -5) - Math.abs(-2) + Math.ceil(0.1) + Math.floor(-0.1)", "-3"},
      {"a = 1; a = 2; event.value = a", "2"},
      {"event.value = a; a = 1", nullptr},
      {"event.value = 1; event.value = getField('Missing').value", nullptr},
      {"event.value = 7; b = 1", "7"},
      {"event.value = -getField('A').value", "-2"},
  };
  for (const auto& c : cases) {
    const Calculation compiled = compile_calculation(c.script);
    // Rules out a refused script first, so that a null text below can only mean that evaluation
    // itself gave nothing.
    ASSERT_FALSE(std::holds_alternative<std::monostate>(compiled)) << c.script;
    const std::optional<double> x = evaluate_calculation(compiled, lookup);
    if (c.text == nullptr) {
      EXPECT_FALSE(x) << c.script;
    } else {
      ASSERT_TRUE(x) << c.script;
      // Compared as text because the doubles are not exact: 0.1 + 0.2 is slightly more than 0.3
      // but has to show as "0.3".
      EXPECT_EQ(calculated_value_text(*x), c.text) << c.script;
    }
  }
}

// Zeros count in an average: 1, 0 and 2 give 3 / 3 = 1, where leaving the zero out would give 1.5.
// NaN is passed over by minimum and maximum, and a minimum with nothing else left stays at
// infinity. A product of no numbers is 0, not the usual 1.
TEST(EvaluateCalculation, SimpleOverTheGatheredNumbers) {
  using Op = SimpleCalc::Operation;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    Op operation;
    std::vector<double> numbers;
    double result;
  } cases[] = {
      {Op::Sum, {1, 2, 3}, 6},       {Op::Average, {1, 0, 2}, 1},  {Op::Product, {2, 3}, 6},
      {Op::Minimum, {3, nan, 1}, 1}, {Op::Maximum, {3, nan, 1}, 3}, {Op::Product, {}, 0},
      {Op::Minimum, {nan}, std::numeric_limits<double>::infinity()},
  };
  for (const auto& c : cases) {
    // The field list and the lookup are both empty, so the result can come only from the numbers
    // passed in.
    const Calculation simple = SimpleCalc{c.operation, {}};
    EXPECT_EQ(evaluate_calculation(simple, {}, c.numbers), c.result) << int(c.operation);
  }
}

// A result that rounds to zero loses its sign, so -0.001 shows as "0.00". Exact halves go to the
// even digit: -2.5 gives "-2" and 0.125 gives "0.12", unlike toFixed in the scripts above.
// Infinity has no text, even when decimals are asked for.
TEST(CalculatedValueText, DecimalsOrTheGeneralForm) {
  const struct {
    double x;
    std::optional<int> decimals;
    const char* text;
  } cases[] = {
      {-0.001, 2, "0.00"}, {1234.5, 2, "1234.50"}, {1234.5, std::nullopt, "1234.5"}, {3, std::nullopt, "3"},
      {-2.5, 0, "-2"},     {0.125, 2, "0.12"},     {-1234.5, 1, "-1234.5"},          {-0.0, 0, "0"},
      {std::numeric_limits<double>::infinity(), 2, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(calculated_value_text(c.x, c.decimals), c.text) << c.x;
}

}  // namespace
}  // namespace kx
