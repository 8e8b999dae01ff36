// The streams of a PDF that one image filter decodes, taken out by qpdf
// (decrypted and written in its QDF form) so that codec tests can hold our
// decoders against reference tools on real files.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kx/testing/corpus.h"

namespace kx::testing {

struct FilterStream {
  std::string name;                    // file path and object number, for messages
  std::string dict;                    // the stream dictionary as qpdf writes it
  std::string data;                    // still coded with the filter
  std::optional<std::string> globals;  // the data of the stream /JBIG2Globals names
};

// Every stream of `file` whose only filter is `filter` (a name such as
// "CCITTFaxDecode"), at most `max_bytes` long. Empty when qpdf is missing
// or fails on the file.
std::vector<FilterStream> filter_streams(const CorpusFile& file, std::string_view filter, size_t max_bytes);

// The integer after `/key` in a dictionary's text; nullopt when absent.
std::optional<long> dict_integer(std::string_view dict, std::string_view key);
// True when `/key true` is in the dictionary's text.
bool dict_true(std::string_view dict, std::string_view key);

}  // namespace kx::testing
