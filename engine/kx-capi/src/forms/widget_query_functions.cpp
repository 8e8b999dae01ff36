// What a widget tells of its field: kind, flags, names, value, options and
// state, and a handle on the field object.
#include <string>

#include "forms/widget_access.h"
#include "kx/annot/field_queries.h"
#include "kx/annot/form_dictionary.h"
#include "kx/annot/form_tree.h"
#include "kx/annot/formatted_value.h"
#include "object/obj_handle.h"

namespace {

using kx::Dict;
using kx::DocProvider;
using kx::capi::Frame;
using kx::capi::WidgetCall;
using kx::capi::WidgetStorage;

// A text read from the widget's dictionary, handed out as new text.
template <class Read>
char* widget_text(KxDocument* doc, int page, int id, Read&& read) {
  return kx::capi::pointer_call([&](Frame& frame) -> kx::Result<char*> {
    KX_TRY_ASSIGN(WidgetCall widget, open_widget(frame, doc, page, id, WidgetStorage::Object));
    // The reader works on references into the widget, so its result is turned into new text while
    // the widget still exists. The returned text does not depend on the widget.
    return kx::capi::to_c_text(read(widget.provider(), widget.dict()));
  });
}

// A value read from the widget's dictionary.
template <class Read>
kx::Result<int> widget_number(Frame& frame, KxDocument* doc, int page, int id, Read&& read) {
  // The caller passes its own frame because it also chooses the wrapper, and with it the value a
  // failed call returns. Only object widgets are accepted here, so a query never has to make one.
  KX_TRY_ASSIGN(WidgetCall widget, open_widget(frame, doc, page, id, WidgetStorage::Object));
  return read(widget.provider(), widget.dict());
}

}  // namespace

extern "C" {

using namespace kx::capi;

KX_API int kx_widget_type(KxDocument* doc, int page, int id) {
  // The 0 is what a failed call returns.
  return query_call<int>(0, [&](Frame& frame) {
    return widget_number(frame, doc, page, id, [](const DocProvider& provider, const Dict& dict) {
      return static_cast<int>(kx::field_kind(provider, dict));
    });
  });
}

KX_API int kx_widget_field_flags(KxDocument* doc, int page, int id) {
  // A result of 0 can mean that no flag is set or that the call failed, so 0 alone does not prove
  // the widget was read.
  return query_call<int>(0, [&](Frame& frame) {
    return widget_number(frame, doc, page, id, [](const DocProvider& provider, const Dict& dict) {
      return static_cast<int>(kx::field_flags(provider, dict));
    });
  });
}

KX_API int kx_widget_is_checked(KxDocument* doc, int page, int id) {
  return count_call([&](Frame& frame) {
    return widget_number(frame, doc, page, id, [](const DocProvider& provider, const Dict& dict) {
      return kx::is_checked(provider, dict) ? 1 : 0;
    });
  });
}

KX_API int kx_widget_option_count(KxDocument* doc, int page, int id) {
  return count_call([&](Frame& frame) {
    return widget_number(frame, doc, page, id, [](const DocProvider& provider, const Dict& dict) {
      // The same list kx_widget_option indexes, so with a count of 3 the valid indexes are 0 to 2.
      return static_cast<int>(kx::choice_options(provider, dict).size());
    });
  });
}

KX_API char* kx_widget_option(KxDocument* doc, int page, int id, int index) {
  return pointer_call([&](Frame& frame) -> kx::Result<char*> {
    KX_TRY_ASSIGN(WidgetCall widget, open_widget(frame, doc, page, id, WidgetStorage::Object));
    // The list is read anew on each call, so the index is checked against the options as they are
    // now, not against a count taken earlier.
    const std::vector<kx::ChoiceOption> options = kx::choice_options(widget.provider(), widget.dict());
    // The negative test comes first because the cast would turn -1 into a huge number. An empty
    // list refuses every index.
    if (index < 0 || static_cast<size_t>(index) >= options.size())
      return kx::Error::invalid_argument("option " + std::to_string(index) + " out of range");
    return to_c_text(options[static_cast<size_t>(index)].display_text);
  });
}

KX_API char* kx_widget_field_name(KxDocument* doc, int page, int id) {
  // The engine's reader is passed as it is; widget_text supplies the provider and the dictionary.
  return widget_text(doc, page, id, kx::qualified_field_name);
}

KX_API char* kx_widget_label(KxDocument* doc, int page, int id) { return widget_text(doc, page, id, kx::field_label); }

KX_API char* kx_widget_value(KxDocument* doc, int page, int id) {
  return widget_text(doc, page, id, kx::field_values_text);
}

KX_API char* kx_widget_formatted_value(KxDocument* doc, int page, int id) {
  return widget_text(doc, page, id, kx::formatted_value_callback);
}

KX_API KxObj* kx_widget_field(KxDocument* doc, int page, int id) {
  return pointer_call([&](Frame& frame) -> kx::Result<KxObj*> {
    // Any also lets through a widget written directly into the page's /Annots, which the other
    // queries refuse.
    KX_TRY_ASSIGN(WidgetCall widget, open_widget(frame, doc, page, id, WidgetStorage::Any));
    // For such a widget this makes an object first, so asking for the field can change the
    // document. The field is then looked up by that object's reference.
    KX_TRY_ASSIGN(const kx::ObjRef stored, widget.stored());
    const kx::ObjRef field = kx::field_of_widget(widget.provider(), stored);
    // release gives up ownership here, so the handle belongs to the caller from now on.
    return make_indirect_handle(binding_of(doc), field).release();
  });
}

}  // extern "C"
