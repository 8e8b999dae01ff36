// Zip archives written entry by entry: classic format only (no ZIP64, data
// descriptors, extra fields or comments). The archive grows in memory and
// then in a temporary file beside the target, and replaces the target only
// when kx_zip_close completes it: a failed archive never destroys a file.
#include <memory>
#include <string>

#include "common/frame.h"
#include "kx/core/conversion_output.h"
#include "kx/core/output_path.h"
#include "kx/text/zip_writer.h"

struct KxZipWriter {
  explicit KxZipWriter(std::string target) : sink(std::move(target)) {
    archive.sink = &sink;
    // Dated 1 January 1980; only names beyond ASCII are marked UTF-8.
    archive.style.dos_date = 0x0021;
    archive.style.utf8_flag_always = false;
  }
  kx::conversion::SpillWriter sink;
  kx::text::ZipArchive archive;
  bool closed = false;
};

namespace {

using kx::Status;
using kx::capi::Frame;

constexpr uint64_t kMaxEntryBytes = 4294967294u;
constexpr uint64_t kArchiveLimit = 4294967295u;  // offsets must stay below
constexpr size_t kMaxEntries = 65535;
constexpr size_t kMaxNameBytes = 65535;

kx::Error zip_error(const std::string& detail) { return kx::Error::codec("zip: " + detail); }
kx::Error too_large() { return zip_error("archive larger than 4 GiB (ZIP64 is not supported)"); }

Status add_entry(KxZipWriter& zip, std::string_view name, std::string_view content, bool compress) {
  if (zip.closed) return kx::Error::invalid_argument("zip already closed");
  if (name.empty() || name.size() > kMaxNameBytes) {
    return kx::Error::invalid_argument("zip entry name must be 1..65535 bytes");
  }
  if (content.size() > kMaxEntryBytes || zip.archive.records.size() >= kMaxEntries) {
    return zip_error("entry too large or too many entries");
  }
  kx::text::PreparedEntry entry;
  if (compress && !content.empty()) {
    KX_TRY_ASSIGN(entry, kx::text::prepare_fixed_part(name, content));
  } else {
    KX_TRY_ASSIGN(entry, kx::text::prepare_stored_part(name, content));
  }
  if (zip.archive.offset >= (uint64_t{1} << 32)) return zip_error("archive too large");
  // Checked before writing, so a refused entry leaves no bytes behind.
  const uint64_t end = zip.archive.offset + kx::text::kZipLocalHeaderSize + name.size() + entry.data.size();
  if (end >= kArchiveLimit) return too_large();
  return kx::text::zip_add_prepared(zip.archive, entry);
}

Status finish_archive(KxZipWriter& zip) {
  uint64_t end = zip.archive.offset + kx::text::kZipEndRecordSize;
  for (const kx::text::ZipEntryRecord& r : zip.archive.records) end += kx::text::kZipCentralRecordSize + r.name.size();
  if (end >= kArchiveLimit) return too_large();
  return kx::text::zip_finish_archive(zip.archive);
}

}  // namespace

extern "C" {

KX_API KxZipWriter* kx_zip_create(const char* path) {
  return kx::capi::pointer_call([&](Frame&) -> kx::Result<KxZipWriter*> {
    KX_TRY_ASSIGN(std::string_view target, kx::capi::required_text(path, "path"));
    KX_TRY(kx::conversion::check_output_path(std::string(target)));
    return new KxZipWriter(std::string(target));
  });
}

KX_API int kx_zip_add(KxZipWriter* zip, const char* name, const void* data, size_t len, int compress) {
  return kx::capi::status_call([&](Frame&) -> Status {
    KX_TRY(kx::capi::check_not_null(zip, "zip"));
    KX_TRY_ASSIGN(std::string_view entry_name, kx::capi::required_text(name, "name"));
    const std::string_view content = data ? std::string_view(static_cast<const char*>(data), len) : std::string_view();
    return add_entry(*zip, entry_name, content, compress != 0);
  });
}

KX_API int kx_zip_close(KxZipWriter* zip) {
  return kx::capi::status_call([&](Frame&) -> Status {
    KX_TRY(kx::capi::check_not_null(zip, "zip"));
    // Released whatever happens; an archive that failed replaces nothing.
    std::unique_ptr<KxZipWriter> owned(zip);
    owned->closed = true;
    return kx::conversion::finish_output(owned->sink, finish_archive(*owned));
  });
}

}  // extern "C"
