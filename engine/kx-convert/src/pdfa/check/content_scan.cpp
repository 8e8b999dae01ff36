/*
 * Walks the drawing operators of pages and annotation appearances, following forms, patterns and
 * Type 3 glyphs, and gathers what they do in one ContentFacts: the fonts that show visible text,
 * whether device colour is used, and the rules broken. scan_content drives a single ContentScan
 * over the document, so what was already visited is remembered across pages. run reads one stream
 * and hands its operators to helpers, which may come back to run one level deeper through
 * stream_content or type3_glyphs. Objects that do not resolve or decode are passed over without a
 * finding.
 */
#include <array>
#include <optional>
#include <set>
#include <vector>

#include "check_rules_p.h"
#include "content_resources_p.h"
#include "kx/convert/pdfa/pdfa_check.h"
#include "kx/core/content_parser.h"
#include "kx/core/page.h"

namespace kx::conversion::pdfa_rules {
namespace {

// Forms within forms (and patterns, glyphs) deeper than this are not read.
constexpr int kMaxDrawDepth = 12;
// Indexed over Separation over ... ends long before this in a real file.
constexpr int kMaxSpaceNesting = 4;
// Counted within one stream: the 29th q left open makes the stack 29 long and breaks the rule. The
// stack still grows after that, so later Q operators keep their partners.
constexpr int kMaxSaveDepth = 28;
// Text render mode 3 draws nothing: a font used only so needs no program.
constexpr int64_t kInvisibleText = 3;

constexpr const char* kInheritedGlyphResource = "Type 3 glyphs use resources their font does not hold";

struct TextState {
  // Kept unresolved because shown and first_visit tell a font by its reference number. Empty
  // before the first Tf and after a Tf whose name finds nothing.
  std::optional<Object> font;  // the /Font entry as stored
  int64_t render = 0;
};

// Holds the document and the facts by reference, so both must outlive it. One object must serve
// the whole document: a fresh one has empty visited sets and would read shared forms again.
class ContentScan {
 public:
  ContentScan(const Document& doc, ContentFacts& facts) : doc_(doc), facts_(facts) {}

  // A page is the outermost level: depth 0, no caller to inherit resources from, and not a glyph.
  void page(const Page& page) {
    const Result<std::vector<uint8_t>> content = doc_.page_content_bytes(page);
    if (!content.ok()) return;
    const Resources resources(doc_, page.resources, nullptr);
    run(Bytes(content.value().data(), content.value().size()), resources, 0, false);
  }

  // An annotation's appearances: streams, or maps of states to streams.
  void appearances(const Dict& annot) {
    const std::optional<Dict> ap = doc_.get_dict(annot, "AP");
    if (!ap) return;
    // Both shapes hand drawn_form the entry as written, not the resolved value, so a stream shared
    // by several annotations is known by its reference number and read once.
    for (const DictEntry& kind : *ap) {
      const Result<Object> value = doc_.resolve(kind.value);
      if (!value.ok()) continue;
      if (value.value().is_stream()) {
        drawn_form(kind.value, nullptr, 0);
      } else if (const Dict* states = value.value().as_dict()) {
        for (const DictEntry& state : *states) drawn_form(state.value, nullptr, 0);
      }
    }
  }

 private:
  // Each form, pattern and Type 3 font is read once, however often drawn;
  // one written directly is told by its payload.
  bool first_visit(const Object& entry) {
    // Asking also marks: insert reports true just for a new key, so a second call for the same
    // entry says false. The mark is set before the contents are read, which ends a form that draws
    // itself. Forms, patterns and fonts can share one set because object numbers are unique among
    // them.
    if (const std::optional<ObjRef> ref = entry.as_ref()) return visited_.insert(ref->num).second;
    return visited_direct_.insert(entry.payload_id()).second;
  }

  // A Default space in the resources stands in for the device family, so colour covered by one
  // does not depend on the output device and leaves the flag alone.
  void device(std::string_view family, const Resources& resources) {
    if (!resources.has_default(family)) facts_.device_colour = true;
  }

  // A colour space as written (a name or an array); ICC-based CMYK is told
  // apart for the overprint rule.
  void space(const Object& written, const Resources& resources, int nesting, bool* icc_cmyk) {
    // Levels 0 to 4 are read. The cap also ends a named space that leads back to itself, since
    // each lookup by name adds a level.
    if (nesting > kMaxSpaceNesting) return;
    const Result<Object> value = doc_.resolve(written);
    if (!value.ok()) return;
    if (const std::optional<std::string_view> name = value.value().as_name()) {
      const std::string_view family = expand_colorspace_abbreviation(*name);
      if (family == "DeviceRGB" || family == "DeviceCMYK" || family == "DeviceGray") {
        device(family, resources);
      } else if (family != "Pattern") {
        // Looked up by the name as written; the expanded form serves to recognise the device
        // families.
        if (const std::optional<Object> named = resources.find(Resources::kColorSpace, *name))
          space(*named, resources, nesting + 1, icc_cmyk);
      }
      return;
    }
    const Array* items = value.value().as_array();
    if (!items || items->empty()) return;
    const Result<Object> head = doc_.resolve((*items)[0]);
    const std::optional<std::string_view> family = head.ok() ? head.value().as_name() : std::nullopt;
    if (!family) return;
    size_t inner = 0;
    if (*family == "ICCBased") {
      // N is the number of components, so 4 means CMYK. The profile's own bytes are not read here.
      // A caller with no interest in the overprint rule passes null.
      if (items->size() > 1 && icc_cmyk) {
        const Result<Object> profile = doc_.resolve((*items)[1]);
        const Dict* dict = profile.ok() ? profile.value().dict_like() : nullptr;
        if (dict && dict->get_int("N") == 4) *icc_cmyk = true;
      }
      return;
    }
    // inner is the index of the space underneath, which settles what colour is really used. For
    // [/Indexed [/ICCBased 5 0 R] 255 ...] it is 1: the call at nesting 1 meets ICCBased and sets
    // the flag if N is 4. Separation and DeviceN hold their alternate space at index 2, after the
    // colorant names. A bare [/Pattern] has one item, fails the size test below and has nothing
    // underneath.
    if (*family == "Indexed" || *family == "I" || *family == "Pattern") {
      inner = 1;
    } else if (*family == "Separation" || *family == "DeviceN") {
      inner = 2;
    } else {
      return;
    }
    if (items->size() > inner) space((*items)[inner], resources, nesting + 1, icc_cmyk);
  }

  void space_entry(const Dict& dict, const Resources& resources, bool* icc_cmyk) {
    if (const Object* cs = dict.get_first({"ColorSpace", "CS"})) space(*cs, resources, 0, icc_cmyk);
  }

  void image(const Dict& dict, const Resources& resources, bool* icc_cmyk) {
    // A mask is painted in the current colour, so it has no colour space to judge.
    if (dict.get_bool("ImageMask") == true || dict.get_bool("IM") == true) return;
    space_entry(dict, resources, icc_cmyk);
  }

  void shading(const Object& entry, const Resources& resources, bool* icc_cmyk) {
    const Result<Object> value = doc_.resolve(entry);
    if (const Dict* dict = value.ok() ? value.value().dict_like() : nullptr) space_entry(*dict, resources, icc_cmyk);
  }

  void pattern(const Object& entry, const Resources& resources, int depth, bool* icc_cmyk) {
    if (!first_visit(entry)) return;
    const Result<Object> value = doc_.resolve(entry);
    const Dict* dict = value.ok() ? value.value().dict_like() : nullptr;
    if (!dict) return;
    // A shading pattern reports its space to the flag of the stream that uses it. A tiling pattern
    // is content of its own: it runs one level deeper and is judged there with its own flags.
    if (const Object* sh = dict->get("Shading")) return shading(*sh, resources, icc_cmyk);
    if (const Stream* stream = value.value().as_stream()) stream_content(*stream, &resources, depth + 1, false);
  }

  // A form drawn by Do or as an appearance; without resources of its own
  // it draws with its caller's.
  void drawn_form(const Object& entry, const Resources* caller, int depth) {
    if (!first_visit(entry)) return;
    const Result<Object> value = doc_.resolve(entry);
    const Stream* stream = value.ok() ? value.value().as_stream() : nullptr;
    if (!stream) return;
    // The group's blending space counts as colour use, so it may set device_colour. The null keeps
    // it out of the overprint rule.
    if (const std::optional<Dict> group = doc_.get_dict(stream->dict, "Group")) {
      const Resources none(doc_, empty_, caller);
      space_entry(*group, caller ? *caller : none, nullptr);
    }
    stream_content(*stream, caller, depth + 1, false);
  }

  void stream_content(const Stream& stream, const Resources* caller, int depth, bool glyph) {
    if (depth > kMaxDrawDepth) return;
    const Result<std::vector<uint8_t>> data = doc_.stream_data(stream);
    if (!data.ok()) return;
    // For a form or tiling pattern, resources of its own shut out the caller's. Without them the
    // caller's are used as they stand, and an appearance that has neither runs against an empty
    // set, where names find nothing.
    const std::optional<Dict> own = doc_.get_dict(stream.dict, "Resources");
    const Bytes bytes(data.value().data(), data.value().size());
    if (own) {
      const Resources resources(doc_, *own, glyph ? caller : nullptr);
      run(bytes, resources, depth, glyph);
    } else if (glyph || !caller) {
      const Resources resources(doc_, empty_, caller);
      run(bytes, resources, depth, glyph);
    } else {
      run(bytes, *caller, depth, glyph);
    }
  }

  // A Type 3 font's glyphs draw with the font's own resources only.
  void type3_glyphs(const Dict& font, const Resources& caller, int depth) {
    const std::optional<Dict> procs = doc_.get_dict(font, "CharProcs");
    if (!procs) return;
    const std::optional<Dict> own = doc_.get_dict(font, "Resources");
    // The caller is passed along so that a name the font lacks can still be found; lookup then
    // sees it was inherited and records the broken rule.
    const Resources resources(doc_, own ? *own : empty_, &caller);
    for (const DictEntry& proc : *procs) {
      const Result<Object> glyph = doc_.resolve(proc.value);
      const Stream* stream = glyph.ok() ? glyph.value().as_stream() : nullptr;
      if (!stream || depth + 1 > kMaxDrawDepth) continue;
      const Result<std::vector<uint8_t>> data = doc_.stream_data(*stream);
      if (data.ok()) run(Bytes(data.value().data(), data.value().size()), resources, depth + 1, true);
    }
  }

  void shown(const TextState& text, const Resources& resources, int depth) {
    if (!text.font) return;
    // Text is shown far more often than fonts change: a font already
    // counted for this visibility is not looked up again.
    const bool visible = text.render != kInvisibleText;
    // The two sets are kept apart because a font first shown in mode 3 may later be shown visibly:
    // it is then missing from visible_fonts and must still be added.
    const std::optional<ObjRef> ref = text.font->as_ref();
    if (ref && (visible ? facts_.visible_fonts : invisible_fonts_).count(ref->num)) return;
    const Result<Object> value = doc_.resolve(*text.font);
    const Dict* font = value.ok() ? value.value().dict_like() : nullptr;
    if (!font) return;
    if (!visible) {
      if (ref) invisible_fonts_.insert(ref->num);
    } else {
      if (ref) {
        // check_objects loads these by number to ask for their programs. A direct font has no
        // number, so its dictionary is copied into the facts instead.
        facts_.visible_fonts.insert(ref->num);
      } else if (direct_fonts_.insert(text.font->payload_id()).second) {
        facts_.visible_direct_fonts.push_back(*font);
      }
    }
    if (font->get_name("Subtype") == "Type3" && first_visit(*text.font)) type3_glyphs(*font, resources, depth);
  }

  // Overprint mode 1 with overprinting on for strokes or fills (/op
  // follows /OP when absent).
  bool overprint_mode_1(const Object& entry) {
    const Result<Object> value = doc_.resolve(entry);
    const Dict* gs = value.ok() ? value.value().dict_like() : nullptr;
    if (!gs || gs->get_int("OPM") != 1) return false;
    const std::optional<bool> stroke = gs->get_bool("OP");
    // With OPM 1, /OP true is enough whatever /op says, and /op true is enough without /OP. /OP
    // false with no /op gives false, as does a dictionary with neither.
    return stroke == true || gs->get_bool("op").value_or(stroke.value_or(false));
  }

  void inline_image(const Dict& dict, const Resources& resources, bool* icc_cmyk) {
    if (inline_image_uses_lzw(dict)) facts_.rules.insert("LZW-compressed inline image");
    for (const DictEntry& entry : dict) limits(entry.value);
    image(dict, resources, icc_cmyk);
  }

  // Arrays are entered item by item, so a number inside a TJ array is tested like a plain operand.
  // Rules are a set: a limit broken many times is recorded once.
  void limits(const Object& operand) {
    if (const char* broken = value_limit_broken(operand)) {
      facts_.rules.insert(broken);
    } else if (const Array* items = operand.as_array()) {
      for (const Object& item : *items) limits(item);
    }
  }

  std::optional<Object> lookup(const Resources& resources, size_t category, const std::vector<Object>& operands,
                               bool glyph) {
    // The resource name is the last operand: "0.5 /P1 scn" looks up P1, while "0.2 0.4 0.1 scn"
    // ends in a number, sets a plain colour and finds nothing.
    if (operands.empty() || !operands.back().is_name()) return std::nullopt;
    bool inherited = false;
    std::optional<Object> found = resources.find(category, *operands.back().as_name(), &inherited);
    if (inherited && glyph) facts_.rules.insert(kInheritedGlyphResource);
    return found;
  }

  void run(Bytes content, const Resources& resources, int depth, bool glyph) {
    ContentParser parser(content);
    std::vector<Object> operands;
    std::vector<TextState> saved;
    TextState text;
    // The overprint rule is judged per content stream: an ICC-based CMYK
    // space set in the stream that also sets overprint mode 1.
    bool icc_cmyk = false, overprint = false;
    for (;;) {
      const ContentOp op = parser.next_op(operands);
      if (op.is_end()) break;
      for (const Object& operand : operands) limits(operand);
      if (op.is_inline_image()) {
        inline_image(op.image.dict, resources, &icc_cmyk);
        continue;
      }
      const std::string_view name = op.op;
      if (name == "q") {
        saved.push_back(text);
        if (saved.size() > kMaxSaveDepth) facts_.rules.insert("graphics states nested deeper than 28");
      } else if (name == "Q") {
        // A Q without its q leaves the state as it is; back() on an empty stack would be
        // undefined.
        if (!saved.empty()) {
          text = saved.back();
          saved.pop_back();
        }
      } else if (name == "Tf") {
        // In "/F1 12 Tf" the size comes last, so it is dropped first to leave the name where
        // lookup expects it.
        if (!operands.empty()) operands.pop_back();  // the size
        text.font = lookup(resources, Resources::kFont, operands, glyph);
      } else if (name == "Tr") {
        if (!operands.empty() && operands.back().is_int()) text.render = *operands.back().as_int();
      } else if (name == "Tj" || name == "TJ" || name == "'" || name == "\"") {
        shown(text, resources, depth);
      } else if (name == "rg" || name == "RG") {
        device("DeviceRGB", resources);
      } else if (name == "k" || name == "K") {
        device("DeviceCMYK", resources);
      } else if (name == "g" || name == "G") {
        device("DeviceGray", resources);
      } else if (name == "cs" || name == "CS") {
        const std::optional<std::string_view> family = operands.empty() ? std::nullopt : operands.back().as_name();
        if (family == "DeviceRGB" || family == "DeviceCMYK" || family == "DeviceGray") {
          device(*family, resources);
        } else if (family && family != "Pattern") {
          if (std::optional<Object> named = lookup(resources, Resources::kColorSpace, operands, glyph))
            space(*named, resources, 0, &icc_cmyk);
        }
      } else if (name == "scn" || name == "SCN") {
        if (std::optional<Object> p = lookup(resources, Resources::kPattern, operands, glyph))
          pattern(*p, resources, depth, &icc_cmyk);
      } else if (name == "sh") {
        if (std::optional<Object> s = lookup(resources, Resources::kShading, operands, glyph))
          shading(*s, resources, &icc_cmyk);
      } else if (name == "gs") {
        // Once set, the flag stays for the rest of the stream, so the colour space may come before
        // or after the gs that turns overprinting on.
        if (std::optional<Object> g = lookup(resources, Resources::kExtGState, operands, glyph))
          overprint = overprint_mode_1(*g) || overprint;
      } else if (name == "Do") {
        if (std::optional<Object> x = lookup(resources, Resources::kXObject, operands, glyph))
          xobject(*x, resources, depth, &icc_cmyk);
      }
    }
    if (overprint && icc_cmyk) facts_.rules.insert("overprint mode 1 with ICC-based CMYK");
  }

  void xobject(const Object& entry, const Resources& resources, int depth, bool* icc_cmyk) {
    // Resolved to learn the subtype, yet a form is passed on as the entry, since first_visit needs
    // the reference. Images are not marked as visited: each stream that draws one has its own
    // overprint flag to set.
    const Result<Object> value = doc_.resolve(entry);
    const Stream* stream = value.ok() ? value.value().as_stream() : nullptr;
    if (!stream) return;
    const std::optional<std::string_view> subtype = stream->dict.get_name("Subtype");
    if (subtype == "Image") {
      image(stream->dict, resources, icc_cmyk);
    } else if (subtype == "Form") {
      drawn_form(entry, &resources, depth);
    }
  }

  const Document& doc_;
  ContentFacts& facts_;
  std::set<uint32_t> visited_, invisible_fonts_;
  std::set<const void*> visited_direct_, direct_fonts_;
  // Stands in for /Resources where a form, appearance or font has none.
  const Dict empty_;
};

}  // namespace

ContentFacts scan_content(const Document& doc) {
  ContentFacts facts;
  ContentScan scan(doc, facts);
  // A page or annotation may be listed more than once; its object number lets it be scanned once.
  // Annotations are remembered across pages, not per page.
  std::set<uint32_t> pages_seen, annots_seen;
  const uint64_t pages = doc.page_count();
  for (uint64_t index = 0; index < pages; ++index) {
    const Result<Page> page = doc.page(index);
    if (!page.ok()) continue;
    // A page without a reference has no number to compare, so it is scanned wherever it appears.
    if (page.value().reference && !pages_seen.insert(page.value().reference->num).second) continue;
    scan.page(page.value());
    for (const Object& entry : page.value().annots) {
      if (const std::optional<ObjRef> ref = entry.as_ref(); ref && !annots_seen.insert(ref->num).second) continue;
      const Result<Object> annot = doc.resolve(entry);
      if (annot.ok() && annot.value().dict_like()) scan.appearances(*annot.value().dict_like());
    }
  }
  return facts;
}

}  // namespace kx::conversion::pdfa_rules
