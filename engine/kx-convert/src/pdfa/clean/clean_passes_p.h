// The two passes of the clean-up, run in this order over one value: the
// second judges action chains as the first left them.
#pragma once

#include <optional>

#include "kx/convert/pdfa/pdfa_cleanup.h"
#include "kx/core/document.h"

namespace kx::conversion::detail {

// Direct /Next chains of the value cut to kMaxKeptChainLinks links.
std::optional<Object> cut_long_action_chains(const Document& doc, const Object& root, bool root_is_stream_dict,
                                             PdfaChangeSet& changes);

// Additional actions, forbidden actions, transfer functions, external
// stream data and forbidden XObject keys removed from the whole value.
std::optional<Object> remove_forbidden_entries(const Document& doc, const Object& root, bool root_is_stream_dict,
                                               PdfaChangeSet& changes);

}  // namespace kx::conversion::detail
