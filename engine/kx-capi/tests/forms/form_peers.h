// The corpus files with forms, and what the peers read of a form beside
// what the engine reads: qpdf (support/qpdf_form.h), poppler's GLib
// bindings and pypdf through form_peers.py, and the widgets as the form
// exports list them.
#pragma once

#include <gtest/gtest.h>
#include <kxengine.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../support/owned_doc.h"
#include "../support/qpdf_form.h"
#include "kx/testing/corpus.h"
#include "kx/testing/json_value.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {

// ---- the corpus ----

// KX_FORMS_FULL_CORPUS=1 takes every corpus file tagged "form"; without it
// (the suite, under AddressSanitizer) the files below, which hold the cases
// named in the tests.
inline bool full_form_corpus() { return std::getenv("KX_FORMS_FULL_CORPUS") != nullptr; }

inline const std::set<std::string>& sampled_form_files() {
  static const std::set<std::string> files = {
      "pdf-lib/sample_form.pdf",                // 29 fields: text, check boxes, radios, a signature
      "pdfcpu/samples/form/demo/korean.pdf",    // 24 fields, date formats, Korean labels
      "pdf-lib/with_combed_fields.pdf",         // 726 fields over 13 pages, combs
      "pdfjs/issue9972-3.pdf",                  // AES-128, empty user password
      "pdf-lib/with_update_sections.pdf",       // read-only fields, a number format
      "qpdf/field-types.pdf",                   // every kind, choices and radio groups
      "pyhanko/minimal-with-field-rc4.pdf",     // RC4 with a user password, a signature field
  };
  return files;
}

struct FormFile {
  std::string path;      // relative to the corpus folder
  std::string password;  // empty for none
  bool encrypted = false;
  std::filesystem::path full_path() const { return kx::testing::corpus_dir() / path; }
};

// The form files this run takes, in manifest order. Files whose password
// the manifest does not give (a public-key handler) are left out.
inline std::vector<FormFile> form_files() {
  std::vector<FormFile> out;
  if (!std::filesystem::exists(kx::testing::corpus_dir() / "MANIFEST.tsv")) return out;
  const bool full = full_form_corpus();
  for (const kx::testing::CorpusFile& f : kx::testing::corpus_manifest()) {
    if (!f.has_tag("form") || (!full && sampled_form_files().count(f.path) == 0)) continue;
    if (f.password == "unknown" || f.password == "pubkey-cert") continue;
    const bool given = f.password != "-" && f.password != "(none)";
    out.push_back({f.path, given ? f.password : "", f.encrypted});
  }
  return out;
}

inline OwnedDoc open_form_file(const std::string& path, const std::string& password) {
  KxDocument* doc = nullptr;
  const int status = kx_open(path.c_str(), password.empty() ? nullptr : password.c_str(), &doc);
  EXPECT_EQ(status, 0) << path << ": " << kx_last_error();
  return OwnedDoc(doc);
}

// ---- kinds ----

// The KX_WIDGET_* kind of qpdf's field type and flags.
inline int qpdf_kind(const QpdfWidget& w) {
  if (w.fieldtype == "/Tx") return KX_WIDGET_TEXT;
  if (w.fieldtype == "/Sig") return KX_WIDGET_SIGNATURE;
  if (w.fieldtype == "/Ch") return (w.fieldflags & KX_FIELD_COMBO) ? KX_WIDGET_COMBOBOX : KX_WIDGET_LISTBOX;
  if (w.fieldtype == "/Btn") {
    if (w.fieldflags & KX_FIELD_PUSHBUTTON) return KX_WIDGET_BUTTON;
    return (w.fieldflags & KX_FIELD_RADIO) ? KX_WIDGET_RADIOBUTTON : KX_WIDGET_CHECKBOX;
  }
  return KX_WIDGET_UNKNOWN;
}

// The KX_WIDGET_* kind of form_peers.py's poppler type.
inline int poppler_kind(const std::string& type) {
  static const std::map<std::string, int> kinds = {
      {"push", KX_WIDGET_BUTTON},      {"check", KX_WIDGET_CHECKBOX}, {"combo", KX_WIDGET_COMBOBOX},
      {"list", KX_WIDGET_LISTBOX},     {"radio", KX_WIDGET_RADIOBUTTON}, {"signature", KX_WIDGET_SIGNATURE},
      {"text", KX_WIDGET_TEXT}};
  const auto it = kinds.find(type);
  return it == kinds.end() ? KX_WIDGET_UNKNOWN : it->second;
}

inline bool on_off_kind(int kind) { return kind == KX_WIDGET_CHECKBOX || kind == KX_WIDGET_RADIOBUTTON; }

// ---- poppler and pypdf ----

// The python3 that has poppler's GLib bindings and pypdf (Debian's, not one
// a version manager put first on PATH).
inline const std::optional<std::string>& peer_python() {
  static const std::optional<std::string> python = []() -> std::optional<std::string> {
    static const char* kProbe =
        "import gi; gi.require_version('Poppler', '0.18'); from gi.repository import Poppler; import pypdf";
    for (const char* candidate : {"/usr/bin/python3", "python3"}) {
      const auto probe = kx::testing::run_tool({candidate, "-c", kProbe});
      if (probe && probe->exit_code == 0) return std::string(candidate);
    }
    return std::nullopt;
  }();
  return python;
}

struct PopplerWidget {
  std::string name;  // fully qualified
  int kind = KX_WIDGET_UNKNOWN;
  float rect[4] = {};  // x1, y1, x2, y2 in page space
  bool read_only = false;
  std::string text;  // a text field's text, an editable combo's entry
  bool state = false;
  std::vector<std::string> items;
  std::vector<int> selected;
};

struct PypdfField {
  std::optional<std::string> type, value, flags;  // /FT, /V, /Ff as pypdf prints them
};

struct FormPeers {
  std::string poppler_error;                        // empty when poppler read the file
  std::vector<std::vector<PopplerWidget>> poppler;  // per page, in poppler's order
  std::string pypdf_error;
  std::map<std::string, PypdfField> pypdf;          // by fully qualified name
};

inline std::filesystem::path form_peers_script() {
  return kx::testing::source_dir() / "engine/kx-capi/tests/forms/form_peers.py";
}

// What poppler and pypdf read of the file; nothing when the script cannot
// run (no peer python) or prints no JSON.
inline std::optional<FormPeers> form_peers(const std::string& path, const std::string& password) {
  using kx::testing::JsonValue;
  if (!peer_python()) return std::nullopt;
  const auto run = kx::testing::run_tool({*peer_python(), form_peers_script().string(), path, password});
  JsonValue json;
  if (!run || run->exit_code != 0 || !kx::testing::JsonParser(run->out).parse(json)) return std::nullopt;
  FormPeers out;
  const auto text = [](const JsonValue* v) { return v != nullptr && v->kind == JsonValue::String ? v->text : ""; };
  const JsonValue* poppler = json.get("poppler");
  if (poppler == nullptr || poppler->kind != JsonValue::Array) {
    out.poppler_error = poppler != nullptr ? text(poppler->get("error")) : "no output";
  } else {
    for (const JsonValue& page : poppler->items) {
      std::vector<PopplerWidget>& widgets = out.poppler.emplace_back();
      for (const JsonValue& item : page.items) {
        PopplerWidget w;
        w.name = text(item.get("name"));
        w.kind = poppler_kind(text(item.get("type")));
        if (const JsonValue* rect = item.get("rect"); rect != nullptr && rect->items.size() == 4) {
          for (int k = 0; k < 4; ++k) w.rect[k] = std::strtof(rect->items[k].text.c_str(), nullptr);
        }
        const JsonValue* read_only = item.get("read_only");
        w.read_only = read_only != nullptr && read_only->flag;
        w.text = text(item.get("text"));
        const JsonValue* state = item.get("state");
        w.state = state != nullptr && state->flag;
        if (const JsonValue* items = item.get("items")) {
          for (const JsonValue& i : items->items) w.items.push_back(i.text);
        }
        if (const JsonValue* selected = item.get("selected")) {
          for (const JsonValue& i : selected->items) w.selected.push_back(std::atoi(i.text.c_str()));
        }
        widgets.push_back(std::move(w));
      }
    }
  }
  const JsonValue* pypdf = json.get("pypdf");
  if (pypdf == nullptr || pypdf->get("error") != nullptr) {
    out.pypdf_error = pypdf != nullptr ? text(pypdf->get("error")) : "no output";
  } else {
    for (const auto& [name, field] : pypdf->members) {
      const auto entry = [&](const char* key) -> std::optional<std::string> {
        const JsonValue* v = field.get(key);
        if (v == nullptr || v->kind != JsonValue::String) return std::nullopt;
        return v->text;
      };
      out.pypdf[name] = {entry("FT"), entry("V"), entry("Ff")};
    }
  }
  return out;
}

// ---- the engine's side ----

struct OurWidget {
  int page = 0;
  int id = 0;
  int kind = KX_WIDGET_UNKNOWN;
  int flags = 0;     // the field's /Ff
  int checked = -1;  // kx_widget_is_checked for check boxes and radio buttons
  std::string name;
  std::string value;
  KxRect rect{};     // page space, normalised
};

inline std::vector<int> page_widget_ids(KxDocument* doc, int page) {
  const int count = kx_page_widget_count(doc, page);
  EXPECT_GE(count, 0) << "page " << page << ": " << kx_last_error();
  std::vector<int> ids(static_cast<size_t>(std::max(count, 0)));
  if (count > 0) {
    EXPECT_EQ(kx_page_widgets(doc, page, ids.data(), count), count) << kx_last_error();
  }
  return ids;
}

// A rectangle of display space in the page's own space.
inline KxRect page_space(KxDocument* doc, int page, const KxRect& display) {
  KxMatrix to_page{};
  kx_doc_page_ctm(doc, page, &to_page);
  return kx_transform_rect(&to_page, &display);
}

inline OurWidget our_widget(KxDocument* doc, int page, int id) {
  OurWidget w;
  w.page = page;
  w.id = id;
  w.kind = kx_widget_type(doc, page, id);
  w.flags = kx_widget_field_flags(doc, page, id);
  if (on_off_kind(w.kind)) w.checked = kx_widget_is_checked(doc, page, id);
  w.name = take_text(kx_widget_field_name(doc, page, id));
  w.value = take_text(kx_widget_value(doc, page, id));
  KxRect display{};
  if (kx_annot_rect(doc, page, id, &display) == 0) w.rect = page_space(doc, page, display);
  return w;
}

// Every widget of the document, page by page in /Annots order.
inline std::vector<OurWidget> our_widgets(KxDocument* doc) {
  std::vector<OurWidget> out;
  const int pages = kx_doc_page_count(doc);
  for (int page = 0; page < pages; ++page) {
    for (int id : page_widget_ids(doc, page)) out.push_back(our_widget(doc, page, id));
  }
  return out;
}

inline std::vector<std::string> our_field_names(KxDocument* doc) {
  char** names = nullptr;
  int count = 0;
  EXPECT_EQ(kx_doc_field_names(doc, &names, &count), 0) << kx_last_error();
  std::vector<std::string> out(names, names + std::max(count, 0));
  kx_free_text_array(names, count);
  return out;
}

// A name as qpdf's JSON writes it ("/A#B": its characters as they are,
// '#' included) as the engine hands it out ("A#B").
inline std::string qpdf_name_text(const std::string& name) {
  return name.rfind('/', 0) == 0 ? name.substr(1) : name;
}

// qpdf's text value as the engine hands values out: a text string's text,
// a name's text; nothing for values it writes otherwise (binary strings,
// references, arrays).
inline std::optional<std::string> qpdf_plain_value(const QpdfWidget& w) {
  if (w.value_is_null) return std::string();
  if (w.value.rfind("u:", 0) == 0) return w.value.substr(2);
  if (w.value.rfind("/", 0) == 0) return qpdf_name_text(w.value);
  return std::nullopt;
}

}  // namespace kx::capi_test
