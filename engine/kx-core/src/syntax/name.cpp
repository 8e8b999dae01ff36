/*
 * Creates and frees the reference-counted byte strings behind Name. intern looks short names up in
 * a table of common PDF names and shares the rep it finds, while copy_of allocates on each call.
 * Equal bytes can therefore live in different reps, so comparing pointers is a shortcut and does
 * not prove two names different. The table is filled on first use and only read afterwards, which
 * lets threads share it without a lock.
 */
#include "kx/core/name.h"

#include <array>
#include <cstring>
#include <new>

#include "kx/core/text_string.h"

namespace kx {

namespace detail {
// Being constinit, it is complete before any dynamic initialiser runs, so code in static start-up
// can use it.
constinit NameRep g_empty_name_rep{true, 0};
}  // namespace detail

namespace {

// Header and bytes share one block, with no terminating zero, so size is the only length. The
// caller takes over the rep.
detail::NameRep* allocate_name(std::string_view bytes, bool immortal) {
  void* mem = ::operator new(sizeof(detail::NameRep) + bytes.size());
  auto* rep = new (mem) detail::NameRep(immortal, bytes.size());
  // An empty view may have a null data pointer, which memcpy must not be given.
  if (!bytes.empty()) std::memcpy(rep->bytes(), bytes.data(), bytes.size());
  return rep;
}

// Longer names are never looked up in the table.
constexpr size_t kMaxInternedSize = 20;

// The common names of PDF files; each gets one allocation per process.
constexpr std::array<std::string_view, 222> kCommonNames = {
    "Type", "Subtype", "Length", "Filter", "DecodeParms", "Predictor", "Colors",
    "BitsPerComponent", "Columns", "EarlyChange", "Root", "Info", "Size", "Prev", "ID",
    "Encrypt", "XRefStm", "W", "Index", "N", "First", "Extends", "Pages", "Page", "Kids",
    "Count", "Parent", "Resources", "MediaBox", "CropBox", "BleedBox", "TrimBox", "ArtBox",
    "Rotate", "UserUnit", "Contents", "Annots", "Font", "XObject", "ExtGState", "ColorSpace",
    "Pattern", "Shading", "Properties", "ProcSet", "Image", "Form", "Width", "Height",
    "ImageMask", "Mask", "SMask", "Decode", "Interpolate", "BBox", "Matrix", "Group",
    "FlateDecode", "LZWDecode", "ASCIIHexDecode", "ASCII85Decode", "RunLengthDecode",
    "DCTDecode", "JPXDecode", "JBIG2Decode", "CCITTFaxDecode", "Crypt", "DeviceRGB",
    "DeviceGray", "DeviceCMYK", "ICCBased", "Indexed", "Separation", "DeviceN", "Lab",
    "CalRGB", "CalGray", "BaseFont", "FirstChar", "LastChar", "Widths", "FontDescriptor",
    "Encoding", "ToUnicode", "DescendantFonts", "CIDSystemInfo", "Registry", "Ordering",
    "Supplement", "DW", "W2", "CIDToGIDMap", "FontFile", "FontFile2", "FontFile3", "Flags",
    "FontBBox", "ItalicAngle", "Ascent", "Descent", "CapHeight", "StemV", "FontName",
    "Differences", "Type1", "TrueType", "Type0", "Type3", "CIDFontType0", "CIDFontType2",
    "WinAnsiEncoding", "MacRomanEncoding", "StandardEncoding", "Identity-H", "Identity-V",
    "XRef", "ObjStm", "Catalog", "Metadata", "Outlines", "Names", "Dests", "AcroForm",
    "Annot", "Link", "Widget", "Rect", "AP", "AS", "F", "P", "S", "D", "R", "BM", "CA", "ca",
    "LW", "LC", "LJ", "ML", "Normal", "Multiply", "Screen", "Alpha", "Luminosity", "G", "BC",
    "TR", "Function", "FunctionType", "Domain", "Range", "C0", "C1", "Coords", "Extend",
    "Background", "ShadingType", "PatternType", "PaintType", "TilingType", "XStep", "YStep",
    "K", "EndOfLine", "EncodedByteAlign", "Rows", "EndOfBlock", "BlackIs1", "JBIG2Globals",
    "ColorTransform", "Fl", "AHx", "A85", "RL", "LZW", "DCT", "CCF", "I", "IM", "BPC", "CS",
    "DP", "RGB", "CMYK", "V", "O", "U", "OE", "UE", "Perms", "CF", "StmF", "StrF", "CFM",
    "AESV2", "AESV3", "V2", "Standard", "EncryptMetadata", "Identity", "Version", "Producer",
    "Creator", "Title", "Author", "OCProperties", "OC", "OCG", "OCMD", "MCID", "Artifact",
    "Span", "ActualText", "StructParents", "Tabs", "Thumb", "Dest", "A", "URI", "Border",
};

// Looked-up names are at most 20 bytes: two or three overlapping word loads
// cover them without a byte loop.
inline uint32_t name_hash(std::string_view bytes) {
  const char* p = bytes.data();
  const size_t n = bytes.size();
  uint64_t a, b, c = 0;
  // With 20 bytes a covers bytes 0 to 7, c 8 to 15 and b 12 to 19. With 6 bytes the two loads
  // below cover 0 to 3 and 2 to 5.
  if (n >= 8) {
    std::memcpy(&a, p, 8);
    std::memcpy(&b, p + n - 8, 8);
    if (n > 16) std::memcpy(&c, p + 8, 8);
  } else if (n >= 4) {
    uint32_t x, y;
    std::memcpy(&x, p, 4);
    std::memcpy(&y, p + n - 4, 4);
    a = x;
    b = y;
  } else {
    a = n > 0 ? static_cast<unsigned char>(p[0]) : 0;
    b = n > 1 ? (static_cast<uint64_t>(static_cast<unsigned char>(p[1])) << 8 |
                 static_cast<uint64_t>(static_cast<unsigned char>(n > 2 ? p[2] : 0)) << 16)
              : 0;
  }
  // Missing bytes count as 0 in the shortest case, so mixing in n is what separates "A" from "A"
  // followed by a zero byte.
  uint64_t h = (a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full) ^ (c * 0x165667B19E3779F9ull) ^ n;
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  return static_cast<uint32_t>(h >> 32);
}

// Open addressing over 512 slots; built once, read-only afterwards.
class NameTable {
 public:
  // A power of two, so a mask wraps the probe, and well above the number of names: an unsuccessful
  // find ends only at a free slot.
  static constexpr size_t kSlots = 512;

  // Does not check for repeated names. A name longer than kMaxInternedSize would take up a slot,
  // but intern would never look for it.
  NameTable() {
    for (std::string_view name : kCommonNames) {
      const uint32_t hash = name_hash(name);
      size_t i = hash & (kSlots - 1);
      while (slots_[i].rep != nullptr) i = (i + 1) & (kSlots - 1);
      // No destructor frees these reps, so Names that share them stay valid during static
      // teardown.
      slots_[i] = Slot{allocate_name(name, /*immortal=*/true), hash};
    }
  }

  detail::NameRep* find(std::string_view bytes) const {
    const uint32_t hash = name_hash(bytes);
    size_t i = hash & (kSlots - 1);
    for (;;) {
      const Slot& slot = slots_[i];
      if (slot.rep == nullptr) return nullptr;
      // The full hash rules out nearly every mismatch before the bytes are compared.
      if (slot.hash == hash && slot.rep->size == bytes.size() &&
          detail::bytes_equal(slot.rep->bytes(), bytes.data(), bytes.size())) {
        return slot.rep;
      }
      i = (i + 1) & (kSlots - 1);
    }
  }

 private:
  struct Slot {
    detail::NameRep* rep = nullptr;
    // Kept in full, although only its low nine bits choose the first slot.
    uint32_t hash = 0;
  };
  std::array<Slot, kSlots> slots_{};
};

const NameTable& name_table() {
  // Function-local static: built exactly once even under concurrent first use.
  static const NameTable table;
  return table;
}

}  // namespace

Name Name::intern(std::string_view bytes) {
  if (bytes.size() <= kMaxInternedSize) {
    if (bytes.empty()) return Name();
    // Immortal: sharing it needs no count.
    if (detail::NameRep* rep = name_table().find(bytes)) return Name(rep);
  }
  return Name(allocate_name(bytes, false));
}

// Bypasses the table and allocates a rep even for an empty view, where intern returns a default
// Name. The lexer uses this for string contents and intern for names.
Name Name::copy_of(std::string_view bytes) { return Name(allocate_name(bytes, false)); }

void Name::release() {
  // The release half publishes this thread's use of the rep before the count drops; the acquire
  // half lets the last owner see all earlier uses before it frees the block. The immortal flag is
  // not looked at here.
  if (rep_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    // The block came from plain operator new with the rep constructed in it, so destructor and
    // operator delete are called separately.
    rep_->~NameRep();
    ::operator delete(rep_);
  }
}

std::optional<std::string_view> Name::as_str() const {
  // The view points into the rep and must not outlive it.
  if (!is_valid_utf8(view())) return std::nullopt;
  return view();
}

std::string Name::to_string_lossy() const { return utf8_lossy(view()); }

}  // namespace kx
