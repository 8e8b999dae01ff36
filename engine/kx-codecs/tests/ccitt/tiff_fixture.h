// Bilevel TIFF files for the fax tests: an uncompressed file written here,
// compressed and decoded again by libtiff's tiffcp, and the strips read
// back. libtiff is the reference; the engine never links it.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fax_page.h"
#include "kx/testing/tools.h"

namespace kx::fax_test {

// The fields stay zero when the file has no such tag. An empty strips vector is also what read()
// gives for a file it can't use, so a test should check it before it compares data.
struct TiffStrips {
  uint32_t width = 0, height = 0, compression = 0, t4_options = 0;
  std::vector<Bytes> strips;
  Bytes joined() const {
    Bytes out;
    for (const Bytes& s : strips) out.insert(out.end(), s.begin(), s.end());
    return out;
  }
};

// Owns one scratch directory. The names passed to its methods are relative to it, and the files go
// when the object is destroyed, so read results back before that.
class TiffDir {
 public:
  TiffDir() {
    // The process id keeps test processes running at the same time apart, the counter keeps
    // objects within one process apart.
    static int counter = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("kx_fax_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(dir_);
  }
  ~TiffDir() { std::filesystem::remove_all(dir_); }

  static bool tools_present() { return kx::testing::have_tool("tiffcp"); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // Writes a one-strip TIFF holding `strip` as stored with `compression`.
  void write(const std::string& name, uint32_t width, uint32_t height, uint32_t compression, uint32_t t4_options,
             const Bytes& strip) const {
    // Little-endian header: the byte order mark, 42, and the offset 8 of the directory, which
    // follows directly.
    Bytes f{'I', 'I', 42, 0, 8, 0, 0, 0};
    struct Entry {
      uint16_t tag, type;
      uint32_t value;
    };
    // TIFF wants the tags in ascending order, which still holds when 292 is appended. Type 3 is a
    // 16-bit value and type 4 a 32-bit one. Tag 262 = 0 is WhiteIsZero, as in Bilevel, and rows
    // per strip (278) equal to the height makes a single strip.
    std::vector<Entry> entries{{256, 4, width}, {257, 4, height}, {258, 3, 1},     {259, 3, compression},
                               {262, 3, 0},     {273, 4, 0},      {277, 3, 1},     {278, 4, height},
                               {279, 4, static_cast<uint32_t>(strip.size())}};
    if (compression == 3) entries.push_back({292, 4, t4_options});
    // Header, entry count, 12 bytes an entry and the next-directory offset: 122 with nine entries,
    // 134 with ten. It has to be computed after the optional entry is added.
    const uint32_t data_at = 8 + 2 + static_cast<uint32_t>(entries.size()) * 12 + 4;
    // Index 5 is tag 273, the strip offset. An entry inserted before it would shift the index.
    entries[5].value = data_at;
    auto put16 = [&](uint32_t v) { f.insert(f.end(), {uint8_t(v), uint8_t(v >> 8)}); };
    auto put32 = [&](uint32_t v) { f.insert(f.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}); };
    put16(static_cast<uint32_t>(entries.size()));
    for (const Entry& e : entries) {
      put16(e.tag);
      put16(e.type);
      put32(1);
      // A 16-bit value sits in the first two bytes of the four-byte value field, the rest is
      // padding.
      e.type == 3 ? (put16(e.value), put16(0)) : put32(e.value);
    }
    put32(0);
    f.insert(f.end(), strip.begin(), strip.end());
    std::ofstream(path(name), std::ios::binary).write(reinterpret_cast<const char*>(f.data()), std::streamsize(f.size()));
  }

  void write_bilevel(const std::string& name, const Bilevel& img) const {
    write(name, img.width, img.height, 1, 0, img.bits);
  }

  // tiffcp with the options, from file `in` to file `out`; false on failure.
  bool tiffcp(const std::vector<std::string>& options, const std::string& in, const std::string& out) const {
    std::vector<std::string> argv{"tiffcp"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.insert(argv.end(), {path(in), path(out)});
    auto r = kx::testing::run_tool(argv);
    return r && r->exit_code == 0;
  }

  // The strips and the fields the fax tests need (little-endian files).
  TiffStrips read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const Bytes f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TiffStrips t;
    if (f.size() < 8 || f[0] != 'I') return t;
    // Both readers give 0 past the end of the file, so a cut directory yields zeros.
    auto u16 = [&](size_t at) { return at + 2 <= f.size() ? uint32_t(f[at] | f[at + 1] << 8) : 0u; };
    auto u32 = [&](size_t at) { return at + 4 <= f.size() ? uint32_t(u16(at) | u16(at + 2) << 16) : 0u; };
    const uint32_t ifd = u32(4);
    std::vector<uint32_t> offsets, counts;
    auto values = [&](size_t entry) {
      const uint32_t type = u16(entry + 2), count = u32(entry + 4);
      const uint32_t size = type == 3 ? 2 : 4;
      // Values of up to four bytes in total are stored in the entry itself, larger ones at the
      // offset it holds. Two 16-bit counts are inline, two 32-bit offsets are not.
      const size_t at = count * size <= 4 ? entry + 8 : u32(entry + 8);
      std::vector<uint32_t> v;
      for (uint32_t i = 0; i < count; ++i) v.push_back(type == 3 ? u16(at + i * 2) : u32(at + i * 4));
      return v;
    };
    for (uint32_t i = 0, n = u16(ifd); i < n; ++i) {
      const size_t e = ifd + 2 + size_t{i} * 12;
      const std::vector<uint32_t> v = values(e);
      switch (u16(e)) {
        case 256: t.width = v.at(0); break;
        case 257: t.height = v.at(0); break;
        case 259: t.compression = v.at(0); break;
        case 292: t.t4_options = v.at(0); break;
        case 273: offsets = v; break;
        case 279: counts = v; break;
        default: break;
      }
    }
    for (size_t i = 0; i < offsets.size() && i < counts.size(); ++i) {
      t.strips.emplace_back(f.begin() + offsets[i], f.begin() + offsets[i] + counts[i]);
    }
    return t;
  }

 private:
  std::filesystem::path dir_;
};

}  // namespace kx::fax_test
