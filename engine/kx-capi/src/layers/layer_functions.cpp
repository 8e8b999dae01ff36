// Layers (optional content): the exports over the engine's layer list and
// switch.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#include "common/frame.h"
#include "common/handle.h"
#include "kx/annot/doc_provider.h"
#include "kx/annot/layers.h"
#include "kxengine.h"

namespace kx::capi {
namespace {

void free_layers(KxLayer* layers, size_t count) {
  for (size_t i = 0; i < count; ++i) std::free(layers[i].text);
  std::free(layers);
}

// An array of exactly `rows.size()` records for kx_free_layers.
KxLayer* to_c_layers(const std::vector<LayerRow>& rows) {
  auto* out = static_cast<KxLayer*>(std::calloc(rows.size(), sizeof(KxLayer)));
  if (!out) throw std::bad_alloc();
  try {
    for (size_t i = 0; i < rows.size(); ++i) {
      const LayerRow& row = rows[i];
      KxLayer& layer = out[i];
      layer.text = to_c_text(row.text);
      layer.depth = static_cast<int>(std::min<uint32_t>(row.depth, INT_MAX));
      layer.type = row.control;
      layer.selected = row.on ? 1 : 0;
      layer.locked = row.locked ? 1 : 0;
    }
  } catch (...) {
    free_layers(out, rows.size());
    throw;
  }
  return out;
}

}  // namespace
}  // namespace kx::capi

using namespace kx::capi;

extern "C" {

KX_API int kx_doc_layers(KxDocument* doc, KxLayer** out_layers, int* out_count) {
  return status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    if (!out_layers || !out_count) return kx::Error::invalid_argument("layers and count must not be NULL");
    const kx::DocumentProvider provider(*d);
    const std::vector<kx::LayerRow> rows = kx::list_layers(provider);
    // At most kLayerMaxRows rows: the count fits an int.
    *out_layers = rows.empty() ? nullptr : to_c_layers(rows);
    *out_count = static_cast<int>(rows.size());
    return kx::ok_status();
  });
}

KX_API int kx_doc_set_layer(KxDocument* doc, int index, int on) {
  return status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    if (index < 0) return kx::Error::invalid_argument("negative layer index");
    const kx::DocumentProvider provider(*d);
    {
      // The switch reads, changes and stores the catalog's configuration.
      std::lock_guard lock(doc->dictionary_writes());
      KX_TRY(kx::set_layer(provider, static_cast<size_t>(index), on != 0));
    }
    // The render context holds the off set it was made with.
    doc->invalidate_caches();
    return kx::ok_status();
  });
}

KX_API void kx_free_layers(KxLayer* layers, int count) {
  // As every list release: a count <= 0 releases nothing, not even the
  // array, which may then be the caller's own.
  if (!layers || count <= 0) return;
  free_layers(layers, static_cast<size_t>(count));
}

}  // extern "C"
