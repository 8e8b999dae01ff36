// The ways into the writer: the whole new file in memory, a full rewrite
// replacing a file, and the file save that appends an incremental update or
// rewrites as the options decide. Clean-up passes (sanitising, font
// subsetting, image downsampling) run through the save hooks on a snapshot
// of the document, never on the live document that other threads read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kx/core/document.h"
#include "kx/result.h"
#include "kx/writer/incremental_save.h"
#include "kx/writer/replace_file.h"
#include "kx/writer/save_options.h"

namespace kx {

// Runs the enabled hooks (slot order) on a snapshot and hands it to
// `write`; with none enabled, `write` gets the document itself. `write` gets
// the options to write with: their progress goes on after the image pass's
// on one scale (images, then objects). Errors:
// "{} is not available in this build" for an enabled pass without a hook,
// "sanitize, subset-fonts and image-dpi cannot be used while an operation
// is open", the first hook's error.
Status with_save_hooks(const Document& doc, const SaveOptions& options,
                       const std::function<Status(const Document&, const SaveOptions&)>& write);

// The hooks, then the full rewrite into memory.
Result<std::vector<uint8_t>> save_to_memory(const Document& doc, const SaveOptions& options);

// The full rewrite replacing `path` (no hooks).
Status save_to_file(const Document& doc, const std::string& path, const SaveOptions& options);

// save_incremental with an internal failure turned into an internal error.
Result<IncrementalUpdate> save_incremental_guarded(const Document& doc);

// The file save of the C interface: an incremental update (the opened
// file's bytes followed by the update) when decide_incremental says so,
// else the hooks and the full rewrite; either replaces `path` whole, with
// `while_syncing` reading the written file as replace_file says.
Status save_document(const Document& doc, const std::string& path, const SaveOptions& options,
                     const WrittenFileReader& while_syncing = {});

}  // namespace kx
