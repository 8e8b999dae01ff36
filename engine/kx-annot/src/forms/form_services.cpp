/*
 * Plugs the form code into the widget services: field removal, appearance building and appearance
 * refresh are gathered in one WidgetServices and registered together.
 */
#include "kx/annot/form_services.h"

#include "kx/annot/form_tree.h"
#include "kx/annot/widget_appearance.h"
#include "kx/annot/widget_services.h"

namespace kx {

namespace {

bool appearance_of(const DocProvider& provider, const Dict& widget, GeneratedAppearance& out) {
  std::optional<WidgetAppearance> made = widget_appearance(provider, widget);
  // On failure `out` keeps what it held before.
  if (!made) return false;
  out = std::move(*made);
  return true;
}

}  // namespace

void install_form_services() {
  WidgetServices services;
  services.remove_field = remove_form_field;
  services.appearance = appearance_of;
  services.refresh = refresh_widget_appearance;
  set_widget_services(services);
}

}  // namespace kx
