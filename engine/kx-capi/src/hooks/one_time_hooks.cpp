#include "hooks/one_time_hooks.h"

#include <mutex>

#include "common/handle.h"
#include "document/close_hooks.h"
#include "kx/annot/annot_page.h"
#include "kx/annot/appearance_generators.h"
#include "kx/annot/form_services.h"
#include "kx/annot/signature_guard.h"
#include "kx/edit/image_dpi_hook.h"
#include "kx/edit/sanitize_hook.h"
#include "kx/font/font_embedding.h"
#include "kx/render/display_list_cache.h"
#include "kx/writer/font_subset_hook.h"

namespace kx::capi {

void font_close_hook(KxDocument* handle) {
  if (handle && handle->document) forget_document_font_entries(handle->document->id());
}

void render_close_hook(KxDocument* handle) {
  // Display lists and decoded images are known by the document's id, which
  // no later document reuses.
  if (handle && handle->document) evict_document(handle->document->id());
}

void annot_close_hook(KxDocument* handle) {
  // The annotation caches know a document by its id, as the provider names it.
  if (handle && handle->document) evict_annot_caches(handle->document->id());
}

void init_annotation_services() {
  static std::once_flag once;
  std::call_once(once, [] {
    install_appearance_hook();
    install_form_services();
    register_close_hook(annot_close_hook);
  });
}

void install_save_hooks() {
  static std::once_flag once;
  std::call_once(once, [] {
    install_sanitize_save_hook();
    install_font_subset_save_hook();
    install_image_dpi_save_hook();
    install_drop_signatures_save_hook();
  });
}

void install_font_close_hook() {
  static std::once_flag once;
  std::call_once(once, [] { register_close_hook(font_close_hook); });
}

void install_render_close_hook() {
  static std::once_flag once;
  std::call_once(once, [] { register_close_hook(render_close_hook); });
}

}  // namespace kx::capi
