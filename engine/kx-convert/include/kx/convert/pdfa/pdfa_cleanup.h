// Removing from objects what PDF/A-2b forbids: scripts, forbidden actions,
// external data and forbidden keys, one value at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "kx/core/document.h"

namespace kx::conversion {

// Lines for the conversion report, sorted and each once.
using PdfaChangeSet = std::set<std::string>;

// The lines the clean-up adds, one per kind of removal.
inline constexpr std::string_view kRemovedAdditionalActions = "removed additional actions (/AA)";
inline constexpr std::string_view kRemovedForbiddenActions = "removed scripts and other forbidden actions";
inline constexpr std::string_view kRemovedTransferFunctions = "removed transfer functions";
inline constexpr std::string_view kRemovedExternalStreamData = "removed references to external stream data";
inline constexpr std::string_view kRemovedWidgetActions = "removed actions of form field widgets";
inline constexpr std::string_view kOverprintModeZero = "set overprint mode 0 in graphics states (CMYK is ICC-based)";

// Links a direct /Next chain keeps: the 32nd link loses its /Next when the
// chain goes on, which keeps the chain within what the action check accepts.
inline constexpr uint32_t kMaxKeptChainLinks = 32;

// The value cleaned, or nothing when nothing changed. Nested values are
// walked whole (the parser bounds their depth); `level` is where the value
// sits, 0 for an object. Direct /Next chains are cut before any action is
// judged, so a chain that is only too long is shortened, not removed.
std::optional<Object> clean_object(const Document& doc, const Object& value, uint32_t level, PdfaChangeSet& changes);
std::optional<Dict> clean_dictionary(const Document& doc, const Dict& dict, bool is_stream, uint32_t level,
                                     PdfaChangeSet& changes);

// The next element of `rest` that is not a forbidden action chain, as a
// copy, consuming what it passes; nothing at the end.
std::optional<Object> next_allowed_action(const Document& doc, std::span<const Object>& rest);

}  // namespace kx::conversion
