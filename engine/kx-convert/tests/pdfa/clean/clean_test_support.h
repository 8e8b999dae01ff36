// Values for the clean-up tests, parsed deeper than the content-stream
// budget so that nesting past 32 levels can be written as text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "kx/core/parser.h"

namespace kx::conversion::test {

// Report lines of removals that several clean-up tests expect.
inline const std::string kAA = "removed additional actions (/AA)";
inline const std::string kScripts = "removed scripts and other forbidden actions";

inline Object deep_value(std::string_view text) {
  Lexer lexer(text);
  Result<Object> obj = Parser::parse_object(lexer, 1000);
  EXPECT_TRUE(obj.ok()) << text;
  return obj.ok() ? std::move(obj).value() : Object();
}

}  // namespace kx::conversion::test
