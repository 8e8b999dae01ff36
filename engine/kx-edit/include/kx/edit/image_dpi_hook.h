// The writer's image pass: a save asked for `image-dpi=N` writes the
// document's images reduced to N dpi (on the copy the save writes; the open
// document keeps its images and history).
#pragma once

#include "kx/core/document.h"
#include "kx/result.h"
#include "kx/writer/save_options.h"

namespace kx {

// rewrite_images at the options' image-dpi and jpeg-quality, telling the
// options' progress done of total images; a stop it asks for fails the
// pass with save_stopped().
Status image_dpi_save_pass(Document& doc, const SaveOptions& options);

// Puts the pass in the image hook slot (process-wide).
void install_image_dpi_save_hook();

}  // namespace kx
