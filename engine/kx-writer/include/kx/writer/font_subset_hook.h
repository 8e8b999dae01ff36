// The writer's font-subset pass: when a save asks for font subsetting, the
// embedded TrueType programs of the document being written are reduced to
// the glyphs its pages show (one "Subset fonts" step on the snapshot the
// save writes).
#pragma once

#include "kx/core/document.h"
#include "kx/result.h"
#include "kx/writer/save_options.h"

namespace kx {

// The pass itself: fonts that fail are left whole and named in the
// document's warnings; the save goes on.
Status subset_fonts_save_pass(Document& doc, const SaveOptions& options);

// Puts the pass in the subset-fonts hook slot (process-wide; the engine
// does this once when it starts).
void install_font_subset_save_hook();

}  // namespace kx
