// Filling in one widget's field: a check box or radio button turned, a
// choice made, a text typed. Each is one step "Fill form field".
#include <string_view>

#include "forms/widget_access.h"
#include "kx/annot/form_fill.h"

extern "C" {

using namespace kx::capi;

KX_API int kx_widget_set_checked(KxDocument* doc, int page, int id, int on) {
  return status_call([&](Frame& frame) {
    return fill_widget(frame, doc, page, id, [&](const kx::DocProvider& provider, kx::ObjRef widget) {
      // Any nonzero value checks the widget: 2 or -1 does the same as 1.
      return kx::set_widget_checked(provider, widget, on != 0);
    });
  });
}

KX_API int kx_widget_toggle(KxDocument* doc, int page, int id) {
  // The engine's function is passed as the fill itself, since it needs nothing beyond the provider
  // and the widget.
  return status_call([&](Frame& frame) { return fill_widget(frame, doc, page, id, kx::toggle_widget); });
}

KX_API int kx_widget_set_choice(KxDocument* doc, int page, int id, const char* choice) {
  return status_call([&](Frame& frame) -> kx::Status {
    // Checked before the handle and the widget, so a refused text opens no step.
    KX_TRY_ASSIGN(const std::string_view value, required_text(choice, "choice"));
    return fill_widget(frame, doc, page, id, [&](const kx::DocProvider& provider, kx::ObjRef widget) {
      // The view points into the caller's own text, which is not copied here; it is used only
      // while the call runs.
      return kx::set_widget_choice(provider, widget, value);
    });
  });
}

KX_API int kx_widget_set_text(KxDocument* doc, int page, int id, const char* text) {
  return status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(const std::string_view value, required_text(text, "text"));
    return fill_widget(frame, doc, page, id, [&](const kx::DocProvider& provider, kx::ObjRef widget) {
      // The text goes to the engine as given, and an error it returns becomes the call's status.
      return kx::set_widget_text(provider, widget, value);
    });
  });
}

}  // extern "C"
