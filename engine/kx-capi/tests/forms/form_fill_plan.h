// The fills the peer tests make on a corpus form: a text each writable text
// field's keystroke check takes, each check box toggled, each choice its
// last option, the first button of each radio group on; and one fill tried
// on each read-only field, which must be refused.
#pragma once

#include <gtest/gtest.h>
#include <kxengine.h>

#include <set>
#include <string>
#include <vector>

#include "../support/owned_obj.h"
#include "form_peers.h"

namespace kx::capi_test {

// The refusal kxengine.h gives for a fill of a read-only field.
constexpr const char* kReadOnlyRefusal = "invalid argument: the field is read-only";

struct Fill {
  OurWidget before;
  std::string typed;        // a text field's text, a choice's option
  std::string stored;       // the value it must then hold (a choice's export value)
  bool calculated = false;  // a calculation may replace what was typed
  bool refused = false;     // a read-only field
};

// The text of a field's action script (/AA/key/JS, a string or a stream).
inline std::string field_script(KxObj* field, const char* key) {
  OwnedObj js = at(field, (std::string("AA/") + key + "/JS").c_str());
  if (!js) return "";
  if (kx_obj_is_stream(js.get())) {
    KxBuffer data{};
    if (kx_stream_data(js.get(), &data) != 0) return "";
    std::string text(reinterpret_cast<const char*>(data.data), data.len);
    kx_free_buffer(&data);
    return text;
  }
  return kx_obj_is_string(js.get()) ? take_text(kx_obj_to_text_string(js.get())) : "";
}

// 2024-03-07 12:30 written in an AFDate/AFTime pattern (runs of y, m, d, H,
// h, M, t).
inline std::string date_in(const std::string& pattern) {
  std::string out;
  for (size_t i = 0; i < pattern.size();) {
    size_t n = 1;
    while (i + n < pattern.size() && pattern[i + n] == pattern[i]) ++n;
    const std::string run = pattern.substr(i, n);
    if (run[0] == 'y') out += n >= 4 ? "2024" : "24";
    else if (run[0] == 'm') out += n >= 4 ? "March" : n == 3 ? "Mar" : n == 2 ? "03" : "3";
    else if (run[0] == 'd') out += n == 2 ? "07" : "7";
    else if (run[0] == 'H' || run[0] == 'h') out += "12";
    else if (run[0] == 'M') out += "30";
    else if (run[0] == 't') out += n == 1 ? "p" : "pm";
    else out += run;
    i += n;
  }
  return out;
}

// The quoted argument of the first call of `function` in the script.
inline std::string quoted_argument(const std::string& js, const std::string& function) {
  const size_t at = js.find(function);
  const size_t open = at == std::string::npos ? at : js.find('"', at);
  const size_t close = open == std::string::npos ? open : js.find('"', open + 1);
  return close == std::string::npos ? "" : js.substr(open + 1, close - open - 1);
}

// A text the field's keystroke check takes: digits for numbers and the
// special formats, a date in the field's pattern, else letters and the
// field's number, cut to /MaxLen.
inline std::string text_for(KxObj* field, int n) {
  const std::string js = field_script(field, "K");
  OwnedObj max_entry(kx_dict_get_inheritable(field, "MaxLen"));
  const long long max_len = max_entry && kx_obj_is_number(max_entry.get()) ? kx_obj_to_int(max_entry.get()) : 0;
  std::string text = "Kx" + std::to_string(n);
  if (js.find("AFNumber_Keystroke") != std::string::npos || js.find("AFPercent_Keystroke") != std::string::npos) {
    text = std::to_string(100 + n % 900);
  } else if (const size_t s = js.find("AFSpecial_Keystroke("); s != std::string::npos) {
    static const char* kDigits[] = {"12345", "123456789", "5551234567", "123456789"};
    const int kind = js[s + 20] - '0';
    text = kDigits[kind >= 0 && kind <= 3 ? kind : 0];
  } else if (js.find("AFDate_KeystrokeEx") != std::string::npos) {
    text = date_in(quoted_argument(js, "AFDate_KeystrokeEx"));
  } else if (js.find("AFTime_Keystroke") != std::string::npos) {
    text = "12:30";
  }
  if (max_len > 0 && static_cast<long long>(text.size()) > max_len) text.resize(static_cast<size_t>(max_len));
  return text;
}

// A choice's option `index` as /V stores it: the export value of a pair.
inline std::string export_value(KxObj* field, int index) {
  const std::string item = "Opt/" + std::to_string(index);
  OwnedObj opt = at(field, item.c_str());
  if (opt && kx_obj_is_array(opt.get())) opt = at(field, (item + "/0").c_str());
  return opt ? take_text(kx_obj_to_text_string(opt.get())) : "";
}

// Makes the fills on the first widget of each field, each call's status
// checked; the engine's own reading afterwards is checked by the caller.
inline std::vector<Fill> fill_form(KxDocument* doc, const std::vector<OurWidget>& widgets, const std::string& where) {
  std::vector<Fill> fills;
  std::set<std::string> done;
  int n = 0;
  for (const OurWidget& w : widgets) {
    if (w.kind == KX_WIDGET_BUTTON || w.kind == KX_WIDGET_SIGNATURE || w.kind == KX_WIDGET_UNKNOWN) continue;
    if (!done.insert(w.name).second) continue;
    OwnedObj field(kx_widget_field(doc, w.page, w.id));
    Fill fill{w, "", "", !field_script(field.get(), "C").empty(), (w.flags & KX_FIELD_READ_ONLY) != 0};
    const std::string at_widget = where + " widget " + std::to_string(w.id) + " (" + w.name + ")";
    int status = 0;
    switch (w.kind) {
      case KX_WIDGET_TEXT:
        fill.typed = fill.stored = text_for(field.get(), ++n);
        status = kx_widget_set_text(doc, w.page, w.id, fill.typed.c_str());
        break;
      case KX_WIDGET_CHECKBOX:
        status = kx_widget_toggle(doc, w.page, w.id);
        break;
      case KX_WIDGET_RADIOBUTTON:
        status = kx_widget_set_checked(doc, w.page, w.id, 1);
        break;
      default: {
        const int options = kx_widget_option_count(doc, w.page, w.id);
        if (options <= 0) continue;
        fill.typed = take_text(kx_widget_option(doc, w.page, w.id, options - 1));
        fill.stored = export_value(field.get(), options - 1);
        status = kx_widget_set_choice(doc, w.page, w.id, fill.typed.c_str());
      }
    }
    if (fill.refused) {
      EXPECT_EQ(status, KX_ERR_ARGUMENT) << at_widget;
      EXPECT_EQ(last_error(), kReadOnlyRefusal) << at_widget;
    } else {
      EXPECT_EQ(status, 0) << at_widget << " \"" << fill.typed << "\": " << last_error();
    }
    fills.push_back(std::move(fill));
  }
  return fills;
}

// The engine's reading after the fills: what was set, and refused fields
// unchanged.
inline void expect_filled(KxDocument* doc, const std::vector<Fill>& fills, const std::string& where) {
  for (const Fill& f : fills) {
    const OurWidget now = our_widget(doc, f.before.page, f.before.id);
    const std::string at_widget = where + " widget " + std::to_string(f.before.id) + " (" + f.before.name + ")";
    if (f.refused) {
      EXPECT_EQ(now.value, f.before.value) << at_widget;
      EXPECT_EQ(now.checked, f.before.checked) << at_widget;
    } else if (f.before.kind == KX_WIDGET_CHECKBOX) {
      EXPECT_EQ(now.checked, f.before.checked == 1 ? 0 : 1) << at_widget;
    } else if (f.before.kind == KX_WIDGET_RADIOBUTTON) {
      EXPECT_EQ(now.checked, 1) << at_widget;
    } else if (!f.calculated) {
      EXPECT_EQ(now.value, f.stored) << at_widget;
    }
  }
}

}  // namespace kx::capi_test
