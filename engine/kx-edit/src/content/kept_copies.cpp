/*
 * Turns resource dictionaries into text keys, so that equal text gives equal keys; nothing is
 * returned when the dictionary cannot be written.
 */
#include "kx/edit/kept_copies.h"

#include "kx/writer/object_writer.h"

namespace kx {

std::optional<std::string> resources_key(const Dict& resources) {
  std::string text;
  if (!write_dict(text, resources, identity_mapper(), 0)) return std::nullopt;
  return text;
}

std::optional<std::string> inherited_resources_key(const Document& doc, const Dict& stream_dict,
                                                   const Dict& resources) {
  // A stream with its own resources does not depend on the caller's.
  if (doc.get_dict(stream_dict, "Resources")) return std::string();
  return resources_key(resources);
}

}  // namespace kx
