/*
 * Gathers, for each font, the glyph ids that page content shows and, on request, the character
 * codes with their CIDs. walk_page feeds the page content and the annotation appearances to
 * scan_content, which follows a few operators, keeps track of the selected font and hands shown
 * strings to record_string. Forms, patterns, soft masks and Type 3 glyph procedures lead back into
 * scan_content through walk_form and walk_type3_procedures. That recursion is held by depth limits
 * and by the set of visited keys shared by the whole walker, so content reached again from another
 * page is not scanned twice. Results add up over the calls.
 */
#include "kx/font/font_usage.h"

#include <cstdio>

#include "kx/core/content_parser.h"
#include "kx/core/document.h"
#include "kx/core/page.h"
#include "kx/font/doc_font.h"

namespace kx {

// What the walk knows of one font object, worked out once.
struct FontUsageWalker::FontEntry {
  // Set before the object is looked up, so that an object which cannot be read, or is no Type 3
  // font, is not looked up again for the next string.
  bool read = false;
  std::optional<Dict> type3;          // the font's dictionary when it is a Type 3 font
  // Kept apart from the pointer below: a null pointer alone would not tell a failed analysis from
  // one not tried yet, and a broken font would be analysed again for each string.
  bool analysed = false;
  std::unique_ptr<DocFont> analysis;  // null when the analysis failed
};

// The selected font: the /Font value of the resources (a reference, or a
// dictionary given directly), or null for none.
struct FontUsageWalker::State {
  Object font;
};

namespace {

std::string ref_text(ObjRef r) { return std::to_string(r.num) + "." + std::to_string(r.gen); }

bool is_type3(const Dict& font) { return font.get_name("Subtype") == std::optional<std::string_view>("Type3"); }

const Dict* dict_of(const Object& obj) { return obj.dict_like(); }

}  // namespace

FontUsageWalker::FontUsageWalker(const Document& doc, std::optional<std::set<FontRef>> filter, bool record_codes)
    : doc_(doc), filter_(std::move(filter)), record_codes_(record_codes) {}

FontUsageWalker::~FontUsageWalker() = default;

// Builds a text that identifies a dictionary by its values without reading what they refer to: a
// /Font entry holding 5 0 R gives "Font=5.0;", a direct value gives its payload address. The flag
// tells the caller that the text contains such an address and so holds only while that payload is
// alive.
std::pair<std::string, bool> FontUsageWalker::resources_key(const Dict& resources) {
  std::string key;
  bool direct = false;
  for (const DictEntry& e : resources) {
    key.append(e.key.view());
    key += '=';
    if (auto r = e.value.as_ref()) {
      key += ref_text(*r);
    } else {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "@%p", e.value.payload_id());
      key += buffer;
      direct = direct || e.value.payload_id() != nullptr;
    }
    key += ';';
  }
  return {key, direct};
}

// Returns true the first time a key is seen together with these resources. With null resources the
// key alone decides, so the content is scanned once whoever draws it.
bool FontUsageWalker::first_visit(std::string key, const Dict* resources) {
  key += '|';
  bool direct = false;
  if (resources) {
    auto [text, has_direct] = resources_key(*resources);
    key += text;
    direct = has_direct;
  }
  if (!visited_.insert(std::move(key)).second) return false;
  // Holds on to the dictionary whose payload addresses are now part of a stored key. Were it
  // released, a later dictionary could get the same address and be taken for one already visited.
  if (direct) pinned_.push_back(*resources);
  return true;
}

// Failures are passed over: an unreadable page adds nothing, and unreadable page content does not
// keep the annotations from being walked.
void FontUsageWalker::walk_page(uint64_t index) {
  Result<Page> page = doc_.page(index);
  if (!page.ok()) return;
  if (Result<std::vector<uint8_t>> content = doc_.page_content_bytes(*page); content.ok()) {
    scan_content(*content, page->resources, 0);
  }
  for (const Object& entry : page->annots) {
    Result<Object> annot = doc_.resolve(entry);
    if (!annot.ok() || !dict_of(*annot)) continue;
    const Object* ap_value = dict_of(*annot)->get("AP");
    if (!ap_value) continue;
    Result<Object> ap = doc_.resolve(*ap_value);
    if (!ap.ok() || !dict_of(*ap)) continue;
    // The normal, rollover and down appearances are all walked, because a viewer may show each of
    // them.
    for (std::string_view key : {"N", "R", "D"}) {
      if (const Object* v = dict_of(*ap)->get(key)) walk_appearance_value(*v, 0);
    }
  }
}

// An appearance is a stream or a dictionary of states that leads to streams. Following a reference
// costs a level and so does entering a dictionary: when /N at depth 0 refers to a state
// dictionary, that dictionary is at depth 1 and its streams reach walk_form with depth 2, which
// counts towards the form limit too.
void FontUsageWalker::walk_appearance_value(const Object& value, uint32_t depth) {
  if (const Dict* d = value.as_dict()) {
    if (depth > kMaxAppearanceDepth) return;
    for (const DictEntry& e : *d) walk_appearance_value(e.value, depth + 1);
    return;
  }
  const std::optional<ObjRef> ref = value.as_ref();
  if (!ref) return;
  Result<Object> obj = doc_.object(ref->num);
  if (!obj.ok()) return;
  if (obj->is_stream()) {
    walk_form(*ref, nullptr, depth);
  } else {
    walk_appearance_value(*obj, depth + 1);
  }
}

// The depth test comes before first_visit, so a form refused for its depth is not marked as
// visited and can still be scanned when reached by a shorter way.
void FontUsageWalker::walk_form(ObjRef ref, const Dict* inherited, uint32_t depth) {
  if (depth > kMaxFormDepth) return;
  Result<Object> obj = doc_.object(ref.num);
  // Points into obj, which therefore has to stay alive until the scan is over.
  const Stream* stream = obj.ok() ? obj->as_stream() : nullptr;
  const std::optional<Dict> own = stream ? doc_.get_dict(stream->dict, "Resources") : std::nullopt;
  // A form without resources of its own draws with its caller's: the fonts
  // its names stand for differ from one caller to the next, so it is
  // scanned once per distinct set of resources.
  if (!first_visit("F" + ref_text(ref), own ? nullptr : inherited)) return;
  if (!stream) return;

  const Dict& d = stream->dict;
  const bool form = d.get_name("Subtype") == std::optional<std::string_view>("Form");
  const Object* pattern_type = d.get("PatternType");
  const bool tiling = pattern_type && pattern_type->to_integer() == 1;
  // Lets through forms, tiling patterns (PatternType 1) and, for streams that lack these marks,
  // whatever has a /BBox. Other streams, such as images, hold no content operators to scan.
  if (!form && !tiling && !d.get("BBox")) return;

  const Dict empty;
  const Dict& resources = own ? *own : inherited ? *inherited : empty;
  if (Result<std::vector<uint8_t>> data = doc_.stream_data(*stream); data.ok()) {
    scan_content(*data, resources, depth);
  }
}

void FontUsageWalker::scan_content(Bytes content, const Dict& resources, uint32_t depth) {
  const std::optional<Dict> xobjects = doc_.get_dict(resources, "XObject");
  const std::optional<Dict> fonts = doc_.get_dict(resources, "Font");
  const uint32_t inner = depth + 1;

  State state;
  std::vector<Object> saved;
  std::vector<Object> operands;
  ContentParser parser(content);
  for (;;) {
    const ContentOp op = parser.next_op(operands);
    if (op.is_end()) break;
    if (!op.is_operator()) continue;
    const std::string_view name = op.op;
    if (name == "Tf") {
      // Cleared before the lookup: if the name is not in the resources, the strings that follow
      // are credited to no font instead of the previous one.
      state.font = Object();
      if (!operands.empty() && operands[0].is_name() && fonts) {
        if (const Object* f = fonts->get(*operands[0].as_name())) select_font(state, *f);
      }
    } else if (name == "q") {
      if (saved.size() < kMaxSavedStates) saved.push_back(state.font);
    } else if (name == "Q") {
      // A Q without a matching q leaves the font as it is.
      if (!saved.empty()) {
        state.font = std::move(saved.back());
        saved.pop_back();
      }
    } else if (name == "Tj" || name == "'") {
      // Takes the last operand, so stray operands in front of the string do no harm.
      if (!operands.empty() && operands.back().is_string())
        record_string(state, *operands.back().as_string(), resources, inner);
    } else if (name == "\"") {
      // This operator has word spacing and character spacing before its string, hence index 2.
      if (operands.size() >= 3 && operands[2].is_string())
        record_string(state, *operands[2].as_string(), resources, inner);
    } else if (name == "TJ") {
      if (!operands.empty() && operands[0].is_array()) {
        // The array mixes strings with numbers that adjust positions; the numbers are skipped.
        for (const Object& item : *operands[0].as_array()) {
          if (item.is_string()) record_string(state, *item.as_string(), resources, inner);
        }
      }
    } else if (name == "Do") {
      if (!operands.empty() && operands[0].is_name() && xobjects) {
        const Object* x = xobjects->get(*operands[0].as_name());
        if (x && x->is_ref()) walk_form(*x->as_ref(), &resources, inner);
      }
    } else if (name == "gs") {
      if (!operands.empty()) set_graphics_state(state, operands[0], resources, inner);
    }
  }

  // Patterns are taken from the resources, not from the operators that select them, so a pattern
  // counts even if the content does not paint with it. They get no inherited resources.
  if (const std::optional<Dict> patterns = doc_.get_dict(resources, "Pattern")) {
    for (const DictEntry& e : *patterns) {
      if (auto r = e.value.as_ref()) walk_form(*r, nullptr, inner);
    }
  }
}

// Leaves the state untouched when the value is neither a reference nor a direct Type 3 font, so
// callers clear the font first.
void FontUsageWalker::select_font(State& state, const Object& font_value) {
  // Only fonts given by reference are recorded; a Type 3 font given directly
  // is still followed into its glyph procedures.
  if (font_value.is_ref()) {
    state.font = font_value;
    return;
  }
  if (const Dict* d = font_value.as_dict(); d && is_type3(*d)) state.font = font_value;
}

// A graphics state may select a font (/Font [font size]) and a soft mask
// whose group is drawn with the current resources.
void FontUsageWalker::set_graphics_state(State& state, const Object& name, const Dict& resources, uint32_t depth) {
  const std::optional<std::string_view> key = name.as_name();
  const std::optional<Dict> states = doc_.get_dict(resources, "ExtGState");
  if (!key || !states) return;
  const std::optional<Dict> gs = doc_.get_dict(*states, *key);
  if (!gs) return;
  if (Result<Object> font = doc_.get_resolved(*gs, "Font"); font.ok()) {
    if (const Array* a = font->as_array(); a && !a->empty()) {
      // Reached only when the graphics state names a font; one without /Font keeps the current
      // selection.
      state.font = Object();
      select_font(state, (*a)[0]);
    }
  }
  if (const std::optional<Dict> mask = doc_.get_dict(*gs, "SMask")) {
    if (const Object* group = mask->get("G"); group && group->is_ref()) {
      walk_form(*group->as_ref(), &resources, depth);
    }
  }
}

// Each entry has its own allocation, so the returned reference stays valid while nested walks add
// further fonts to the map. record_string relies on this when it walks glyph procedures and then
// goes on using its entry.
FontUsageWalker::FontEntry& FontUsageWalker::font_entry(ObjRef ref) {
  auto& slot = fonts_[FontRef::of(ref)];
  if (!slot) slot = std::make_unique<FontEntry>();
  FontEntry& entry = *slot;
  if (!entry.read) {
    entry.read = true;
    if (Result<Object> obj = doc_.object(ref.num); obj.ok() && dict_of(*obj) && is_type3(*dict_of(*obj))) {
      entry.type3 = *dict_of(*obj);
    }
  }
  return entry;
}

void FontUsageWalker::record_string(const State& state, std::string_view text, const Dict& resources,
                                    uint32_t depth) {
  if (state.font.is_null()) return;
  const std::optional<ObjRef> ref = state.font.as_ref();
  if (!ref) {
    // A Type 3 font given directly: only its procedures matter.
    char id[32];
    std::snprintf(id, sizeof id, "@%p", state.font.payload_id());
    walk_type3_procedures(*state.font.as_dict(), id, resources, depth);
    return;
  }
  FontEntry& entry = font_entry(*ref);
  // Glyph procedures show text of their own, whatever the filter holds.
  if (entry.type3) walk_type3_procedures(*entry.type3, ref_text(*ref), resources, depth);

  const FontRef font = FontRef::of(*ref);
  // Without a filter all fonts are recorded. The test comes after the Type 3 walk because a font
  // outside the filter may have procedures that show text in a font inside it.
  if (filter_ && !filter_->count(font)) return;
  if (!entry.analysed) {
    entry.analysed = true;
    if (Result<Object> obj = doc_.object(ref->num); obj.ok() && dict_of(*obj)) {
      if (Result<DocFont> analysis = DocFont::from_dict(doc_, *dict_of(*obj)); analysis.ok()) {
        entry.analysis = std::make_unique<DocFont>(std::move(*analysis));
      }
    }
  }
  if (!entry.analysis) return;
  const DocFont& doc_font = *entry.analysis;

  GlyphSet& glyphs = glyphs_[font];
  CodeSet* codes = record_codes_ ? &codes_[font] : nullptr;
  const DocFontSimple* simple = doc_font.simple();
  Bytes bytes = as_bytes(text);
  while (!bytes.empty()) {
    // Codes may differ in length. A read of zero bytes ends the loop, which would otherwise not
    // advance, and the clamp below covers a code that claims more bytes than are left, such as two
    // bytes with one remaining.
    const CodeRead read = doc_font.decode_code(bytes);
    if (read.bytes == 0) break;
    bytes = bytes.subspan(std::min(read.bytes, bytes.size()));
    // Glyph 0 is not recorded, though the code that led to it still enters the code set below.
    if (const uint32_t g = doc_font.glyph_for(read.code, read.cid)) glyphs.insert(g);
    if (simple) {
      if (const uint32_t alt = simple->alternates[read.code % 256]) glyphs.insert(alt);
    }
    if (codes) codes->emplace(read.code, read.cid);
  }
}

// The glyph procedures of a Type 3 font draw with the font's resources, or
// without them with the resources of the content that shows the text.
void FontUsageWalker::walk_type3_procedures(const Dict& font, std::string identity, const Dict& resources,
                                            uint32_t depth) {
  if (depth > kMaxFormDepth) return;
  const std::optional<Dict> own = doc_.get_dict(font, "Resources");
  // The "T" keeps font 5.0 apart from form 5.0, whose key starts with "F". Marking the font before
  // its procedures are scanned also ends the recursion when a procedure shows text in its own
  // font.
  if (!first_visit("T" + identity, own ? nullptr : &resources)) return;
  // The identity is the address of this dictionary's payload, so the dictionary is held as in
  // first_visit.
  if (identity.starts_with('@')) pinned_.push_back(font);
  const std::optional<Dict> procs = doc_.get_dict(font, "CharProcs");
  if (!procs) return;
  const Dict& draw_with = own ? *own : resources;
  // Scans all procedures, not only those of the codes shown; that is why one visit per font and
  // resources is enough.
  for (const DictEntry& e : *procs) {
    Result<Object> proc = doc_.resolve(e.value);
    if (!proc.ok() || !proc->is_stream()) continue;
    if (Result<std::vector<uint8_t>> data = doc_.stream_data(*proc->as_stream()); data.ok()) {
      scan_content(*data, draw_with, depth);
    }
  }
}

}  // namespace kx
