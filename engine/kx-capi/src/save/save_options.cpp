#include "save/save_options.h"

#include "hooks/one_time_hooks.h"
#include "kx/core/document.h"
#include "kx/options.h"

namespace kx::capi {

Result<SaveOptions> parse_save_options(std::optional<std::string_view> text, const Document& doc) {
  // The hooks are read from their slots with the options, so they go in first.
  install_save_hooks();
  KX_TRY_ASSIGN(OptionList list, OptionList::parse(text.value_or("")));
  if (std::optional<Error> unknown = unknown_save_options(list)) return *unknown;
  KX_TRY_ASSIGN(SaveOptions options, SaveOptions::from_options(list));
  const bool encryption_given = list.has("encrypt") || list.has("user-password") || list.has("owner-password") ||
                                list.has("permissions");
  // A save keeps what the document has unless asked otherwise: its
  // encryption, and objects no longer referenced (the writer's own
  // defaults, for its other users, are no encryption and collection). The
  // objects a redaction left unreferenced hold what it removed: those go.
  if (!encryption_given) options.encryption = EncryptionChoice{EncryptionChoice::Mode::Keep, {}};
  if (!list.has("garbage")) options.garbage = doc.holds_applied_redactions();
  return options;
}

}  // namespace kx::capi
