// What a file browser does with a thumbnailer file, done with GLib as the
// browsers do: read the key file, substitute the size, input and output
// into the arguments of the Exec line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kestrel::thumbnail::test {

// A string key of the "Thumbnailer Entry" group, unescaped; nothing when
// the file or key cannot be read.
std::optional<std::string> entry_key(const std::string& file, const std::string& key);

// The Exec line with %s %i %o (and %u, %%) substituted, split into argv.
std::optional<std::vector<std::string>> thumbnailer_command(const std::string& file, int size, const std::string& input,
                                                            const std::string& output);

}  // namespace kestrel::thumbnail::test
