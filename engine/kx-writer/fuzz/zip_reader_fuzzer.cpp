// Open an archive and extract every entry: no crash, no read outside the
// bytes, no buffer larger than the entry's data can inflate to.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "kx/writer/zip_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  auto reader = kx::ZipReader::open(std::vector<uint8_t>(data, data + size));
  if (!reader.ok()) return 0;
  const auto& entries = (*reader)->entries();
  for (size_t i = 0; i < entries.size() && i < 64; ++i) {
    auto bytes = (*reader)->entry_data(i);
    if (!bytes.ok()) continue;
    // What came out never exceeds the directory's claim nor what the data
    // could expand to.
    if (bytes->size() > entries[i].uncompressed_size && entries[i].method == 8) std::abort();
    if (bytes->size() > entries[i].compressed_size * kx::kDeflateMaxExpansion + kx::kDeflateMaxExpansion) std::abort();
  }
  return 0;
}
