#include <cstring>

#include "kx/convert/pdfa/pdfa_check.h"
#include "kx/convert/pdfa/pdfa_save.h"
#include "kx/core/file_data.h"
#include "kx/options.h"
#include "kx/writer/replace_file.h"
#include "kx/writer/save.h"

namespace kx::conversion {
namespace {

constexpr std::string_view kKnownKeys[] = {"validate"};

std::string joined(const std::vector<std::string>& items, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) out += (i ? std::string(separator) : "") + items[i];
  return out;
}

SaveOptions pdfa_save_options() {
  SaveOptions options = SaveOptions::default_options();
  options.incremental = IncrementalMode::No;
  options.garbage = true;
  options.object_streams = true;
  options.dedup = true;
  options.compression = CompressionMode::Keep;
  return options;
}

// The header of written bytes made to read %PDF-1.7, as set_header_version
// does to a file.
void patch_header_version(std::vector<uint8_t>& bytes) {
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), "%PDF-", 5) == 0) std::memcpy(bytes.data() + 5, "1.7", 3);
}

// What the checker finds in the bytes about to be written, read back as any
// file is opened.
std::vector<std::string> findings_of(const std::vector<uint8_t>& bytes) {
  Result<std::unique_ptr<Source>> source =
      Source::open(FileData::from_bytes(Bytes(bytes.data(), bytes.size())), "", Limits::defaults(), false);
  if (!source.ok()) return {"the output cannot be read back: " + source.error().to_string()};
  return check_pdfa(*Document::from_source(std::move(source).value()));
}

}  // namespace

Result<PdfaReport> save_pdfa(const Document& doc, const std::string& path, std::string_view options) {
  KX_TRY_ASSIGN(const OptionList parsed, OptionList::parse(options));
  const std::vector<std::string> unknown = parsed.unknown_keys(kKnownKeys);
  if (!unknown.empty()) {
    return Error::invalid_argument("unknown PDF/A option(s) " + joined(unknown, ", ") + "; known keys: validate");
  }
  KX_TRY_ASSIGN(const std::optional<bool> validate, parsed.get_bool("validate"));
  KX_TRY_ASSIGN(const DocPtr snapshot, doc.snapshot());
  KX_TRY_ASSIGN(PdfaReport report, convert_to_pdfa(*snapshot));
  KX_TRY_ASSIGN(std::vector<uint8_t> bytes, save_to_memory(*snapshot, pdfa_save_options()));
  patch_header_version(bytes);
  // Checked before anything is written, so a copy that fails leaves the
  // target as it was.
  if (validate.value_or(true)) {
    const std::vector<std::string> findings = findings_of(bytes);
    if (!findings.empty()) return Error::unsupported("the PDF/A copy failed its checks: " + joined(findings, "; "));
  }
  KX_TRY(replace_file(path, [&](OutputSink& sink) { return sink.write(Bytes(bytes.data(), bytes.size())); }));
  return report;
}

}  // namespace kx::conversion
