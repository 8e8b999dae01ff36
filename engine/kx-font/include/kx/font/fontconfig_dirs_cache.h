// fontconfig's configured font folders remembered in a small text file
// beside the font index. Loading fontconfig's configuration parses dozens
// of XML files (milliseconds, most of a small document's first render);
// the remembered folders serve instead while the environment that steers
// fontconfig is the same and every file and folder the configuration was
// read from, and each place a user configuration may appear, is as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

// The variables that decide where fontconfig reads its configuration and
// where the user's folders are, as NAME=value (unset ones left out).
std::vector<std::string> fontconfig_environment();

// The places a user's configuration may appear under `environment`, present or not.
std::vector<std::string> fontconfig_user_places(const std::vector<std::string>& environment);

// The cache text of `dirs`, read under `environment` from `sources` (files
// and folders, their state taken now). None when a path does not fit on
// one line.
std::optional<std::string> encode_fontconfig_dirs(const std::vector<std::string>& environment,
                                                  const std::vector<std::string>& sources,
                                                  const std::vector<std::string>& dirs);

// The folders a cache text holds, when it was made under `environment` and
// every source is still in the state it recorded; none otherwise.
std::optional<std::vector<std::string>> current_fontconfig_dirs(std::string_view text,
                                                                const std::vector<std::string>& environment);

// How many times this process has loaded fontconfig's configuration.
size_t fontconfig_config_loads();

}  // namespace kx
