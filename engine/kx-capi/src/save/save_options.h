// The option text of the save functions read into the writer's record.
#pragma once

#include <optional>
#include <string_view>

#include "kx/result.h"
#include "kx/writer/save_options.h"

namespace kx::capi {

// Parses key=value pairs (absent text: no options). Unknown keys fail as
// "unknown save option(s) '<key>', ...; known keys: ..."; bad values with
// the writer's messages. Without any encryption key the written file keeps
// the document's encryption; without "garbage" nothing is collected, except
// from a document that holds applied redactions.
Result<SaveOptions> parse_save_options(std::optional<std::string_view> text, const Document& doc);

}  // namespace kx::capi
