// Test helpers: a compact text trace of what the content parser yields.
//
// Operators appear as their operands and name ("1 2 m"), inline images as
// "BI<<dict>>[data]" with non-printable data bytes as \xx hex, the end as
// "END" plus any trailing operands in parentheses; steps are joined by " | ".
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "kx/core/content_parser.h"

namespace kx::content_test {

inline std::string escaped(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\%02x", c);
      out += hex;
    }
  }
  return out;
}

inline std::string describe(const Object& obj);

inline std::string describe_dict(const Dict& dict) {
  std::string out = "<<";
  for (const DictEntry& e : dict) {
    if (out.size() > 2) out += ' ';
    out += '/' + escaped(e.key.view()) + ' ' + describe(e.value);
  }
  return out + ">>";
}

inline std::string describe(const Object& obj) {
  switch (obj.kind()) {
    case ObjKind::Null: return "null";
    case ObjKind::Bool: return *obj.as_bool() ? "true" : "false";
    case ObjKind::Integer: return std::to_string(*obj.as_int());
    case ObjKind::Real: {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%g", *obj.as_real());
      return buf;
    }
    case ObjKind::String: return '(' + escaped(*obj.as_string()) + ')';
    case ObjKind::Name: return '/' + escaped(*obj.as_name());
    case ObjKind::Array: {
      std::string out = "[";
      for (const Object& item : *obj.as_array()) {
        if (out.size() > 1) out += ' ';
        out += describe(item);
      }
      return out + "]";
    }
    case ObjKind::Dict: return describe_dict(*obj.as_dict());
    case ObjKind::Ref: return "ref(" + std::to_string(obj.as_ref()->num) + ")";
    case ObjKind::Stream: return "stream";
  }
  return "?";
}

inline std::string describe_operands(const std::vector<Object>& operands) {
  std::string out;
  for (const Object& o : operands) out += describe(o) + ' ';
  return out;
}

// One step as text.
inline std::string describe_step(const ContentOp& op, const std::vector<Object>& operands) {
  switch (op.kind) {
    case ContentOpKind::Operator: return describe_operands(operands) + escaped(op.op);
    case ContentOpKind::InlineImage:
      return describe_operands(operands) + "BI" + describe_dict(op.image.dict) + '[' +
             escaped(as_chars(op.image.data)) + ']';
    case ContentOpKind::End: break;
  }
  std::string trailing = describe_operands(operands);
  if (trailing.empty()) return "END";
  trailing.pop_back();
  return "END(" + trailing + ')';
}

// Every step up to and including the end (at most `max_steps` of them).
inline std::string trace(std::string_view content, size_t max_steps = 10000) {
  ContentParser parser(content);
  std::vector<Object> operands;
  std::string out;
  for (size_t i = 0; i < max_steps; ++i) {
    const ContentOp op = parser.next_op(operands);
    if (!out.empty()) out += " | ";
    out += describe_step(op, operands);
    if (op.is_end()) return out;
  }
  return out + " | (no end)";
}

// A row of a table of cases: content and the trace it gives.
struct TraceCase {
  const char* why;
  std::string content;
  std::string expected;
};

}  // namespace kx::content_test
