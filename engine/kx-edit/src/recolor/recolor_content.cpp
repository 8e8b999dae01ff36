// Content streams turned gray operator by operator, following which colour
// space each side paints in so that sc/scn operands can be converted.
#include <memory>
#include <utility>

#include "kx/core/content_parser.h"
#include "kx/edit/content_entries.h"
#include "kx/edit/recolor.h"
#include "kx/render/content_values.h"
#include "kx/writer/doc_images.h"

namespace kx {
namespace {

// Colour states q may save; deeper saves keep none of their own.
constexpr size_t kMaxSavedColourStates = 256;

// Describes the space the source content selected, not the one written out: the output says
// DeviceGray, but later operands still have to be read in the source's space.
struct SideState {
  ColorSpacePtr space;   // null: unset (the space could not be parsed)
  bool pattern = false;  // the space is a Pattern space: its operands stay
};

struct ColourState {
  SideState fill;
  SideState stroke;
};

// One shared instance, built on first use, serves every state that paints in gray.
ColorSpacePtr device_gray() {
  static const ColorSpacePtr gray = std::make_shared<const ColorSpace>(DeviceGraySpace{});
  return gray;
}

SideState gray_side() { return SideState{device_gray(), false}; }

Object name_object(std::string_view name) { return Object::from_name(Name::intern(name)); }

Object gray_number(float gray) { return Object::from_real(round_gray(gray)); }

struct InlineKey {
  std::string_view abbreviation;
  std::string_view full;
};

constexpr InlineKey kInlineKeys[] = {
    {"BPC", "BitsPerComponent"}, {"CS", "ColorSpace"}, {"D", "Decode"},  {"DP", "DecodeParms"},
    {"F", "Filter"},             {"H", "Height"},      {"I", "Interpolate"}, {"IM", "ImageMask"},
    {"L", "Length"},             {"W", "Width"},
};

// An unlisted key comes back as the caller's own view, so the result must not outlive the key
// passed in.
std::string_view full_inline_key(std::string_view key) {
  for (const InlineKey& k : kInlineKeys) {
    if (k.abbreviation == key) return k.full;
  }
  return key;
}

// Colour-space and filter abbreviations spelled out, in a name or in the
// names of an array.
Object full_inline_value(const Object& value) {
  if (const std::optional<std::string_view> name = value.as_name()) {
    return name_object(expand_colorspace_abbreviation(*name));
  }
  if (const Array* items = value.as_array()) {
    Array out;
    out.reserve(items->size());
    for (const Object& item : *items) {
      const std::optional<std::string_view> name = item.as_name();
      // Only names at the array's top level are expanded; numbers, strings and nested arrays are
      // kept as they are.
      out.push_back(name ? name_object(expand_colorspace_abbreviation(*name)) : item);
    }
    return Object::from_array(std::move(out));
  }
  return value;
}

// The inline image's dictionary with image XObject keys and names.
Dict expanded_inline_dict(const Dict& written) {
  Dict out;
  for (const DictEntry& entry : written) out.set(full_inline_key(entry.key.view()), full_inline_value(entry.value));
  return out;
}

// Rewrites one content stream entry by entry. The entries must arrive in stream order, since cs, q
// and Q change how later colour operands are read.
class ContentRecolorer {
 public:
  ContentRecolorer(RecolorContext& run, const Dict& resources) : run_(run), resources_(resources) {
    // The lookup captures this, so the object must stay where it was built; run and resources are
    // held by reference and must outlive it.
    lookup_ = [this](std::string_view name) { return colour_space_from_resources(run_.doc, resources_, name); };
  }

  Status entry(const ContentEntry& e, std::string& out) {
    if (e.inline_image) return inline_image(*e.image, out);
    return colour_operator(e, out);
  }

 private:
  Status colour_operator(const ContentEntry& e, std::string& out) {
    const std::string_view op = e.op;
    // The longest operators handled here are scn and SCN, so longer ones skip the comparisons.
    if (op.size() > 3 || op.empty()) return write_content_entry(out, e);
    if (op == "q") {
      if (saved_.size() < kMaxSavedColourStates) saved_.push_back(state_);
      return write_content_entry(out, e);
    }
    if (op == "Q") {
      // A Q without a saved state leaves the colours alone but is still written.
      if (!saved_.empty()) {
        state_ = std::move(saved_.back());
        saved_.pop_back();
      }
      return write_content_entry(out, e);
    }
    if (op == "cs" || op == "CS") return set_space(e, op == "cs" ? state_.fill : state_.stroke, out);
    if (op == "sc" || op == "scn") return set_colour(e, state_.fill, out);
    if (op == "SC" || op == "SCN") return set_colour(e, state_.stroke, out);
    if (op == "rg" || op == "RG" || op == "k" || op == "K" || op == "g" || op == "G") {
      // Lower-case letters sort after capitals in ASCII, so rg, k and g set the fill and RG, K and
      // G the stroke.
      const bool fill = op[0] >= 'a';
      (fill ? state_.fill : state_.stroke) = gray_side();
      const std::vector<float> numbers = operand_numbers(*e.operands);
      std::optional<Rgb> rgb;
      if ((op == "rg" || op == "RG") && numbers.size() == 3) rgb = Rgb{numbers[0], numbers[1], numbers[2]};
      if ((op == "k" || op == "K") && numbers.size() == 4) {
        rgb = cmyk_to_rgb(numbers[0], numbers[1], numbers[2], numbers[3]);
      }
      // g and G end up here, already gray and written as they came.
      if (!rgb) return write_content_entry(out, e);
      return write_gray_op(fill ? "g" : "G", gray_level(*rgb), out);
    }
    return write_content_entry(out, e);
  }

  Status set_space(const ContentEntry& e, SideState& side, std::string& out) {
    // Reset first, so that a missing operand or a space that fails to parse leaves the side unset
    // instead of keeping the previous space.
    side = SideState{};
    if (!e.operands->empty()) {
      Result<ColorSpace> parsed = ColorSpace::parse(run_.doc, e.operands->front(), lookup_, 0);
      if (parsed.ok()) side.space = std::make_shared<const ColorSpace>(std::move(parsed).value());
    }
    // The Pattern selection has to stay, because a pattern name cannot be painted in DeviceGray.
    if (side.space && side.space->family() == ColorFamily::Pattern) {
      side.pattern = true;
      return write_content_entry(out, e);
    }
    // The operator is kept and only its operand changes, while side.space goes on holding the
    // source's space for set_colour.
    const std::vector<Object> operands{name_object("DeviceGray")};
    return write_content_entry(out, ContentEntry{false, e.op, &operands, nullptr});
  }

  // With DeviceRGB selected, 1 0 0 sc is written as 0.299 sc, which fits the DeviceGray that
  // set_space wrote before it.
  Status set_colour(const ContentEntry& e, const SideState& side, std::string& out) {
    const std::vector<float> numbers = operand_numbers(*e.operands);
    // pattern is set only together with a parsed space, so the dereference never meets a null.
    if (side.pattern) return uncoloured_pattern_colour(e, *side.space, numbers, out);
    float gray = 0;
    if (side.space) {
      gray = gray_level(side.space->to_rgb(numbers));
    } else if (!numbers.empty()) {
      gray = numbers.front();  // no space to convert through: taken as a gray level
    }
    return write_gray_op(e.op, gray, out);
  }

  // An uncoloured pattern's components, given in its base space, as one
  // gray level: its resources name the space with a DeviceGray base instead
  // (see recolor_resources). A coloured pattern's operands stay.
  static Status uncoloured_pattern_colour(const ContentEntry& e, const ColorSpace& space,
                                          const std::vector<float>& numbers, std::string& out) {
    const PatternSpace* pattern = space.as<PatternSpace>();
    // Without a base space or numbers there is no colour to convert, only a pattern name to pass
    // on.
    if (!pattern || !pattern->base || numbers.empty()) return write_content_entry(out, e);
    std::vector<Object> operands{gray_number(gray_level(pattern->base->to_rgb(numbers)))};
    // The numbers are replaced by the single gray and the other operands follow it: over an RGB
    // base, 1 0 0 /P1 scn becomes 0.299 /P1 scn.
    for (const Object& operand : *e.operands) {
      if (!object_to_f32(operand)) operands.push_back(operand);
    }
    return write_content_entry(out, ContentEntry{false, e.op, &operands, nullptr});
  }

  static Status write_gray_op(std::string_view op, float gray, std::string& out) {
    const std::vector<Object> operands{gray_number(gray)};
    return write_content_entry(out, ContentEntry{false, op, &operands, nullptr});
  }

  // Decodes the image and writes it again as 8-bit gray samples. An image that cannot be decoded
  // is written unchanged and is not an error.
  Status inline_image(const InlineImage& image, std::string& out) {
    const ContentEntry unchanged{true, {}, nullptr, &image};
    // Expanded before anything is looked up, since the code below asks for full names such as
    // ImageMask where the content may say IM.
    const Dict expanded = expanded_inline_dict(image.dict);
    // A stencil mask has no colours of its own; it is painted in the current fill colour, which is
    // already converted.
    if (expanded.get_bool("ImageMask") == true) return write_content_entry(out, unchanged);
    const Stream stream{expanded, SharedBytes::copy_of(image.data)};
    Result<Pixmap> pixmap = decode_image_pixmap(run_.doc, stream, lookup_);
    if (!pixmap.ok()) return write_content_entry(out, unchanged);
    const std::vector<uint8_t> samples = gray_samples(*pixmap);
    // The dictionary starts empty so that the source's filter, decode parameters and Decode array
    // are not applied again to samples that are already decoded.
    InlineImage gray;
    gray.dict.set("W", Object::from_int(pixmap->width));
    gray.dict.set("H", Object::from_int(pixmap->height));
    gray.dict.set("CS", name_object("G"));
    gray.dict.set("BPC", Object::from_int(8));
    if (const Object* interpolate = expanded.get("Interpolate")) gray.dict.set("I", *interpolate);
    gray.data = samples;
    return write_content_entry(out, ContentEntry{true, {}, nullptr, &gray});
  }

  RecolorContext& run_;
  const Dict& resources_;
  ColorSpaceLookup lookup_;
  // Both sides start in DeviceGray, the initial colour space of PDF content, so an sc before any
  // cs is read as a gray level.
  ColourState state_{gray_side(), gray_side()};
  std::vector<ColourState> saved_;
};

}  // namespace

// Each call starts with a fresh colour state, so nothing carries over from one stream to the next.
// The first entry that fails ends the call with its error, and the partial output is dropped.
Result<std::string> recolor_content(RecolorContext& run, Bytes content, const Dict& resources) {
  ContentRecolorer recolorer(run, resources);
  std::string out;
  // An eighth is added for growth, 900 bytes for 800 of content; the string can still grow past
  // it.
  out.reserve(content.size() + content.size() / 8);
  KX_TRY(for_each_content_entry(content, [&](const ContentEntry& e) { return recolorer.entry(e, out); }));
  return out;
}

}  // namespace kx
