// What qpdf reads of a saved file's form: its --json=2 acroform entries
// (one per widget), the field names among them, and whether --check passes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "kx/testing/json_value.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {

// One widget of qpdf's acroform list, with its field's entries.
struct QpdfWidget {
  std::string fullname;
  std::string fieldtype;        // "/Tx", "/Btn", "/Ch", "/Sig" or ""
  long long fieldflags = 0;
  std::string value;            // qpdf's text: "u:text", "/Name", "b:hex", "12 0 R"; "" for null
  bool value_is_null = true;
  bool value_is_array = false;  // a multiple selection
  std::string appearancestate;  // "/Name" or ""
  int object = 0;               // the widget's object number (0 for a direct one)
  int page = 0;                 // from 1; 0 when qpdf found it on no page
};

struct QpdfForm {
  bool has_acroform = false;
  bool need_appearances = false;
  std::vector<QpdfWidget> widgets;
};

inline std::vector<std::string> qpdf_password_args(const std::string& password) {
  if (password.empty()) return {};
  return {"--password=" + password};
}

inline int qpdf_ref_number(const kx::testing::JsonValue* ref) {
  return ref != nullptr && ref->kind == kx::testing::JsonValue::String ? std::atoi(ref->text.c_str()) : 0;
}

// The form as qpdf reads it; nothing when qpdf fails on the file (warnings
// are no failure).
inline std::optional<QpdfForm> qpdf_form(const std::string& path, const std::string& password = "") {
  using kx::testing::JsonValue;
  std::vector<std::string> argv = {"qpdf", "--json=2", "--json-key=acroform"};
  for (const std::string& arg : qpdf_password_args(password)) argv.push_back(arg);
  argv.push_back(path);
  const auto run = kx::testing::run_tool(argv);
  JsonValue json;
  if (!run || (run->exit_code != 0 && run->exit_code != 3) || !kx::testing::JsonParser(run->out).parse(json)) {
    return std::nullopt;
  }
  const JsonValue* form = json.get("acroform");
  if (form == nullptr) return std::nullopt;
  QpdfForm out;
  const auto flag = [&](const char* key) {
    const JsonValue* v = form->get(key);
    return v != nullptr && v->kind == JsonValue::Bool && v->flag;
  };
  out.has_acroform = flag("hasacroform");
  out.need_appearances = flag("needappearances");
  const JsonValue* fields = form->get("fields");
  if (fields == nullptr) return out;
  for (const JsonValue& field : fields->items) {
    QpdfWidget w;
    const auto text = [&](const JsonValue* v) { return v != nullptr && v->kind == JsonValue::String ? v->text : ""; };
    w.fullname = text(field.get("fullname"));
    w.fieldtype = text(field.get("fieldtype"));
    if (const JsonValue* flags = field.get("fieldflags")) w.fieldflags = std::atoll(flags->text.c_str());
    if (const JsonValue* value = field.get("value")) {
      w.value_is_null = value->kind == JsonValue::Null;
      w.value_is_array = value->kind == JsonValue::Array;
      w.value = text(value);
    }
    if (const JsonValue* annotation = field.get("annotation")) {
      w.appearancestate = text(annotation->get("appearancestate"));
      w.object = qpdf_ref_number(annotation->get("object"));
    }
    if (const JsonValue* page = field.get("pageposfrom1")) w.page = std::atoi(page->text.c_str());
    out.widgets.push_back(std::move(w));
  }
  return out;
}

// qpdf's field names of a saved file, once per widget.
inline std::multiset<std::string> qpdf_field_names(const std::string& path) {
  const std::optional<QpdfForm> form = qpdf_form(path);
  EXPECT_TRUE(form) << path;
  std::multiset<std::string> names;
  if (form) {
    for (const QpdfWidget& w : form->widgets) names.insert(w.fullname);
  }
  return names;
}

inline bool qpdf_check_clean(const std::string& path, const std::string& password = "") {
  std::vector<std::string> argv = {"qpdf", "--check"};
  for (const std::string& arg : qpdf_password_args(password)) argv.push_back(arg);
  argv.push_back(path);
  const auto run = kx::testing::run_tool(argv);
  return run && run->exit_code == 0;
}

// qpdf --show-encryption's report ("File is not encrypted" for none).
inline std::string qpdf_encryption(const std::string& path, const std::string& password = "") {
  std::vector<std::string> argv = {"qpdf", "--show-encryption"};
  for (const std::string& arg : qpdf_password_args(password)) argv.push_back(arg);
  argv.push_back(path);
  const auto run = kx::testing::run_tool(argv);
  return run ? run->out : "(qpdf failed)";
}

}  // namespace kx::capi_test
