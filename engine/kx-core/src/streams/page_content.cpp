// A page's content: all its content streams, joined by line feeds, read
// piece by piece through a DecodeReader or decoded into one buffer. Both
// stop at the page content budget.
#include <algorithm>
#include <new>
#include <string>

#include "kx/core/decode_reader.h"
#include "kx/core/document.h"
#include "kx/core/filter_pipeline.h"
#include "kx/core/page.h"
#include "kx/core/stream_decoder.h"

namespace kx {
namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;

std::string page_prefix(uint64_t page) { return "page " + std::to_string(page) + ": "; }

uint64_t content_budget(const Document& doc) { return std::min(doc.limits().byte_limit, kPageContentBudget); }

// Content whose bytes cannot be loaded fails the page: drawn without it,
// the page would pass for complete. Damaged content is only left out.
bool unloadable(const Error& error) { return error.kind() == ErrorKind::Io; }

void warn_truncated(const Document& doc, uint64_t page, uint64_t budget) {
  doc.warn(page_prefix(page) + "content larger than " + std::to_string(budget / kMiB) + " MiB truncated");
}

}  // namespace

Result<DecodeReader> Document::page_content_streams(const Page& page) const {
  if (source().locked()) return Error::password();
  const uint64_t number = page.index + 1;
  std::vector<Object> streams;
  if (const Object* contents = page.dict.get("Contents")) {
    Result<Object> resolved = resolve(*contents);
    if (!resolved.ok() && unloadable(resolved.error())) return std::move(resolved).error();
    if (!resolved.ok()) {
      warn(page_prefix(number) + "/Contents ignored: " + resolved.error().to_string());
    } else if (resolved->is_stream()) {
      streams.push_back(std::move(resolved).value());
    } else if (const Array* list = resolved->as_array()) {
      streams = *list;
    }
  }
  return DecodeReader(shared_from_this(), std::move(streams), number, content_budget(*this));
}

namespace {

constexpr size_t kContentPiece = size_t{64} << 10;

// What one content stream gave the sink.
enum class StreamFate : uint8_t { Given, Skipped, Stopped };

// Decodes one content stream into the sink, at most `cap` bytes; a damaged
// stream is dropped from the sink with a warning, one whose bytes cannot be
// loaded fails the page.
Result<StreamFate> stream_to_sink(const Document& doc, uint64_t page_number, const Stream& stream, uint64_t cap,
                                  ContentSink& sink, uint64_t& given) {
  auto skipped = [&](const std::string& why) {
    sink.drop_stream();
    doc.warn(page_prefix(page_number) + why);
    return StreamFate::Skipped;
  };
  auto skipped_or_failed = [&](const Error& error) -> Result<StreamFate> {
    if (unloadable(error)) return error;
    return skipped("content stream skipped: " + error.to_string());
  };
  if (doc.source().locked()) return skipped("content stream skipped: " + Error::password().to_string());
  Result<FilterChain> chain = doc.stream_filters(stream.dict);
  if (!chain.ok()) return skipped_or_failed(chain.error());
  const DocumentFilterContext ctx(doc);
  StreamDecoder decoder(ctx, stream, *chain, cap,
                        sink.wants_bytes() ? StreamDecoder::Use::Bytes : StreamDecoder::Use::Length);
  // Data in front of an image filter is decoded (its failure is the
  // warning) but is no content.
  const bool image = decoder.image_filter().has_value();
  std::vector<uint8_t> piece(kContentPiece);
  uint64_t taken = 0;
  while (!decoder.finished()) {
    const uint64_t cost = decoder.cost();
    Result<size_t> n = decoder.read(piece);
    sink.decoded(decoder.cost() - cost);
    if (!n.ok()) return skipped_or_failed(n.error());
    // The pipeline caps each filter; the last one may be one that never cuts.
    const size_t keep = image ? 0 : static_cast<size_t>(std::min<uint64_t>(*n, cap - taken));
    if (keep == 0) continue;
    taken += keep;
    given += keep;
    if (!sink.put(Bytes(piece.data(), keep))) return StreamFate::Stopped;
  }
  if (image) {
    return skipped("content stream uses image filter " + decoder.image_filter()->name.to_string_lossy());
  }
  return StreamFate::Given;
}

}  // namespace

Result<bool> Document::page_content_to(const Page& page, ContentSink& sink) const {
  if (source().locked()) return Error::password();
  const uint64_t number = page.index + 1;
  const uint64_t budget = content_budget(*this);
  const Object* contents = page.dict.get("Contents");
  if (!contents) return true;
  Result<Object> resolved = resolve(*contents);
  if (!resolved.ok() && unloadable(resolved.error())) return std::move(resolved).error();
  if (!resolved.ok()) {
    warn(page_prefix(number) + "/Contents ignored: " + resolved.error().to_string());
    return true;
  }
  uint64_t given = 0;
  if (const Stream* stream = resolved->as_stream()) {
    sink.begin_stream();
    KX_TRY_ASSIGN(const StreamFate fate, stream_to_sink(*this, number, *stream, budget, sink, given));
    if (fate == StreamFate::Stopped) return false;
    if (fate == StreamFate::Given && given >= budget) warn_truncated(*this, number, budget);
    return true;
  }
  const Array* list = resolved->as_array();
  if (!list) return true;
  for (const Object& element : *list) {
    Result<Object> item = resolve(element);
    if (!item.ok() && unloadable(item.error())) return std::move(item).error();
    if (!item.ok()) {
      warn(page_prefix(number) + "content stream skipped: " + item.error().to_string());
      continue;
    }
    const Stream* stream = item->as_stream();
    if (!stream) continue;
    const uint64_t separator = given == 0 ? 0 : 1;
    if (given + separator >= budget) {
      if (given >= budget) warn_truncated(*this, number, budget);
      break;
    }
    sink.begin_stream();
    const uint64_t before = given;
    if (separator && !sink.put(as_bytes("\n"))) return false;
    given += separator;
    KX_TRY_ASSIGN(const StreamFate fate,
                  stream_to_sink(*this, number, *stream, budget - before - separator, sink, given));
    if (fate == StreamFate::Stopped) return false;
    if (fate == StreamFate::Skipped) given = before;
    if (given >= budget) {
      warn_truncated(*this, number, budget);
      break;
    }
  }
  return true;
}

Result<std::vector<uint8_t>> Document::page_content_bytes(const Page& page) const {
  // The content gathered in one buffer; a dropped stream is cut off again.
  class Gather final : public ContentSink {
   public:
    void begin_stream() override { mark_ = bytes.size(); }
    bool put(Bytes piece) override {
      bytes.insert(bytes.end(), piece.begin(), piece.end());
      return true;
    }
    void drop_stream() override { bytes.resize(mark_); }
    std::vector<uint8_t> bytes;

   private:
    size_t mark_ = 0;
  };
  Gather gather;
  try {
    KX_TRY(page_content_to(page, gather));
  } catch (const std::bad_alloc&) {
    return Error::limit("out of memory while decoding");
  }
  return std::move(gather.bytes);
}

}  // namespace kx
