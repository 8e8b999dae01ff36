// A small zip writer for DOCX packages: local headers, stored or deflated
// data, the central directory and its end record. Names are UTF-8, every
// entry is dated 1 January 2026 00:00, and nothing beyond 4 GiB or 65535
// entries is written (no ZIP64, no data descriptors).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kx/core/conversion_output.h"
#include "kx/result.h"

namespace kx::text {

inline constexpr uint16_t kZipDosDate = 0x5C21;  // 2026-01-01
inline constexpr uint16_t kZipUtf8NameFlag = 0x0800;
inline constexpr size_t kZipLocalHeaderSize = 30;
inline constexpr size_t kZipCentralRecordSize = 46;
inline constexpr size_t kZipEndRecordSize = 22;
inline constexpr size_t kZipMaxEntries = 65535;

struct ZipEntryRecord {
  std::string name;
  uint32_t crc = 0;
  uint32_t compressed_size = 0;
  uint32_t uncompressed_size = 0;
  uint32_t header_offset = 0;
  uint16_t method = 0;
  uint16_t flags = kZipUtf8NameFlag;
  uint16_t dos_date = kZipDosDate;
};

// A fixed part, compressed once and copied into every package.
struct PreparedEntry {
  std::vector<uint8_t> data;
  std::string_view name;
  uint32_t crc = 0;
  uint32_t uncompressed_size = 0;
  uint16_t method = 0;  // 8 deflate, 0 stored
};

// How an archive dates and flags its entries: DOCX packages mark every name
// UTF-8; other archives may mark only names beyond ASCII.
struct ZipEntryStyle {
  uint16_t dos_date = kZipDosDate;
  bool utf8_flag_always = true;

  uint16_t flags_for(std::string_view name) const;
};

struct ZipArchive {
  std::vector<ZipEntryRecord> records;
  conversion::OutputSink* sink = nullptr;
  uint64_t offset = 0;  // bytes this archive has written
  ZipEntryStyle style;
};

std::string zip_local_header(std::string_view name, uint16_t method, uint32_t crc, uint32_t compressed_size,
                             uint32_t uncompressed_size, uint16_t flags = kZipUtf8NameFlag,
                             uint16_t dos_date = kZipDosDate);
std::string zip_central_record(const ZipEntryRecord& record);
// The value as 32 bits, or the limit error "zip: <what> exceeds 4 GiB".
Result<uint32_t> zip_u32(uint64_t value, std::string_view what);
// Raw deflate at level 6 with the calling thread's compressor; stored
// when deflating would not make the part smaller.
Result<PreparedEntry> prepare_fixed_part(std::string_view name, std::string_view content);
// The part stored as it is (method 0).
Result<PreparedEntry> prepare_stored_part(std::string_view name, std::string_view content);
Status zip_add_prepared(ZipArchive& archive, const PreparedEntry& entry);
// The central directory and the end record, then a flush of the sink.
Status zip_finish_archive(ZipArchive& archive);

}  // namespace kx::text
