// Values and documents for the PDF/A rule tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "kx/core/document.h"
#include "kx/core/parser.h"

namespace kx::conversion::test {

// A value written in PDF syntax; a parse failure fails the test.
inline Object pdf_value(std::string_view text) {
  Parser parser(text, 0);
  Result<Object> obj = parser.parse_object();
  EXPECT_TRUE(obj.ok()) << text;
  return obj.ok() ? std::move(obj).value() : Object();
}

inline Dict pdf_dict(std::string_view text) {
  const Object obj = pdf_value(text);
  EXPECT_TRUE(obj.is_dict()) << text;
  return obj.is_dict() ? *obj.as_dict() : Dict();
}

// "{{object N 0}} body endobj" for a template.
inline std::string object_text(uint32_t num, std::string_view body) {
  return "{{object " + std::to_string(num) + " 0}} " + std::string(body) + " endobj\n";
}

// An unfiltered stream object for a template.
inline std::string stream_text(uint32_t num, std::string_view dict_entries, std::string_view data) {
  return "{{object " + std::to_string(num) + " 0}} << /Length {{streamlen}} " + std::string(dict_entries) +
         " >>\nstream\n" + std::string(data) + "\nendstream\nendobj\n";
}

}  // namespace kx::conversion::test
