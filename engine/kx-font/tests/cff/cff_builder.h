// Builds small CFF fonts for tests: INDEXes, DICTs (offsets as 5-byte
// integers so that a layout pass can fix them), charsets, encodings, Type 2
// charstrings and, for CID-keyed fonts, FDArray and FDSelect.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace kx::testing {

using ByteString = std::vector<uint8_t>;

inline void append(ByteString& out, const ByteString& more) { out.insert(out.end(), more.begin(), more.end()); }

// An INDEX with 4-byte offsets.
inline ByteString cff_index(const std::vector<ByteString>& entries, uint8_t off_size = 4) {
  // Writes the count, the offset size, one offset more than there are entries, then the data.
  // Entries of 2 and 1 bytes give count 2 and offsets 1, 3, 4. An empty INDEX is the two count
  // bytes alone, without offset size or offsets.
  ByteString out;
  out.push_back(static_cast<uint8_t>(entries.size() >> 8));
  out.push_back(static_cast<uint8_t>(entries.size()));
  if (entries.empty()) return out;
  out.push_back(off_size);
  // Offsets count from the byte before the data, so the first is 1 and the last is the data size
  // plus one.
  uint32_t offset = 1;
  auto put_offset = [&](uint32_t v) {
    // Big-endian. Only the low off_size bytes are kept, so the caller has to choose a size that
    // holds the last offset.
    for (int k = off_size - 1; k >= 0; --k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
  };
  put_offset(offset);
  for (const auto& e : entries) {
    offset += static_cast<uint32_t>(e.size());
    put_offset(offset);
  }
  for (const auto& e : entries) append(out, e);
  return out;
}

inline ByteString bytes_of(const std::string& s) { return ByteString(s.begin(), s.end()); }

// One DICT operand: integers as 29 and four bytes, others as nibble reals.
inline void dict_number(ByteString& out, double v) {
  // Whole numbers take five bytes whatever their value: 391 becomes 29, 0, 0, 1, 135. build()
  // depends on this, since an offset must not change the size of its DICT between passes.
  if (v == static_cast<double>(static_cast<int32_t>(v))) {
    uint32_t u = static_cast<uint32_t>(static_cast<int32_t>(v));
    out.insert(out.end(), {29, uint8_t(u >> 24), uint8_t(u >> 16), uint8_t(u >> 8), uint8_t(u)});
    return;
  }
  char text[64];
  // Reals are stored one nibble per character: 0.001 becomes 0 A 0 0 1 F, written as 30, 0x0A,
  // 0x00, 0x1F. Digits beyond ten significant ones are rounded away.
  std::snprintf(text, sizeof text, "%.10g", v);
  std::vector<uint8_t> nibbles;
  for (const char* p = text; *p; ++p) {
    if (*p >= '0' && *p <= '9') {
      nibbles.push_back(static_cast<uint8_t>(*p - '0'));
    } else if (*p == '.') {
      nibbles.push_back(0xA);
    } else if (*p == '-') {
      nibbles.push_back(0xE);
    } else if (*p == 'e' || *p == 'E') {
      // "e-" is a single nibble, so the minus is consumed here and not written as a sign; the plus
      // of "e+" has no nibble and is dropped.
      if (p[1] == '-') {
        nibbles.push_back(0xC);
        ++p;
      } else {
        nibbles.push_back(0xB);
        if (p[1] == '+') ++p;
      }
    }
  }
  // F ends the number; a second F fills the last byte when the count is odd.
  nibbles.push_back(0xF);
  if (nibbles.size() % 2) nibbles.push_back(0xF);
  out.push_back(30);
  for (size_t i = 0; i < nibbles.size(); i += 2) out.push_back(static_cast<uint8_t>(nibbles[i] << 4 | nibbles[i + 1]));
}

struct DictEntry {
  // Two-byte operators are given as 0x0C00 plus the second byte: 0x0C1E is written as 12, 30.
  uint16_t op;
  std::vector<double> operands;
};

inline ByteString cff_dict(const std::vector<DictEntry>& entries) {
  ByteString out;
  for (const auto& e : entries) {
    // Operands come before their operator.
    for (double v : e.operands) dict_number(out, v);
    if (e.op >= 0x0C00) {
      out.push_back(12);
      out.push_back(static_cast<uint8_t>(e.op & 0xFF));
    } else {
      out.push_back(static_cast<uint8_t>(e.op));
    }
  }
  return out;
}

// A Type 2 charstring written operator by operator.
class T2 {
 public:
  // Picks the shortest form for the value: 100 gives 239; 500 gives 248, 136; -200 gives 251, 92;
  // 2000 gives 28, 7, 208. The last form keeps 16 bits, so values must fit a signed 16-bit
  // integer.
  T2& n(int v) {
    if (v >= -107 && v <= 107) {
      b_.push_back(static_cast<uint8_t>(v + 139));
    } else if (v >= 108 && v <= 1131) {
      v -= 108;
      b_.insert(b_.end(), {static_cast<uint8_t>(247 + v / 256), static_cast<uint8_t>(v % 256)});
    } else if (v <= -108 && v >= -1131) {
      v = -v - 108;
      b_.insert(b_.end(), {static_cast<uint8_t>(251 + v / 256), static_cast<uint8_t>(v % 256)});
    } else {
      b_.insert(b_.end(), {28, uint8_t(uint16_t(v) >> 8), uint8_t(v)});
    }
    return *this;
  }
  // A 16.16 fixed-point number.
  T2& fixed(double v) {
    // 0.5 becomes 32768 and is written as 255, 0, 128, 0 after the high byte 0; finer fractions
    // are cut off towards zero.
    uint32_t u = static_cast<uint32_t>(static_cast<int32_t>(v * 65536.0));
    b_.insert(b_.end(), {255, uint8_t(u >> 24), uint8_t(u >> 16), uint8_t(u >> 8), uint8_t(u)});
    return *this;
  }
  T2& ns(std::initializer_list<int> vs) {
    for (int v : vs) n(v);
    return *this;
  }
  T2& op(uint8_t o) {
    b_.push_back(o);
    return *this;
  }
  T2& esc(uint8_t o) {
    b_.insert(b_.end(), {12, o});
    return *this;
  }
  T2& raw(std::initializer_list<uint8_t> bytes) {
    b_.insert(b_.end(), bytes);
    return *this;
  }
  // Lets a chain of calls be used directly where a list of charstrings is filled.
  operator ByteString() const { return b_; }
  const ByteString& bytes() const { return b_; }

 private:
  ByteString b_;
};

// Fill in the fields, then call build(), which leaves the recipe unchanged so that it can be
// altered and built again. Tables given as bytes are written as they stand, format byte included,
// so a test can also describe inconsistent fonts.
struct CffFontRecipe {
  std::string name = "TestCff";
  std::vector<DictEntry> top;  // besides the offsets the builder writes
  std::vector<std::string> strings;
  std::vector<ByteString> global_subrs;
  std::vector<ByteString> charstrings;
  // Charset and encoding: a predefined id (0, 1, 2 / 0, 1) or a table.
  int charset_id = 0;
  // When not empty, it takes the place of charset_id; encoding does the same for encoding_id.
  ByteString charset;
  int encoding_id = 0;
  ByteString encoding;
  // Used, like local_subrs, only when cid is false; CID-keyed fonts take both from fds.
  std::vector<DictEntry> private_dict;
  std::vector<ByteString> local_subrs;
  // CID-keyed: ROS is written first; one Font DICT per entry.
  bool cid = false;
  struct Fd {
    std::vector<DictEntry> dict;
    std::vector<DictEntry> private_dict;
    std::vector<ByteString> local_subrs;
  };
  std::vector<Fd> fds;
  ByteString fd_select;

  ByteString build() const {
    // Two passes: the sizes do not depend on the offset values.
    ByteString out;
    // Declared outside the loop because the first pass writes zeros for them and records the
    // positions that the second pass then writes.
    size_t charset_at = 0, encoding_at = 0, cs_at = 0, priv_at = 0, priv_size = 0, fdsel_at = 0, fdarray_at = 0;
    std::vector<std::pair<size_t, size_t>> fd_priv;  // offset, size
    for (int pass = 0; pass < 2; ++pass) {
      out = {1, 0, 4, 4};
      append(out, cff_index({bytes_of(name)}));
      std::vector<DictEntry> t;
      // String ids 0 to 390 are the standard strings, so 391 and 392 are the first two of the
      // font's own: "Adobe" and "Identity", put in front below. In a CID-keyed font the recipe's
      // strings therefore start at 393.
      if (cid) t.push_back({0x0C1E, {391, 392, 0}});
      for (const auto& e : top) t.push_back(e);
      t.push_back({15, {double(charset.empty() ? charset_id : charset_at)}});
      if (!cid) t.push_back({16, {double(encoding.empty() ? encoding_id : encoding_at)}});
      t.push_back({17, {double(cs_at)}});
      if (cid) {
        t.push_back({0x0C24, {double(fdarray_at)}});
        t.push_back({0x0C25, {double(fdsel_at)}});
      } else {
        t.push_back({18, {double(priv_size), double(priv_at)}});
      }
      append(out, cff_index({cff_dict(t)}));
      std::vector<ByteString> strs;
      for (const auto& s : strings) strs.push_back(bytes_of(s));
      if (cid) {
        strs.insert(strs.begin(), bytes_of("Identity"));
        strs.insert(strs.begin(), bytes_of("Adobe"));
      }
      append(out, cff_index(strs));
      append(out, cff_index(global_subrs));
      charset_at = out.size();
      append(out, charset);
      encoding_at = out.size();
      append(out, encoding);
      cs_at = out.size();
      append(out, cff_index(charstrings));
      if (!cid) {
        priv_at = out.size();
        auto pd = private_dict;
        // The offset of the local subroutines counts from the start of the Private DICT, and they
        // follow it directly, so it equals the size of the DICT. That size is measured with a 0 in
        // place: one operand and its operator take 6 bytes, this entry 6 more, so the offset is
        // 12.
        if (!local_subrs.empty()) pd.push_back({19, {0}});
        ByteString p = cff_dict(pd);
        if (!local_subrs.empty()) {
          pd.back().operands[0] = double(p.size());
          p = cff_dict(pd);
        }
        priv_size = p.size();
        append(out, p);
        if (!local_subrs.empty()) append(out, cff_index(local_subrs));
      } else {
        fdsel_at = out.size();
        append(out, fd_select);
        fd_priv.resize(fds.size());
        for (size_t k = 0; k < fds.size(); ++k) {
          auto pd = fds[k].private_dict;
          if (!fds[k].local_subrs.empty()) pd.push_back({19, {0}});
          ByteString p = cff_dict(pd);
          if (!fds[k].local_subrs.empty()) {
            pd.back().operands[0] = double(p.size());
            p = cff_dict(pd);
          }
          fd_priv[k] = {out.size(), p.size()};
          append(out, p);
          if (!fds[k].local_subrs.empty()) append(out, cff_index(fds[k].local_subrs));
        }
        // Follows the Private DICTs because each Font DICT holds the size and position of its own.
        fdarray_at = out.size();
        std::vector<ByteString> dicts;
        for (size_t k = 0; k < fds.size(); ++k) {
          auto d = fds[k].dict;
          // The operator takes the size first, the reverse of the order in fd_priv.
          d.push_back({18, {double(fd_priv[k].second), double(fd_priv[k].first)}});
          dicts.push_back(cff_dict(d));
        }
        append(out, cff_index(dicts));
      }
    }
    return out;
  }
};

}  // namespace kx::testing
