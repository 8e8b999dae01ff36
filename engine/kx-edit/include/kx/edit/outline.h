// Text turned into vector outlines: a content stream rewritten so that every
// text-showing operator becomes the paths of the glyphs it would draw,
// painted as its rendering mode asks, with every other operator passed
// through in order; the resources that go with such content (Font gone,
// Form XObjects rewritten as new objects, recursively); Type 3 glyphs made
// into Form XObjects of their own, and so are filled glyphs of other fonts,
// one form per glyph drawn under each use's matrix. Only the text state and
// whether the fill may be a pattern are tracked: the paths are written where
// the text was, under the same graphics state.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "kx/core/object.h"
#include "kx/core/shared_bytes.h"
#include "kx/edit/kept_copies.h"
#include "kx/path.h"
#include "kx/render/render_font.h"
#include "kx/result.h"

namespace kx {

class Document;

// Nested forms and glyph procedures rewritten below a page's content: the
// page is depth 0, each form or procedure one more; at depth 12 nothing
// nests further (deeper forms stay referenced as they were).
inline constexpr uint32_t kMaxOutlineDepth = 12;
// Glyphs one run draws; later glyphs are not drawn (the text still advances).
inline constexpr uint64_t kMaxOutlineGlyphs = 2'000'000;
// Unmatched q whose text state is saved; deeper q still pass through.
inline constexpr size_t kMaxOutlineSavedStates = 256;

// One XObject a rewrite added: the resource name and the object.
struct OutlineXObject {
  std::string name;
  ObjRef ref;

  bool operator==(const OutlineXObject&) const = default;
};

// A content stream rewritten, and the XObjects (glyph forms) its new
// content draws that its resources must gain, unique by name, in order of
// first use.
struct OutlinedContent {
  std::string content;
  std::vector<OutlineXObject> xobjects;
};

// A font as Tf found it: the loaded font (null when it cannot be loaded or
// is missing) and the resource entry as stored.
struct TextFont {
  RenderFontPtr font;
  std::optional<Object> entry;
};

// What runs of one operation share: loaded fonts and the copies made.
class OutlineCopies {
 public:
  // The font dictionary at `ref` loaded once (null for one that fails to
  // load).
  RenderFontPtr font(const Document& doc, ObjRef ref, const Object& entry);
  // A font dictionary written directly in the resources, loaded once per
  // text of it, so that its glyph forms are found again (a new load is a
  // new font); loaded anew each time when it cannot be written.
  RenderFontPtr direct_font(const Document& doc, const Dict& entry);
  // What the renderer draws with when Tf names no font it can use (the
  // resources have none by that name, or it fails to load): Times-Roman,
  // loaded once (null when even that fails).
  RenderFontPtr stand_in_font(const Document& doc);

  // Forms as found → their rewritten copies, keyed by inherited resources
  // (kept_copies.h) too.
  KeptObjectCopies forms;
  // Type 3 glyph forms by (font id, code, text of the glyph's resources):
  // a glyph made under one content's resources is never reused under
  // another's. None records a glyph that has no usable procedure.
  KeptCopies<std::tuple<uint64_t, uint32_t, std::string>> glyph_forms;
  // Filled outline glyph forms by (font program id, glyph id, bits of the
  // width scale). None records a glyph with no outline.
  KeptCopies<std::tuple<uint64_t, uint32_t, uint32_t>> outline_glyph_forms;

 private:
  std::map<std::string, RenderFontPtr> direct_fonts_;
  std::mutex mutex_;
  std::map<ObjRef, RenderFontPtr> fonts_;
  std::once_flag stand_in_loaded_;
  RenderFontPtr stand_in_;
};

// The state of one conversion run, shared by every content stream, form and
// glyph procedure it reaches. The copies are the run's own unless given
// (a page rewrite passes those of its operation).
struct OutlineContext {
  explicit OutlineContext(const Document& document, std::shared_ptr<OutlineCopies> kept = nullptr)
      : doc(document), copies(kept ? std::move(kept) : std::make_shared<OutlineCopies>()) {}

  const Document& doc;
  // The forms being rewritten now, innermost last: a guard against cycles.
  std::vector<ObjRef> form_stack;
  // The Type 3 glyphs (font id, code) being made into forms now: a glyph
  // that draws itself draws nothing there.
  std::vector<std::pair<uint64_t, uint32_t>> glyph_stack;
  std::shared_ptr<OutlineCopies> copies;
  // Glyphs met so far in the run, drawn or not.
  uint64_t glyphs = 0;
};

// The content rewritten under `resources` at `depth` (0 is a page's content,
// which starts with the page's initial fill colour; deeper content inherits
// a fill that may be a pattern). What cannot be
// converted is dropped or passed through; the only errors are the content
// toolkit's (more than kMaxContentEntries entries, operands nested too deep
// to write). Add the result's XObjects to the new resources with
// add_xobject_entries.
Result<OutlinedContent> outline_content(OutlineContext& context, Bytes content, const Dict& resources,
                                        uint32_t depth);

// Takes one piece of rewritten content, in order; its error ends the walk.
using OutlineSink = std::function<Status(std::string_view piece)>;

// outline_content for a page's content at depth 0, the rewritten text handed
// to `sink` in pieces of about a megabyte as it is made, so that it is never
// held whole (it can be many times the source); gives the XObjects only.
// The sink's errors and the content toolkit's end it.
Result<std::vector<OutlineXObject>> outline_content_streamed(OutlineContext& context, Bytes content,
                                                             const Dict& resources, const OutlineSink& sink);

// A copy of the resources without Font, each Form XObject reached by
// reference replaced by its rewritten copy (stored as a new object; the
// original is untouched). Forms on the form stack, beyond the depth limit
// or that cannot be decoded keep their reference.
Dict outline_resources(OutlineContext& context, const Dict& resources, uint32_t depth);

// A new form stream: the form's content and resources rewritten at `depth`
// (its own Resources, else a copy of `parent_resources`); none when the
// form's data cannot be decoded or rewritten.
std::optional<Object> outline_form(OutlineContext& context, const Stream& form, const Dict& parent_resources,
                                   uint32_t depth);

// The font entry `name` of the resources' Font dictionary; fonts by
// reference are loaded once per run (a failure included), direct ones
// once per text of their dictionary. Nothing is looked up elsewhere: where this finds no usable
// font, the walk draws with OutlineCopies::stand_in_font, as the renderer
// does.
TextFont resolve_text_font(OutlineContext& context, const Dict& resources, std::string_view name);

// Sets name → reference in the resources' XObject dictionary (a copy of the
// existing one, resolved, or a new one); nothing for an empty list.
void add_xobject_entries(const Document& doc, Dict& resources, std::span<const OutlineXObject> xobjects);

// Appends one path-construction line per segment ("x y m", "x y l",
// "x1 y1 x2 y2 x3 y3 c", "h"); quadratic segments become cubics.
// Coordinates are rounded to multiples of `step` (not below 0.00001, the
// finest emit_real writes).
void write_path_ops(std::string& out, const Path& path, double step = 0.00001);

// The rounding step for glyph outlines of this em size (the shortest side
// of a glyph's em square in the space the path is written in): the
// largest 1, 2 or 5 times a power of ten, at most 1, not above 1/1000 em,
// the grid most glyphs are designed on, so that no point moves by more
// than 1/2000 em; 0.00001 for a size too small or not finite. Coarser
// steps leave fewer distinct digits and the text deflates better.
double outline_step(float em);

}  // namespace kx
