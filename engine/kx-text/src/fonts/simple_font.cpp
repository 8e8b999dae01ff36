// Simple fonts (Type 1, TrueType, Type 3 and unknown subtypes): the Unicode
// text and advance of all 256 codes, worked out once at load from the
// encoding's glyph names, the embedded program and recovery heuristics.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "kx/core/document.h"
#include "kx/core/text_string.h"
#include "kx/font/encoding.h"
#include "kx/font/glyph_names.h"
#include "kx/font/installed_fonts.h"
#include "kx/font/standard14.h"
#include "kx/font/substitute_fonts.h"
#include "kx/text/font_cache.h"
#include "kx/text/font_descriptor.h"

namespace kx::text {

namespace {

// Bounds the items read from a Differences array, numbers and names counted alike; later items are
// ignored.
constexpr size_t kMaxDifferences = 4096;
// Masks for the descriptor flags. PDF numbers the bits from 1, so 64 is bit 7 and 262144 is bit
// 19.
constexpr uint32_t kFlagFixedPitch = 1;
constexpr uint32_t kFlagSerif = 2;
constexpr uint32_t kFlagSymbolic = 4;
constexpr uint32_t kFlagItalic = 64;
constexpr uint32_t kFlagForceBold = 262144;

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// "a" followed by one to three digits: the Dingbats names.
bool is_a_digits(std::string_view n) {
  return n.size() >= 2 && n.size() <= 4 && n[0] == 'a' && std::all_of(n.begin() + 1, n.end(), is_digit);
}

// The glyph-name test of the code-text cascade: the text, when it has a
// character other than U+0000 and U+FFFD; `mapped` says whether the name
// mapped at all.
std::optional<std::string> name_text(std::string_view n, bool dingbats, bool& mapped) {
  mapped = false;
  // In other fonts a name such as a12 is turned down with mapped still false, so the caller can go
  // on to its other sources.
  if (!dingbats && is_a_digits(n)) return std::nullopt;
  std::optional<std::string> text = unicode_for_glyph_name(n);
  if (!text) return std::nullopt;
  mapped = true;
  // Here mapped stays true without a text, which keeps the caller from trying the name as a TeX
  // name.
  if (!has_real_text(*text)) return std::nullopt;
  return text;
}

struct NameChar {
  std::string_view name;
  uint32_t c;
};

// The keys are bare names, since tex_name_char() cuts a size suffix before it searches. A new key
// may hold no digit except a final 1, or the early test there would reject it.
constexpr NameChar kTexNames[] = {
    {"hat", 0x5E}, {"bar", 0x7C}, {"pi1", 0x3D6}, {"rho1", 0x3F1}, {"phi1", 0x3C6}, {"star", 0x22C6},
    {"flat", 0x266D}, {"slash", 0x2F}, {"union", 0x22C3}, {"tilde", 0x7E}, {"prime", 0x2032},
    {"sharp", 0x266F}, {"bardbl", 0x2016}, {"theta1", 0x3D1}, {"sigma1", 0x3C2}, {"mapsto", 0x21A6},
    {"product", 0x220F}, {"unionsq", 0x2294}, {"radical", 0x221A}, {"lscript", 0x2113}, {"follows", 0x227B},
    {"natural", 0x266E}, {"defines", 0x225C}, {"integral", 0x222B}, {"epsilon1", 0x3B5}, {"lessmuch", 0x226A},
    {"precedes", 0x227A}, {"parenleft", 0x28}, {"braceleft", 0x7B}, {"floorleft", 0x230A}, {"backslash", 0x5C},
    {"summation", 0x2211}, {"coproduct", 0x2210}, {"logicalor", 0x22C1}, {"circledot", 0x2A00},
    {"minusplus", 0x2213}, {"parenright", 0x29}, {"braceright", 0x7D}, {"floorright", 0x230B},
    {"unionmulti", 0x228E}, {"logicaland", 0x22C0}, {"circleplus", 0x2A01}, {"latticetop", 0x22A4},
    {"bracketleft", 0x5B}, {"ceilingleft", 0x2308}, {"greatermuch", 0x226B}, {"bracketright", 0x5D},
    {"ceilingright", 0x2309}, {"contintegral", 0x222E}, {"intersection", 0x22C2}, {"followsequal", 0x2AB0},
    {"similarequal", 0x2243}, {"circlecopyrt", 0x25EF}, {"triangleleft", 0x25C3}, {"vextendsingle", 0x7C},
    {"vextenddouble", 0x2016}, {"precedesequal", 0x2AAF}, {"harpoonleftup", 0x21BC}, {"turnstileleft", 0x22A2},
    {"subsetsqequal", 0x2291}, {"wreathproduct", 0x2240}, {"triangleright", 0x25B9}, {"negationslash", 0x338},
    {"lessorsimilar", 0x2272}, {"angbracketleft", 0x27E8}, {"circlemultiply", 0x2A02},
    {"arrownortheast", 0x2197}, {"arrowsoutheast", 0x2198}, {"arrownorthwest", 0x2196},
    {"arrowsouthwest", 0x2199}, {"harpoonrightup", 0x21C0}, {"turnstileright", 0x22A3},
    {"intersectionsq", 0x2293}, {"angbracketright", 0x27E9}, {"equivasymptotic", 0x224D},
    {"harpoonleftdown", 0x21BD}, {"supersetsqequal", 0x2292}, {"lessorapproxeql", 0x2A85},
    {"harpoonrightdown", 0x21C1}, {"greaterorsimilar", 0x2273}, {"greaterorapproxeql", 0x2A86}};

// Whether a TeX name holds no digit but a final '1' (pi1, theta1...).
constexpr bool digits_only_final_one(std::string_view n) {
  for (size_t i = 0; i < n.size(); ++i) {
    if (is_digit(n[i]) && (n[i] != '1' || i + 1 != n.size())) return false;
  }
  return true;
}

constexpr bool every_tex_name_digits_only_final_one() {
  for (const NameChar& entry : kTexNames) {
    if (!digits_only_final_one(entry.name)) return false;
  }
  return true;
}
static_assert(every_tex_name_digits_only_final_one(), "tex_name_char() rejects other digits without a search");

// TeX math glyph names with a size suffix (parenleftbigg, summationdisplay...).
std::optional<uint32_t> tex_name_char(std::string_view n) {
  // One suffix at most is cut. No entry is the ending of another, so their order does not matter:
  // parenleftbigg ends in bigg but not in big, and leaves parenleft. A name that is nothing but a
  // suffix stays whole.
  static constexpr std::string_view kSuffixes[] = {"Bigg", "bigg", "Big", "big", "display", "text", "wide",
                                                   "wider", "widest"};
  for (std::string_view s : kSuffixes) {
    if (n.size() > s.size() && n.substr(n.size() - s.size()) == s) {
      n.remove_suffix(s.size());
      break;
    }
  }
  // Glyph-number names (g123, glyph45) are none of them.
  if (!digits_only_final_one(n)) return std::nullopt;
  for (const NameChar& entry : kTexNames) {
    if (entry.name == n) return entry.c;
  }
  return std::nullopt;
}

// One to five letters, then one to three digits of value 32..255.
std::optional<uint8_t> letters_digits_value(std::string_view n) {
  size_t letters = 0;
  while (letters < n.size() && is_letter(n[letters])) ++letters;
  const size_t digits = n.size() - letters;
  if (letters < 1 || letters > 5 || digits < 1 || digits > 3) return std::nullopt;
  // Three digits at most reach this loop, so v stays below 1000. For example x65 gives 65, while
  // x300 and x7 fall outside the range and give nothing.
  uint32_t v = 0;
  for (size_t i = letters; i < n.size(); ++i) {
    if (!is_digit(n[i])) return std::nullopt;
    v = v * 10 + static_cast<uint32_t>(n[i] - '0');
  }
  if (v < 32 || v > 255) return std::nullopt;
  return static_cast<uint8_t>(v);
}

// Rounds toward zero, so 65.9 becomes 65. Casting a double that int64_t cannot hold is undefined,
// hence the limits just under 2^63 before the cast. NaN and objects that are not numbers give 0.
int64_t truncated(const Object& obj) {
  if (const auto i = obj.as_int()) return *i;
  if (const auto r = obj.as_real()) {
    if (std::isnan(*r)) return 0;
    if (*r >= 9.2e18) return INT64_MAX;
    if (*r <= -9.2e18) return INT64_MIN;
    return static_cast<int64_t>(*r);
  }
  return 0;
}

// Lazily parsed program for the loader's own use.
class LoaderProgram {
 public:
  // Both arguments are held by reference: they must outlive this object, and the font file must be
  // found before the first get().
  LoaderProgram(const Document& doc, const std::optional<FontFileRef>& file) : doc_(doc), file_(file) {}
  const FontProgram* get() {
    if (!tried_) {
      // Set before the load, so that a failure is remembered as null and the file is not parsed
      // again for the next code.
      tried_ = true;
      if (file_) program_ = load_font_program(doc_, *file_);
    }
    return program_.get();
  }
  // The program once asked for (null when it failed), else none.
  std::optional<FontProgramPtr> take_if_tried() {
    // Taking the program leaves null behind while tried_ stays true, so get() yields nothing
    // afterwards. Call this after the last lookup.
    if (!tried_) return std::nullopt;
    return std::move(program_);
  }

 private:
  const Document& doc_;
  const std::optional<FontFileRef>& file_;
  FontProgramPtr program_;
  bool tried_ = false;
};

std::optional<uint32_t> glyph_for(const FontProgram& program, const std::optional<std::string_view>& name,
                                  uint8_t code) {
  // The encoding's name has priority; the program's own mapping of the code is asked when there is
  // no name or the program does not know it.
  if (name) {
    if (const auto g = program.glyph_for_name(*name)) return *g;
  }
  if (const auto g = program.glyph_for_code(code)) return *g;
  return std::nullopt;
}

}  // namespace

// Works in stages that feed one another: encoding, code texts, widths, recovery of texts from
// glyph numbers, ascent and descent, then the glyph table. Recovery compares the finished widths
// with an installed font, so it cannot move ahead of them, and fill_shown() must come after the
// last change to code_texts. The program is parsed when a stage first needs it.
std::shared_ptr<LoadedFont> load_simple_font(FontReader& reader, const Dict& dict,
                                             std::shared_ptr<const std::string> name, std::string_view subtype) {
  const Document& doc = reader.doc();
  auto font = std::make_shared<LoadedFont>();
  SimpleFontData data;
  const bool type3 = subtype == "Type3";

  const std::optional<Dict> descriptor = reader.get_dict(dict, "FontDescriptor");
  const Dict* desc = descriptor ? &*descriptor : nullptr;
  const uint32_t flags = descriptor_flags(reader, desc);
  if (desc) font->font_file = find_font_file(reader, *desc);
  const bool symbolic = (flags & kFlagSymbolic) != 0;
  LoaderProgram program(doc, font->font_file);

  Matrix font_matrix{0.001f, 0, 0, 0.001f, 0, 0};
  if (type3) {
    if (std::optional<Object> fm = reader.get(dict, "FontMatrix")) {
      // A determinant near zero would squash the glyphs onto a line, so such a matrix is ignored
      // and the 1/1000 default stays. The default's own determinant, 1e-6, is far above the limit.
      if (const std::optional<Matrix> m = fm->as_matrix();
          m && m->is_finite() && std::fabs(double{m->a} * m->d - double{m->b} * m->c) > 1e-12) {
        font_matrix = *m;
      }
    }
  }
  // Widths are kept in text space: 500 becomes 0.5 in an ordinary font, and 5 in a Type 3 font
  // whose matrix has a = 0.01.
  const float width_scale = type3 ? font_matrix.a : 0.001f;

  // Encoding entry: a base encoding and differences. The names stay in the
  // Differences array, held to the end of the load, and are copied once,
  // into the encoding (a face subset names all 256 codes so).
  std::optional<BaseEncoding> base;
  std::optional<Object> differences_array;
  // Names reached through references; reserved for every item at the
  // first, so that the pointers to them stay.
  std::vector<Name> referenced_names;
  std::vector<std::pair<uint8_t, const Name*>> differences;
  if (std::optional<Object> enc = reader.get(dict, "Encoding")) {
    if (const auto n = enc->as_name()) {
      base = BaseEncoding::from_name(*n);
    } else if (const Dict* enc_dict = enc->dict_like()) {
      if (std::optional<Object> be = reader.get(*enc_dict, "BaseEncoding"); be && be->is_name()) {
        base = BaseEncoding::from_name(*be->as_name());
      }
      differences_array = reader.get(*enc_dict, "Differences");
      if (differences_array && differences_array->is_array()) {
        const Array& items = *differences_array->as_array();
        // A number sets the code and each name after it takes the next one: 65 /A /B gives A to 65
        // and B to 66. An item that fails to resolve is skipped without moving the code.
        int64_t code = 0;
        for (size_t i = 0; i < std::min(items.size(), kMaxDifferences); ++i) {
          // Direct items are read in place; only references are resolved.
          std::optional<Object> held;
          const Object* item = &items[i];
          if (item->as_ref()) {
            held = reader.resolve(items[i]);
            item = held ? &*held : nullptr;
          }
          if (!item) continue;
          if (item->is_number()) {
            code = truncated(*item);
          } else if (item->is_name()) {
            // Names outside the byte range are dropped but still advance the code, so after -1 the
            // first name is lost and the second lands on code 0.
            if (code >= 0 && code <= 255) {
              const Name* glyph = item->bytes_payload();
              // A resolved item dies at the end of this pass, so its name has to be copied before
              // a pointer to it is stored.
              if (held) {
                if (referenced_names.empty()) referenced_names.reserve(std::min(items.size(), kMaxDifferences));
                glyph = &referenced_names.emplace_back(*glyph);
              }
              differences.emplace_back(static_cast<uint8_t>(code), glyph);
            }
            // truncated() can return INT64_MAX for a huge number, and adding one to that would
            // overflow.
            if (code < INT64_MAX) ++code;
          }
        }
      }
    }
  }
  const std::optional<BaseEncoding> implied = BaseEncoding::for_font_name(*name);
  const bool dingbats = implied == BaseEncoding::ZapfDingbats;

  Encoding encoding = Encoding::empty();
  const bool program_encoding = font->font_file && (font->font_file->kind == 1 || font->font_file->kind == 3);
  // The base named by the font dictionary wins over the one implied by the font name. After those,
  // Type 3 starts empty, an embedded program of kind 1 or 3 supplies its own code names, and an
  // embedded symbolic TrueType font starts empty. What remains gets the Standard encoding.
  if (base) {
    encoding = Encoding::builtin(*base);
  } else if (implied) {
    encoding = Encoding::builtin(*implied);
  } else if (type3) {
    encoding = Encoding::empty();
  } else if (program_encoding) {
    bool any = false;
    if (const FontProgram* p = program.get()) {
      for (int code = 0; code < 256; ++code) {
        if (const auto n = p->builtin_code_name(static_cast<uint32_t>(code))) {
          encoding.set(static_cast<uint8_t>(code), Name::intern(*n));
          any = true;
        }
      }
    }
    // Reached when the program fails to parse as well as when it names no code.
    if (!any) encoding = Encoding::builtin(BaseEncoding::Standard);
  } else if (subtype == "TrueType" && font->font_file && symbolic) {
    encoding = Encoding::empty();
  } else {
    encoding = Encoding::builtin(BaseEncoding::Standard);
  }
  // Laid over whichever base was chosen. This must precede the first code_glyph() call, which
  // looks glyphs up by these names and remembers the answers.
  for (const auto& [code, glyph] : differences) encoding.set(code, *glyph);

  // Each code's glyph in the program, looked up once for the code texts
  // and the glyph table both (two cmap searches a code for every subset
  // font of a page were a tenth of its extraction).
  std::array<std::optional<uint32_t>, 256> code_glyphs{};
  // A separate flag is needed because an empty optional is itself an answer: the program has no
  // glyph for the code.
  std::array<bool, 256> code_glyph_known{};
  const auto code_glyph = [&](const FontProgram& p, uint8_t code) {
    if (!code_glyph_known[code]) {
      code_glyph_known[code] = true;
      code_glyphs[code] = glyph_for(p, encoding.get(code), code);
    }
    return code_glyphs[code];
  };

  std::optional<Object> first_char_obj = reader.get(dict, "FirstChar");
  const int64_t first_char = first_char_obj ? truncated(*first_char_obj) : 0;
  float missing_width = 0;
  if (desc) missing_width = static_cast<float>(descriptor_number(reader, *desc, "MissingWidth").value_or(0.0));
  std::optional<Object> widths_obj = reader.get(dict, "Widths");
  // An empty Widths array counts as absent, so the advances come from font metrics instead of
  // being MissingWidth for the whole font.
  const Array* widths = widths_obj && widths_obj->is_array() && !widths_obj->as_array()->empty()
                            ? widths_obj->as_array()
                            : nullptr;
  font->to_unicode = load_to_unicode(reader, dict);

  // Codes whose ToUnicode entry has real text show that text alone: with a
  // Widths array (the other reader of code texts) their glyph names in the
  // program are never asked, as they go unread.
  std::array<bool, 256> shown_from_map{};
  // Without Widths the flags stay false, because the metrics fallback below may look up an advance
  // by the character in code_texts.
  if (font->to_unicode && widths) {
    for (int c = 0; c < 256; ++c) {
      const std::optional<std::string_view> entry = tounicode_entry(*font->to_unicode, static_cast<uint32_t>(c));
      shown_from_map[static_cast<size_t>(c)] = entry && has_real_text(*entry);
    }
  }

  // Code texts.
  std::vector<std::pair<uint8_t, uint32_t>> glyph_pairs;
  for (int c = 0; c < 256; ++c) {
    const auto code = static_cast<uint8_t>(c);
    const std::optional<std::string_view> n = encoding.get(code);
    std::optional<std::string> text;
    if (n) {
      bool mapped = false;
      text = name_text(*n, dingbats, mapped);
      // TeX names are tried only for a name that did not map. One that mapped to nothing readable
      // goes straight to the program's glyph name.
      if (!text && !mapped) {
        if (const auto ch = tex_name_char(*n)) {
          text.emplace();
          append_utf8(*text, static_cast<char32_t>(*ch));
        }
      }
    }
    if (!text && !type3 && font->font_file && !shown_from_map[code]) {
      if (const FontProgram* p = program.get()) {
        if (const auto g = code_glyph(*p, code)) {
          if (const auto gname = p->glyph_name(*g)) {
            bool mapped = false;
            text = name_text(*gname, dingbats, mapped);
          }
        }
      }
    }
    // The code and the glyph number in its name are set aside here, because turning the number
    // into a character may need the widths, which are not known yet.
    if (!text && !type3 && n) {
      if (const auto g = glyph_id_from_name(*n)) glyph_pairs.emplace_back(code, *g);
    }
    // Without a text, a code with no name is read as WinAnsi, and a name such as x65 is read as
    // WinAnsi code 65, the letter A. Any other unknown name falls back to the code itself in Type
    // 3 fonts; elsewhere the entry keeps its default, and fill_shown() or the recovery below deals
    // with it.
    if (text) {
      data.code_texts[code] = CodeText::from_text(*text);
    } else if (!n) {
      data.code_texts[code] = winansi_code_text(code);
    } else if (const auto v = letters_digits_value(*n)) {
      data.code_texts[code] = winansi_code_text(*v);
    } else if (type3) {
      data.code_texts[code] = winansi_code_text(code);
    }
  }

  // Widths.
  FontStyle metric_style;
  if (desc) {
    const auto weight = descriptor_number(reader, *desc, "FontWeight");
    const auto angle = descriptor_number(reader, *desc, "ItalicAngle");
    metric_style.bold = (flags & kFlagForceBold) || (weight && *weight >= 600) ? 1 : 0;
    metric_style.italic = (flags & kFlagItalic) || (angle && *angle != 0) ? 1 : 0;
    metric_style.serif = (flags & kFlagSerif) ? 1 : 0;
    metric_style.fixed_pitch = (flags & kFlagFixedPitch) ? 1 : 0;
    metric_style.flags = flags;
  }
  if (widths) {
    for (int code = 0; code < 256; ++code) {
      // Index into Widths: with FirstChar 32, code 65 reads item 33. Codes before FirstChar give a
      // negative index and keep MissingWidth.
      const int64_t i = code - first_char;
      float w = missing_width;
      if (i >= 0 && static_cast<uint64_t>(i) < widths->size()) {
        std::optional<Object> held;
        const Object* item = &(*widths)[static_cast<size_t>(i)];
        if (item->as_ref()) {
          held = reader.resolve(*item);
          item = held ? &*held : nullptr;
        }
        if (item) {
          // An item that is unresolved, not a number or not finite leaves MissingWidth in place,
          // which is scaled like any other width.
          if (const auto n = item->as_number(); n && std::isfinite(*n)) w = static_cast<float>(*n);
        }
      }
      data.widths[code] = w * width_scale;
    }
  } else {
    std::string lower = *name;
    // Lowercases ASCII by hand, so the name test does not depend on the locale.
    for (char& ch : lower) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    const float default_width =
        lower.find("courier") != std::string::npos || lower.find("mono") != std::string::npos ? 0.6f : 0.5f;
    // Standard 14 metrics apply only to fonts without an embedded file, whose own advances would
    // otherwise be the better source.
    const Std14Font* std14 = !type3 && !font->font_file ? std14_font_for_name(*name, metric_style) : nullptr;
    FontProgramPtr metrics_holder;
    const FontProgram* metrics = nullptr;
    bool metrics_tried = false;
    for (int c = 0; c < 256; ++c) {
      const auto code = static_cast<uint8_t>(c);
      const std::optional<std::string_view> n = encoding.get(code);
      float w = default_width;
      std::optional<uint16_t> std_width = std14 && n ? std14->glyph_width(*n) : std::nullopt;
      if (std_width) {
        w = *std_width / 1000.0f;
      } else {
        // Runs at the first code the standard metrics do not cover, so a font they cover fully
        // loads no program here. The embedded program comes first, then a system font; the flag
        // keeps a failed search from being repeated for later codes.
        if (!metrics_tried && !type3) {
          metrics_tried = true;
          metrics = program.get();
          if (!metrics) {
            Result<FontProgramPtr> sys = system_font_for_name(*name, metric_style);
            if (sys) metrics_holder = *sys;
            metrics = metrics_holder.get();
          }
        }
        if (metrics) {
          std::optional<uint32_t> glyph;
          if (n) {
            if (const auto g = metrics->glyph_for_name(*n)) glyph = *g;
          }
          // With no glyph under the name, the character found for the code is tried, which is why
          // code texts are worked out before widths.
          if (!glyph && data.code_texts[code].kind == CodeText::Kind::Char) {
            if (const auto g = metrics->glyph_for_char(data.code_texts[code].ch)) glyph = *g;
          }
          // Converts font units to ems: an advance of 1024 at 2048 units per em is 0.5.
          if (glyph) w = metrics->glyph_advance(*glyph) / static_cast<float>(metrics->units_per_em());
        }
      }
      data.widths[code] = w;
    }
  }
  for (float& w : data.widths) {
    // Catches what the scaling can produce, such as an overflow or a width of 100 ems or more, and
    // makes it 0 so that it cannot throw text positions off.
    if (!std::isfinite(w) || std::fabs(w) >= 100.0f) w = 0;
  }

  // Glyph-number recovery for names such as g12 without ToUnicode text.
  if (font->to_unicode) {
    // A code stays in the list only if its ToUnicode entry lacks text; without a map the whole
    // list stays.
    std::erase_if(glyph_pairs, [&](const auto& pair) { return !tounicode_lacks_text(*font->to_unicode, pair.first); });
  }
  if (!glyph_pairs.empty()) {
    bool recovered = false;
    const FontProgram* embedded = font->font_file ? program.get() : nullptr;
    // First choice: read the embedded program's Unicode cmap backwards, from glyph to character.
    // The glyph found by name is preferred to the number written in the name.
    if (embedded && embedded->has_unicode_cmap()) {
      for (const auto& [code, number] : glyph_pairs) {
        const std::optional<std::string_view> n = encoding.get(code);
        uint32_t glyph = number;
        if (n) {
          if (const auto g = embedded->glyph_for_name(*n)) glyph = *g;
        }
        if (const std::optional<char32_t> c = embedded->char_for_glyph(glyph)) {
          data.code_texts[code] = CodeText::from_char(*c);
          recovered = true;
        }
      }
    }
    // Second choice: guess that an installed font of the same name numbers its glyphs alike. The
    // Widths array is the evidence for this, so without it there is no attempt.
    if (!recovered && widths) {
      const auto in_range = [&](uint8_t code) {
        // Codes outside Widths have just MissingWidth, which proves nothing about a glyph, so they
        // are left out of the comparison.
        return code >= first_char && code - first_char < static_cast<int64_t>(widths->size());
      };
      const bool any_in_range =
          std::any_of(glyph_pairs.begin(), glyph_pairs.end(), [&](const auto& p) { return in_range(p.first); });
      FontProgramPtr installed =
          any_in_range ? database_font_by_name(*name, metric_style.bold != 0, metric_style.italic != 0) : nullptr;
      if (installed) {
        const float scale = 1.0f / static_cast<float>(installed->units_per_em());
        const auto matches = [&](uint8_t code, uint32_t number) {
          // The glyph count test keeps glyph_advance() within the font. The tolerance allows for
          // rounding to thousandths: 1139 of 2048 units is 0.5562, which matches a Widths entry of
          // 556.
          return number < installed->glyph_count() &&
                 std::fabs(installed->glyph_advance(number) * scale - data.widths[code]) <= 0.0015f;
        };
        std::vector<uint32_t> numbers;
        for (const auto& [code, number] : glyph_pairs) {
          if (in_range(code)) numbers.push_back(number);
        }
        // Sorted because unique() drops only neighbouring duplicates. A glyph used by several
        // codes is then counted once.
        std::sort(numbers.begin(), numbers.end());
        numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
        size_t matched = 0;
        for (uint32_t number : numbers) {
          const bool any = std::any_of(glyph_pairs.begin(), glyph_pairs.end(), [&](const auto& p) {
            return p.second == number && in_range(p.first) && matches(p.first, number);
          });
          matched += any ? 1 : 0;
        }
        // At least nine tenths of the distinct numbers must match: 9 of 10 pass, 8 of 9 do not,
        // since 80 is less than 81. The list cannot be empty here, as an installed font is sought
        // only when some code is in range.
        if (matched * 10 >= numbers.size() * 9) {
          std::optional<uint32_t> control_glyphs[3];
          const uint32_t controls[3] = {0x09, 0x0A, 0x0D};
          for (int k = 0; k < 3; ++k) {
            if (const auto g = installed->glyph_for_char(controls[k])) control_glyphs[k] = *g;
          }
          for (const auto& [code, number] : glyph_pairs) {
            // Even in an accepted font a code whose own width disagrees is left alone. Codes
            // outside Widths cannot be checked and are taken on the strength of the others.
            if (in_range(code) && !matches(code, number)) continue;
            if (const std::optional<char32_t> c = installed->char_for_glyph(number)) {
              data.code_texts[code] = CodeText::from_char(*c);
            } else if (control_glyphs[0] == number || control_glyphs[1] == number || control_glyphs[2] == number) {
              data.code_texts[code] = CodeText::from_char(0x20);
            }
          }
        }
      }
    }
  }

  auto [ascent, descent] = descriptor_ascent_descent(reader, desc);
  if (type3) {
    if (std::optional<Object> bbox = reader.get(dict, "FontBBox")) {
      // A Type 3 box overrides the descriptor, with top and bottom judged separately. A box from
      // -200 to 800 under the 0.001 matrix gives -0.2 and 0.8; a value outside its limits leaves
      // the descriptor's in place.
      if (const std::optional<Rect> r = bbox->as_rect(); r && r->x0 < r->x1 && r->y0 < r->y1) {
        const Rect mapped = font_matrix.transform_rect(*r);
        if (mapped.y1 > 0.1f && mapped.y1 < 3.0f) ascent = mapped.y1;
        if (mapped.y0 > -2.0f && mapped.y0 < 0.0f) descent = mapped.y0;
      }
    }
  }
  font->ascent = ascent;
  font->descent = descent;

  if (!type3 && font->font_file) {
    if (const FontProgram* p = program.get()) {
      std::array<uint32_t, 256> table{};
      for (int c = 0; c < 256; ++c) {
        const auto code = static_cast<uint8_t>(c);
        // Reuses the remembered lookups and does those skipped for codes with ToUnicode text.
        // Glyph 0 stands for a code the program has no glyph for.
        table[code] = code_glyph(*p, code).value_or(0);
      }
      font->code_to_glyph = table;
    }
  }
  // Comes after the last program.get(). A failed parse is handed over as null too, so it is not
  // tried again; a program not asked for stays to be loaded on demand.
  if (std::optional<FontProgramPtr> parsed = program.take_if_tried()) font->adopt_program(std::move(*parsed));
  font->style = font_style_flags(reader, desc, *name);
  font->type3 = type3 ? 1 : 0;
  font->embedded = font->font_file ? 1 : 0;
  font->name = std::move(name);
  // Reads code_texts in its final state, so it must run before data is moved into the font.
  data.fill_shown(font->to_unicode);
  font->kind = std::move(data);
  return font;
}

}  // namespace kx::text
