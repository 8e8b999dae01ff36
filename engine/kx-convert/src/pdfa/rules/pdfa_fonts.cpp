/*
 * Answers questions about fonts without changing the document: whether a CMap name is in a fixed
 * table, whether a font dictionary is of a kind that needs a font program, and whether it has one.
 * The last two are independent. A Type3 font without a font file gets false from both, so a caller
 * looking for fonts to embed has to ask both.
 */
#include "kx/convert/pdfa/pdfa_fonts.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace kx::conversion {
namespace {

// In byte order, for the binary search.
constexpr std::array<std::string_view, 61> kPredefinedCMaps = {
    "83pv-RKSJ-H",    "90ms-RKSJ-H",    "90ms-RKSJ-V",    "90msp-RKSJ-H",     "90msp-RKSJ-V",     "90pv-RKSJ-H",
    "Add-RKSJ-H",     "Add-RKSJ-V",     "B5pc-H",         "B5pc-V",           "CNS-EUC-H",        "CNS-EUC-V",
    "ETen-B5-H",      "ETen-B5-V",      "ETenms-B5-H",    "ETenms-B5-V",      "EUC-H",            "EUC-V",
    "Ext-RKSJ-H",     "Ext-RKSJ-V",     "GB-EUC-H",       "GB-EUC-V",         "GBK-EUC-H",        "GBK-EUC-V",
    "GBK2K-H",        "GBK2K-V",        "GBKp-EUC-H",     "GBKp-EUC-V",       "GBpc-EUC-H",       "GBpc-EUC-V",
    "H",              "HKscs-B5-H",     "HKscs-B5-V",     "Identity-H",       "Identity-V",       "KSC-EUC-H",
    "KSC-EUC-V",      "KSCms-UHC-H",    "KSCms-UHC-HW-H", "KSCms-UHC-HW-V",   "KSCms-UHC-V",      "KSCpc-EUC-H",
    "UniCNS-UCS2-H",  "UniCNS-UCS2-V",  "UniCNS-UTF16-H", "UniCNS-UTF16-V",   "UniGB-UCS2-H",     "UniGB-UCS2-V",
    "UniGB-UTF16-H",  "UniGB-UTF16-V",  "UniJIS-UCS2-H",  "UniJIS-UCS2-HW-H", "UniJIS-UCS2-HW-V", "UniJIS-UCS2-V",
    "UniJIS-UTF16-H", "UniJIS-UTF16-V", "UniKS-UCS2-H",   "UniKS-UCS2-V",     "UniKS-UTF16-H",    "UniKS-UTF16-V",
    "V",
};
// An entry added out of byte order stops the build here. ETen-B5-V stands before ETenms-B5-H
// because '-' sorts below 'm'.
static_assert(std::is_sorted(kPredefinedCMaps.begin(), kPredefinedCMaps.end()), "looked up by binary search");

}  // namespace

// Exact and case-sensitive: Identity-H is found, identity-h is not.
bool cmap_name_is_predefined(std::string_view name) {
  return std::binary_search(kPredefinedCMaps.begin(), kPredefinedCMaps.end(), name);
}

bool font_needs_embedding(const Dict& font) {
  // An absent /Type compares unequal as well, so a dictionary without one gets false.
  if (font.get_name("Type") != "Font") return false;
  const std::optional<std::string_view> subtype = font.get_name("Subtype");
  // Type3 glyphs are content streams, and a CIDFont is embedded through
  // the Type0 font that uses it.
  return subtype == "Type1" || subtype == "MMType1" || subtype == "TrueType" || subtype == "Type0";
}

bool font_is_embedded(const Document& doc, const Dict& font) {
  std::optional<Dict> holder;  // the dictionary whose /FontDescriptor counts
  if (font.get_name("Subtype") == "Type0") {
    Result<Object> descendants = doc.get_resolved(font, "DescendantFonts");
    if (!descendants.ok() || !descendants->is_array() || descendants->as_array()->empty()) return false;
    // A Type0 font has a single descendant by the standard, and the descriptor hangs on that
    // CIDFont, not on the Type0 dictionary.
    Result<Object> first = doc.resolve(descendants->as_array()->front());
    if (!first.ok() || !first->dict_like()) return false;
    holder = *first->dict_like();
  } else {
    holder = font;
  }
  Result<Object> descriptor = doc.get_resolved(*holder, "FontDescriptor");
  if (!descriptor.ok() || !descriptor->is_dict()) return false;
  for (std::string_view key : {"FontFile", "FontFile2", "FontFile3"}) {
    Result<Object> file = doc.get_resolved(*descriptor->as_dict(), key);
    // Being a stream is enough: the font program is neither decoded nor matched against the font's
    // subtype.
    if (file.ok() && file->is_stream()) return true;
  }
  return false;
}

}  // namespace kx::conversion
