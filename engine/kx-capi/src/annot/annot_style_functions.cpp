// Colours, opacity, default appearance, alignment, rectangle, bounds and
// borders of one annotation. Every export checks the id, then the document
// and page, then its own arguments; setters refresh the appearance last.
#include <cmath>

#include "annot/annot_access.h"
#include "kx/annot/stored_appearance.h"

namespace {
using kx::AnnotId;
using kx::capi::AnnotCall;
using kx::capi::Frame;

using kx::capi::aid;

// Shared by the border and interior colour setters, which differ only in the dictionary key they
// pass.
kx::Status set_color_entry(Frame& frame, KxDocument* doc, int page, int id, std::string_view key, int n,
                           const float* components) {
  KX_TRY_ASSIGN(AnnotCall call, kx::capi::open_annot(frame, doc, page, id));
  // The components are checked once the annotation is open but before the edit, so a bad count or
  // array changes nothing.
  KX_TRY_ASSIGN(const std::vector<float> color, kx::capi::check_color(n, components));
  return call.edit(aid(id), true, [&](kx::AnnotPage& p) { return p.set_color(aid(id), key, color); });
}

// Shared by the rectangle and bounds exports. The read callback gets the opened page and returns
// the rectangle or an error; opening, checking the output and converting are the same for both.
template <class Read>
kx::Status rect_query(Frame& frame, KxDocument* doc, int page, int id, KxRect* out, Read&& read) {
  KX_TRY_ASSIGN(AnnotCall call, kx::capi::open_annot(frame, doc, page, id));
  KX_TRY_ASSIGN(const kx::Rect r, read(call.page()));
  // A null out is reported last, after the id, the page and the read itself have succeeded. It
  // still has to come before the write below, which dereferences the pointer.
  KX_TRY(kx::capi::check_out(out));
  *out = kx::capi::to_c_rect(r);
  return {};
}

}  // namespace

extern "C" {

using namespace kx::capi;

KX_API int kx_annot_color(KxDocument* doc, int page, int id, int* out_n, float* out) {
  // "C" is the annotation's main colour entry and "IC" its interior one. Getter and setter of each
  // pair must use the same key, or a colour that was set would not be read back.
  return status_call([&](Frame& frame) { return annot_color_get(frame, doc, page, id, "C", out_n, out); });
}

KX_API int kx_annot_interior_color(KxDocument* doc, int page, int id, int* out_n, float* out) {
  return status_call([&](Frame& frame) { return annot_color_get(frame, doc, page, id, "IC", out_n, out); });
}

KX_API int kx_annot_set_color(KxDocument* doc, int page, int id, int n, const float* components) {
  return status_call([&](Frame& frame) { return set_color_entry(frame, doc, page, id, "C", n, components); });
}

KX_API int kx_annot_set_interior_color(KxDocument* doc, int page, int id, int n, const float* components) {
  return status_call([&](Frame& frame) { return set_color_entry(frame, doc, page, id, "IC", n, components); });
}

KX_API float kx_annot_opacity(KxDocument* doc, int page, int id) {
  // A failed call reads as 1.0, fully opaque, which is also an ordinary opacity. The return value
  // does not show that something went wrong.
  return query_call<float>(1.0f, [&](Frame& frame) -> kx::Result<float> {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    return call.page().opacity(aid(id));
  });
}

KX_API int kx_annot_set_opacity(KxDocument* doc, int page, int id, float opacity) {
  return status_call([&](Frame& frame) {
    return edit_and_refresh(frame, doc, page, id, [&](kx::AnnotPage& p) { return p.set_opacity(aid(id), opacity); });
  });
}

KX_API int kx_annot_default_appearance(KxDocument* doc, int page, int id, char** out_font, float* out_size,
                                       int* out_n, float* out_color) {
  // Cleared before anything can fail, so after an error the caller finds null and not a stale
  // pointer it might free. The other outputs are written only once the default appearance has been
  // read.
  if (out_font != nullptr) *out_font = nullptr;
  return status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    KX_TRY_ASSIGN(const kx::DefaultAppearance da, kx::default_appearance(call.page(), aid(id)));
    if (out_size != nullptr) *out_size = da.size;
    if (out_n != nullptr) *out_n = static_cast<int>(da.color.size());
    if (out_color != nullptr) {
      // Four floats are written whatever the colour has, so out_color needs room for four. A
      // one-component grey of 0.5 gives 0.5, 0, 0, 0 with out_n set to 1; out_n is what tells real
      // components from padding.
      for (size_t i = 0; i < 4; ++i) out_color[i] = i < da.color.size() ? da.color[i] : 0.0f;
    }
    if (out_font != nullptr) *out_font = to_c_text(da.font);
    return {};
  });
}

KX_API int kx_annot_set_default_appearance(KxDocument* doc, int page, int id, const char* font, float size, int n,
                                           const float* color) {
  return status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    KX_TRY_ASSIGN(const std::string_view name, required_text(font, "font"));
    KX_TRY_ASSIGN(std::vector<float> components, check_color(n, color));
    kx::DefaultAppearance da;
    // The font is kept without its slash, so "/Helv" and "Helv" both end up as "Helv".
    da.font = std::string(without_leading_slashes(name));
    // Zero, negative, infinite and NaN sizes all become 0 and are not refused; 12 stays 12 and -3
    // becomes 0. In a PDF default appearance, size 0 stands for automatic sizing.
    da.size = std::isfinite(size) && size > 0 ? size : 0.0f;
    da.color = std::move(components);
    // Font, size and colour are handed over together as one value, so a caller who wants to change
    // just one of them should first read the others with kx_annot_default_appearance.
    return call.edit(aid(id), true, [&](kx::AnnotPage& p) { return kx::set_default_appearance(p, aid(id), da); });
  });
}

KX_API int kx_annot_set_quadding(KxDocument* doc, int page, int id, int quadding) {
  return status_call([&](Frame& frame) {
    return edit_and_refresh(frame, doc, page, id, [&](kx::AnnotPage& p) { return p.set_quadding(aid(id), quadding); });
  });
}

KX_API int kx_annot_rect(KxDocument* doc, int page, int id, KxRect* out) {
  return status_call([&](Frame& frame) {
    return rect_query(frame, doc, page, id, out, [&](kx::AnnotPage& p) { return p.rect(aid(id)); });
  });
}

KX_API int kx_annot_set_rect(KxDocument* doc, int page, int id, const KxRect* rect) {
  return status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    // This has to run before the edit, because the callback dereferences rect without a test of
    // its own.
    KX_TRY(check_not_null(rect, "rect"));
    return call.edit(aid(id), true, [&](kx::AnnotPage& p) { return p.set_rect(aid(id), from_c_rect(*rect)); });
  });
}

KX_API int kx_annot_bounds(KxDocument* doc, int page, int id, KxRect* out) {
  return status_call([&](Frame& frame) {
    // This differs from kx_annot_rect only in asking the page for bounds in place of rect; the
    // error order and the handling of out are the same.
    return rect_query(frame, doc, page, id, out, [&](kx::AnnotPage& p) { return p.bounds(aid(id)); });
  });
}

KX_API float kx_annot_border_width(KxDocument* doc, int page, int id) {
  // The fallback of 0 is also a valid width, so a failed call looks like an annotation without a
  // border.
  return query_call<float>(0.0f, [&](Frame& frame) -> kx::Result<float> {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    return call.page().border_width(aid(id));
  });
}

KX_API int kx_annot_set_border_width(KxDocument* doc, int page, int id, float width) {
  return status_call([&](Frame& frame) {
    return edit_and_refresh(frame, doc, page, id, [&](kx::AnnotPage& p) { return p.set_border_width(aid(id), width); });
  });
}

KX_API int kx_annot_set_border_style(KxDocument* doc, int page, int id, int style, const float* dash, int n) {
  return status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    // The values are a view of the caller's array and not a copy. The array must stay unchanged
    // until the call returns, which is enough because the edit runs inside it.
    KX_TRY_ASSIGN(const std::span<const float> values, counted_items(dash, n, "dash"));
    return call.edit(aid(id), true, [&](kx::AnnotPage& p) { return p.set_border_style(aid(id), style, values); });
  });
}

KX_API float kx_annot_border_effect(KxDocument* doc, int page, int id) {
  // Here a failed call gives -1, so 0 stays usable as a real intensity, unlike in
  // kx_annot_border_width.
  return query_call<float>(-1.0f, [&](Frame& frame) -> kx::Result<float> {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    return call.page().border_effect(aid(id));
  });
}

KX_API int kx_annot_set_border_effect(KxDocument* doc, int page, int id, float intensity) {
  return status_call([&](Frame& frame) {
    return edit_and_refresh(frame, doc, page, id,
                            [&](kx::AnnotPage& p) { return p.set_border_effect(aid(id), intensity); });
  });
}

}  // extern "C"
