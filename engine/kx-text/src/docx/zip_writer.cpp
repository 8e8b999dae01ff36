/*
 * Writes a ZIP archive front to back without seeking in the sink. A part first becomes a
 * PreparedEntry holding its checksum, its sizes and its deflated or stored bytes, which involves
 * no archive. zip_add_prepared then appends the local header and the data, and zip_finish_archive
 * comes last and appends the directory built from the records collected on the way. The archive's
 * offset counts the bytes written and supplies the header positions, so it must move in step with
 * the sink. Sizes and offsets that do not fit 32 bits become errors, because no ZIP64 fields are
 * written.
 */
#include "kx/text/zip_writer.h"

#include <libdeflate.h>
#include <zlib.h>

#include <memory>

namespace kx::text {

namespace {

// ZIP integers are little-endian, so the low byte goes first whatever the host order: 20 is
// written as 14 00 in hex.
void put16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}
void put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

struct CompressorDeleter {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// One compressor per thread, created on first use and freed when the thread ends, because a
// libdeflate compressor must not serve two threads at once. The result is null when allocation
// fails, and prepare_fixed_part then stores the part.
libdeflate_compressor* thread_compressor() {
  thread_local std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(libdeflate_alloc_compressor(6));
  return compressor.get();
}

}  // namespace

// Unless the style forces the flag, it is set only for a name with a byte of 0x80 or above; pure
// ASCII reads the same with or without it.
uint16_t ZipEntryStyle::flags_for(std::string_view name) const {
  if (utf8_flag_always) return kZipUtf8NameFlag;
  for (char c : name) {
    if (static_cast<unsigned char>(c) >= 0x80) return kZipUtf8NameFlag;
  }
  return 0;
}

// Checksum and sizes stand ahead of the data, so the part must be completely compressed before its
// header can be built.
std::string zip_local_header(std::string_view name, uint16_t method, uint32_t crc, uint32_t compressed_size,
                             uint32_t uncompressed_size, uint16_t flags, uint16_t dos_date) {
  std::string h;
  h.reserve(kZipLocalHeaderSize + name.size());
  put32(h, 0x04034B50);
  put16(h, 20);
  put16(h, flags);
  put16(h, method);
  put16(h, 0);
  put16(h, dos_date);
  put32(h, crc);
  put32(h, compressed_size);
  put32(h, uncompressed_size);
  put16(h, static_cast<uint16_t>(name.size()));
  put16(h, 0);
  h += name;
  return h;
}

std::string zip_central_record(const ZipEntryRecord& r) {
  std::string h;
  h.reserve(kZipCentralRecordSize + r.name.size());
  put32(h, 0x02014B50);
  put16(h, 20);
  put16(h, 20);
  put16(h, r.flags);
  put16(h, r.method);
  put16(h, 0);
  put16(h, r.dos_date);
  put32(h, r.crc);
  put32(h, r.compressed_size);
  put32(h, r.uncompressed_size);
  put16(h, static_cast<uint16_t>(r.name.size()));
  // Extra field length, comment length, disk number and internal attributes, then 32 bits of
  // external attributes: all zero.
  put16(h, 0);
  put16(h, 0);
  put16(h, 0);
  put16(h, 0);
  put32(h, 0);
  put32(h, r.header_offset);
  h += r.name;
  return h;
}

// Checks before narrowing, so that 4294967296 becomes an error instead of wrapping to 0.
Result<uint32_t> zip_u32(uint64_t value, std::string_view what) {
  if (value > UINT32_MAX) return Error::limit("zip: " + std::string(what) + " exceeds 4 GiB");
  return static_cast<uint32_t>(value);
}

Result<PreparedEntry> prepare_fixed_part(std::string_view name, std::string_view content) {
  PreparedEntry e;
  e.name = name;
  KX_TRY_ASSIGN(e.uncompressed_size, zip_u32(content.size(), "entry"));
  e.crc = static_cast<uint32_t>(
      crc32_z(0, reinterpret_cast<const Bytef*>(content.data()), content.size()));
  libdeflate_compressor* c = thread_compressor();
  if (c) {
    std::vector<uint8_t> out(libdeflate_deflate_compress_bound(c, content.size()), 0);
    const size_t n = libdeflate_deflate_compress(c, content.data(), content.size(), out.data(), out.size());
    // Zero means the output did not fit. A result no smaller than the input is dropped as well, so
    // tiny or already compressed content falls through to the stored form below.
    if (n > 0 && n < content.size()) {
      out.resize(n);
      e.data = std::move(out);
      e.method = 8;
      return e;
    }
  }
  e.data.assign(content.begin(), content.end());
  e.method = 0;
  return e;
}

Result<PreparedEntry> prepare_stored_part(std::string_view name, std::string_view content) {
  PreparedEntry e;
  e.name = name;
  KX_TRY_ASSIGN(e.uncompressed_size, zip_u32(content.size(), "entry"));
  e.crc = static_cast<uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(content.data()), content.size()));
  e.data.assign(content.begin(), content.end());
  e.method = 0;
  return e;
}

Status zip_add_prepared(ZipArchive& archive, const PreparedEntry& entry) {
  // Taken before the first write, while the offset still points at the start of this entry's local
  // header.
  KX_TRY_ASSIGN(const uint32_t header_offset, zip_u32(archive.offset, "archive"));
  KX_TRY_ASSIGN(const uint32_t compressed, zip_u32(entry.data.size(), "entry"));
  const uint16_t flags = archive.style.flags_for(entry.name);
  const std::string header = zip_local_header(entry.name, entry.method, entry.crc, compressed, entry.uncompressed_size,
                                              flags, archive.style.dos_date);
  KX_TRY(archive.sink->write_all(header));
  archive.offset += header.size();
  KX_TRY(archive.sink->write_all(std::span<const uint8_t>(entry.data)));
  archive.offset += entry.data.size();
  // Recorded only after both writes succeeded, so the directory never lists an entry whose data
  // failed to go out.
  archive.records.push_back({std::string(entry.name), entry.crc, compressed, entry.uncompressed_size, header_offset,
                             entry.method, flags, archive.style.dos_date});
  return {};
}

Status zip_finish_archive(ZipArchive& archive) {
  KX_TRY_ASSIGN(const uint32_t directory_offset, zip_u32(archive.offset, "archive"));
  const uint64_t start = archive.offset;
  for (const ZipEntryRecord& r : archive.records) {
    const std::string record = zip_central_record(r);
    KX_TRY(archive.sink->write_all(record));
    archive.offset += record.size();
  }
  // The size is what the loop added: three records with 10-byte names take 3 * (46 + 10) = 168
  // bytes.
  KX_TRY_ASSIGN(const uint32_t directory_size, zip_u32(archive.offset - start, "directory"));
  if (archive.records.size() > kZipMaxEntries) return Error::limit("zip: too many entries");
  std::string end;
  put32(end, 0x06054B50);
  put16(end, 0);
  put16(end, 0);
  // Entries on this disk and entries in total; they are equal because the archive is a single
  // volume.
  put16(end, static_cast<uint16_t>(archive.records.size()));
  put16(end, static_cast<uint16_t>(archive.records.size()));
  put32(end, directory_size);
  put32(end, directory_offset);
  put16(end, 0);
  KX_TRY(archive.sink->write_all(end));
  archive.offset += end.size();
  return archive.sink->flush();
}

}  // namespace kx::text
