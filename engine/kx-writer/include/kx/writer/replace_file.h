// Writing a file that replaces another only once it is complete: a
// temporary file with a fresh random name in the target's folder, created
// exclusively without following links, synced and renamed over the target;
// removed on every failure, so the target is either untouched or whole.
#pragma once

#include <functional>
#include <string>

#include "kx/result.h"
#include "kx/writer/output_sink.h"

namespace kx {

// Reads the written file while it is synced, given a path that names that
// file itself whatever happens to names in its folder meanwhile (it may not
// open where /proc is missing). It must be done before it returns: the
// path names nothing once the save has ended.
using WrittenFileReader = std::function<void(const std::string& path)>;

// Runs `write` on a sink over a new temporary file beside `target`, then
// flushes, syncs and renames it over the target (keeping an existing
// target's permission bits). `while_syncing`, when given, runs on the
// worker pool during the sync, or after it when no worker is free. Any
// failure removes the temporary file and returns the first error: I/O
// errors of the file, or `write`'s own.
Status replace_file(const std::string& target, const std::function<Status(OutputSink&)>& write,
                    const WrittenFileReader& while_syncing = {});

}  // namespace kx
