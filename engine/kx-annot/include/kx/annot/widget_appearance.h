// The appearances of form widgets: what a widget's frame, state, value,
// options or caption look like, built from the field, and stored as the
// widget's appearance streams when its field changes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "kx/annot/content_writer.h"
#include "kx/annot/doc_provider.h"
#include "kx/annot/stored_appearance.h"
#include "kx/core/object.h"
#include "kx/geometry.h"
#include "kx/result.h"

namespace kx {

// A widget's appearance: content, resources, bounding box and matrix.
using WidgetAppearance = GeneratedAppearance;

// What the frame and the placement of a widget's appearance are made of.
struct WidgetCharacteristics {
  std::vector<float> background;  // /MK /BG: 0, 1, 3 or 4 components
  std::vector<float> border;      // /MK /BC
  std::vector<float> dash;
  Rect bbox;  // [0 0 width height], the sides swapped for a quarter turn
  Matrix matrix;
  float border_width = 0;  // 0 without a border colour
  char border_style = 'S';
};

// None when /Rect is not four finite numbers.
std::optional<WidgetCharacteristics> widget_characteristics(const DocProvider& provider, const Dict& widget);

// The background and border (ellipses when `round`); the content rectangle
// inside the border.
Rect draw_widget_frame(ContentWriter& w, const WidgetCharacteristics& c, bool round);

// Draws `text` into the appearance under construction in the font the
// field's default appearance names (the Korean fallback where that font
// cannot draw it), clipped to `rect`; a comb spreads the first `cells`
// characters over as many cells. The font resource goes into `resources`,
// made for `font_text` when given: all the texts one appearance draws under
// the resource's name (a list's rows), so that each finds its glyphs.
// False when no font resource can be made for the text.
bool draw_field_text(const DocProvider& provider, const Dict& field, ContentWriter& w, Dict& resources,
                     std::string_view text, const Rect& rect, bool multiline, bool comb, int32_t cells,
                     std::string_view font_text = {});

// A check box's or radio button's appearance of one state; none without a
// usable /Rect.
std::optional<WidgetAppearance> build_button_state_appearance(const DocProvider& provider, const Dict& widget,
                                                              bool on);
// The one appearance of a push button, choice, text or signature widget;
// none without a usable /Rect or a font for its text.
std::optional<WidgetAppearance> build_widget_appearance(const DocProvider& provider, const Dict& widget);
// The appearance the widget's kind and state call for; none for a field of
// unknown kind.
std::optional<WidgetAppearance> widget_appearance(const DocProvider& provider, const Dict& widget);

// Makes and stores the widget's appearances anew, always in new streams
// (producers share streams between widgets). False when nothing changed: no
// widget, an unknown kind, no usable /Rect or font, or a signed signature.
Result<bool> refresh_widget_appearance(const DocProvider& provider, ObjRef widget);
// The page a widget lies on, as find_annot_page answers it.
using WidgetPageLookup = std::function<std::optional<uint64_t>(ObjRef widget)>;
// Every widget of the field, their pages (found by `page_of`, by
// find_annot_page when it is empty) marked changed; the first error ends
// the run. A caller redrawing many fields passes a lookup that reads each
// page once.
Status refresh_field_appearances(const DocProvider& provider, ObjRef field, const WidgetPageLookup& page_of = {});

// A new widget object made a kid of the field (its /Kids extended), then
// given its appearance.
Status add_field_widget(const DocProvider& provider, ObjRef field, ObjRef widget);

}  // namespace kx
