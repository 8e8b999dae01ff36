/*
 * Reads a zip archive held in memory. Opening finds the end record, walks the central directory
 * into a list of entries and rejects archives whose entries share bytes; entry data is extracted
 * later, one entry per call. Sizes and offsets come from the archive, so reads go through bounds
 * checks and sums that could wrap saturate. Concurrent extractions share an output budget through
 * OutputTicket, and extracted bytes are returned after their checksum matches.
 */
#include "kx/writer/zip_reader.h"

#include <libdeflate.h>

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>

#include "kx/core/text_string.h"

namespace kx {
namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr uint64_t kEndRecordSize = 22;
constexpr uint64_t kMaxCommentSize = 65535;

Error zip_codec(std::string detail) { return Error::codec("zip: " + std::move(detail)); }

uint64_t saturating_add(uint64_t a, uint64_t b) {
  // Compares against the maximum minus b, so the test itself cannot wrap. A saturated end lies
  // past the archive and fails the later range check.
  return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b;
}

// Little-endian fields read with a bounds check.
class Fields {
 public:
  explicit Fields(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  bool u16(uint64_t at, uint32_t& v) const {
    // Subtracting after the first test keeps an offset near the top of the 64-bit range from
    // wrapping, which at + 2 could do.
    if (at > bytes_.size() || bytes_.size() - at < 2) return false;
    v = bytes_[at] | (uint32_t{bytes_[at + 1]} << 8);
    return true;
  }
  bool u32(uint64_t at, uint32_t& v) const {
    if (at > bytes_.size() || bytes_.size() - at < 4) return false;
    v = bytes_[at] | (uint32_t{bytes_[at + 1]} << 8) | (uint32_t{bytes_[at + 2]} << 16) |
        (uint32_t{bytes_[at + 3]} << 24);
    return true;
  }

 private:
  const std::vector<uint8_t>& bytes_;
};

constexpr char16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The bytes of the archive an entry occupies, from its local header to the
// end of its data, as far as the headers tell.
struct EntrySpan {
  uint64_t begin;
  uint64_t end;
};

EntrySpan entry_span(const Fields& fields, const ZipEntry& entry) {
  uint64_t header = 30;
  uint32_t signature = 0, name_length = 0, extra_length = 0;
  // The local header has its own name and extra lengths, which may differ from the directory's. If
  // it cannot be read, the fixed 30 bytes stand in, and entry_data reports the bad header when the
  // entry is extracted.
  if (fields.u32(entry.local_header_offset, signature) && signature == kLocalSignature &&
      fields.u16(entry.local_header_offset + 26, name_length) && fields.u16(entry.local_header_offset + 28, extra_length))
    header += name_length + extra_length;
  return {entry.local_header_offset, saturating_add(saturating_add(entry.local_header_offset, header), entry.compressed_size)};
}

// True when two entries claim the same bytes: one local header read as
// several entries, or data running into the next entry.
bool entries_overlap(const std::vector<uint8_t>& bytes, const std::vector<ZipEntry>& entries) {
  const Fields fields(bytes);
  std::vector<EntrySpan> spans;
  spans.reserve(entries.size());
  for (const ZipEntry& e : entries) spans.push_back(entry_span(fields, e));
  std::sort(spans.begin(), spans.end(), [](const EntrySpan& a, const EntrySpan& b) { return a.begin < b.begin; });
  // After sorting, comparing neighbours is enough: a span that reaches into a later one also
  // reaches into the one right after it. Spans 0 to 50 and 40 to 90 overlap since 40 < 50; spans
  // that just touch do not.
  for (size_t i = 1; i < spans.size(); ++i)
    if (spans[i].begin < spans[i - 1].end) return true;
  return false;
}

}  // namespace

std::string decode_cp437(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) out.push_back(c);
    else append_utf8(out, kCp437High[b - 0x80]);
  }
  return out;
}

// Holds a share of the archive's output budget while an entry's buffer is
// filled; waits while other extractions hold too much of it.
class ZipReader::OutputTicket {
 public:
  OutputTicket(const ZipReader& reader, uint64_t bytes) : reader_(reader), bytes_(bytes) {
    std::unique_lock lock(reader_.budget_lock_);
    reader_.budget_freed_.wait(lock, [&] {
      // A request larger than the whole budget is let through when nothing else is in flight;
      // without the first test it would wait forever.
      return reader_.output_in_flight_ == 0 || reader_.output_in_flight_ + bytes_ <= kZipOutputBudget;
    });
    reader_.output_in_flight_ += bytes_;
  }
  ~OutputTicket() {
    {
      std::lock_guard lock(reader_.budget_lock_);
      reader_.output_in_flight_ -= bytes_;
    }
    // Waiters ask for different amounts, so all of them are woken to test again. The lock is
    // released first, so they do not wake just to block on it.
    reader_.budget_freed_.notify_all();
  }
  OutputTicket(const OutputTicket&) = delete;
  OutputTicket& operator=(const OutputTicket&) = delete;

 private:
  const ZipReader& reader_;
  uint64_t bytes_;
};

Result<std::unique_ptr<ZipReader>> ZipReader::open(std::vector<uint8_t> bytes) {
  const uint64_t n = bytes.size();
  const Fields fields(bytes);
  // The end record: the highest position that reads its signature, within
  // the reach of the longest comment.
  const uint64_t start = n < kEndRecordSize ? 0 : n - kEndRecordSize;
  const uint64_t reach = kEndRecordSize + kMaxCommentSize;
  const uint64_t lowest = n > reach ? n - reach : 0;
  std::optional<uint64_t> end_record;
  // Runs from start down to lowest, both included; the decrement inside the test lets the unsigned
  // counter reach 0 without wrapping. For 100 bytes it tries 78 down to 0.
  for (uint64_t p = start + 1; p-- > lowest;) {
    uint32_t signature = 0;
    if (fields.u32(p, signature) && signature == kEndSignature) {
      end_record = p;
      break;
    }
  }
  if (!end_record) return zip_codec("no end of central directory");
  uint32_t count = 0, directory = 0;
  if (!fields.u16(*end_record + 10, count) || !fields.u32(*end_record + 16, directory))
    return zip_codec("truncated archive");

  std::vector<ZipEntry> entries;
  // The count is a 16-bit field, so at most 65535 entries are reserved whatever the archive
  // claims.
  entries.reserve(count);
  uint64_t at = directory;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t signature = 0, flags = 0, method = 0, crc = 0, csize = 0, usize = 0, name_length = 0, extra_length = 0,
             comment_length = 0, offset = 0;
    if (!fields.u32(at, signature)) return zip_codec("truncated archive");
    if (signature != kCentralSignature) return zip_codec("bad central directory entry");
    if (!fields.u16(at + 8, flags) || !fields.u16(at + 10, method) || !fields.u32(at + 16, crc) ||
        !fields.u32(at + 20, csize) || !fields.u32(at + 24, usize) || !fields.u16(at + 28, name_length) ||
        !fields.u16(at + 30, extra_length) || !fields.u16(at + 32, comment_length) || !fields.u32(at + 42, offset))
      return zip_codec("truncated archive");
    const uint64_t name_at = at + 46;
    if (name_at > n || n - name_at < name_length) return zip_codec("truncated entry name");
    const std::string_view raw_name(reinterpret_cast<const char*>(bytes.data() + name_at), name_length);
    ZipEntry entry;
    // Bit 11 of the flags marks a UTF-8 name; without it the name is read as code page 437.
    entry.name = (flags & 0x0800) ? utf8_lossy(raw_name) : decode_cp437(raw_name);
    entry.compressed_size = csize;
    entry.uncompressed_size = usize;
    entry.local_header_offset = offset;
    entry.crc32 = crc;
    entry.method = static_cast<uint16_t>(method);
    entries.push_back(std::move(entry));
    // The next record follows the three variable-length fields. The 16-bit lengths and 64-bit
    // position cannot wrap within 65535 entries.
    at = name_at + name_length + extra_length + comment_length;
  }
  if (entries_overlap(bytes, entries)) return zip_codec("overlapping entries");
  // The bytes are moved last, because fields and raw_name point into them up to here.
  return std::unique_ptr<ZipReader>(new ZipReader(std::move(bytes), std::move(entries)));
}

// Extracts one entry in full. Local header, data range and size limit are checked before a buffer
// is allocated, and the checksum is checked last.
Result<std::vector<uint8_t>> ZipReader::entry_data(uint64_t index) const {
  if (index >= entries_.size()) return Error::invalid_argument("zip entry " + std::to_string(index) + " out of range");
  const ZipEntry& entry = entries_[index];
  const Fields fields(bytes_);
  const uint64_t n = bytes_.size();
  const uint64_t offset = entry.local_header_offset;
  uint32_t signature = 0, name_length = 0, extra_length = 0;
  if (!fields.u32(offset, signature)) return zip_codec("truncated archive");
  if (signature != kLocalSignature) return zip_codec("bad local header");
  if (!fields.u16(offset + 26, name_length) || !fields.u16(offset + 28, extra_length))
    return zip_codec("truncated archive");
  // Uses the local header's lengths, since they decide where this entry's data starts.
  const uint64_t start = offset + 30 + name_length + extra_length;
  const uint64_t end = saturating_add(start, entry.compressed_size);
  // From here on the data range lies inside the archive, so the pointer and size below need no
  // further checks.
  if (end > n) return zip_codec("truncated entry data");
  if (entry.uncompressed_size > kZipMaxEntrySize) return Error::limit("zip entry too large");
  const uint8_t* data = bytes_.data() + start;
  const size_t data_size = static_cast<size_t>(entry.compressed_size);

  std::vector<uint8_t> result;
  try {
    if (entry.method == 0) {
      // Taken before the buffer is allocated, so the wait comes before the memory use. It is given
      // back at the end of this branch; bytes the caller goes on holding are not counted.
      OutputTicket ticket(*this, data_size);
      result.assign(data, data + data_size);
    } else if (entry.method == 8) {
      // The directory's size, but never more than the data can inflate to.
      const uint64_t capacity = std::min(entry.uncompressed_size,
                                         saturating_add(entry.compressed_size * kDeflateMaxExpansion, kDeflateMaxExpansion));
      OutputTicket ticket(*this, capacity);
      result.assign(static_cast<size_t>(capacity), 0);
      libdeflate_decompressor* d = libdeflate_alloc_decompressor();
      if (!d) return Error::limit("cannot allocate inflate state");
      size_t produced = 0;
      const libdeflate_result rc =
          libdeflate_deflate_decompress(d, data, data_size, result.data(), result.size(), &produced);
      // Freed before the result is examined, so the error returns below do not leak it.
      libdeflate_free_decompressor(d);
      // The data inflates to more than the directory's size or the expansion limit allows.
      if (rc == LIBDEFLATE_INSUFFICIENT_SPACE) return zip_codec("inflate failed: InsufficientSpace");
      if (rc != LIBDEFLATE_SUCCESS) return zip_codec("inflate failed: BadData");
      // Data may inflate to less than the capacity; the unused zeros are cut off so that they do
      // not enter the checksum.
      result.resize(static_cast<size_t>(std::min<uint64_t>(produced, entry.uncompressed_size)));
    } else {
      return Error::unsupported("zip compression method " + std::to_string(entry.method));
    }
  } catch (const std::bad_alloc&) {
    // The buffer size comes from the archive, so running out of memory is reported as an error of
    // this entry instead of an exception.
    return Error::limit("cannot allocate zip entry buffer");
  }
  // Covers both methods, and is what catches a stored entry whose bytes have changed.
  if (libdeflate_crc32(0, result.data(), result.size()) != entry.crc32)
    return zip_codec("CRC mismatch in " + entry.name);
  return result;
}

}  // namespace kx
