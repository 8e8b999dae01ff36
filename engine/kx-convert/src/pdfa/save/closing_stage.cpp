/*
 * Completes the converted document with an sRGB output intent, new metadata and a file identifier,
 * and clears the encryption entry. It reads the catalog afresh, so changes stored by earlier
 * stages are kept, and writes it back under the reference the caller passes. Each new object is
 * added first, because its number is needed for the entry that points to it.
 */
#include "catalog_stage_p.h"
#include "kx/convert/pdfa/icc_profile.h"
#include "kx/convert/pdfa/pdfa_metadata.h"

namespace kx::conversion::pdfa_pass {
namespace {

constexpr std::string_view kSrgb = "sRGB IEC61966-2.1";
constexpr std::string_view kRegistry = "http://www.color.org";

Result<Object> srgb_output_intent(const Document& doc) {
  const std::vector<uint8_t> profile = srgb_profile();
  Dict profile_dict;
  // Three components, as the profile is RGB; /N has to agree with the profile's own colour space.
  profile_dict.set("N", Object::from_int(3));
  KX_TRY_ASSIGN(const ObjRef profile_ref, doc.add_stream(std::move(profile_dict), profile, true));
  Dict intent;
  intent.set("Type", Object::new_name("OutputIntent"));
  intent.set("S", Object::new_name("GTS_PDFA1"));
  intent.set("OutputConditionIdentifier", Object::new_string(kSrgb));
  intent.set("RegistryName", Object::new_string(kRegistry));
  intent.set("Info", Object::new_string(kSrgb));
  intent.set("DestOutputProfile", Object::from_ref(profile_ref));
  return Object::from_dict(std::move(intent));
}

// The file's first identifier when it has a usable one.
std::optional<std::string> first_identifier(const Document& doc) {
  // A missing or empty array, and a first element that is empty or no string, all count as having
  // no identifier.
  const Dict trailer = doc.trailer();
  const Object* id = trailer.get("ID");
  const Array* parts = id ? id->as_array() : nullptr;
  if (!parts || parts->empty()) return std::nullopt;
  const std::optional<std::string_view> first = (*parts)[0].as_string();
  if (!first || first->empty()) return std::nullopt;
  return std::string(*first);
}

}  // namespace

Status closing_stage(const Document& doc, ObjRef catalog_ref) {
  KX_TRY_ASSIGN(Dict catalog, doc.catalog());
  KX_TRY_ASSIGN(Object intent, srgb_output_intent(doc));
  // Replaces whatever output intents the catalog had.
  catalog.set("OutputIntents", Object::from_array({std::move(intent)}));

  const PdfDate now = utc_now();
  NewMetadata metadata = write_xmp_metadata(doc, now);
  KX_TRY_ASSIGN(const ObjRef info, doc.add_object(Object::from_dict(std::move(metadata.info))));
  doc.set_trailer_entry("Info", Object::from_ref(info));
  Dict packet_dict;
  packet_dict.set("Type", Object::new_name("Metadata"));
  packet_dict.set("Subtype", Object::new_name("XML"));
  KX_TRY_ASSIGN(const ObjRef packet, doc.add_stream(std::move(packet_dict), metadata.packet, false));
  catalog.set("Metadata", Object::from_ref(packet));
  KX_TRY(doc.set_object(catalog_ref.num, catalog_ref.gen, Object::from_dict(std::move(catalog))));

  const std::array<uint8_t, 16> fresh = new_document_id(doc, now);
  const std::string fresh_text(fresh.begin(), fresh.end());
  // The first half names the document across its revisions and is kept; the second is new for this
  // save. Without a usable old one, both halves are the same.
  doc.set_trailer_entry("ID", Object::from_array({Object::new_string(first_identifier(doc).value_or(fresh_text)),
                                                  Object::new_string(fresh_text)}));
  // In PDF a null entry is equivalent to an absent one.
  doc.set_trailer_entry("Encrypt", Object());
  return ok_status();
}

}  // namespace kx::conversion::pdfa_pass
