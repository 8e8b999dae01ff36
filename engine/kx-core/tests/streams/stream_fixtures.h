// Helpers of the stream tests: zlib compression of test data, a lookup
// context over a map of objects, and small PDF files built in memory.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/filter_pipeline.h"
#include "kx/core/parser.h"
#include "kx/core/source.h"

namespace kx::stream_test {

using ByteVec = std::vector<uint8_t>;

inline ByteVec bytes(std::string_view text) { return ByteVec(text.begin(), text.end()); }
inline std::string text(Bytes b) { return std::string(as_chars(b)); }

// The data as ASCII hex text, ended by ">".
inline std::string hex_of(const ByteVec& data) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (uint8_t b : data) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out + ">";
}

// zlib-wrapped deflate (or raw deflate) at the given level.
inline ByteVec deflate(Bytes data, bool raw = false, int level = 6) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, raw ? -15 : 15, 8, Z_DEFAULT_STRATEGY), Z_OK);
  ByteVec out(deflateBound(&z, static_cast<uLong>(data.size())) + 16);
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(::deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}
inline ByteVec deflate(std::string_view data, bool raw = false) { return deflate(as_bytes(data), raw); }

// The zlib stream of `count` zero bytes, made piece by piece.
inline ByteVec deflate_zeros(uint64_t count) {
  z_stream z{};
  // Run-length matching finds the same longest matches as the full search, at a fraction of the time.
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 15, 8, Z_RLE), Z_OK);
  static const ByteVec zeros(1 << 20);
  ByteVec out;
  uint8_t chunk[1 << 16];
  for (uint64_t left = count;;) {
    const uInt n = static_cast<uInt>(std::min<uint64_t>(left, zeros.size()));
    left -= n;
    z.next_in = const_cast<Bytef*>(zeros.data());
    z.avail_in = n;
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    int rc;
    do {
      z.next_out = chunk;
      z.avail_out = sizeof(chunk);
      rc = ::deflate(&z, flush);
      out.insert(out.end(), chunk, chunk + (sizeof(chunk) - z.avail_out));
    } while (z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    if (left == 0) break;
  }
  deflateEnd(&z);
  return out;
}

// About 1 KB that inflates twice over to 300 MiB of zeros: a deflate bomb
// for the chain [/FlateDecode /FlateDecode]. Made once per test program.
inline const ByteVec& zero_bomb() {
  static const ByteVec bomb = deflate(deflate_zeros(uint64_t{300} << 20));
  return bomb;
}

// A value written in PDF syntax.
inline Object parse(std::string_view pdf_text) {
  Parser parser(pdf_text, 0);
  Result<Object> obj = parser.parse_object();
  EXPECT_TRUE(obj.ok()) << pdf_text;
  return obj.ok() ? std::move(obj).value() : Object();
}

inline Stream make_stream(std::string_view dict_text, Bytes data) {
  Object dict = parse(dict_text);
  EXPECT_TRUE(dict.is_dict()) << dict_text;
  return Stream{dict.is_dict() ? *dict.as_dict() : Dict(), SharedBytes::copy_of(data)};
}

// Objects by number, references followed as a document would; warnings kept.
class MapContext final : public FilterContext {
 public:
  std::map<uint32_t, Object> objects;
  Limits limits_value;
  mutable std::vector<std::string> warnings;

  const Limits& limits() const override { return limits_value; }
  Result<Object> object(uint32_t num) const override {
    if (num == 999) return Error::limit("lookup refused");  // a load that fails with an error
    auto it = objects.find(num);
    return it == objects.end() ? Object() : it->second;
  }
  Result<Object> resolve(const Object& obj) const override {
    Object value = obj;
    for (int i = 0; value.is_ref(); ++i) {
      if (i == 32) return Error::limit("reference chain too long");
      KX_TRY_ASSIGN(value, object(value.as_ref()->num));
    }
    return value;
  }
  void warn(std::string message) const override { warnings.push_back(std::move(message)); }
};

// A PDF file of the given objects (object i + 1 is bodies[i]) with a
// classic cross-reference table; object 1 is expected to be the catalog.
inline std::string build_pdf(const std::vector<std::string>& bodies, const std::string& trailer_extra = "") {
  std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < bodies.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
  }
  const size_t xref = out.size();
  out += "xref\n0 " + std::to_string(bodies.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t off : offsets) {
    char line[24];
    std::snprintf(line, sizeof(line), "%010zu 00000 n \n", off);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(bodies.size() + 1) + " /Root 1 0 R " + trailer_extra +
         " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

// A stream object body: the dictionary entries given, /Length added.
inline std::string stream_body(const std::string& dict_entries, Bytes data) {
  return "<< " + dict_entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + text(data) +
         "\nendstream";
}
inline std::string stream_body(const std::string& dict_entries, std::string_view data) {
  return stream_body(dict_entries, as_bytes(data));
}

inline DocPtr open_doc(const std::string& file, const Limits& limits = Limits{}) {
  Result<std::unique_ptr<Source>> src = Source::open(FileData::from_bytes(as_bytes(file)), "", limits, false);
  EXPECT_TRUE(src.ok()) << src.error().to_string();
  return src.ok() ? Document::from_source(std::move(src).value()) : nullptr;
}

// Stores a value in the edit overlay as a store would.
inline void put_edit(Document& doc, uint32_t num, Object value) {
  std::unique_lock lock(doc.edit_lock());
  const uint64_t stamp = doc.bump_revision();
  doc.edit_state_locked().overlay[num] = OverlayEntry{std::move(value), stamp};
  doc.refresh_modified_locked();
}

}  // namespace kx::stream_test
