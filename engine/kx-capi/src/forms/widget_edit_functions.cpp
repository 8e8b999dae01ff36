// New fields and widgets, and renaming a field: each one step "edit" (or a
// part of the caller's operation), all or nothing.
#include <optional>
#include <string>
#include <vector>

#include "forms/widget_access.h"
#include "kx/annot/field_tools.h"
#include "kx/annot/form_create.h"

namespace {

using kx::capi::Frame;

// The caller's option texts, each copied; a count of 0 or less reads nothing.
kx::Result<std::vector<std::string>> option_texts(const char* const* options, int count) {
  std::vector<std::string> texts;
  if (count <= 0) return texts;
  if (options == nullptr) return kx::Error::invalid_argument("options must not be NULL");
  texts.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    KX_TRY_ASSIGN(const std::string_view text, kx::capi::required_text(options[i], "option"));
    texts.emplace_back(text);
  }
  return texts;
}

// Codes past the last kind are no kind at all (which creation refuses).
kx::FieldKind kind_of(int code) {
  const unsigned value = static_cast<unsigned>(code);
  return value <= static_cast<unsigned>(kx::FieldKind::Text) ? static_cast<kx::FieldKind>(value)
                                                             : kx::FieldKind::Unknown;
}

}  // namespace

extern "C" {

using namespace kx::capi;

KX_API int kx_widget_create(KxDocument* doc, int page, int kind, const KxRect* rect, const char* name,
                            const char* const* options, int option_count, int flags) {
  return count_call([&](Frame& frame) -> kx::Result<uint32_t> {
    KX_TRY_ASSIGN(AnnotCall call, AnnotCall::open(frame, doc, page));
    KX_TRY(check_not_null(rect, "rect"));
    KX_TRY_ASSIGN(const std::optional<std::string_view> given, optional_text(name, "name"));
    // An empty name asks for the kind's default one, as no name does.
    std::optional<std::string> field_name;
    if (given && !given->empty()) field_name.emplace(*given);
    KX_TRY_ASSIGN(const std::vector<std::string> texts, option_texts(options, option_count));
    const kx::FieldKind field_kind = kind_of(kind);
    const kx::Rect shown = from_c_rect(*rect);
    return call.make(false, [&](kx::AnnotPage& p) {
      return kx::create_widget(p.provider(), p.page_index(), field_kind, shown, field_name, texts,
                               static_cast<uint32_t>(flags));
    });
  });
}

KX_API int kx_widget_duplicate(KxDocument* doc, int page, int id, int target_page) {
  return count_call([&](Frame& frame) -> kx::Result<uint32_t> {
    KX_TRY_ASSIGN(WidgetCall widget, open_widget(frame, doc, page, id, WidgetStorage::Any));
    KX_TRY_ASSIGN(const DocPage target, frame.doc_page(doc, target_page));
    KX_TRY(kx::AnnotPage::open(widget.provider(), target.index));
    return widget.call.make(false, [&](kx::AnnotPage& p) -> kx::Result<uint32_t> {
      KX_TRY_ASSIGN(const kx::ObjRef source, widget.stored());
      return kx::duplicate_widget(p.provider(), p.page_index(), source, target.index);
    });
  });
}

KX_API int kx_widget_set_field_name(KxDocument* doc, int page, int id, const char* name) {
  return status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(WidgetCall widget, open_widget(frame, doc, page, id, WidgetStorage::Any));
    KX_TRY_ASSIGN(const std::string_view text, required_text(name, "name"));
    return widget.call.edit(widget.id, false, [&](kx::AnnotPage& p) -> kx::Status {
      KX_TRY_ASSIGN(const kx::ObjRef stored, widget.stored());
      return kx::rename_field(p.provider(), stored, text);
    });
  });
}

}  // extern "C"
