// Annotation appearances that draw nothing but paths (a stamp's shapes, a
// box's border): all the text interpreter takes from them is ruling lines,
// so the page build keeps them unrun and the lines are found when a reader
// first asks (`RulingLines::lines`).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "kx/core/shared_bytes.h"
#include "kx/text/ruling_lines.h"
#include "kx/text/text_interpreter.h"

namespace kx::text {

// The number of operators in `content` when it holds only numbers, arrays
// of numbers and operators the interpreter carries out from their numbers
// alone (path construction and painting, clipping, q and Q, cm, line width
// and style, device colours), and leaves no path unpainted at its end;
// nothing otherwise. Strings, names, dictionaries and comments are never
// path-only, whatever they would mean.
std::optional<uint64_t> path_only_operators(Bytes content);

// The lines of `deferred`, each run as the page build would have run it;
// null when there is none.
std::shared_ptr<const PendingRulings> pending_appearance_rulings(std::vector<DeferredAppearance> deferred);

}  // namespace kx::text
