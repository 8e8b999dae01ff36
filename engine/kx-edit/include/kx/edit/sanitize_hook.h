// The writer's sanitize pass: a save asked for `sanitize=yes` writes every
// page sanitized (on the copy the save writes; the open document keeps its
// content and history).
#pragma once

#include "kx/core/document.h"
#include "kx/result.h"
#include "kx/writer/save_options.h"

namespace kx {

// Every page in order; the first page that fails fails the save, naming it.
Status sanitize_save_pass(Document& doc, const SaveOptions& options);

// Puts the pass in the sanitize hook slot (process-wide).
void install_sanitize_save_hook();

}  // namespace kx
