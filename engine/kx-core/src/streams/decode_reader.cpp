// Reading a page's content streams piece by piece.
#include "kx/core/decode_reader.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "kx/core/document.h"
#include "kx/core/filters.h"

namespace kx {
namespace {

// Serves a page's content streams as one run of bytes, decoded as far as possible only when a read
// asks for them. read() drives the work: open_next() takes the next entry, open_stream() runs its
// filters and wraps the result in a source, and fill() draws on that source until it gives
// nothing. A final run-length filter, or a final Flate one without predictor, is left to run piece
// by piece; the rest is decoded on opening. produced_ counts output across the streams, separators
// included, and decides both the budget and the separators.
constexpr uint64_t kMiB = uint64_t{1} << 20;

std::string page_prefix(uint64_t page) { return "page " + std::to_string(page) + ": "; }

}  // namespace

DecodeReader::DecodeReader(std::shared_ptr<const Document> document, std::vector<Object> streams,
                           uint64_t page_number, uint64_t budget)
    : pending_(std::move(streams)), document_(std::move(document)), page_(page_number), budget_(budget) {
  // Reversed so that pop_back() in open_next() hands the streams out in page order.
  std::reverse(pending_.begin(), pending_.end());
}

DecodeReader::DecodeReader(DecodeReader&&) noexcept = default;
DecodeReader& DecodeReader::operator=(DecodeReader&&) noexcept = default;
DecodeReader::~DecodeReader() = default;

void DecodeReader::warn_skipped(const std::string& why) const {
  document_->warn(page_prefix(page_) + "content stream skipped: " + why);
}

// Damage costs only the one stream. An I/O error is kept in failure_ and empties pending_, so
// open_next() finds nothing more and read() returns 0; only failure_ tells that from an ordinary
// end.
void DecodeReader::skip_or_fail(const Error& error) {
  if (error.kind() != ErrorKind::Io) {
    warn_skipped(error.to_string());
    return;
  }
  failure_ = error;
  pending_.clear();
}

size_t DecodeReader::read(std::span<uint8_t> out) {
  while (!out.empty() && !finished_) {
    if (produced_ >= budget_) {
      finished_ = true;
      document_->warn(page_prefix(page_) + "content larger than " + std::to_string(budget_ / kMiB) +
                      " MiB truncated");
      return 0;
    }
    if (!source_) {
      if (!open_next()) {
        finished_ = true;
        return 0;
      }
      continue;
    }
    if (separator_pending_) {
      // Takes a read of its own, one byte long. The loop condition guarantees room in out, and the
      // check above guarantees room in the budget.
      separator_pending_ = false;
      out[0] = '\n';
      ++produced_;
      return 1;
    }
    // Never 0 here, so an empty fill() means the source is used up. With a budget of 100 and 90
    // produced, a 64-byte read is cut to 10.
    const size_t n = static_cast<size_t>(std::min<uint64_t>(out.size(), budget_ - produced_));
    const size_t written = fill(out.first(n));
    if (written > 0) {
      produced_ += written;
      return written;
    }
    // Returning 0 now would look like the end of the page, so the loop goes on to the next stream.
    source_.reset();
  }
  return 0;
}

bool DecodeReader::open_next() {
  while (!pending_.empty()) {
    const Object entry = std::move(pending_.back());
    pending_.pop_back();
    std::optional<ReaderSource> opened = open_stream(entry);
    if (!opened) continue;
    source_ = std::move(opened);
    // Keeps the last token of one stream from running into the first of the next. Nothing is put
    // in front while no output exists yet.
    separator_pending_ = produced_ > 0;
    return true;
  }
  return false;
}

std::optional<DecodeReader::ReaderSource> DecodeReader::open_stream(const Object& entry) {
  const Document& doc = *document_;
  Result<Object> resolved = doc.resolve(entry);
  if (!resolved.ok()) {
    skip_or_fail(resolved.error());
    return std::nullopt;
  }
  const Stream* stream = resolved->as_stream();
  if (!stream) return std::nullopt;
  Result<FilterChain> read_chain = doc.stream_filters(stream->dict);
  if (!read_chain.ok()) {
    skip_or_fail(read_chain.error());
    return std::nullopt;
  }
  FilterChain chain = std::move(read_chain).value();
  // Crypt has no work left here, and at the end of the chain it would hide a Flate or run-length
  // filter from the test of the last one below.
  std::erase_if(chain, [](const FilterSpec& f) { return filter_kind(f.name.view()) == FilterKind::Crypt; });
  for (const FilterSpec& f : chain) {
    if (is_image_filter(f.name.view())) {
      const Name full = Name::copy_of(expand_filter_abbreviation(f.name.view()));
      doc.warn(page_prefix(page_) + "content stream uses image filter " + full.to_string_lossy());
      return std::nullopt;
    }
  }
  enum class Kind { Buffered, Inflating, RunLength } kind = Kind::Buffered;
  if (!chain.empty()) {
    const FilterSpec& last = chain.back();
    const FilterKind k = filter_kind(last.name.view());
    if (k == FilterKind::Flate && !has_predictor(last.parms_dict())) kind = Kind::Inflating;
    if (k == FilterKind::RunLength) kind = Kind::RunLength;
    // The popped filter is run by fill(), so apply_filters() must not run it too. A Flate filter
    // with a predictor stays in the chain, because fill_inflating() passes inflated bytes on
    // without undoing one.
    if (kind != Kind::Buffered) chain.pop_back();
  }
  const uint64_t ceiling = budget_ > produced_ ? budget_ - produced_ : 0;
  Result<DecodedStream> decoded = doc.apply_filters(*stream, chain, ceiling, false);
  if (!decoded.ok()) {
    skip_or_fail(decoded.error());
    return std::nullopt;
  }
  DecodedBytes data = std::move(decoded->data);
  switch (kind) {
    case Kind::Buffered:
      return ReaderSource(Buffered{std::move(data), 0});
    case Kind::RunLength:
      return ReaderSource(RunLength{std::move(data), 0, 0, 0, 0, false});
    case Kind::Inflating: {
      const Bytes input = data.span();
      const size_t start = deflate_data_start(input);
      Result<Inflater> inflater = Inflater::create(deflate_mode_of(input.subspan(start)));
      if (!inflater.ok()) {
        warn_skipped(inflater.error().to_string());
        return std::nullopt;
      }
      // Offsets, not the input view, go into the source, since the data moves with it. The start
      // is stored twice: one copy advances, the other is where a retry in the other mode begins.
      return ReaderSource(Inflating{std::move(data), start, start, std::move(inflater).value(), false, false, false});
    }
  }
  return std::nullopt;
}

size_t DecodeReader::fill(std::span<uint8_t> out) {
  if (Buffered* b = std::get_if<Buffered>(&*source_)) return fill_buffered(*b, out);
  if (RunLength* r = std::get_if<RunLength>(&*source_)) return fill_run_length(*r, out);
  return fill_inflating(std::get<Inflating>(*source_), out);
}

size_t DecodeReader::fill_buffered(Buffered& s, std::span<uint8_t> out) {
  const Bytes data = s.data.span();
  const size_t n = std::min(out.size(), data.size() - s.pos);
  if (n > 0) std::memcpy(out.data(), data.data() + s.pos, n);
  s.pos += n;
  return n;
}

// The run-length codes of the whole-buffer decoder, taken up where the
// previous read stopped.
size_t DecodeReader::fill_run_length(RunLength& s, std::span<uint8_t> out) {
  const Bytes in = s.input.span();
  size_t written = 0;
  while (written < out.size()) {
    if (s.repeat_count > 0) {
      const size_t n = std::min<size_t>(s.repeat_count, out.size() - written);
      std::memset(out.data() + written, s.repeat_byte, n);
      written += n;
      s.repeat_count -= static_cast<uint32_t>(n);
      continue;
    }
    if (s.literal_count > 0) {
      const size_t n = std::min({static_cast<size_t>(s.literal_count), out.size() - written, in.size() - s.pos});
      if (n > 0) std::memcpy(out.data() + written, in.data() + s.pos, n);
      written += n;
      s.pos += n;
      // Input that ends inside a literal run drops the rest of the run; otherwise the loop would
      // copy 0 bytes forever. Code 4 asks for 5 bytes: with 3 left, 3 are copied and the count
      // becomes 0.
      s.literal_count = s.pos < in.size() ? s.literal_count - static_cast<uint32_t>(n) : 0;
      continue;
    }
    if (s.done || s.pos >= in.size()) {
      s.done = true;
      break;
    }
    const uint8_t code = in[s.pos++];
    // Code 2 copies the next 3 bytes, code 254 repeats the next byte 257 - 254 = 3 times. Code
    // 128, or a repeat code with no byte after it, ends the data.
    if (code < 128) {
      s.literal_count = uint32_t{code} + 1;
    } else if (code > 128 && s.pos < in.size()) {
      s.repeat_byte = in[s.pos++];
      s.repeat_count = 257 - uint32_t{code};
    } else {
      s.done = true;
      break;
    }
  }
  return written;
}

size_t DecodeReader::fill_inflating(Inflating& s, std::span<uint8_t> out) {
  const Bytes in = s.input.span();
  while (!s.done) {
    Result<Inflater::Step> step = s.inflater.inflate(in.subspan(s.pos), out);
    if (!step.ok()) {
      s.done = true;
      break;
    }
    s.pos += step->consumed;
    if (step->status == Inflater::Status::StreamEnd) s.done = true;
    // A step without progress would repeat endlessly, for instance once the input has run out.
    if (step->consumed == 0 && step->written == 0) s.done = true;
    if (step->status == Inflater::Status::DataError) {
      // The other mode is tried once, and only before any output, as bytes already handed out
      // cannot be taken back. done is cleared because the no-progress test may have set it.
      if (step->written > 0 || s.has_output || s.retried) {
        s.done = true;
      } else {
        s.retried = true;
        s.inflater.reset(other_deflate_mode(s.inflater.mode()));
        s.pos = s.start;
        s.done = false;
        continue;
      }
    }
    if (step->written > 0) {
      s.has_output = true;
      return step->written;
    }
  }
  return 0;
}

}  // namespace kx
