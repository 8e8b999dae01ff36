// The stream filter pipeline over arbitrary stream dictionaries and data:
// chain reading with references, the output caps, image stops, the direct
// inflate of images and font programs, the stream accessors and the page
// content reader.
//
// Input: a flags byte, two read sizes, then the stream dictionary's entries
// in PDF syntax up to a zero byte, then the stream data. The stream becomes
// object 3 of a small file whose page content is [3 0 R 4 0 R 3 0 R].
//
// Checks: no filter's output exceeds the caller's ceiling or the byte
// limit; the reader hands out at most its budget and the same bytes
// whatever the size of its reads (deflate aside, whose zlib results can
// depend on buffer sizes); without deflate in the chain the reader and the
// whole-buffer content agree.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "kx/core/decode_reader.h"
#include "kx/core/document.h"
#include "kx/core/filter_pipeline.h"
#include "kx/core/filters.h"
#include "kx/core/page.h"
#include "kx/core/stream_data.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "filter_pipeline_fuzzer: %s\n", what);
    std::abort();
  }
}

std::string build_file(std::string_view entries, std::string_view data) {
  const std::string bodies[] = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [] /Count 0 /Dict << /Filter /Fl >> >>",
      "<< " + std::string(entries) + " /Length " + std::to_string(data.size()) + " >>\nstream\n" +
          std::string(data) + "\nendstream",
      "<< /Length 1 >>\nstream\nq\nendstream",
      "/AHx",
      "12",
      "[/Fl /RL]",
      "<< /Predictor 12 /Columns 3 >>",
      "9 0 R",
  };
  std::string out = "%PDF-1.7\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < std::size(bodies); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
  }
  const size_t xref = out.size();
  out += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t off : offsets) {
    char line[24];
    std::snprintf(line, sizeof(line), "%010zu 00000 n \n", off);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return out;
}

std::string read_all(kx::DecodeReader& reader, size_t piece) {
  std::string out;
  std::vector<uint8_t> buffer(piece);
  for (size_t n; (n = reader.read(buffer)) != 0;) {
    check(n <= piece, "read beyond the buffer");
    out.append(reinterpret_cast<const char*>(buffer.data()), n);
  }
  check(reader.finished() && reader.read(buffer) == 0, "reader not finished at its end");
  return out;
}

bool chain_has_deflate(const kx::FilterChain& chain) {
  for (const kx::FilterSpec& f : chain) {
    if (kx::filter_kind(f.name.view()) == kx::FilterKind::Flate) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 4 || size > (64u << 10)) return 0;
  const uint8_t flags = bytes[0];
  const size_t piece_a = 1 + bytes[1] * 37u;
  const size_t piece_b = 1 + bytes[2];
  const std::string_view rest(reinterpret_cast<const char*>(bytes + 3), size - 3);
  const size_t split = rest.find('\0');
  if (split == std::string_view::npos) return 0;

  kx::Limits limits;
  limits.byte_limit = (flags & 1) ? 5000 : (4u << 20);
  limits.alloc_limit = 8u << 20;
  limits.count_limit = 1u << 10;
  auto src = kx::Source::open(kx::FileData::from_bytes(kx::as_bytes(build_file(rest.substr(0, split), rest.substr(split + 1)))),
                              "", limits, false);
  if (!src.ok()) return 0;
  kx::DocPtr doc = kx::Document::from_source(std::move(src).value());
  kx::Result<kx::Object> obj = doc->object(3);
  if (!obj.ok() || !obj->is_stream()) return 0;
  const kx::Stream& stream = *obj->as_stream();

  // The pipeline under a ceiling.
  kx::Result<kx::FilterChain> chain = doc->stream_filters(stream.dict);
  if (chain.ok()) {
    const uint64_t ceiling = (flags & 2) ? 100 + bytes[1] * 100u : UINT64_MAX;
    kx::Result<kx::DecodedStream> out = doc->apply_filters(stream, *chain, ceiling, (flags & 4) != 0);
    if (out.ok() && !out->data.is_shared()) {
      check(out->data.size() <= ceiling, "output beyond the ceiling");
      check(out->data.size() <= limits.byte_limit, "output beyond the byte limit");
    }
  }
  (void)doc->stream_data(stream);
  (void)doc->decode_stream_shared(stream);
  (void)doc->font_file_data(3);

  // The page content, read in two ways and whole.
  kx::Page page;
  page.dict.set("Contents", kx::Object::from_array({kx::Object::from_ref(3, 0), kx::Object::from_ref(4, 0),
                                                     kx::Object::from_ref(3, 0)}));
  kx::Result<kx::DecodeReader> first = doc->page_content_streams(page);
  kx::Result<kx::DecodeReader> second = doc->page_content_streams(page);
  check(first.ok() && second.ok(), "content reader refused");
  const std::string a = read_all(*first, piece_a);
  const std::string b = read_all(*second, piece_b);
  const uint64_t budget = std::min<uint64_t>(limits.byte_limit, kx::kPageContentBudget);
  check(a.size() <= budget && b.size() <= budget, "content beyond the budget");
  kx::Result<std::vector<uint8_t>> whole = doc->page_content_bytes(page);
  check(whole.ok() && whole->size() <= budget, "whole content beyond the budget");
  if (chain.ok() && !chain_has_deflate(*chain)) {
    check(a == b, "content depends on the read size");
    check(a == std::string(whole->begin(), whole->end()), "reader and whole content differ");
  }
  return 0;
}
