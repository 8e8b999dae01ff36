/*
 * Resolves a filter name, full or abbreviated, through one constant table with exact,
 * case-sensitive matches; kind lookup and the image test share one search, while expansion scans
 * abbreviations alone.
 */
#include <array>

#include "kx/core/filters.h"

namespace kx {

namespace {

struct FilterName {
  std::string_view full;
  std::string_view abbreviation;  // empty when the filter has none
  FilterKind kind;
};

constexpr std::array<FilterName, 10> kFilterNames{{
    {"FlateDecode", "Fl", FilterKind::Flate},
    {"LZWDecode", "LZW", FilterKind::Lzw},
    {"ASCIIHexDecode", "AHx", FilterKind::AsciiHex},
    {"ASCII85Decode", "A85", FilterKind::Ascii85},
    {"RunLengthDecode", "RL", FilterKind::RunLength},
    {"Crypt", "", FilterKind::Crypt},
    {"DCTDecode", "DCT", FilterKind::Dct},
    {"JPXDecode", "", FilterKind::Jpx},
    {"JBIG2Decode", "", FilterKind::Jbig2},
    {"CCITTFaxDecode", "CCF", FilterKind::CcittFax},
}};

const FilterName* find_filter_name(std::string_view name) {
  // Without this, an empty name would equal the empty abbreviation of "Crypt" and pass for that
  // filter.
  if (name.empty()) return nullptr;
  for (const FilterName& entry : kFilterNames) {
    if (name == entry.full || name == entry.abbreviation) return &entry;
  }
  return nullptr;
}

}  // namespace

FilterKind filter_kind(std::string_view name) {
  const FilterName* entry = find_filter_name(name);
  return entry ? entry->kind : FilterKind::Unknown;
}

// False covers unknown names too, so it does not prove that the filter is supported.
bool is_image_filter(std::string_view name) {
  switch (filter_kind(name)) {
    case FilterKind::Dct:
    case FilterKind::Jpx:
    case FilterKind::Jbig2:
    case FilterKind::CcittFax:
      return true;
    default:
      return false;
  }
}

// "Fl" gives "FlateDecode"; full and unknown names come back as the caller's own view, valid only
// as long as its characters.
std::string_view expand_filter_abbreviation(std::string_view name) {
  for (const FilterName& entry : kFilterNames) {
    if (!entry.abbreviation.empty() && name == entry.abbreviation) return entry.full;
  }
  return name;
}

}  // namespace kx
