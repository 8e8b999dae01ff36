// The "pages" option: page references ("7", "+7", "n" for the last page),
// ranges in either direction ("5-3"), and lists of them separated by
// spaces, tabs, ",", ";" or "|", read against a document's page count.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "kx/options.h"
#include "kx/result.h"

namespace kx {
class Document;
}

namespace kx::conversion {

// The 0-based index of one 1-based page reference. Errors (invalid
// argument): "pages: bad page number '<text>'", "pages: <n> out of range
// 1..=<count>", "pages: <n> out of range (document has no pages)".
Result<uint64_t> parse_page_ref(std::string_view text, uint64_t page_count);

// The listed pages as 0-based indexes, ascending, each once, whatever order
// and overlaps the text has; every page for a blank text. A malformed range
// fails with "pages: '<item>' is not a page number or range", with a hint
// to write "<k>-N" when it ends in a dash.
Result<std::vector<uint64_t>> parse_page_list(std::string_view text, uint64_t page_count);

// parse_page_list of the "pages" value (every page when it is absent).
Result<std::vector<uint64_t>> selected_pages(const Document& doc, const OptionList& options);

}  // namespace kx::conversion
