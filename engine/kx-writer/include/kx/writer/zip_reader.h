// ZIP archives held in memory: the central directory is read once when the
// archive is opened, entries are extracted one at a time (stored or
// deflated) with their CRC-32 checked. No ZIP64, encryption or multi-disk
// archives.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "kx/result.h"

namespace kx {

struct ZipEntry {
  std::string name;  // UTF-8
  uint64_t compressed_size = 0;
  uint64_t uncompressed_size = 0;
  uint64_t local_header_offset = 0;
  uint32_t crc32 = 0;
  uint16_t method = 0;
};

// The largest entry extracted, and the most output that extractions of one
// archive hold in buffers at once (others wait for their turn).
inline constexpr uint64_t kZipMaxEntrySize = uint64_t{1} << 31;
inline constexpr uint64_t kZipOutputBudget = uint64_t{1} << 31;
// Deflate turns one compressed byte into at most 1032 bytes (a 258-byte
// match in two bits), so a buffer never needs more than this per byte.
inline constexpr uint64_t kDeflateMaxExpansion = 1032;

class ZipReader {
 public:
  // Takes the archive's bytes; the reader owns them until it is freed.
  static Result<std::unique_ptr<ZipReader>> open(std::vector<uint8_t> bytes);

  const std::vector<ZipEntry>& entries() const { return entries_; }
  size_t entry_count() const { return entries_.size(); }

  // The entry's uncompressed bytes. Safe on several threads at once; a
  // failure leaves the reader usable for other entries.
  Result<std::vector<uint8_t>> entry_data(uint64_t index) const;

 private:
  ZipReader(std::vector<uint8_t> bytes, std::vector<ZipEntry> entries)
      : bytes_(std::move(bytes)), entries_(std::move(entries)) {}

  class OutputTicket;

  std::vector<uint8_t> bytes_;
  std::vector<ZipEntry> entries_;
  mutable std::mutex budget_lock_;
  mutable std::condition_variable budget_freed_;
  mutable uint64_t output_in_flight_ = 0;
};

// Code page 437 names: ASCII as it is, 0x80-0xFF through the code page.
std::string decode_cp437(std::string_view bytes);

}  // namespace kx
