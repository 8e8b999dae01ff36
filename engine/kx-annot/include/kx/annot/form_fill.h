// Filling in a form: a text or choice value set, a check box or radio
// button turned, every field reset to its default. Each runs as one
// compound edit (all or nothing), redraws what changed and recalculates the
// form, so calculated fields follow at once.
#pragma once

#include <string_view>

#include "kx/annot/doc_provider.h"
#include "kx/core/object.h"
#include "kx/result.h"

namespace kx {

inline constexpr std::string_view kFillLabel = "Fill form field";
inline constexpr std::string_view kResetLabel = "Reset form";

// A text, combo or list box widget's text: cut to /MaxLen, line breaks made
// spaces in a single-line field, through the keystroke check.
Status set_widget_text(const DocProvider& provider, ObjRef widget, std::string_view text);
// A choice by an option's export value or display text (its index kept in
// /I), else any text the keystroke check takes.
Status set_widget_choice(const DocProvider& provider, ObjRef widget, std::string_view value);
// Turns a check box or radio button on or off, with the others of its
// field as unison and the no-toggle-to-off flag say.
Status set_widget_checked(const DocProvider& provider, ObjRef widget, bool on);
Status toggle_widget(const DocProvider& provider, ObjRef widget);
// Every terminal field held as an object back to its /DV (no /DV: no value).
Status reset_form(const DocProvider& provider);

}  // namespace kx
