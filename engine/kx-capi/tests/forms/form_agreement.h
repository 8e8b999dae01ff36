// The engine's reading of a form held against the peers' readings of the
// same file: qpdf's acroform entries by widget object, poppler's field
// mappings by name and rectangle. Each check counts the values it compared.
#pragma once

#include <gtest/gtest.h>
#include <kxengine.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "form_peers.h"

namespace kx::capi_test {

// What one file gave: its fields, our widgets, poppler's, and the values compared.
struct FormFigures {
  int fields = 0, widgets = 0, poppler_widgets = 0, values = 0;
};

// The engine's value of a widget as qpdf has it: a check box or radio
// button without /V reads as its appearance state, or Off.
inline std::optional<std::string> expected_value(const QpdfWidget& q, int kind) {
  if (kind == KX_WIDGET_SIGNATURE || kind == KX_WIDGET_BUTTON || q.value_is_array) return std::nullopt;
  if (on_off_kind(kind) && q.value_is_null) {
    return q.appearancestate.size() > 1 ? qpdf_name_text(q.appearancestate) : "Off";
  }
  return qpdf_plain_value(q);
}

// Each of qpdf's widgets is one of ours (its object number is our id) with
// the same page, field name, kind, flags, value and state, and we list no
// widget qpdf does not.
inline void compare_with_qpdf(const std::string& where, const std::vector<OurWidget>& ours, const QpdfForm& qpdf,
                              FormFigures& figures) {
  std::map<int, const OurWidget*> by_id;
  for (const OurWidget& w : ours) by_id[w.id] = &w;
  std::set<int> seen;
  for (const QpdfWidget& q : qpdf.widgets) {
    if (q.object == 0 || q.page == 0) continue;  // direct widgets and widgets on no page have no id
    const auto it = by_id.find(q.object);
    if (it == by_id.end()) {
      ADD_FAILURE() << where << ": widget " << q.object << " (" << q.fullname << ") is not listed";
      continue;
    }
    const OurWidget& w = *it->second;
    seen.insert(w.id);
    const std::string at = where + " widget " + std::to_string(w.id) + " (" + q.fullname + ")";
    EXPECT_EQ(w.page, q.page - 1) << at;
    EXPECT_EQ(w.name, q.fullname) << at;
    EXPECT_EQ(w.kind, qpdf_kind(q)) << at;
    EXPECT_EQ(w.flags, static_cast<int>(q.fieldflags)) << at;
    figures.values += 4;
    if (const std::optional<std::string> value = expected_value(q, w.kind)) {
      EXPECT_EQ(w.value, *value) << at << " value";
      ++figures.values;
    }
    if (on_off_kind(w.kind)) {
      EXPECT_EQ(w.checked, q.appearancestate.size() > 1 && q.appearancestate != "/Off") << at << " checked";
      ++figures.values;
    }
  }
  for (const OurWidget& w : ours) {
    EXPECT_TRUE(seen.count(w.id)) << where << ": widget " << w.id << " (" << w.name << ") is not in qpdf's form";
  }
}

// Poppler's widget of the page with the name over the same rectangle
// (within a point); nullptr when there is none.
inline const PopplerWidget* poppler_twin(const std::vector<PopplerWidget>& page, const OurWidget& w) {
  for (const PopplerWidget& p : page) {
    const float x0 = std::min(p.rect[0], p.rect[2]), y0 = std::min(p.rect[1], p.rect[3]);
    const float x1 = std::max(p.rect[0], p.rect[2]), y1 = std::max(p.rect[1], p.rect[3]);
    if (p.name == w.name && std::fabs(x0 - w.rect.x0) < 1 && std::fabs(y0 - w.rect.y0) < 1 &&
        std::fabs(x1 - w.rect.x1) < 1 && std::fabs(y1 - w.rect.y1) < 1) {
      return &p;
    }
  }
  return nullptr;
}

inline std::vector<std::string> options_of(KxDocument* doc, const OurWidget& w) {
  std::vector<std::string> out;
  const int count = kx_widget_option_count(doc, w.page, w.id);
  for (int i = 0; i < count; ++i) out.push_back(take_text(kx_widget_option(doc, w.page, w.id, i)));
  return out;
}

// Where poppler reads a corpus file otherwise than the engine and qpdf do,
// and why: "path field what" of the checks below.
inline const std::map<std::string, std::string>& poppler_differences() {
  static const std::map<std::string, std::string> known = {
      {"qpdf/appearances-1-rotated.pdf list1 selection",
       "/V (1) is PDFDocEncoded and the option <feff0031> UTF-16: the same text, but poppler compares their bytes "
       "and selects nothing"},
      {"qpdf/annotations-rotated-90.pdf r1 state",
       "every button's /AS names its own on state while /V is /2: poppler goes by /V, qpdf and the engine by /AS"},
  };
  return known;
}

// Poppler maps as many widgets on each page as we list, and each of ours
// to one of its own by name and rectangle, of the same kind, read-only
// flag, state, text or options and selection.
inline void compare_with_poppler(const std::string& where, KxDocument* doc, const std::vector<OurWidget>& ours,
                                 const FormPeers& peers, FormFigures& figures) {
  const auto known = [&](const OurWidget& w, const char* what) {
    return poppler_differences().count(where + " " + w.name + " " + what) > 0;
  };
  const int pages = kx_doc_page_count(doc);
  ASSERT_EQ(static_cast<int>(peers.poppler.size()), pages) << where;
  std::vector<int> per_page(static_cast<size_t>(pages));
  for (const OurWidget& w : ours) ++per_page[static_cast<size_t>(w.page)];
  for (int page = 0; page < pages; ++page) {
    EXPECT_EQ(per_page[static_cast<size_t>(page)], static_cast<int>(peers.poppler[static_cast<size_t>(page)].size()))
        << where << " page " << page + 1 << ": widgets beside poppler's field mapping";
    figures.poppler_widgets += static_cast<int>(peers.poppler[static_cast<size_t>(page)].size());
  }
  for (const OurWidget& w : ours) {
    const std::string at = where + " widget " + std::to_string(w.id) + " (" + w.name + ")";
    const PopplerWidget* p = poppler_twin(peers.poppler[static_cast<size_t>(w.page)], w);
    if (p == nullptr) {
      ADD_FAILURE() << at << ": poppler maps no widget of that name over [" << w.rect.x0 << " " << w.rect.y0 << " "
                    << w.rect.x1 << " " << w.rect.y1 << "]";
      continue;
    }
    EXPECT_EQ(w.kind, p->kind) << at << " kind";
    EXPECT_EQ((w.flags & KX_FIELD_READ_ONLY) != 0, p->read_only) << at << " read-only";
    figures.values += 2;
    if (on_off_kind(w.kind)) {
      if (!known(w, "state")) {
        EXPECT_EQ(w.checked == 1, p->state) << at << " state";
      }
      ++figures.values;
    } else if (w.kind == KX_WIDGET_TEXT) {
      EXPECT_EQ(w.value, p->text) << at << " text";
      ++figures.values;
    } else if (w.kind == KX_WIDGET_COMBOBOX || w.kind == KX_WIDGET_LISTBOX) {
      const std::vector<std::string> options = options_of(doc, w);
      EXPECT_EQ(options, p->items) << at << " options";
      // The selection: the options whose text the value is.
      std::vector<int> chosen;
      for (size_t i = 0; i < options.size(); ++i) {
        if (options[i] == w.value) chosen.push_back(static_cast<int>(i));
      }
      if (known(w, "selection") || (!w.value.empty() && chosen.empty())) {
        // as listed, or an export value of its own
      } else if (p->selected.size() > 1) {
        // A multiple selection, whose value the engine gives as its first item.
        for (int i : chosen) EXPECT_NE(std::count(p->selected.begin(), p->selected.end(), i), 0) << at;
      } else {
        if (chosen.size() > 1 && p->selected.size() == 1) chosen.resize(1);  // a repeated option: the first
        EXPECT_EQ(chosen, p->selected) << at << " selection of \"" << w.value << "\"";
      }
      figures.values += 2;
    }
  }
}

}  // namespace kx::capi_test
