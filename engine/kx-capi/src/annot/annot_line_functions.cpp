// Line end points, endings, captions and leaders, and the measurement
// settings and measured values of Line, Polygon and PolyLine annotations.
#include <optional>
#include <string>

#include "annot/annot_access.h"

namespace {
using kx::AnnotId;
using kx::AnnotPage;
using kx::LineEnding;
using kx::Point;
using kx::capi::AnnotCall;
using kx::capi::Frame;

using kx::capi::aid;

LineEnding ending_of(int code) {
  // Codes from 0 to Slash are cast; others, such as -1, become the default ending and raise no
  // error. The range is tested before the cast so that only values inside the enumeration's range
  // are converted. Slash has to remain the highest code: an ending numbered after it would be
  // turned into the default.
  return code >= 0 && code <= LineEnding::Slash ? LineEnding(static_cast<LineEnding::Code>(code)) : LineEnding();
}

}  // namespace

extern "C" {

using namespace kx::capi;

KX_API int kx_annot_line(KxDocument* doc, int page, int id, KxPoint* out_a, KxPoint* out_b) {
  return status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    // Both ends are read before either output is written, so a failed read leaves out_a and out_b
    // as they were. Each pointer may be null when the caller wants just one end.
    KX_TRY_ASSIGN(const auto line, call.page().line(aid(id)));
    if (out_a != nullptr) *out_a = KxPoint{line.first.x, line.first.y};
    if (out_b != nullptr) *out_b = KxPoint{line.second.x, line.second.y};
    return {};
  });
}

KX_API int kx_annot_line_endings(KxDocument* doc, int page, int id, int* out_start, int* out_end) {
  return status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    KX_TRY_ASSIGN(const auto endings, call.page().line_endings(aid(id)));
    // The plain code is given out, in the numbering that ending_of accepts, so the two values can
    // go back into kx_annot_set_line_endings as they are.
    if (out_start != nullptr) *out_start = endings.first.code;
    if (out_end != nullptr) *out_end = endings.second.code;
    return {};
  });
}

KX_API int kx_annot_set_line(KxDocument* doc, int page, int id, KxPoint a, KxPoint b) {
  return status_call([&](Frame& frame) {
    // edit_and_refresh does the opening, the edit and the redraw in one step. It suits setters
    // like this one, which have no pointer or array arguments of their own to check between
    // opening and editing.
    return edit_and_refresh(frame, doc, page, id,
                            [&](AnnotPage& p) { return p.set_line(aid(id), Point{a.x, a.y}, Point{b.x, b.y}); });
  });
}

KX_API int kx_annot_set_line_endings(KxDocument* doc, int page, int id, int start, int end) {
  return status_call([&](Frame& frame) {
    return edit_and_refresh(frame, doc, page, id,
                            [&](AnnotPage& p) { return p.set_line_endings(aid(id), ending_of(start), ending_of(end)); });
  });
}

KX_API int kx_annot_set_line_caption(KxDocument* doc, int page, int id, int show, float dx, float dy) {
  return status_call([&](Frame& frame) {
    return edit_and_refresh(frame, doc, page, id,
                            [&](AnnotPage& p) { return p.set_line_caption(aid(id), show != 0, dx, dy); });
  });
}

KX_API int kx_annot_set_line_leader(KxDocument* doc, int page, int id, float length, float extension, float offset) {
  return status_call([&](Frame& frame) {
    return edit_and_refresh(frame, doc, page, id,
                            [&](AnnotPage& p) { return p.set_line_leader(aid(id), length, extension, offset); });
  });
}

KX_API int kx_annot_measure(KxDocument* doc, int page, int id, char** out_ratio, char** out_unit, float* out_factor) {
  // The result is 1 when settings exist and 0 when they do not. In the 0 case none of the outputs
  // is touched, so the caller must look at the result before reading them or freeing the texts.
  return count_call([&](Frame& frame) -> kx::Result<int> {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    KX_TRY_ASSIGN(const std::optional<kx::MeasureSettings> settings, call.page().measure(aid(id)));
    if (!settings) return 0;
    if (out_ratio != nullptr) *out_ratio = to_c_text(settings->ratio);
    // A missing unit comes out as empty text, not as null, and so looks the same as a unit stored
    // empty.
    if (out_unit != nullptr) *out_unit = to_c_text(settings->unit.value_or(std::string()));
    if (out_factor != nullptr) *out_factor = settings->factor;
    return 1;
  });
}

KX_API int kx_annot_set_measure(KxDocument* doc, int page, int id, const char* ratio, const char* unit, float factor) {
  return status_call([&](Frame& frame) -> kx::Status {
    // The id and both texts are checked before the document is opened, so a bad text is reported
    // even when the page is bad too. For the same reason the later step uses AnnotCall::open and
    // not open_annot: the id has been dealt with by then.
    KX_TRY(check_annot_id(id));
    KX_TRY_ASSIGN(const std::optional<std::string_view> u, optional_text(unit, "unit"));
    KX_TRY_ASSIGN(const std::string_view r, nullable_text(ratio, "ratio"));
    // Left empty, this tells set_measure to clear the measurement. A unit of "m" with a factor of
    // 0 thus clears and is not an error, as does a factor of 2 without a unit.
    std::optional<kx::MeasureSettings> settings;
    // Subnormal factors count as positive: only zero, negatives, infinities and NaN clear.
    if (u && factor > 0 && factor <= std::numeric_limits<float>::max()) {
      settings = kx::MeasureSettings{std::string(r), std::string(*u), factor};
    }
    KX_TRY_ASSIGN(AnnotCall call, AnnotCall::open(frame, doc, page));
    return call.edit(aid(id), true, [&](AnnotPage& p) { return p.set_measure(aid(id), settings); });
  });
}

KX_API double kx_annot_measure_value(KxDocument* doc, int page, int id, int perimeter) {
  // A failed call gives -1.0, which a caller can tell from a measured length or area.
  return query_call<double>(-1.0, [&](Frame& frame) -> kx::Result<double> {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    // Zero selects the measured value and any other number the path length, so perimeter acts as a
    // yes/no switch.
    return perimeter == 0 ? call.page().measure_value(aid(id)) : call.page().measure_path_length(aid(id));
  });
}

}  // extern "C"
