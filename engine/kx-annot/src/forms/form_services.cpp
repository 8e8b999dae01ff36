#include "kx/annot/form_services.h"

#include "kx/annot/form_tree.h"
#include "kx/annot/widget_services.h"

namespace kx {

void install_form_services() {
  WidgetServices services;
  services.remove_field = remove_form_field;
  set_widget_services(services);
}

}  // namespace kx
