// The fifteen standard prefix-code tables of JBIG2 (B.1 to B.15), built on
// first use and shared read-only by every decode.
#pragma once

#include "huffman_table.h"

namespace kx::jbig2 {

// Table B.n for n from 1 to 15; 0 gives B.1 and anything above 15 B.15.
const HuffmanTable& standard_table(unsigned n);

}  // namespace kx::jbig2
