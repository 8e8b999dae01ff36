// Reading codes through CMaps and text through ToUnicode maps: run for every
// character of every string shown, by rendering and text extraction alike.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "kx/font/cmap.h"
#include "kx/font/to_unicode.h"

namespace {

// UTF-16BE of the CJK ideographs U+4E00..U+9FFF.
std::string ideographs_utf16() {
  // The range lies below the surrogates, so each character is exactly two bytes, high byte first:
  // 20992 characters, 41984 bytes.
  std::string s;
  for (uint32_t c = 0x4E00; c <= 0x9FFF; ++c) {
    s.push_back(static_cast<char>(c >> 8));
    s.push_back(static_cast<char>(c & 0xFF));
  }
  return s;
}

// Shift-JIS text mixing one-byte and two-byte codes.
std::string shift_jis_mix() {
  // Each round adds a single byte from 0x20 to 0x79, then a lead byte from 0x88 to 0x8F with a
  // trail byte from 0x9F to 0xF8: 8000 codes in 12000 bytes.
  std::string s;
  for (int i = 0; i < 4000; ++i) {
    s.push_back(static_cast<char>(0x20 + i % 90));
    s.push_back(static_cast<char>(0x88 + i % 8));
    s.push_back(static_cast<char>(0x9F + i % 90));
  }
  return s;
}

// Consumes the text code by code, moving on by the length each read reports, so next_code must
// report at least one byte for the loop to end. The sum keeps the compiler from dropping the
// reads; its overflow merely wraps.
void read_all(benchmark::State& state, const kx::CMap& cmap, const std::string& text) {
  for (auto _ : state) {
    kx::Bytes rest = kx::as_bytes(text);
    uint32_t sum = 0;
    while (!rest.empty()) {
      const kx::CodeRead r = cmap.next_code(rest);
      sum += r.cid;
      rest = rest.subspan(r.bytes);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_NextCodeIdentity(benchmark::State& state) {
  read_all(state, *kx::CMap::identity(false), ideographs_utf16());
}
BENCHMARK(BM_NextCodeIdentity);

void BM_NextCodeUniJisUtf16(benchmark::State& state) {
  read_all(state, *kx::CMap::predefined("UniJIS-UTF16-H"), ideographs_utf16());
}
BENCHMARK(BM_NextCodeUniJisUtf16);

// Code length varies here, so the reader must settle it at each step, unlike in the UTF-16 text.
void BM_NextCode90msRksj(benchmark::State& state) {
  read_all(state, *kx::CMap::predefined("90ms-RKSJ-H"), shift_jis_mix());
}
BENCHMARK(BM_NextCode90msRksj);

// A ToUnicode stream as fonts carry it: bfchar sections of 100 entries.
std::string tounicode_stream(uint32_t entries) {
  std::map<uint32_t, std::string> map;
  for (uint32_t i = 0; i < entries; ++i) {
    std::string text;
    // Steps of 7 give neighbouring codes text that is not consecutive. The values stay within
    // 0x4E00 to 0x9DFF, which always take three UTF-8 bytes: i = 1 gives 0x4E07, written E4 B8 87.
    const uint32_t c = 0x4E00 + i * 7 % 0x5000;
    text.push_back(static_cast<char>(0xE0 | (c >> 12)));
    text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    map[i + 3] = text;
  }
  return kx::write_tounicode_cmap(map, 2);
}

// The stream is generated before timing, so only parsing counts.
void BM_ToUnicodeParse(benchmark::State& state) {
  const std::string stream = tounicode_stream(static_cast<uint32_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(kx::ToUnicodeMap::parse(stream));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_ToUnicodeParse)->Arg(200)->Arg(20000);

void BM_ToUnicodeLookup(benchmark::State& state) {
  const auto map = kx::ToUnicodeMap::parse(tounicode_stream(20000));
  for (auto _ : state) {
    size_t total = 0;
    // The map covers codes 3 to 20002, so each pass also makes ten lookups that miss: 0 to 2 and
    // 20003 to 20009.
    for (uint32_t code = 0; code < 20010; ++code) {
      if (auto t = map->text_for_code(code)) total += t->size();
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 20010));
}
BENCHMARK(BM_ToUnicodeLookup);

}  // namespace
