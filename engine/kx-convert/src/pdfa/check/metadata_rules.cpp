/*
 * Judges what the document says about itself: check_metadata reads the catalog's XMP packet for
 * the PDF/A-2B claim and compares it with the Info dictionary, and check_output_intent looks for
 * an output intent with a usable ICC profile. Info is the side that asks: its entries are looked
 * up in the XMP, and XMP properties with no Info partner are not reported. Both functions append
 * to findings and carry on where they can, so one run may report several faults.
 */
#include <algorithm>
#include <optional>

#include "check_rules_p.h"
#include "kx/convert/pdfa/pdfa_metadata.h"
#include "kx/convert/pdfa/xmp_reader.h"
#include "kx/core/text_string.h"
#include "kx/options.h"

namespace kx::conversion::pdfa_rules {
namespace {

struct InfoPair {
  std::string_view key, xmp;
};
// Each Info key with the XMP property that must agree with it. Findings come out in this order.
constexpr InfoPair kTextEntries[] = {{"Title", "dc:title"},       {"Author", "dc:creator"},
                                     {"Subject", "dc:description"}, {"Keywords", "pdf:Keywords"},
                                     {"Creator", "xmp:CreatorTool"}, {"Producer", "pdf:Producer"}};
constexpr InfoPair kDateEntries[] = {{"CreationDate", "xmp:CreateDate"}, {"ModDate", "xmp:ModifyDate"}};

bool has_value(const XmpProperties& xmp, std::string_view name, std::string_view wanted) {
  // Only the first value counts, and it must equal the wanted text once trimmed: " 2 " passes for
  // "2", "2.0" does not.
  const std::string* value = xmp.first(name);
  return value && trim_spaces(*value) == wanted;
}

// The Info text as a string entry, decoded; nothing when absent or not a string.
std::optional<std::string> info_string(const Document& doc, const Dict& info, std::string_view key) {
  const Object* entry = info.get(key);
  if (!entry) return std::nullopt;
  const Result<Object> value = doc.resolve(*entry);
  if (!value.ok()) return std::nullopt;
  const std::optional<std::string_view> bytes = value.value().as_string();
  if (!bytes) return std::nullopt;
  return decode_text_string(*bytes);
}

// XML cannot hold most control characters, so a packet matching the Info
// holds them cleaned; an author list may be one item or the items joined.
bool text_matches(const std::vector<std::string>& items, const std::string& text) {
  const std::string cleaned = clean_metadata_text(text);
  const auto equal = [&](const std::string& v) { return v == text || v == cleaned; };
  if (std::any_of(items.begin(), items.end(), equal)) return true;
  std::string joined;
  for (size_t i = 0; i < items.size(); ++i) joined += (i ? ", " : "") + items[i];
  // Items "A" and "B" join to "A, B" and match an Info author written that way. A single item was
  // already compared above, and the size test keeps an empty list from matching a text that cleans
  // to nothing.
  return items.size() > 1 && equal(joined);
}

bool date_matches(const XmpProperties& xmp, std::string_view name, const std::optional<std::string>& text) {
  // Info and XMP write dates differently, so both are parsed and compared as instants, not as
  // text. A date that does not parse on either side, or is missing from the XMP, counts as a
  // mismatch.
  const std::optional<PdfDate> date = text ? parse_pdf_date(*text) : std::nullopt;
  if (!date) return false;
  const std::string* value = xmp.first(name);
  const std::optional<PdfDate> written = value ? parse_xmp_date(*value) : std::nullopt;
  return written && date_instant(*written) == date_instant(*date);
}

void mismatch(Findings& findings, const InfoPair& pair) {
  findings.push_back("Info /" + std::string(pair.key) + " does not match XMP " + std::string(pair.xmp));
}

}  // namespace

void check_metadata(const Document& doc, const Dict& catalog, Findings& findings) {
  const Object* entry = catalog.get("Metadata");
  const Result<Object> metadata = entry ? doc.resolve(*entry) : Result<Object>(Object());
  const Stream* stream = metadata.ok() ? metadata.value().as_stream() : nullptr;
  // Without a stream there is nothing to compare, so this one finding replaces those about the
  // claim and the Info entries.
  if (!stream) {
    findings.emplace_back("catalog has no XMP metadata stream");
    return;
  }
  if (stream->dict.get("Filter")) findings.emplace_back("the metadata stream is filtered");
  const Result<std::vector<uint8_t>> data = doc.stream_data(*stream);
  // A stream that cannot be decoded is treated as an empty packet, so the checks below still run.
  const std::string packet =
      data.ok() ? utf8_lossy(std::string_view(reinterpret_cast<const char*>(data.value().data()), data.value().size()))
                : std::string();
  const XmpProperties xmp = read_xmp_properties(packet);
  if (!has_value(xmp, "pdfaid:part", "2")) findings.emplace_back("XMP has no pdfaid:part 2");
  if (!has_value(xmp, "pdfaid:conformance", "B")) findings.emplace_back("XMP has no pdfaid:conformance B");

  const Result<std::optional<Dict>> info = doc.info_dict();
  if (!info.ok() || !info.value()) return;
  for (const InfoPair& pair : kTextEntries) {
    const std::optional<std::string> text = info_string(doc, *info.value(), pair.key);
    // An absent or empty Info text asks nothing of the XMP.
    if (!text || text->empty()) continue;
    const std::vector<std::string>* items = xmp.find(pair.xmp);
    if (!items || !text_matches(*items, *text)) mismatch(findings, pair);
  }
  for (const InfoPair& pair : kDateEntries) {
    if (!info.value()->get(pair.key)) continue;
    const Result<Object> value = doc.resolve(*info.value()->get(pair.key));
    // Passed over here because info_string gives nothing for a value that is not a string, which
    // date_matches would take for a mismatch.
    if (!value.ok() || !value.value().is_string()) continue;
    if (!date_matches(xmp, pair.xmp, info_string(doc, *info.value(), pair.key))) mismatch(findings, pair);
  }
}

void check_output_intent(const Document& doc, const Dict& catalog, bool device_colour, Findings& findings) {
  const Object* entry = catalog.get("OutputIntents");
  const Result<Object> intents = entry ? doc.resolve(*entry) : Result<Object>(Object());
  const Array* list = intents.ok() ? intents.value().as_array() : nullptr;
  // any means a PDF/A intent exists, usable that one of them holds a profile; one usable intent
  // among several is enough. With neither, a document free of device colour passes, but an intent
  // whose profile is missing or unreadable is reported even then.
  bool any = false, usable = false;
  // Gives the loop an empty list when /OutputIntents is absent or not an array.
  static const Array kNone;
  for (const Object& element : list ? *list : kNone) {
    const Result<Object> intent = doc.resolve(element);
    const Dict* dict = intent.ok() ? intent.value().dict_like() : nullptr;
    if (!dict || !dict->get("S") || !dict->get("S")->is_name("GTS_PDFA1")) continue;
    any = true;
    const Object* profile_entry = dict->get("DestOutputProfile");
    if (!profile_entry) continue;
    const Result<Object> profile = doc.resolve(*profile_entry);
    const Stream* stream = profile.ok() ? profile.value().as_stream() : nullptr;
    if (!stream) continue;
    const Result<std::vector<uint8_t>> bytes = doc.stream_data(*stream);
    // An ICC header is 128 bytes with the signature "acsp" at offset 36, so a profile must be
    // longer than its header. The size test also keeps the read of bytes 36 to 39 in bounds.
    if (!bytes.ok() || bytes.value().size() <= 128) continue;
    usable = usable ||
             std::string_view(reinterpret_cast<const char*>(bytes.value().data()) + 36, 4) == "acsp";
  }
  // Colour in ICC-based, CIE-based or Default spaces carries its own
  // meaning; only device colour needs the intent's profile.
  if (!usable && (device_colour || any)) findings.emplace_back("no PDF/A output intent with an ICC profile");
}

}  // namespace kx::conversion::pdfa_rules
