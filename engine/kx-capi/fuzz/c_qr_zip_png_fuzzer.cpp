// The C interface's output encoders on arbitrary input: a QR symbol of a
// text the input chooses (as a pixmap and as a PNG file), a caller's pixmap
// of any shape and stride as PNG bytes and with its luminance inverted in
// place, and a zip archive of entries cut
// from the input, written, read back and compared; finally the input itself
// opened as an archive. Nothing may crash, leak or hang, and every promise
// of the header checked below must hold.
//
// Input: an 8-byte header, then the body.
//   [0] bit 0: also write the QR symbol as a PNG file; bit 1: also open the
//       body as a zip archive; bit 2: invert as BGRX (flag 0x10)
//   [1] QR size wanted (x4, less 8), [2] QR quiet zone (signed)
//   [3] [4] pixmap width and height, [5] channels, [6] stride beyond the
//       row (signed), [7] compression
// The body is the QR text (up to its first NUL), the pixmap's bytes and
// the zip entries: per entry a name length, the name, a two-byte data
// length, a compress flag and the data.
#include <kxengine.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_engine.h"

namespace {

constexpr size_t kHeader = 8;
constexpr size_t kMaxText = 512;
constexpr size_t kMaxEntries = 6;

void check(bool ok) {
  if (!ok) std::abort();
}

uint32_t be32(const uint8_t* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }

// A folder of this process's own for the files written, removed at exit.
struct Scratch {
  std::filesystem::path dir;
  Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kx-fuzz-XXXXXX").string();
    check(mkdtemp(pattern.data()) != nullptr);
    dir = pattern;
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};
const Scratch& scratch() {
  static const Scratch s;
  return s;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A side length: small ones mostly, else values that must be refused or
// capped.
int32_t side(uint8_t b) {
  constexpr int32_t kOdd[] = {0, -1, INT32_MIN, INT32_MAX, 1 << 16, 1 << 30};
  return b < 250 ? b % 40 : kOdd[b - 250];
}

// The symbol's promises: a square of gray 0 and 255, n x m pixels a side
// where n is the modules a side (21 + 4k) plus both quiet zones and m the
// smallest module size reaching the size wanted; light quiet zone, dark
// finder corner. A width may fit more than one symbol size (315 pixels are
// 45 modules of 7 and 105 of 3): the pixmap must be one of them.
bool symbol_of_module(const KxPixmap& pix, int zone, int module) {
  const int margin = zone * module;
  if (margin >= pix.width) return false;
  for (int32_t y = 0; y < pix.height; ++y) {
    const uint8_t* row = pix.data + size_t(y) * pix.stride;
    for (int32_t x = 0; x < pix.width; ++x)
      if ((y < margin || x < margin) && row[x] != 255) return false;
  }
  return pix.data[size_t(margin) * pix.stride + size_t(margin)] == 0;
}

void check_qr(const KxPixmap& pix, int size, int quiet_zone) {
  check(pix.channels == 1 && pix.width > 0 && pix.width == pix.height && pix.data != nullptr);
  check(pix.stride >= size_t(pix.width) && pix.len >= pix.stride * size_t(pix.height));
  for (int32_t y = 0; y < pix.height; ++y) {
    const uint8_t* row = pix.data + size_t(y) * pix.stride;
    for (int32_t x = 0; x < pix.width; ++x) check(row[x] == 0 || row[x] == 255);
  }
  const int wanted = size < 0 ? 0 : size > 32768 ? 32768 : size;
  const int zone = quiet_zone < 0 ? 4 : quiet_zone > 64 ? 64 : quiet_zone;
  bool one_of_them = false;
  for (int modules = 21; modules <= 177 && !one_of_them; modules += 4) {
    const int n = modules + 2 * zone;
    const int m = wanted <= n ? 1 : (wanted + n - 1) / n;
    one_of_them = n * m == pix.width && symbol_of_module(pix, zone, m);
  }
  check(one_of_them);
}

void qr_symbol(const std::string& text, uint8_t flags, uint8_t size_byte, uint8_t zone_byte) {
  const int size = int{size_byte} * 4 - 8;
  const int zone = static_cast<int8_t>(zone_byte);
  KxPixmap pix{};
  const int status = kx_qr_pixmap(text.c_str(), size, zone, &pix);
  if (status == KX_OK) {
    check_qr(pix, size, zone);
  } else {
    // Too long for any symbol, or not UTF-8.
    check(status == KX_ERR_ARGUMENT && pix.data == nullptr && pix.width == 0);
  }
  kx_free_pixmap(&pix);
  if (flags & 1) {
    const std::filesystem::path path = scratch().dir / "qr.png";
    const int written = kx_qr_png(text.c_str(), path.c_str());
    check((written == KX_OK) == (status == KX_OK));
    if (written == KX_OK) check(read_file(path).compare(0, 8, "\x89PNG\r\n\x1a\n") == 0);
    std::filesystem::remove(path);
  }
}

// Whether the pixmap's description fits its bytes, worked out here in wide
// arithmetic: 1 to 4 channels, a stride that holds a row, and bytes for
// every row up to the last one's end.
bool pixmap_fits(const KxPixmap& pix) {
  if (pix.channels < 1 || pix.channels > 4 || pix.width < 0 || pix.height < 0) return false;
  const unsigned __int128 row = static_cast<unsigned __int128>(pix.width) * pix.channels;
  if (pix.stride < row) return false;
  const unsigned __int128 need = pix.height == 0 ? row : static_cast<unsigned __int128>(pix.stride) * (pix.height - 1) + row;
  return need <= (pix.data ? pix.len : 0);
}

// A PNG's promises: the signature, chunks with their CRCs, an IHDR of the
// pixmap's size first and IEND last.
void check_png(const KxBuffer& png, const KxPixmap& pix) {
  const uint8_t* p = png.data;
  check(png.len >= 8 + 25 + 12 && std::memcmp(p, "\x89PNG\r\n\x1a\n", 8) == 0);
  size_t at = 8;
  bool first = true, end = false;
  while (!end) {
    check(at + 12 <= png.len);
    const uint32_t n = be32(p + at);
    check(n <= png.len - at - 12);
    check(uint32_t(crc32(0, p + at + 4, n + 4)) == be32(p + at + 8 + n));
    if (first) {
      check(std::memcmp(p + at + 4, "IHDR", 4) == 0 && n == 13);
      check(be32(p + at + 8) == uint32_t(pix.width) && be32(p + at + 12) == uint32_t(pix.height));
    }
    end = std::memcmp(p + at + 4, "IEND", 4) == 0;
    first = false;
    at += 12 + n;
  }
  check(at == png.len);
}

// The pixmap the header describes over the body's bytes.
KxPixmap described_pixmap(const uint8_t* header, std::vector<uint8_t>& body) {
  KxPixmap pix{};
  pix.width = side(header[3]);
  pix.height = side(header[4]);
  pix.channels = header[5] == 255 ? UINT32_MAX : header[5] % 6u;
  const int64_t row = int64_t{pix.width} * pix.channels;
  pix.stride = static_cast<size_t>(row + static_cast<int8_t>(header[6]));  // may wrap: must be refused
  pix.data = body.empty() ? nullptr : body.data();
  pix.len = body.size();
  return pix;
}

void pixmap_png(const uint8_t* header, std::vector<uint8_t>& body) {
  constexpr int kCompression[] = {-1, 0, 1, 6, 9, 100, 10, -2};
  const KxPixmap pix = described_pixmap(header, body);
  const int compression = kCompression[header[7] % 8];
  KxBuffer png{};
  const int status = kx_pixmap_png(&pix, compression, &png);
  // No PNG holds an empty image: those are refused like a bad description.
  const bool valid = pixmap_fits(pix) && pix.width > 0 && pix.height > 0 && compression != 10 && compression != -2;
  if (status == KX_OK) {
    check(valid);
    check_png(png, pix);
  } else {
    check(png.data == nullptr && png.len == 0);
    // A valid request fails only past a size limit; every refusal is an
    // argument error.
    check(valid ? status == KX_ERR_LIMIT : status == KX_ERR_ARGUMENT);
  }
  kx_free_buffer(&png);
}

// Inversion in place: accepted exactly when the description fits; every
// byte outside the rows' pixels and every alpha byte kept; no colour above
// its ceiling (the alpha of premultiplied RGBA or gray with alpha, else 255).
void pixmap_invert(uint8_t flags_byte, KxPixmap pix) {
  const unsigned flags = (flags_byte & 4) ? 0x10u : 0u;
  const std::vector<uint8_t> before(pix.data, pix.data + (pix.data ? pix.len : 0));
  const int status = kx_pixmap_invert_luminance_ex(&pix, flags);
  check(status == (pixmap_fits(pix) ? KX_OK : KX_ERR_ARGUMENT));
  if (status != KX_OK) {
    check(std::equal(before.begin(), before.end(), pix.data));
    return;
  }
  const size_t n = pix.channels;
  const bool alpha = n == 2 || (n == 4 && flags == 0);
  std::vector<bool> pixel_byte(before.size(), false);
  for (size_t y = 0; y < size_t(pix.height); ++y) {
    for (size_t x = 0; x < size_t(pix.width); ++x) {
      const size_t at = y * pix.stride + x * n;
      const uint8_t ceiling = alpha ? pix.data[at + n - 1] : 255;
      for (size_t c = 0; c < n; ++c) pixel_byte[at + c] = c < (n == 4 ? 3 : n == 2 ? 1 : n);
      for (size_t c = 0; c < (n == 4 ? 3 : n == 2 ? 1 : n); ++c) check(pix.data[at + c] <= ceiling);
    }
  }
  for (size_t i = 0; i < before.size(); ++i) check(pixel_byte[i] || pix.data[i] == before[i]);
}

struct Entry {
  std::string name;
  std::string data;
};

// Writes the entries the body describes, keeping those the writer takes,
// then reads the archive back: the same names and bytes in order.
void zip_round_trip(const uint8_t* body, size_t size) {
  const std::filesystem::path path = scratch().dir / "out.zip";
  KxZipWriter* zip = kx_zip_create(path.c_str());
  check(zip != nullptr);
  std::vector<Entry> kept;
  size_t at = 0;
  while (at < size && kept.size() < kMaxEntries) {
    const size_t wanted = body[at++] % 24;  // read before the room left is worked out
    const size_t name_len = std::min<size_t>(wanted, size - at);
    std::string name(reinterpret_cast<const char*>(body + at), name_len);
    at += name_len;
    name.resize(std::strlen(name.c_str()));  // the name as a C string reads it
    if (at + 3 > size) break;
    const size_t data_len = std::min<size_t>(size_t{body[at]} | size_t{body[at + 1]} << 8, size - at - 3);
    const int compress = body[at + 2] & 1;
    at += 3;
    const std::string data(reinterpret_cast<const char*>(body + at), data_len);
    at += data_len;
    const int status = kx_zip_add(zip, name.c_str(), data_len ? data.data() : nullptr, data_len, compress);
    if (status == KX_OK) {
      kept.push_back({name, data});
    } else {
      check(status == KX_ERR_ARGUMENT);  // an empty name or one that is not UTF-8
    }
  }
  check(kx_zip_close(zip) == KX_OK);
  KxZipReader* reader = kx_zip_open(path.c_str());
  check(reader != nullptr);
  check(kx_zip_entry_count(reader) == int(kept.size()));
  for (size_t i = 0; i < kept.size(); ++i) {
    char* name = kx_zip_entry_name(reader, int(i));
    check(name != nullptr && kept[i].name == name);
    kx_free_text(name);
    KxBuffer data{};
    check(kx_zip_entry_data(reader, int(i), &data) == KX_OK);
    check(data.len == kept[i].data.size() && (data.len == 0 || std::memcmp(data.data, kept[i].data.data(), data.len) == 0));
    kx_free_buffer(&data);
  }
  check(kx_zip_entry_name(reader, int(kept.size())) == nullptr);
  kx_zip_reader_free(reader);
  std::filesystem::remove(path);
}

// The body as an archive of its own: every entry read, whatever it holds.
void zip_read_foreign(const uint8_t* body, size_t size) {
  const std::filesystem::path path = scratch().dir / "in.zip";
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(body), static_cast<std::streamsize>(size));
  }
  if (KxZipReader* reader = kx_zip_open(path.c_str())) {
    const int count = kx_zip_entry_count(reader);
    check(count >= 0);
    for (int i = 0; i < count && i < 16; ++i) {
      kx_free_text(kx_zip_entry_name(reader, i));
      KxBuffer data{};
      (void)kx_zip_entry_data(reader, i, &data);
      kx_free_buffer(&data);
    }
    kx_zip_reader_free(reader);
  }
  std::filesystem::remove(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kx::fuzz::configure_engine_once();
  if (size < kHeader || size > (size_t{1} << 16)) return 0;
  const uint8_t* header = data;
  const uint8_t* body = data + kHeader;
  const size_t body_size = size - kHeader;

  const size_t text_len = std::min(kMaxText, strnlen(reinterpret_cast<const char*>(body), body_size));
  qr_symbol(std::string(reinterpret_cast<const char*>(body), text_len), header[0], header[1], header[2]);

  std::vector<uint8_t> pixels(body, body + body_size);
  pixmap_png(header, pixels);
  pixmap_invert(header[0], described_pixmap(header, pixels));

  zip_round_trip(body, body_size);
  if (header[0] & 2) zip_read_foreign(body, body_size);
  return 0;
}
