#include "check_rules_p.h"
#include "kx/convert/pdfa/xmp_reader.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/core/text_string.h"
#include "kx/options.h"

namespace kx::conversion::pdfa_rules {
namespace {

// The part the file's own metadata claims, read as far as it goes.
std::string claimed_part(const Document& doc) {
  const Result<Dict> catalog = doc.catalog();
  if (!catalog.ok()) return {};
  const Result<Object> metadata = doc.get_resolved(catalog.value(), "Metadata");
  const Stream* stream = metadata.ok() ? metadata.value().as_stream() : nullptr;
  if (!stream) return {};
  const Result<std::vector<uint8_t>> data = doc.stream_data(*stream);
  if (!data.ok()) return {};
  const std::string packet =
      utf8_lossy(std::string_view(reinterpret_cast<const char*>(data.value().data()), data.value().size()));
  const XmpProperties xmp = read_xmp_properties(packet);
  const std::string* part = xmp.first("pdfaid:part");
  return part ? std::string(trim_spaces(*part)) : std::string();
}

}  // namespace

// An attachment may only be a PDF/A-1 or PDF/A-2 file; its claim, in its
// own metadata, is what is judged, not its whole content.
bool embedded_file_is_pdfa(const Document& doc, const Dict& filespec) {
  const std::optional<Dict> files = doc.get_dict(filespec, "EF");
  if (!files) return false;
  const Object* entry = files->get_first({"UF", "F"});
  const Result<Object> file = entry ? doc.resolve(*entry) : Result<Object>(Object());
  const Stream* stream = file.ok() ? file.value().as_stream() : nullptr;
  if (!stream) return false;
  const Result<std::vector<uint8_t>> bytes = doc.stream_data(*stream);
  if (!bytes.ok()) return false;
  Result<std::unique_ptr<Source>> source = Source::open(
      FileData::from_bytes(Bytes(bytes.value().data(), bytes.value().size())), "", doc.limits(), false);
  if (!source.ok()) return false;
  const std::string part = claimed_part(*Document::from_source(std::move(source).value()));
  return part == "1" || part == "2";
}

}  // namespace kx::conversion::pdfa_rules
