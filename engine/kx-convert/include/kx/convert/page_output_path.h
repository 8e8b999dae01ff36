// The file name of one page's PNG image, made from a conversion's output
// path: "page-%03d.png" gives page-007.png for page 7, "scan.png" gives
// scan7.png, a folder "out/" gives out/7.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kx::conversion {

// `page` counts from 1. The first "%d", or "%<width>d" (zero-padded, width
// at most 40), takes the page number and "%%" reads as "%"; without such a
// placeholder the number follows the file stem, or is joined to a path
// that has no file name. Bytes that are not UTF-8 are replaced first.
std::string page_output_path(const std::string& output, uint64_t page);

// The file of every listed page (0-based indexes), in list order.
std::vector<std::string> page_output_paths(const std::string& output, std::span<const uint64_t> pages);

}  // namespace kx::conversion
