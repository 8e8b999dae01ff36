// Numbers beyond what a PDF/A file may hold, in objects and in content
// streams, held to the limits: a huge translation and its way back still
// cancel, and a real too small to tell from zero becomes zero.
#include <algorithm>

#include "catalog_stage_p.h"
#include "kx/convert/pdfa/pdfa_limits.h"
#include "kx/edit/content_entries.h"

namespace kx::conversion::pdfa_pass {
namespace {

// The shortest run of digits an out-of-range number is written with: ten
// for an integer past 2^31, far more for the reals. Content without one
// is not parsed.
constexpr size_t kLongDigitRun = 10;

bool has_long_digit_run(Bytes content) {
  size_t run = 0;
  for (const uint8_t c : content) {
    run = c >= '0' && c <= '9' ? run + 1 : 0;
    if (run >= kLongDigitRun) return true;
  }
  return false;
}

std::optional<Dict> dict_within_limits(const Dict& dict) {
  std::optional<Dict> out;
  for (const DictEntry& e : dict) {
    if (std::optional<Object> held = numbers_within_limits(e.value)) {
      if (!out) out = dict;
      out->set(e.key.view(), std::move(*held));
    }
  }
  return out;
}

}  // namespace

std::optional<Object> numbers_within_limits(const Object& value) {
  if (std::optional<Object> held = number_within_limits(value)) return held;
  if (const Array* items = value.as_array()) {
    std::optional<Array> out;
    for (size_t i = 0; i < items->size(); ++i) {
      if (std::optional<Object> held = numbers_within_limits((*items)[i])) {
        if (!out) out = *items;
        (*out)[i] = std::move(*held);
      }
    }
    if (!out) return std::nullopt;
    return Object::from_array(std::move(*out));
  }
  if (const Stream* stream = value.as_stream()) {
    std::optional<Dict> dict = dict_within_limits(stream->dict);
    if (!dict) return std::nullopt;
    return Object::from_stream(Stream{std::move(*dict), stream->data});
  }
  if (const Dict* dict = value.as_dict()) {
    std::optional<Dict> out = dict_within_limits(*dict);
    if (!out) return std::nullopt;
    return Object::from_dict(std::move(*out));
  }
  return std::nullopt;
}

Result<std::optional<Object>> content_numbers_within_limits(const Document& doc, const Stream& stream) {
  Result<DecodedStream> decoded = doc.decode_stream(stream);
  if (!decoded.ok() || decoded.value().image_filter) return std::optional<Object>();
  const Bytes content = decoded.value().data.span();
  if (!has_long_digit_run(content)) return std::optional<Object>();
  std::string out;
  bool changed = false;
  std::vector<Object> operands;
  KX_TRY(for_each_content_entry(content, [&](const ContentEntry& entry) -> Status {
    if (entry.inline_image || !entry.operands) return write_content_entry(out, entry);
    bool held = false;
    operands = *entry.operands;
    for (Object& operand : operands) {
      if (std::optional<Object> within = numbers_within_limits(operand)) {
        operand = std::move(*within);
        held = true;
      }
    }
    if (!held) return write_content_entry(out, entry);
    changed = true;
    ContentEntry copy = entry;
    copy.operands = &operands;
    return write_content_entry(out, copy);
  }));
  if (!changed) return std::optional<Object>();
  Dict dict = stream.dict;
  for (std::string_view key : {"Filter", "DecodeParms", "DP"}) dict.remove(key);
  return std::optional<Object>(Object::new_stream(std::move(dict), as_bytes(out), true));
}

}  // namespace kx::conversion::pdfa_pass
