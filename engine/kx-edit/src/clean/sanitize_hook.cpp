/*
 * Sanitizes the pages one at a time and registers that loop in save hook slot 0; pages done before
 * a failure stay rewritten in `doc`.
 */
#include "kx/edit/sanitize_hook.h"

#include "kx/edit/content_cleaner.h"

namespace kx {

Status sanitize_save_pass(Document& doc, const SaveOptions& /*options*/) {
  const uint64_t pages = doc.page_count();
  for (uint64_t i = 0; i < pages; ++i) {
    KX_TRY_ASSIGN(const uint64_t repairs, sanitize_page(doc, i));
    (void)repairs;
  }
  return ok_status();
}

void install_sanitize_save_hook() { set_save_hook(0, sanitize_save_pass); }

}  // namespace kx
