// The stored and decoded data of streams, for every engine component.
#include <algorithm>
#include <new>

#include "kx/core/document.h"
#include "kx/core/filter_inflate.h"
#include "kx/core/filter_pipeline.h"
#include "kx/core/filters.h"
#include "kx/core/stream_data.h"
#include "kx/core/stream_decoder.h"
#include "kx/wrapping.h"
#include "object_numbers.h"

namespace kx {
namespace {

// Loads without filling the object cache: font programs read once should
// not stay cached as stored objects. Limit errors and bytes that cannot be
// loaded reach the caller; other failures read as null.
Result<Object> load_uncached(const Source& source, uint32_t num) {
  Result<Object> loaded = source.load_from_table(source.active_table(), num, 0, true);
  if (loaded.ok() || loaded.error().ends_reading()) return loaded;
  return Object::null();
}

}  // namespace

// Sources are tried in order: an edit, the cache, the file, then a full load. Only an object
// parsed at its in-use table entry, in a file without security, comes with its byte range;
// font_file_data relies on that to inflate straight from the file.
Result<RawStream> Document::raw_stream(uint32_t num) const {
  if (std::optional<Object> edited = edited_object(num)) return RawStream{std::move(*edited), std::nullopt};
  const Source& src = source();
  if (std::optional<Object> cached = src.object_cache().get(num)) return RawStream{std::move(*cached), std::nullopt};
  if (!src.security()) {
    const XrefTable& table = src.active_table();
    const XrefEntry entry = table.get(num);
    if (entry.kind == XrefEntry::kInUse) {
      Result<ParsedObject> parsed = src.parse_object_at(table, num, entry.offset, 0, true);
      // A failed parse is not reported here. The cache is asked once more, and then load_uncached
      // decides between an error and null.
      if (parsed.ok()) return RawStream{std::move(parsed->object), parsed->raw_range};
    }
  }
  if (std::optional<Object> cached = src.object_cache().get(num)) return RawStream{std::move(*cached), std::nullopt};
  KX_TRY_ASSIGN(Object loaded, load_uncached(src, num));
  return RawStream{std::move(loaded), std::nullopt};
}

// Edits win over the cache, as in raw_stream, so a caller does not get the file's old object after
// a change.
Result<Object> Document::object_nocache(uint32_t num) const {
  if (std::optional<Object> edited = edited_object(num)) return std::move(*edited);
  if (std::optional<Object> cached = source().object_cache().get(num)) return std::move(*cached);
  return load_uncached(source(), num);
}

Result<DecodedStream> Document::decode_stream(const Stream& stream) const {
  if (source().locked()) return Error::password();
  KX_TRY_ASSIGN(FilterChain chain, stream_filters(stream.dict));
  KX_TRY_ASSIGN(DecodedStream decoded, apply_filters(stream, chain, UINT64_MAX, false));
  // The chain may end with bytes that are still shared, for instance when no filter ran. They are
  // made owned here, so the caller may change or take them.
  if (decoded.data.is_shared()) {
    KX_TRY_ASSIGN(std::vector<uint8_t> owned, std::move(decoded.data).take_owned());
    decoded.data = DecodedBytes(std::move(owned));
  }
  return decoded;
}

// The counterpart of decode_stream: shared bytes are allowed through the pipeline and kept as they
// are, and an owned result is converted.
Result<DecodedStream> Document::decode_stream_shared(const Stream& stream) const {
  if (source().locked()) return Error::password();
  KX_TRY_ASSIGN(FilterChain chain, stream_filters(stream.dict));
  KX_TRY_ASSIGN(DecodedStream decoded, apply_filters(stream, chain, UINT64_MAX, true));
  if (!decoded.data.is_shared()) decoded.data = DecodedBytes(std::move(decoded.data).take_shared());
  return decoded;
}

// A chain that stops at an image filter leaves data still encoded by that filter, so it is
// refused, not returned as decoded bytes.
Result<std::vector<uint8_t>> Document::stream_data(const Stream& stream) const {
  KX_TRY_ASSIGN(DecodedStream decoded, decode_stream(stream));
  if (decoded.image_filter) {
    return Error::unsupported("stream uses image filter " + decoded.image_filter->name.to_string_lossy());
  }
  return std::move(decoded.data).take_owned();
}

Result<std::vector<uint8_t>> Document::stream_data_prefix(const Stream& stream, size_t max_bytes) const {
  if (source().locked()) return Error::password();
  KX_TRY_ASSIGN(FilterChain chain, stream_filters(stream.dict));
  const DocumentFilterContext ctx(*this);
  // The decoder keeps a reference to ctx, so ctx must be declared first and outlive it.
  StreamDecoder decoder(ctx, stream, chain, UINT64_MAX);
  if (decoder.image_filter()) {
    return Error::unsupported("stream uses image filter " + decoder.image_filter()->name.to_string_lossy());
  }
  std::vector<uint8_t> out;
  std::vector<uint8_t> piece(std::min<size_t>(max_bytes, size_t{64} << 10));
  // The loop asks finished() and does not stop at a read of zero bytes, because the decoder also
  // returns 0 while it counts a filter's input or skips bytes already delivered.
  while (out.size() < max_bytes && !decoder.finished()) {
    // The last read shrinks to what is left: with max_bytes 100000 the reads ask for at most 65536
    // bytes, then 34464 once the first is filled. With max_bytes 0 the loop does not run at all.
    const size_t want = std::min(piece.size(), max_bytes - out.size());
    KX_TRY_ASSIGN(const size_t n, decoder.read(std::span<uint8_t>(piece).first(want)));
    out.insert(out.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(n));
  }
  return out;
}

namespace {

// Inflates to the end of the deflate stream, which damaged data never
// reaches; bounded by the limits' byte limit.
Result<std::vector<uint8_t>> inflate_to_end(Bytes input, uint64_t byte_limit) {
  const size_t start = deflate_data_start(input);
  input = input.subspan(start);
  // The mode is judged on the input after the skip above, so the two steps cannot change places.
  KX_TRY_ASSIGN(Inflater inflater, Inflater::create(deflate_mode_of(input)));
  std::vector<uint8_t> out(std::max<size_t>(input.size() * 4, 4096));
  size_t written = 0;
  for (;;) {
    if (written == out.size()) {
      if (out.size() >= byte_limit) return Error::limit("decoded stream too large");
      // A full buffer doubles, say from 4096 to 8192, but not past byte_limit. One that is full at
      // the limit before the stream has ended is an error.
      out.resize(static_cast<size_t>(std::min<uint64_t>(uint64_t{out.size()} * 2, byte_limit)));
    }
    KX_TRY_ASSIGN(const Inflater::Step step,
                  inflater.inflate(input, std::span<uint8_t>(out).subspan(written)));
    input = input.subspan(step.consumed);
    written += step.written;
    if (step.status == Inflater::Status::StreamEnd) break;
    // A step that neither reads nor writes, though there is room for output, means the input ran
    // out before the end marker. Without this test a truncated stream would loop forever.
    if (step.status == Inflater::Status::DataError || (step.consumed == 0 && step.written == 0)) {
      return Error::codec("stream not decoded whole: damaged deflate data");
    }
  }
  out.resize(written);
  return out;
}

}  // namespace

// The strict form of stream_data: a warning while the chain is read or run becomes an error, so a
// caller does not get a partly decoded stream as whole. The watched context must therefore be the
// one passed to both steps.
Result<std::vector<uint8_t>> Document::stream_data_whole(const Stream& stream) const {
  if (source().locked()) return Error::password();
  const DocumentFilterContext document_context(*this);
  const WatchedFilterContext ctx(document_context);
  KX_TRY_ASSIGN(FilterChain chain, read_filter_chain(ctx, stream.dict));
  // A final deflate filter is run here to its end: the decoders keep what
  // came before damage without a word.
  const bool inflate_last = !chain.empty() && filter_kind(chain.back().name.view()) == FilterKind::Flate &&
                            !has_predictor(chain.back().parms_dict());
  if (inflate_last) chain.pop_back();
  KX_TRY_ASSIGN(DecodedStream decoded, run_filter_chain(ctx, stream, chain, UINT64_MAX, false));
  if (decoded.image_filter) {
    return Error::unsupported("stream uses image filter " + decoded.image_filter->name.to_string_lossy());
  }
  if (ctx.first_warning()) return Error::codec("stream not decoded whole: " + *ctx.first_warning());
  if (inflate_last) return inflate_to_end(decoded.data.span(), limits().byte_limit);
  return std::move(decoded.data).take_owned();
}

// An empty optional means the object is not a stream; failures come back as errors. A lone deflate
// filter with declared font lengths is inflated directly from the file into one buffer, and other
// cases go through the normal chain.
Result<std::optional<FontFileData>> Document::font_file_data(uint32_t num) const {
  if (source().locked()) return Error::password();
  KX_TRY_ASSIGN(RawStream raw, raw_stream(num));
  KX_TRY_ASSIGN(Object resolved, resolve(raw.object));
  const Stream* stream = resolved.as_stream();
  if (!stream) return std::optional<FontFileData>();
  auto decoded_font = [&](const Stream& s) -> Result<std::optional<FontFileData>> {
    KX_TRY_ASSIGN(DecodedStream decoded, decode_stream_shared(s));
    return std::optional<FontFileData>(
        FontFileData{s.dict, std::move(decoded.data).take_shared(), std::move(decoded.image_filter)});
  };
  if (!raw.in_file()) return decoded_font(*stream);

  const StreamRange range = *raw.file_range;
  const FileData& file = source().file();
  // A range that does not fit the file is no error; the object is loaded the usual way below.
  if (range.end >= range.start && range.end <= file.size()) {
    KX_TRY_ASSIGN(FilterChain chain, stream_filters(stream->dict));
    const bool one_inflate = chain.size() == 1 && filter_kind(chain[0].name.view()) == FilterKind::Flate &&
                             !has_predictor(chain[0].parms_dict());
    const std::optional<uint64_t> font_size = one_inflate ? font_length_sum(stream->dict) : std::nullopt;
    if (font_size && !expected_image_size(stream->dict)) {
      const uint64_t stored = range.end - range.start;
      // The declared lengths alone cannot force a large allocation, as the smallest of four bounds
      // wins. With 10 stored bytes the third bound is 10 * 1032 + 4096 = 14416, so a declared sum
      // of 20000 gets 14416 at most.
      const uint64_t size =
          std::min({limits().byte_limit, std::max(saturating_mul(stored, 4), kDecodeFloorBytes),
                    saturating_add(saturating_mul(stored, 1032), 4096), *font_size});
      KX_TRY(limits().check_alloc(size));
      std::vector<uint8_t> buffer;
      try {
        buffer.resize(static_cast<size_t>(size));
      } catch (const std::exception&) {
        return Error::limit("out of memory while inflating");
      }
      KX_TRY_ASSIGN(InflateRangeResult inflated, inflate_file_range(file, range, buffer));
      // The direct result counts only if it produced bytes and nothing is pending. Otherwise the
      // buffer is dropped and the stream is decoded again through the normal chain.
      if (inflated.written > 0 && !inflated.more_pending) {
        if (inflated.written < buffer.size()) {
          try {
            // Copied into a new vector because shrinking with resize would keep the full capacity
            // allocated for as long as the font is held.
            buffer = std::vector<uint8_t>(buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(inflated.written));
          } catch (const std::exception&) {
            return Error::limit("out of memory while inflating");
          }
        }
        return std::optional<FontFileData>(FontFileData{stream->dict, SharedBytes::adopt(std::move(buffer)), std::nullopt});
      }
    }
  }
  KX_TRY_ASSIGN(Object loaded, object_nocache(num));
  const Stream* full = loaded.as_stream();
  if (!full) return std::optional<FontFileData>();
  return decoded_font(*full);
}

}  // namespace kx
