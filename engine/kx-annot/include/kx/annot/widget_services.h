// What the annotation code asks of the form code, which is built above it:
// a table the form code fills once when the engine starts. Until then the
// annotation code refuses what needs it.
#pragma once

#include "kx/annot/doc_provider.h"
#include "kx/core/object.h"
#include "kx/result.h"

namespace kx {

struct GeneratedAppearance;

// Each entry is null while the form code is not installed.
struct WidgetServices {
  // Takes a widget (or its field) out of the form before its annotation goes.
  Status (*remove_field)(const DocProvider& provider, ObjRef widget) = nullptr;
  // The appearance the widget's kind and state call for, into `out`; false
  // when there is none.
  bool (*appearance)(const DocProvider& provider, const Dict& widget, GeneratedAppearance& out) = nullptr;
  // Makes and stores the widget's appearances anew; false when nothing changed.
  Result<bool> (*refresh)(const DocProvider& provider, ObjRef widget) = nullptr;
};

// Takes the table in place of the one before; kept for the process's life.
void set_widget_services(const WidgetServices& services);
// The table in force: empty until one is set.
const WidgetServices& widget_services();

}  // namespace kx
