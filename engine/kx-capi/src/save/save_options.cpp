#include "save/save_options.h"

#include <mutex>

#include "kx/options.h"
#include "kx/writer/font_subset_hook.h"

namespace kx::capi {

namespace {

// The clean-up passes this build has, put in the writer's slots before the
// first save options are read. Sanitizing and image downsampling have none
// yet: asking for them fails as "not available in this build".
void install_save_hooks() {
  static std::once_flag once;
  std::call_once(once, [] { install_font_subset_save_hook(); });
}

}  // namespace

Result<SaveOptions> parse_save_options(std::optional<std::string_view> text) {
  install_save_hooks();
  KX_TRY_ASSIGN(OptionList list, OptionList::parse(text.value_or("")));
  if (std::optional<Error> unknown = unknown_save_options(list)) return *unknown;
  KX_TRY_ASSIGN(SaveOptions options, SaveOptions::from_options(list));
  const bool encryption_given = list.has("encrypt") || list.has("user-password") || list.has("owner-password") ||
                                list.has("permissions");
  // A save keeps what the document has unless asked otherwise: its
  // encryption, and objects no longer referenced (the writer's own
  // defaults, for its other users, are no encryption and collection).
  if (!encryption_given) options.encryption = EncryptionChoice{EncryptionChoice::Mode::Keep, {}};
  if (!list.has("garbage")) options.garbage = false;
  return options;
}

}  // namespace kx::capi
