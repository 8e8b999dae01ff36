// Dictionary readers that never fail: unusable entries read as defaults.
#include "kx/render/function_readers.h"

#include <cmath>

#include "kx/core/document.h"
#include "kx/core/source.h"

namespace kx {

// Returns nothing when the value is missing, fails to resolve or is not an array, which lets
// callers supply their own default with value_or. An array keeps its length, with 0 for each entry
// that is not a finite number, so later entries stay in position: a number, a name and a number
// read as number, 0, number.
std::optional<std::vector<float>> dict_float_array(const Document& doc, const Dict& dict, std::string_view key) {
  const Result<Object> value = doc.get_resolved(dict, key);
  if (!value.ok() || !value->is_array()) return std::nullopt;
  const Array& items = *value->as_array();
  std::vector<float> out;
  out.reserve(items.size());
  for (const Object& item : items) {
    float v = 0;
    // Entries may be references themselves; one that fails to resolve stays 0 instead of failing
    // the array.
    if (item.is_ref()) {
      const Result<Object> resolved = doc.resolve(item);
      if (resolved.ok()) {
        if (auto i = resolved->as_int()) v = static_cast<float>(*i);
        else if (auto r = resolved->as_real(); r && std::isfinite(*r)) v = static_cast<float>(*r);
      }
    } else if (auto i = item.as_int()) {
      v = static_cast<float>(*i);
    } else if (auto r = item.as_real(); r && std::isfinite(*r)) {
      v = static_cast<float>(*r);
    }
    out.push_back(v);
  }
  return out;
}

std::vector<FloatPair> float_pairs(std::span<const float> values) {
  std::vector<FloatPair> pairs;
  pairs.reserve(values.size() / 2);
  // A trailing value without a partner is dropped: five numbers give two pairs. Testing i + 1
  // keeps an empty list from wrapping around.
  for (size_t i = 0; i + 1 < values.size(); i += 2) pairs.emplace_back(values[i], values[i + 1]);
  return pairs;
}

// Reads the start and end flags of Extend. A value that is missing or not an array gives false for
// both, and an array of one entry leaves the second false.
std::pair<bool, bool> extend_flags(const Document& doc, const Dict& shading) {
  const Result<Object> value = doc.get_resolved(shading, "Extend");
  if (!value.ok() || !value->is_array()) return {false, false};
  const Array& items = *value->as_array();
  auto flag = [&](size_t i) { return i < items.size() && items[i].as_bool().value_or(false); };
  return {flag(0), flag(1)};
}

// The cap limits the decoded bytes this reader hands out over its whole life, not per call.
FlateStreamReader::FlateStreamReader(SharedBytes raw, Inflater inflater, uint64_t cap)
    : raw_(std::move(raw)), inflater_(std::move(inflater)), buffer_(kWindow), remaining_(cap) {}

FlateStreamReader::FlateStreamReader(SharedBytes raw, Inflater inflater, std::vector<uint8_t> buffer,
                                     uint64_t remaining)
    : raw_(std::move(raw)), inflater_(std::move(inflater)), buffer_(std::move(buffer)), remaining_(remaining) {}

// Makes a second reader that continues from the same point on its own. The inflater's state is
// duplicated, while the compressed input is passed on through raw_.
Result<FlateStreamReader> FlateStreamReader::copy() const {
  KX_TRY_ASSIGN(Inflater inflater, inflater_.copy());
  // Only the bytes not yet handed out are kept; the copy's buffer grows to
  // the window when it next inflates.
  std::vector<uint8_t> unread(buffer_.begin() + static_cast<std::ptrdiff_t>(buffer_pos_),
                              buffer_.begin() + static_cast<std::ptrdiff_t>(buffer_end_));
  FlateStreamReader out(raw_, std::move(inflater), std::move(unread), remaining_);
  // The unread bytes fill the copy's buffer completely, so its end is its size.
  out.buffer_end_ = out.buffer_.size();
  out.input_pos_ = input_pos_;
  out.ended_ = ended_;
  return out;
}

// Fills out from the window buffer, inflating another window whenever the buffer runs dry. Fewer
// bytes than asked for means that the stream ended, failed or reached the cap; errors are not
// reported separately.
size_t FlateStreamReader::read(std::span<uint8_t> out) {
  size_t written = 0;
  while (written < out.size() && remaining_ != 0) {
    if (buffer_pos_ == buffer_end_) {
      // Tested only once the buffer is drained, so bytes from the last step are still handed out.
      if (ended_) break;
      // A reader made by copy() starts with a buffer just as large as its unread bytes, possibly
      // empty, and inflating into an empty buffer would yield nothing.
      if (buffer_.size() < kWindow) buffer_.resize(kWindow);
      const Bytes input = raw_.span().subspan(input_pos_);
      const Result<Inflater::Step> step = inflater_.inflate(input, buffer_);
      // After a data error the bytes decoded before it are still used, so the code goes on below.
      // A failed call has no step to look at and must leave the loop before step is dereferenced.
      if (!step.ok() || step->status == Inflater::Status::DataError) {
        ended_ = true;
        if (!step.ok()) break;
      }
      if (step->status == Inflater::Status::StreamEnd) ended_ = true;
      input_pos_ += step->consumed;
      buffer_pos_ = 0;
      buffer_end_ = step->written;
      // No progress possible: the input is used up.
      if (step->written == 0 && step->consumed == 0) ended_ = true;
      // A step may consume input, such as a header, without writing anything. The loop then tries
      // again, or stops at the ended_ test.
      if (buffer_end_ == 0) continue;
    }
    // The smallest of three limits: with 100 bytes wanted, 30 buffered and 20 left under the cap,
    // 20 are copied.
    const size_t n = std::min<uint64_t>({out.size() - written, buffer_end_ - buffer_pos_, remaining_});
    std::copy_n(buffer_.data() + buffer_pos_, n, out.data() + written);
    buffer_pos_ += n;
    written += n;
    remaining_ -= n;
  }
  return written;
}

namespace {

bool is_flate_name(const Object& o) { return o.is_name("FlateDecode") || o.is_name("Fl"); }

// True for a single Flate filter, given as a name or as an array of one, with no decode
// parameters. FlateStreamReader only inflates, so a stream that needs a predictor undone must take
// the other path.
bool is_plain_flate(const Dict& dict) {
  const Object* filter = dict.get("Filter");
  if (!filter) filter = dict.get("F");
  if (!filter) return false;
  const bool flate = is_flate_name(*filter) ||
                     (filter->is_array() && filter->as_array()->size() == 1 && is_flate_name((*filter->as_array())[0]));
  if (!flate) return false;
  const Object* parms = dict.get("DecodeParms");
  if (!parms) parms = dict.get("DP");
  return !parms || parms->is_null();
}

bool has_zlib_header(Bytes data) {
  // The low four bits must name deflate (8), the top bit must be clear for a window of at most 32
  // KiB, and the two bytes read as a big-endian number must divide by 31. For 78 9C that is 30876
  // = 31 * 996.
  return data.size() >= 2 && (data[0] & 0x8F) == 8 && (data[0] * 256 + data[1]) % 31 == 0;
}

}  // namespace

// Four times the compressed size but at least 256 MiB, and not above the document's byte limit. A
// 10 MiB stream gets 256 MiB and a 100 MiB stream 400 MiB, if the limit allows.
uint64_t shading_stream_cap(const Document& doc, const Stream& stream) {
  return std::min<uint64_t>(doc.limits().byte_limit,
                            std::max<uint64_t>(4 * uint64_t{stream.data.size()}, uint64_t{256} << 20));
}

// Picks between inflating piece by piece while reading and decoding the whole stream up front.
// Streams that fail one of the tests below take the second way.
Result<StreamSource> shading_stream_source(const Document& doc, const Stream& stream) {
  // Encrypted data must go through the filter pipeline, which decrypts.
  if (is_plain_flate(stream.dict) && has_zlib_header(stream.data.span()) && doc.source().security() == nullptr) {
    const uint64_t cap = shading_stream_cap(doc, stream);
    KX_TRY_ASSIGN(Inflater inflater, Inflater::create(DeflateMode::Zlib));
    return StreamSource(std::in_place_type<FlateStreamReader>, stream.data, std::move(inflater), cap);
  }
  KX_TRY_ASSIGN(auto data, doc.stream_data(stream));
  return StreamSource(std::move(data));
}

// Hands the cost back unchanged so that callers can check and assign in one statement.
Result<uint32_t> function_cost_check(uint32_t cost) {
  if (cost > kMaxFunctionCost) return Error::limit("function tree too expensive to evaluate");
  return cost;
}

uint32_t ps_program_cost(const PsProgram& program) {
  constexpr size_t kInstructionsPerUnit = 32;
  const size_t runnable = std::min<size_t>(program.ops.size(), kPsMaxExecuted);
  // Rounds up to units of 32 instructions: 32 cost 1, 33 cost 2, and an empty program still costs
  // 1. Instructions beyond kPsMaxExecuted are not counted, since ps_eval stops there.
  return static_cast<uint32_t>(std::max<size_t>(1, (runnable + kInstructionsPerUnit - 1) / kInstructionsPerUnit));
}

}  // namespace kx
