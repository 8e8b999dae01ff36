// An embedded file's bytes decoded straight into the caller's buffer: its
// filters run piece by piece, the output bounded by the document's largest
// decoded stream rather than a cut derived from the stored size, and data
// that does not decode to its end refused rather than shortened. A file
// that goes on past what is held while its length is unknown, or declares
// more, is counted to its end first, so that a bomb is refused holding no
// more than that, and one that fits is decoded into a buffer of its exact
// length.
#include <algorithm>
#include <cstring>
#include <string>

#include "embedded_file_length.h"
#include "kx/annot/doc_provider.h"
#include "kx/annot/embedded_files.h"
#include "kx/core/document.h"
#include "kx/core/filter_inflate.h"
#include "kx/core/filter_pipeline.h"
#include "kx/core/filter_reader.h"
#include "kx/core/filters.h"
#include "kx/wrapping.h"

namespace kx {
namespace {

constexpr size_t kChunk = size_t{64} << 10;
// Past a full buffer a few bytes are decoded aside first: a file whose
// declared size was right then ends without the buffer ever growing.
constexpr size_t kProbe = 64;

Error too_large(uint64_t limit) {
  return Error::limit("embedded file larger than " + std::to_string(limit) + " bytes");
}

Error damaged(std::string_view why) { return Error::codec("embedded file data damaged: " + std::string(why)); }

// The caller's buffer as it fills in one pass: grown geometrically (the
// output's reallocation may move it), never past the pass's most, cut to
// its length at the end.
class Filling {
 public:
  explicit Filling(ByteOutput& out) : out_(out) {}

  // A pass that holds at most `most` bytes, written from the buffer's start.
  void start(uint64_t most) {
    most_ = most;
    size_ = 0;
  }

  // Gives the memory of an earlier pass back before a larger buffer is
  // asked for, so the two are never held together.
  void release() {
    if (cap_ > 0) out_.reallocate(0, 0);
    data_ = nullptr;
    cap_ = 0;
    size_ = 0;
  }

  Status reserve(uint64_t capacity) {
    capacity = std::min(capacity, most_);
    if (capacity <= cap_) return {};
    uint8_t* data = out_.reallocate(static_cast<size_t>(capacity), size_);
    if (data == nullptr) return Error::limit("out of memory for the embedded file");
    data_ = data;
    cap_ = static_cast<size_t>(capacity);
    return {};
  }

  // The free part of the buffer; empty when it is full.
  std::span<uint8_t> room() { return {data_ + size_, cap_ - size_}; }
  void wrote(size_t n) { size_ += n; }
  void clear() { size_ = 0; }

  // Bytes decoded aside once the buffer was full; false, with none kept,
  // when they would pass the pass's most.
  Result<bool> append(Bytes bytes) {
    if (bytes.empty()) return true;
    if (uint64_t{size_} + bytes.size() > most_) return false;
    if (cap_ - size_ < bytes.size()) {
      KX_TRY(reserve(std::max({uint64_t{cap_} * 2, uint64_t{size_} + bytes.size(), uint64_t{kChunk}})));
    }
    std::memcpy(data_ + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
    return true;
  }

  Result<size_t> finish() {
    if (size_ < cap_) {
      uint8_t* data = out_.reallocate(size_, size_);
      if (data != nullptr || size_ == 0) {
        data_ = data;
        cap_ = size_;
      }
    }
    return size_;
  }

 private:
  ByteOutput& out_;
  uint64_t most_ = 0;
  uint8_t* data_ = nullptr;
  size_t cap_ = 0;
  size_t size_ = 0;
};

// How a pass ended: the data decoded to its end, or its output went past
// what the pass holds.
enum class Pass { Fitted, Past };

// The most a filter can give per stored byte (deflate's longest match per
// two bits, LZW's longest string per 9-bit code, a run of 128 per two
// bytes, four zeros per "z").
uint64_t expansion(std::string_view name) {
  switch (filter_kind(name)) {
    case FilterKind::Flate: return 1100;
    case FilterKind::Lzw: return 2800;
    case FilterKind::RunLength: return 64;
    case FilterKind::Ascii85: return 4;
    default: return 1;
  }
}

// The declared size when the stored bytes could decode to it.
std::optional<uint64_t> plausible_size(std::optional<int64_t> declared, const FilterChain& chain, uint64_t stored,
                                       uint64_t limit) {
  if (!declared || *declared < 0 || uint64_t(*declared) > limit) return std::nullopt;
  uint64_t most = saturating_add(stored, 4096);
  for (const FilterSpec& filter : chain) most = saturating_mul(most, expansion(filter.name.view()));
  if (uint64_t(*declared) > most) return std::nullopt;
  return uint64_t(*declared);
}

// The input of the final inflate: the stored bytes, or what the filters in
// front of it give.
class InflateInput {
 public:
  InflateInput(Bytes stored, std::optional<FilterReader> reader) : stored_(stored), reader_(std::move(reader)) {}

  // At least `want` bytes unless the input ends first; empty at the end.
  Result<Bytes> peek(size_t want = 1) {
    if (!reader_) return stored_.subspan(pos_);
    if (filled_ - begin_ < want && !ended_) {
      if (begin_ > 0) std::memmove(buf_.data(), buf_.data() + begin_, filled_ - begin_);
      filled_ -= begin_;
      begin_ = 0;
      if (buf_.size() < kChunk) buf_.resize(kChunk);
      while (filled_ < want && !ended_) {
        KX_TRY_ASSIGN(const size_t n, reader_->read(std::span<uint8_t>(buf_).subspan(filled_)));
        if (n == 0) ended_ = true;
        filled_ += n;
      }
    }
    return Bytes(buf_.data() + begin_, filled_ - begin_);
  }

  void consume(size_t n) {
    if (reader_) {
      begin_ += n;
    } else {
      pos_ += n;
    }
  }

  bool truncated() const { return reader_ && reader_->truncated(); }

 private:
  Bytes stored_;
  size_t pos_ = 0;
  std::optional<FilterReader> reader_;
  std::vector<uint8_t> buf_;
  size_t begin_ = 0;
  size_t filled_ = 0;
  bool ended_ = false;
};

// The filters of the chain, in order, into a reader of the stored bytes,
// each cut at the limit.
Result<FilterReader> chain_reader(Bytes stored, std::span<const FilterSpec> chain, const Limits& limits) {
  FilterReader reader(stored);
  for (const FilterSpec& filter : chain) KX_TRY(reader.add(filter.name.view(), filter.parms_dict(), limits, limits.byte_limit));
  return reader;
}

// Every filter but a final deflate one runs in the reader; that one is run
// here to its stream end, which damaged or cut data never reaches.
enum class Attempt { Done, Past, OtherMode };

// The first attempt takes the mode from the header and asks for the other
// one when its data is refused before any output; the second is the last.
Result<Attempt> inflate_once(InflateInput& input, DeflateMode* mode, bool second, Filling& fill, uint64_t limit) {
  for (;;) {
    KX_TRY_ASSIGN(const Bytes in, input.peek());
    const size_t skip = deflate_data_start(in);
    input.consume(skip);
    if (skip < in.size() || in.empty()) break;
  }
  KX_TRY_ASSIGN(const Bytes head, input.peek(2));
  // No data at all is an empty file, as a writer that deflates nothing leaves it.
  if (head.empty()) return input.truncated() ? Result<Attempt>(too_large(limit)) : Result<Attempt>(Attempt::Done);
  if (!second) *mode = deflate_mode_of(head);
  KX_TRY_ASSIGN(Inflater inflater, Inflater::create(*mode));
  uint8_t probe[kProbe];
  bool any_output = false;
  for (;;) {
    KX_TRY_ASSIGN(const Bytes in, input.peek());
    std::span<uint8_t> room = fill.room();
    const bool aside = room.empty();
    if (aside) room = std::span<uint8_t>(probe);
    KX_TRY_ASSIGN(const Inflater::Step step, inflater.inflate(in, room));
    input.consume(step.consumed);
    if (aside) {
      KX_TRY_ASSIGN(const bool kept, fill.append(Bytes(probe, step.written)));
      if (!kept) return Attempt::Past;
    } else {
      fill.wrote(step.written);
    }
    any_output = any_output || step.written > 0;
    if (step.status == Inflater::Status::StreamEnd) break;
    if (step.status == Inflater::Status::DataError) {
      if (!any_output && !second) return Attempt::OtherMode;
      return damaged("corrupt deflate data");
    }
    if (step.consumed == 0 && step.written == 0) {
      if (input.truncated()) return too_large(limit);
      return damaged("deflate data ends early");
    }
  }
  if (input.truncated()) return too_large(limit);
  return Attempt::Done;
}

// One pass over the stored bytes into `fill`, whichever road the filters
// take.
Result<Pass> decode_pass(Bytes stored, const FilterChain& chain, const Limits& limits, Filling& fill) {
  const uint64_t limit = limits.byte_limit;
  const bool inflate_last = !chain.empty() && filter_kind(chain.back().name.view()) == FilterKind::Flate &&
                            !has_predictor(chain.back().parms_dict());
  if (inflate_last) {
    const std::span<const FilterSpec> front = std::span<const FilterSpec>(chain).first(chain.size() - 1);
    DeflateMode mode = DeflateMode::Zlib;
    for (const bool retry : {false, true}) {
      std::optional<FilterReader> reader;
      if (!front.empty()) {
        KX_TRY_ASSIGN(FilterReader made, chain_reader(stored, front, limits));
        reader.emplace(std::move(made));
      }
      InflateInput input(stored, std::move(reader));
      fill.clear();
      KX_TRY_ASSIGN(const Attempt attempt, inflate_once(input, &mode, retry, fill, limit));
      if (attempt == Attempt::Done) return Pass::Fitted;
      if (attempt == Attempt::Past) return Pass::Past;
      mode = other_deflate_mode(mode);
    }
    return damaged("corrupt deflate data");
  }

  KX_TRY_ASSIGN(FilterReader reader, chain_reader(stored, chain, limits));
  uint8_t probe[kProbe];
  for (;;) {
    std::span<uint8_t> room = fill.room();
    if (room.empty()) {
      KX_TRY_ASSIGN(const size_t n, reader.read(probe));
      if (n == 0) break;
      KX_TRY_ASSIGN(const bool kept, fill.append(Bytes(probe, n)));
      if (!kept) return Pass::Past;
      continue;
    }
    KX_TRY_ASSIGN(const size_t n, reader.read(room));
    if (n == 0) break;
    fill.wrote(n);
  }
  if (reader.truncated()) return too_large(limit);
  return Pass::Fitted;
}

Result<size_t> decode_in_document(const Document& doc, const Stream& stream, std::optional<int64_t> size_hint,
                                  ByteOutput& out) {
  const DocumentFilterContext document_context(doc);
  const WatchedFilterContext ctx(document_context);
  const Limits& limits = ctx.limits();
  const uint64_t limit = limits.byte_limit;
  KX_TRY_ASSIGN(FilterChain chain, read_filter_chain(ctx, stream.dict));
  if (ctx.first_warning()) return damaged(*ctx.first_warning());
  for (const FilterSpec& filter : chain) {
    if (is_image_filter(filter.name.view())) {
      return Error::unsupported("embedded file stored with image filter " + filter.name.to_string_lossy());
    }
  }
  const Bytes stored = stream.data.span();
  const uint64_t held = std::min(limit, kEmbeddedFileHeldBytes);
  Filling fill(out);
  const std::optional<uint64_t> declared = plausible_size(size_hint, chain, stored.size(), limit);
  // A file declared longer than what is held is counted before any of it is.
  if (!declared || *declared <= held) {
    fill.start(held);
    const uint64_t guess = std::max<uint64_t>(saturating_mul(stored.size(), 4), kChunk);
    // A declared size there is no memory for is only a guess gone wrong.
    if (!declared || !fill.reserve(*declared).ok()) KX_TRY(fill.reserve(guess));
    KX_TRY_ASSIGN(const Pass pass, decode_pass(stored, chain, limits, fill));
    if (pass == Pass::Fitted) return fill.finish();
    if (held == limit) return too_large(limit);
  }

  KX_TRY_ASSIGN(const std::optional<uint64_t> length, decoded_length(stored, chain, limits));
  if (!length) return too_large(limit);
  fill.release();
  fill.start(limit);
  KX_TRY(fill.reserve(*length));
  KX_TRY_ASSIGN(const Pass pass, decode_pass(stored, chain, limits, fill));
  // The count and the decode read the same bytes alike; a file that still
  // goes past the limit is refused all the same.
  if (pass == Pass::Past) return too_large(limit);
  return fill.finish();
}

// /Params /Size as a whole number of bytes, when it is one.
std::optional<int64_t> declared_size(const DocProvider& provider, const Stream& stream) {
  const std::optional<Dict> params = provider.get_dict(stream.dict, "Params");
  if (!params) return std::nullopt;
  const std::optional<double> size = provider.get_resolved(*params, "Size").as_number();
  if (!size || !(*size >= 0 && *size < 9.0e18)) return std::nullopt;
  return static_cast<int64_t>(*size);
}

}  // namespace

Result<size_t> embedded_file_data(const DocProvider& provider, size_t index, ByteOutput& out) {
  const std::vector<EmbeddedFileInfo> files = list_embedded_files(provider, index + 1);
  if (index >= files.size()) {
    return Error::invalid_argument("embedded file " + std::to_string(index) + " out of range");
  }
  const std::optional<Object> ref = embedded_file_stream_ref(provider, files[index].file_dict);
  if (!ref) return Error::not_found("file specification has no /EF");
  Result<Object> resolved = provider.resolve(*ref);
  // A stream too large to load is refused as such, not as missing.
  if (!resolved.ok() && resolved.error().ends_reading()) return resolved.error();
  if (!resolved.ok() || !resolved->is_stream()) return Error::not_found("embedded file stream missing");
  // The core decrypted it: by /EFF when it is of /Type /EmbeddedFile, by
  // the crypt filter it names, else by /StmF, as other readers do.
  const Stream& stream = *resolved->as_stream();
  return decode_embedded_stream(provider, stream, declared_size(provider, stream), out);
}

Result<size_t> decode_embedded_stream(const DocProvider& provider, const Stream& stream,
                                      std::optional<int64_t> size_hint, ByteOutput& out) {
  if (const Document* doc = provider.engine_document()) return decode_in_document(*doc, stream, size_hint, out);
  // Another provider decodes whole by itself; its bytes are copied in.
  KX_TRY_ASSIGN(const std::vector<uint8_t> data, provider.stream_data_whole(stream));
  const uint64_t limit = Limits::defaults().byte_limit;
  Filling fill(out);
  fill.start(limit);
  KX_TRY_ASSIGN(const bool kept, fill.append(data));
  if (!kept) return too_large(limit);
  return fill.finish();
}

}  // namespace kx
