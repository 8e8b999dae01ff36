// Last error, version and the releases of texts, buffers and pixmaps.
#include <cstdlib>

#include "common/frame.h"
#include "common/handed_pixels.h"

extern "C" {

KX_API const char* kx_last_error(void) { return kx::capi::last_error(); }

KX_API const char* kx_version(void) { return "0.1.0"; }

KX_API void kx_free_text(char* text) { std::free(text); }

// `count` must be the length the array was made with: a smaller one leaks texts, a larger one
// reads past the block.
KX_API void kx_free_text_array(char** texts, int count) {
  if (!texts || count <= 0) return;
  for (int i = 0; i < count; ++i) std::free(texts[i]);
  std::free(texts);
}

KX_API void kx_free_buffer(KxBuffer* buf) {
  if (!buf) return;
  if (buf->data && buf->cap > 0) std::free(buf->data);
  *buf = KxBuffer{nullptr, 0, 0};
}

KX_API void kx_free_pixmap(KxPixmap* pix) {
  if (!pix) return;
  // Adopted pixels belong to a vector and must not reach free, so the registry is asked first.
  if (pix->data && pix->len > 0 && !kx::capi::release_handed_pixels(pix->data)) std::free(pix->data);
  *pix = KxPixmap{0, 0, 0, 0, nullptr, 0};
}

}  // extern "C"
