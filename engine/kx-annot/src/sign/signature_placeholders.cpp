/*
 * Finds the two gaps reserved in a serialised signature dictionary and overwrites them in place,
 * so the file keeps its length and its offsets stay valid. find_placeholders supplies the offsets
 * that both fill functions work from. fill_byte_range has to run before the signature is computed,
 * because the brackets lie inside the signed bytes. fill_contents touches only the hex string that
 * the range leaves out, so it can run last.
 */
#include "signature_placeholders.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace kx {
namespace {

std::optional<uint64_t> find_in(std::string_view text, std::string_view needle, uint64_t from) {
  const size_t at = text.find(needle, from);
  if (at == std::string_view::npos) return std::nullopt;
  return at;
}

}  // namespace

Result<Placeholders> find_placeholders(const std::vector<uint8_t>& file, uint64_t object_at, size_t reserved) {
  if (object_at >= file.size()) return Error::other("signature dictionary was not written");
  const std::string_view all(reinterpret_cast<const char*>(file.data()), file.size());
  const std::optional<uint64_t> end = find_in(all, "endobj", object_at);
  if (!end) return Error::other("bad signature object");
  // Starts at 0 rather than at object_at, so positions found in it are file offsets already. The
  // cut at "endobj" keeps a key of a later object from matching.
  const std::string_view object = all.substr(0, *end);

  Placeholders at;
  const std::optional<uint64_t> range_key = find_in(object, "/ByteRange", object_at);
  if (!range_key) return Error::other("no /ByteRange");
  const std::optional<uint64_t> open = find_in(object, "[", *range_key);
  const std::optional<uint64_t> close = open ? find_in(object, "]", *open) : std::nullopt;
  if (!close) return Error::other("bad /ByteRange");
  at.range_begin = *open + 1;
  at.range_end = *close;

  const std::optional<uint64_t> contents_key = find_in(object, "/Contents", object_at);
  if (!contents_key) return Error::other("no /Contents");
  const std::optional<uint64_t> lt = find_in(object, "<", *contents_key);
  const std::optional<uint64_t> gt = lt ? find_in(object, ">", *lt) : std::nullopt;
  if (!gt) return Error::other("bad /Contents");
  at.contents_begin = *lt;
  at.contents_end = *gt + 1;
  // Two digits per reserved byte plus the angle brackets: a reserve of 4 needs a span of 10.
  if (at.contents_end - at.contents_begin != 2 * uint64_t{reserved} + 2) {
    return Error::other("unexpected /Contents placeholder");
  }
  for (uint64_t i = at.contents_begin + 1; i + 1 < at.contents_end; ++i) {
    if (file[i] != '0') return Error::other("unexpected /Contents placeholder");
  }
  return at;
}

Status fill_byte_range(std::vector<uint8_t>& file, const Placeholders& at) {
  // With the hex string at 1000 up to 1010 in a file of 1500 bytes this gives "0 1000 1010 490".
  // The file must already have its final length.
  const std::array<uint64_t, 4> range = {0, at.contents_begin, at.contents_end, file.size() - at.contents_end};
  const std::string text = std::to_string(range[0]) + ' ' + std::to_string(range[1]) + ' ' +
                           std::to_string(range[2]) + ' ' + std::to_string(range[3]);
  const uint64_t width = at.range_end - at.range_begin;
  // Checked before the first write, so a failure leaves the file as it was.
  if (text.size() > width) return Error::other("ByteRange placeholder too small");
  // Blank the whole gap first, or digits of the placeholder could survive behind a shorter text.
  std::fill(file.begin() + static_cast<ptrdiff_t>(at.range_begin), file.begin() + static_cast<ptrdiff_t>(at.range_end),
            ' ');
  std::copy(text.begin(), text.end(), file.begin() + static_cast<ptrdiff_t>(at.range_begin));
  return ok_status();
}

// Writes the high half of each byte first, so 0x3A becomes "3A". The signature may have at most
// the `reserved` bytes that find_placeholders checked for.
void fill_contents(std::vector<uint8_t>& file, const Placeholders& at, const std::vector<uint8_t>& signature) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  uint64_t p = at.contents_begin + 1;
  for (const uint8_t byte : signature) {
    file[p++] = static_cast<uint8_t>(kDigits[byte >> 4]);
    file[p++] = static_cast<uint8_t>(kDigits[byte & 15]);
  }
}

}  // namespace kx
