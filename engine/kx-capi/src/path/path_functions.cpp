// Reading the outlines the interface hands out: segments, bounds and the
// path as content-stream text.
#include <climits>

#include "common/frame.h"
#include "geometry/geometry_records.h"
#include "path/path_handle.h"
#include "path/path_text.h"

namespace {

using kx::Result;
using kx::Status;
using kx::capi::Frame;

// The pointer is borrowed from the handle and is valid only until kx_path_free.
Result<const kx::Path*> path_of(const KxPath* path) {
  KX_TRY(kx::capi::check_not_null(path, "path handle"));
  return &path->path;
}

}  // namespace

extern "C" {

KX_API void kx_path_free(KxPath* path) { delete path; }

KX_API int kx_path_segment_count(KxPath* path) {
  return kx::capi::count_call([&](Frame&) -> Result<uint64_t> {
    KX_TRY_ASSIGN(const kx::Path* p, path_of(path));
    return uint64_t{p->size()};
  });
}

// Either output may be NULL when the caller wants only the other. No buffer length is passed, so
// out_points must have room for the segment's points: a cubic has three and fills six floats.
KX_API int kx_path_segment(KxPath* path, int index, int* out_kind, float* out_points) {
  return kx::capi::status_call([&](Frame&) -> Status {
    KX_TRY_ASSIGN(const kx::Path* p, path_of(path));
    // Valid indexes run from 0 to size - 1, so an empty path refuses every index.
    if (index < 0 || static_cast<size_t>(index) >= p->size()) {
      return kx::Error::invalid_argument("segment index out of range");
    }
    const kx::PathSeg& seg = (*p)[static_cast<size_t>(index)];
    if (out_kind) *out_kind = static_cast<int>(seg.kind);
    if (out_points) {
      for (const kx::Point& pt : seg.points()) {
        *out_points++ = pt.x;
        *out_points++ = pt.y;
      }
    }
    return kx::ok_status();
  });
}

// The bounds are in the path's own coordinates, as no matrix is taken here.
KX_API int kx_path_bounds(KxPath* path, KxRect* out) {
  return kx::capi::status_call([&](Frame&) -> Status {
    KX_TRY(kx::capi::check_out(out));
    KX_TRY_ASSIGN(const kx::Path* p, path_of(path));
    *out = kx::capi::to_c(p->bounds());
    return kx::ok_status();
  });
}

KX_API char* kx_path_to_pdf(KxPath* path, const KxMatrix* m) {
  return kx::capi::pointer_call([&](Frame&) -> Result<char*> {
    KX_TRY_ASSIGN(const kx::Path* p, path_of(path));
    // The matrix is applied while the text is written and the handle's path stays unchanged, so
    // one handle can be written out under different matrices.
    return kx::capi::to_c_text(kx::capi::path_to_content(*p, kx::capi::to_engine(m)));
  });
}

}  // extern "C"
