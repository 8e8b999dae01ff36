// The bytes of a font program and the recognition of its format from the
// first bytes. Installed font files are read whole into memory, except large
// ones that only the administrator can change, which are mapped: a page
// falling back to a CJK collection of 20 MB then holds the few pages of it
// that its glyphs need. A file another process may truncate or rewrite in
// place is always read, so that it cannot crash a reader or change the
// bytes under it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "kx/core/shared_bytes.h"
#include "kx/result.h"

namespace kx {

// The format of font program data: as recognised, as a loader's hint, and as
// a program's stored flavour. The values are fixed.
enum class FontFormat : uint8_t {
  Sfnt = 0,         // TrueType, OpenType or collection data; stored: TrueType outlines
  Cff = 1,          // bare CFF data
  OpenTypeCff = 2,  // sfnt data beginning "OTTO"; stored: CFF or CFF2 outlines
  Type1 = 3,        // cleartext, PFB or PDF-embedded Type 1 data
};

// The bytes of one program, shared by reference count.
class FontData {
 public:
  FontData() = default;
  explicit FontData(SharedBytes bytes) : bytes_(std::move(bytes)) {}

  Bytes bytes() const { return bytes_.span(); }
  size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  const SharedBytes& shared() const { return bytes_; }

 private:
  SharedBytes bytes_;
};

// The format the first bytes announce, or none.
std::optional<FontFormat> detect_font_format(Bytes bytes);

// Largest font file read: 1 GiB.
inline constexpr uint64_t kMaxFontFileSize = uint64_t{1} << 30;

// Font files from this size on are mapped when only the administrator can
// change them (owned by root, writable by nobody else); smaller ones cost
// little to read, except those installed in the system's font folders
// (below), mapped at any size: a text page touches a few pages of a
// substitute font's 300-800 KB, where reading it kept all of it.
inline constexpr uint64_t kMapFontFileFrom = uint64_t{4} << 20;

// True for a path inside /usr/share/fonts or /usr/local/share/fonts (no
// ".." in it), the folders whose files the package manager replaces by
// renaming new ones over them.
bool in_system_font_folder(std::string_view path);

// The bytes of an open font file, mapped or read as above (`installed`:
// the file lies in a system font folder); closes `fd` on every path. The
// errors of read_font_file.
Result<SharedBytes> map_or_read_font_file(int fd, bool installed = false);

// Reads an open file to its end (at most kMaxFontFileSize bytes), `size`
// being the size its metadata gives, and closes `fd` on every path. Font
// errors "font file too large", "font file too large to read into memory";
// I/O errors of the platform.
Result<SharedBytes> read_font_file(int fd, uint64_t size);

}  // namespace kx
