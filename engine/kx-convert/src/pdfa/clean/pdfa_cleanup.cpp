#include "kx/convert/pdfa/pdfa_cleanup.h"

#include "clean_passes_p.h"
#include "kx/convert/pdfa/pdfa_actions.h"

namespace kx::conversion {
namespace {

// Chains are cut first, so that a chain that is only too long is shortened
// rather than judged forbidden and removed whole.
std::optional<Object> clean_value(const Document& doc, const Object& value, bool is_stream_dict,
                                  PdfaChangeSet& changes) {
  std::optional<Object> cut = detail::cut_long_action_chains(doc, value, is_stream_dict, changes);
  std::optional<Object> cleaned = detail::remove_forbidden_entries(doc, cut ? *cut : value, is_stream_dict, changes);
  return cleaned ? std::move(cleaned) : std::move(cut);
}

}  // namespace

// The walk goes all the way down whatever the level, so `level` only says
// where the value sits.
std::optional<Object> clean_object(const Document& doc, const Object& value, uint32_t /*level*/,
                                   PdfaChangeSet& changes) {
  return clean_value(doc, value, value.is_stream(), changes);
}

std::optional<Dict> clean_dictionary(const Document& doc, const Dict& dict, bool is_stream, uint32_t /*level*/,
                                     PdfaChangeSet& changes) {
  std::optional<Object> cleaned = clean_value(doc, Object::from_dict(dict), is_stream, changes);
  if (!cleaned) return std::nullopt;
  return std::move(*cleaned->dict_mut());
}

std::optional<Object> next_allowed_action(const Document& doc, std::span<const Object>& rest) {
  while (!rest.empty()) {
    const Object& element = rest.front();
    rest = rest.subspan(1);
    if (!action_chain_forbidden(doc, element)) return element;
  }
  return std::nullopt;
}

}  // namespace kx::conversion
