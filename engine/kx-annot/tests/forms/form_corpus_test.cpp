// The forms of the corpus files against qpdf's reading of them: the field
// names, and each widget's kind, flags, value and state.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kx/annot/field_queries.h"
#include "kx/annot/form_tree.h"
#include "kx/core/text_string.h"
#include "kx/testing/corpus.h"
#include "kx/testing/json_value.h"
#include "kx/testing/object_document.h"
#include "kx/testing/tools.h"

namespace kx {
namespace {

// The password the manifest gives a file ("" when it opens without one).
std::string password_of(const testing::CorpusFile& f) {
  // The manifest may hold "-" or "(none)" in place of a password, even for an encrypted file.
  // Passed on as they are, they would be tried as passwords.
  if (!f.encrypted || f.password == "-" || f.password == "(none)") return "";
  return f.password;
}

// Accepts null so that the result of a failed lookup can be passed straight in; null and anything
// that is not a string give no reference.
std::optional<ObjRef> parse_ref(const testing::JsonValue* value) {
  if (value == nullptr || value->kind != testing::JsonValue::String) return std::nullopt;
  unsigned num = 0;
  unsigned gen = 0;
  // The result counts the converted numbers only: "12 0 R" gives 2, and so would "12 0", as the
  // text after the last number does not change the count.
  if (std::sscanf(value->text.c_str(), "%u %u R", &num, &gen) != 2) return std::nullopt;
  return ObjRef{num, uint16_t(gen)};
}

// qpdf's kind of a field by its type and flags.
FieldKind qpdf_kind(const std::string& type, int64_t flags) {
  if (type == "/Btn") {
    // Push button is tested before radio, so a field with both flags set counts as a button.
    if (flags & kFieldPushButton) return FieldKind::Button;
    return (flags & kFieldRadio) ? FieldKind::RadioGroup : FieldKind::CheckBox;
  }
  if (type == "/Ch") return (flags & kFieldCombo) ? FieldKind::ComboBox : FieldKind::ListBox;
  if (type == "/Tx") return FieldKind::Text;
  if (type == "/Sig") return FieldKind::Signature;
  return FieldKind::Unknown;
}

// The text qpdf's value stands for, when it gives one: "u:" text, a name,
// a number. None for binary strings, arrays and the rest.
std::optional<std::string> qpdf_value_text(const testing::JsonValue* value) {
  if (value == nullptr) return std::nullopt;
  if (value->kind == testing::JsonValue::String) {
    // "u:Anna" gives "Anna" and "/Off" gives "Off", the form in which field_value_text returns
    // them.
    if (value->text.rfind("u:", 0) == 0) return value->text.substr(2);
    if (value->text.rfind("/", 0) == 0) return value->text.substr(1);
    return std::nullopt;
  }
  if (value->kind == testing::JsonValue::Number) return value->text;
  return std::nullopt;
}

// Differences are collected as text instead of being reported at once, because the caller decides
// whether they are failures or expected for that file.
struct FileResult {
  size_t widgets = 0;
  std::vector<std::string> faults;
};

// Walks qpdf's entries once for the widgets, gathering the full names on the way, then compares
// the names as sets in both directions. A file that does not open yields a single fault and counts
// no widgets.
FileResult compare_file(const testing::CorpusFile& f, const testing::JsonValue& fields) {
  FileResult result;
  DocPtr doc = testing::document_of_file(f.full_path(), password_of(f));
  if (!doc) {
    result.faults.push_back("does not open");
    return result;
  }
  const DocumentProvider provider(*doc);
  std::set<std::string> peer_names;
  for (const testing::JsonValue& field : fields.items) {
    const testing::JsonValue* name = field.get("fullname");
    // Taken before the widget is looked at, so an entry without a usable widget reference still
    // counts in the name comparison. The set folds the repeated name of a field with several
    // widgets.
    if (name != nullptr) peer_names.insert(name->text);
    const testing::JsonValue* annotation = field.get("annotation");
    const std::optional<ObjRef> ref = parse_ref(annotation != nullptr ? annotation->get("object") : nullptr);
    if (!ref) continue;
    const std::optional<Dict> widget = provider.object_dict(ref->num, ref->gen);
    if (!widget) {
      result.faults.push_back("widget " + std::to_string(ref->num) + " unread");
      continue;
    }
    // Counted only once the widget has been read, so the printed total is of widgets really
    // compared.
    ++result.widgets;
    const std::string where = "widget " + std::to_string(ref->num) + ": ";
    const int64_t flags = std::stoll(field.get("fieldflags")->text);
    const FieldKind kind = qpdf_kind(field.get("fieldtype")->text, flags);
    if (field_kind(provider, *widget) != kind) result.faults.push_back(where + "kind");
    if (field_flags(provider, *widget) != flags) result.faults.push_back(where + "flags");
    const std::string value = field_value_text(provider, *widget);
    const testing::JsonValue* peer_value = field.get("value");
    const bool button = kind == FieldKind::CheckBox || kind == FieldKind::RadioGroup;
    if (peer_value != nullptr && peer_value->kind == testing::JsonValue::Null) {
      // A null from qpdf asks for an empty text from us, except on check boxes and radio groups,
      // whose state is compared further down.
      if (!button && !value.empty()) result.faults.push_back(where + "value " + value + " for none");
    } else if (const std::optional<std::string> text = qpdf_value_text(peer_value)) {
      // The same number may be spelt in two ways, such as 12 and 12.0, so numbers are also
      // compared by value. The emptiness test has to come before std::stod, which throws on an
      // empty string.
      const bool same_number = peer_value->kind == testing::JsonValue::Number && !value.empty() &&
                               std::stod(value) == std::stod(*text);
      if (value != *text && !same_number) result.faults.push_back(where + "value " + value + " for " + *text);
    }
    const std::string state = annotation->get("appearancestate")->text;
    // Any state but /Off counts as on, whatever its name. An empty one means qpdf reports no
    // appearance state, which leaves nothing to compare.
    if (button && !state.empty() && is_checked(provider, *widget) != (state != "/Off")) {
      result.faults.push_back(where + "checked against " + state);
    }
  }
  const std::vector<std::string> names = field_names(provider);
  const std::set<std::string> ours(names.begin(), names.end());
  // The two loops report a field we miss and a field only we have in different words, so a renamed
  // field shows up as one of each.
  for (const std::string& name : peer_names) {
    if (!ours.contains(name)) result.faults.push_back("field " + name + " missing");
  }
  for (const std::string& name : ours) {
    if (!peer_names.contains(name)) result.faults.push_back("field " + name + " not in qpdf's list");
  }
  return result;
}

TEST(FormCorpus, FieldsAndWidgetsAsQpdfReadsThem) {
  if (!testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  // Where qpdf and we part, and why.
  const std::map<std::string, std::string> differing = {};
  // Exact counts for a few files, because the comparison works on sets of names, where fields of
  // the same full name fall together, and does not call field_count.
  const std::map<std::string, size_t> field_counts = {
      {"pdf-lib/sample_form.pdf", 29},
      {"pdfcpu/samples/form/demo/korean.pdf", 24},
      {"pdf-lib/fancy_fields.pdf", 15},
      {"pdf-lib/with_combed_fields.pdf", 726},
  };
  size_t files = 0;
  size_t widgets = 0;
  for (const testing::CorpusFile& f : testing::corpus_manifest()) {
    if (!f.has_tag("form") || f.password == "pubkey-cert") continue;
    std::vector<std::string> argv = {"qpdf", "--json=2", "--json-key=acroform"};
    if (const std::string password = password_of(f); !password.empty()) argv.push_back("--password=" + password);
    argv.push_back(f.full_path().string());
    const std::optional<testing::ToolOutput> out = testing::run_tool(argv);
    // Without any result from the tool the whole test ends here, while a fault in one file further
    // down lets the loop go on to the next.
    ASSERT_TRUE(out) << f.path;
    // qpdf gives up on some damaged files (exit code 2) and writes nothing.
    if (out->exit_code == 2) continue;
    testing::JsonValue json;
    if (!testing::JsonParser(out->out).parse(json)) {
      ADD_FAILURE() << f.path << ": qpdf's JSON does not parse";
      continue;
    }
    const testing::JsonValue* fields = json.get("acroform") ? json.get("acroform")->get("fields") : nullptr;
    if (fields == nullptr) continue;
    // Counts only the files for which qpdf gave a list of fields; the check at the end rests on
    // this number.
    ++files;
    const FileResult result = compare_file(f, *fields);
    widgets += result.widgets;
    const auto known = differing.find(f.path);
    if (known != differing.end()) {
      // A file listed as differing must still differ. Once the two readings agree this fails, so a
      // stale entry cannot stay in the list unnoticed.
      EXPECT_FALSE(result.faults.empty()) << f.path << " now reads as qpdf does: " << known->second;
      continue;
    }
    for (const std::string& fault : result.faults) ADD_FAILURE() << f.path << ": " << fault;
    if (const auto count = field_counts.find(f.path); count != field_counts.end()) {
      // Opened a second time because compare_file keeps its document to itself.
      DocPtr doc = testing::document_of_file(f.full_path(), password_of(f));
      ASSERT_TRUE(doc);
      const DocumentProvider provider(*doc);
      EXPECT_EQ(field_count(provider), count->second) << f.path;
    }
  }
  std::cout << files << " files with forms, " << widgets << " widgets compared\n";
  // Without a lower bound the test would pass with nothing compared, for instance with an empty
  // manifest or when qpdf gives up on every file.
  EXPECT_GE(files, 50u);
}

}  // namespace
}  // namespace kx
