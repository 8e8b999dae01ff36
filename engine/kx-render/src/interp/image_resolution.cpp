// Do and inline images: which pixels an image is drawn with. Decoding is
// the most expensive step of a page, so an image is decoded once per key
// and device scale: the document's map, then the process-wide cache, then
// another thread's decode of the same image are tried before decoding here.
#include <cmath>
#include <limits>

#include "kx/core/document.h"
#include "kx/core/stream_data.h"
#include "kx/render/image_cache.h"
#include "kx/render/load_image.h"
#include "kx/render/render_interpreter.h"

namespace kx {

namespace {

// The device pixels the unit square covers along each axis of the image;
// +infinity (no reduction) for a length that is not finite.
std::pair<float, float> device_size(const Matrix& ctm) {
  const auto length = [](double x, double y) {
    // The matrix's floats squared stay well inside double's range: no hypot call.
    const double l = std::sqrt(x * x + y * y);
    return std::isfinite(l) && l <= std::numeric_limits<float>::max() ? static_cast<float>(l)
                                                                       : std::numeric_limits<float>::infinity();
  };
  return {length(ctm.a, ctm.b), length(ctm.c, ctm.d)};
}

std::optional<RenderCaches::ImageMapKey> image_map_key(const Object& key_object) {
  const std::optional<RenderCaches::ObjectKey> key = RenderCaches::object_key(key_object);
  if (!key) return std::nullopt;
  return RenderCaches::ImageMapKey{key->ref, key->payload};
}

LoadedImagePtr shared_result(Result<std::optional<LoadedImage>> loaded) {
  if (!loaded || !*loaded || !(*loaded)->image) return nullptr;
  return std::make_shared<const LoadedImage>(std::move(**loaded));
}

}  // namespace

bool RenderInterpreter::stop_requested() {
  if (!stopped_ && monitor_ && monitor_->should_stop()) {
    aborted_ = true;
    stopped_ = true;
  }
  return stopped_;
}

void RenderInterpreter::do_xobject(std::string_view name) {
  const std::optional<Object> entry = lookup_resource("XObject", name);
  if (!entry) return;

  Object value;
  std::optional<StreamRange> range;
  const std::optional<ObjRef> ref = sink_ ? std::nullopt : entry->as_ref();
  if (ref) {
    if (const auto cached = xobject_streams_.find(ref->num); cached != xobject_streams_.end()) {
      value = cached->second.stream;
      range = cached->second.range;
    } else if (Result<RawStream> raw = doc_->raw_stream(ref->num); raw && raw->object.is_stream()) {
      if (!raw->in_file()) {
        value = std::move(raw->object);
      } else if (raw->object.as_stream()->dict.get_name("Subtype") == std::optional<std::string_view>("Image")) {
        value = std::move(raw->object);
        range = raw->file_range;
        if (xobject_streams_.size() < kMaxXObjectStreams) xobject_streams_.emplace(ref->num, XObjectStream{value, range});
      }
    }
  }
  if (!value.is_stream()) {
    Result<Object> resolved = doc_->resolve(*entry);
    if (!resolved || !resolved->is_stream()) return;
    value = std::move(*resolved);
  }

  const Stream& stream = *value.as_stream();
  if (const Object* oc = stream.dict.get("OC"); oc && !oc->is_null() && !oc_visible(*oc)) return;
  const std::optional<std::string_view> subtype = stream.dict.get_name("Subtype");
  if (subtype == std::optional<std::string_view>("Form")) {
    draw_form(*entry);
  } else if (subtype == std::optional<std::string_view>("Image")) {
    // A content sink hears of the image; nothing is decoded.
    if (sink_) return report_image(entry->as_ref());
    draw_image_xobject(*entry, stream, range);
  }
}

void RenderInterpreter::draw_image_xobject(const Object& key_object, const Stream& stream,
                                           std::optional<StreamRange> range) {
  if (stopped_ || hidden_depth_ != 0) return;
  const auto [width, height] = device_size(state_.ctm);

  const std::optional<RenderCaches::ImageMapKey> map_key = image_map_key(key_object);
  const std::optional<ObjRef> ref = key_object.as_ref();
  const uint64_t stamp = ref ? doc_->edit_stamp(ref->num, ref->gen) : 0;
  const auto remember = [&](const LoadedImagePtr& image, bool decoded = false) {
    if (map_key) caches_->insert_image(*map_key, key_object, image, stamp, page_index_, decoded);
  };

  LoadedImagePtr image;
  if (map_key) {
    image = caches_->find_image(*map_key, stamp, page_index_);
    if (!image && unkept_key_ == map_key) image = unkept_image_;
    if (image && !decoded_image_fits(*image, width, height)) image = nullptr;
  }

  // Referenced images of a snapshot's recording are shared process-wide.
  std::optional<ImageKey> shared_key;
  if (ref) {
    if (const std::shared_ptr<const RenderCaches::SnapshotIdentities> ids = caches_->snapshot_identities()) {
      shared_key = ImageKey{ids->document, ids->source, ref->num, ref->gen, ids->stamp(ref->num)};
    }
  }
  std::optional<InflightTicket> ticket;
  if (!image && shared_key) {
    image = image_cache_lookup(*shared_key, width, height, decoded_image_fits, page_index_);
    if (image) {
      remember(image);
    } else {
      ticket.emplace(inflight_image_begin(*shared_key));
      if (ticket->leader()) {
        // A leader that finished between the lookup and the slot left its
        // result in the cache: not decoded twice.
        image = image_cache_lookup(*shared_key, width, height, decoded_image_fits, page_index_);
        if (image) {
          remember(image);
          ticket->complete(image);
        }
      } else {
        LoadedImagePtr waited = ticket->wait();
        ticket.reset();
        if (waited && decoded_image_fits(*waited, width, height)) {
          image = std::move(waited);
          remember(image);
        }
      }
    }
  }

  if (!image) {
    // A leader that stops here completes its slot empty as the ticket goes.
    image = decode_image(key_object, stream, range, width, height);
    if (!image) return;
    if (keep_in_caches(*image)) {
      remember(image, true);
      if (shared_key) image_cache_insert(*shared_key, image, page_index_);
    } else {
      unkept_key_ = map_key;
      unkept_image_ = map_key ? image : nullptr;
    }
    if (ticket) ticket->complete(image);
  }
  draw_image(image->image, image->stencil, image->interpolate);
}

// The first image a recording decodes is always kept (a page that is one
// large scan is drawn again at every zoom step); later ones while they fit
// in what is left of the share.
bool RenderInterpreter::keep_in_caches(const LoadedImage& image) {
  const uint64_t size = image.image ? image.image->byte_size() : 0;
  const uint64_t share = doc_->limits().render_image_cache_bytes;
  if (kept_image_bytes_ != 0 && (size > share || kept_image_bytes_ > share - size)) return false;
  kept_image_bytes_ += size;
  return true;
}

LoadedImagePtr RenderInterpreter::decode_image(const Object& key_object, const Stream& stream,
                                               std::optional<StreamRange> range, float width, float height) {
  if (stop_requested()) return nullptr;
  const ColorSpaceLookup lookup = color_space_lookup();
  const Limits& limits = doc_->limits();
  // Tint transforms of the image's colours run within the render's
  // calculator budget, as shading functions do.
  EvalBudget budget(calculator_left_, [this] { return stop_requested(); });
  const auto load = [&](const Stream& s, std::optional<Bytes> encoded) {
    // The long codec decodes ask the render's monitor too.
    return load_image(*doc_, s, encoded, lookup, limits, width, height, monitor_.get(), &budget);
  };

  LoadedImagePtr image;
  if (range) {
    // The stream was parsed in place without its data: the data is read
    // from the file here, or the stream is loaded whole below.
    const FileData& file = doc_->source().file();
    const bool inside = range->end >= range->start && range->end <= file.size();
    const uint64_t length = inside ? range->end - range->start : 0;
    bool decoded = false;
    if (inside && length >= kBorrowFileBytes) {
      if (Result<Bytes> bytes = file.range(range->start, length)) {
        Result<std::optional<LoadedImage>> loaded = load(stream, *bytes);
        decoded = !loaded || loaded->has_value();  // declined: decoded from the stream below
        image = shared_result(std::move(loaded));
      }
    } else if (inside) {
      if (Result<SharedBytes> copy = file.copy_range(range->start, length)) {
        image = shared_result(load(Stream{stream.dict, std::move(*copy)}, std::nullopt));
        decoded = true;
      }
    }
    if (!decoded) {
      Result<Object> whole = doc_->resolve(key_object);
      if (whole && whole->is_stream()) image = shared_result(load(*whole->as_stream(), std::nullopt));
    }
  } else {
    image = shared_result(load(stream, std::nullopt));
  }
  calculator_left_ = *budget.operations();
  if (!image && calculator_left_ == 0) {
    caches_->warn("page " + std::to_string(page_index_ + 1) +
                  ": image colour conversion: calculator budget exhausted; the image is not drawn");
  }
  // A cancel that came during the decode stops the page before it draws.
  if (stop_requested()) return nullptr;
  return image;
}

void RenderInterpreter::inline_image(const Dict& entries, Bytes data) {
  if (stopped_ || hidden_depth_ != 0) return;
  const auto [width, height] = device_size(state_.ctm);
  const Stream stream{entries, SharedBytes::copy_of(data)};
  if (LoadedImagePtr image = decode_image(Object::null(), stream, std::nullopt, width, height)) {
    draw_image(image->image, image->stencil, image->interpolate);
  }
}

}  // namespace kx
