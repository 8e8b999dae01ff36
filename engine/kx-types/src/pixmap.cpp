#include "kx/pixmap.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>

namespace kx {
namespace {

constexpr unsigned kMaxChannels = 32;

unsigned channel_count(ColorKind kind, bool alpha) { return unsigned{kind.components()} + (alpha ? 1u : 0u); }

Error bad_sample_count(unsigned channels) {
  return Error::invalid_argument("bad sample count " + std::to_string(channels));
}

// The public fields can be set by hand (callers install rows of their own),
// so the conversions make sure the buffer covers what they are about to read.
Status check_layout(const Pixmap& p) {
  const unsigned channels = channel_count(p.kind, p.alpha);
  const uint64_t row_bytes = uint64_t{p.width} * channels;
  bool ok = p.channels == channels && p.stride >= row_bytes;
  if (ok && p.height > 0) {
    unsigned __int128 needed = static_cast<unsigned __int128>(p.stride) * (p.height - 1) + row_bytes;
    ok = needed <= p.data.size();
  }
  if (!ok) return Error::invalid_argument("pixmap layout does not match its buffer");
  return {};
}

}  // namespace

std::string ColorKind::name() const {
  switch (tag_) {
    case Tag::Gray:
      return "Gray";
    case Tag::Rgb:
      return "Rgb";
    case Tag::Cmyk:
      return "Cmyk";
    case Tag::Lab:
      return "Lab";
    case Tag::Other:
      break;
  }
  return "Other(" + std::to_string(components_) + ")";
}

Result<Pixmap> Pixmap::create_limited(uint32_t width, uint32_t height, ColorKind kind, bool alpha,
                                      const Limits& limits) {
  const unsigned channels = channel_count(kind, alpha);
  if (channels == 0 || channels > kMaxChannels) return bad_sample_count(channels);
  KX_TRY(limits.check_pixels(width, height));
  uint64_t bytes = 0;
  if (__builtin_mul_overflow(uint64_t{width} * channels, uint64_t{height}, &bytes)) {
    return Error::limit("pixmap size overflow");
  }
  KX_TRY(limits.check_alloc(bytes));

  Pixmap p;
  auto cannot_allocate = [bytes] {
    return Error::limit("cannot allocate " + std::to_string(bytes) + " bytes for pixmap");
  };
  if (bytes > p.data.max_size()) return cannot_allocate();
  // The one place where the system's refusal is turned into a value
  // instead of ending the process.
  try {
    p.data = std::vector<uint8_t>(static_cast<size_t>(bytes));
  } catch (const std::bad_alloc&) {
    return cannot_allocate();
  }
  p.stride = static_cast<size_t>(uint64_t{width} * channels);
  p.width = width;
  p.height = height;
  p.kind = kind;
  p.alpha = alpha;
  p.channels = static_cast<uint8_t>(channels);
  return p;
}

Result<Pixmap> Pixmap::from_data(std::vector<uint8_t>&& data, uint32_t width, uint32_t height, ColorKind kind,
                                 bool alpha) {
  // Taking the buffer at once means every failure below releases it.
  std::vector<uint8_t> owned = std::move(data);
  const unsigned channels = channel_count(kind, alpha);
  // 255 components plus alpha cannot be recorded in the 8-bit channel count.
  if (channels > UINT8_MAX) return bad_sample_count(channels);
  const uint64_t stride = uint64_t{width} * channels;
  uint64_t expected = 0;
  if (__builtin_mul_overflow(stride, uint64_t{height}, &expected)) return Error::limit("pixmap size overflow");
  if (owned.size() != expected) {
    return Error::invalid_argument("pixmap data length " + std::to_string(owned.size()) +
                                   " != " + std::to_string(expected));
  }
  Pixmap p;
  p.data = std::move(owned);
  p.stride = static_cast<size_t>(stride);
  p.width = width;
  p.height = height;
  p.kind = kind;
  p.alpha = alpha;
  p.channels = static_cast<uint8_t>(channels);
  return p;
}

Result<Pixmap> Pixmap::without_alpha() const {
  if (!alpha) return *this;
  KX_TRY(check_layout(*this));
  KX_TRY_ASSIGN(Pixmap out, create_limited(width, height, kind, false, Limits::defaults()));

  const size_t colors = kind.components();
  // Flattening onto white adds the uncovered part (255 - alpha) to every
  // sample; for CMYK white is no ink, so the samples stay as they are.
  const bool onto_white = kind.tag() != ColorKind::Tag::Cmyk;
  for (uint32_t r = 0; r < height; ++r) {
    const uint8_t* src = row(r).data();
    uint8_t* dst = out.row(r).data();
    for (uint32_t i = 0; i < width; ++i, src += channels, dst += colors) {
      const unsigned gain = onto_white ? 255u - src[colors] : 0u;
      for (size_t k = 0; k < colors; ++k) dst[k] = static_cast<uint8_t>(std::min(255u, src[k] + gain));
    }
  }
  out.x = x;
  out.y = y;
  out.xres = xres;
  out.yres = yres;
  return out;
}

Result<Pixmap> Pixmap::to_rgb() const {
  // Flattening a pixmap without alpha is a plain copy; skip it and read
  // this one directly.
  Pixmap flattened;
  if (alpha) {
    KX_TRY_ASSIGN(flattened, without_alpha());
  }
  const Pixmap& src = alpha ? flattened : *this;

  const ColorKind::Tag tag = kind.tag();
  if (tag == ColorKind::Tag::Rgb) {
    if (alpha) return flattened;
    return *this;
  }
  if (tag != ColorKind::Tag::Gray && tag != ColorKind::Tag::Cmyk) {
    return Error::unsupported("to_rgb from " + kind.name());
  }
  KX_TRY(check_layout(src));
  KX_TRY_ASSIGN(Pixmap out, create_limited(width, height, ColorKind::rgb(), false, Limits::defaults()));

  for (uint32_t r = 0; r < height; ++r) {
    const uint8_t* s = src.row(r).data();
    uint8_t* d = out.row(r).data();
    if (tag == ColorKind::Tag::Gray) {
      for (uint32_t i = 0; i < width; ++i, d += 3) d[0] = d[1] = d[2] = s[i];
    } else {
      for (uint32_t i = 0; i < width; ++i, s += 4, d += 3) {
        const unsigned k = s[3];
        d[0] = static_cast<uint8_t>(255u - std::min(255u, s[0] + k));
        d[1] = static_cast<uint8_t>(255u - std::min(255u, s[1] + k));
        d[2] = static_cast<uint8_t>(255u - std::min(255u, s[2] + k));
      }
    }
  }
  out.xres = xres;
  out.yres = yres;
  return out;
}

}  // namespace kx
