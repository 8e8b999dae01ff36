// The appearance generators: one dispatcher by /Subtype, the frame the
// generators share (opacity, line endings), the shape generators and those
// of the kinds that show an icon, a mark or text. Each generator only reads
// the annotation and gives an appearance or none.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "kx/annot/content_writer.h"
#include "kx/annot/doc_provider.h"
#include "kx/annot/stored_appearance.h"
#include "kx/geometry.h"
#include "kx/render/appearance_synthesiser.h"

namespace kx {

using AppearanceGenerator = std::optional<GeneratedAppearance> (*)(const DocProvider&, const Dict&);

// The generator of a /Subtype name (compared byte for byte), or null when
// this build has none for it: kinds that are never drawn, unknown names, and
// Widget, whose appearances the forms code makes.
AppearanceGenerator appearance_generator(std::string_view subtype);
// The appearance of the annotation by its /Subtype; none when it has no
// generator or the generator cannot draw it. Never writes the document.
std::optional<GeneratedAppearance> generate_appearance(const DocProvider& provider, const Dict& annot);

// /CA as the frame reads it: a number clamped to 0..1, else 1.
float annot_opacity(const DocProvider& provider, const Dict& annot);
// Selects /GS0 with /CA and /ca (and /BM /Multiply when asked); nothing for
// a fully opaque appearance without the blend.
void add_opacity_gstate(Dict& resources, ContentWriter& w, float opacity, bool multiply);
// Draws the named ending at `end`, `dir` the unit direction out of the line
// through it; gives how far the line should stop short of `end`.
float draw_line_ending(ContentWriter& w, std::string_view name, Point end, Point dir, float border_width,
                       bool interior);

std::optional<GeneratedAppearance> shape_appearance(const DocProvider& provider, const Dict& annot, bool circle);
std::optional<GeneratedAppearance> line_appearance(const DocProvider& provider, const Dict& annot);
std::optional<GeneratedAppearance> polygon_appearance(const DocProvider& provider, const Dict& annot, bool closed);
std::optional<GeneratedAppearance> ink_appearance(const DocProvider& provider, const Dict& annot);
enum class MarkupKind { Highlight, Underline, StrikeOut, Squiggly };
std::optional<GeneratedAppearance> markup_appearance(const DocProvider& provider, const Dict& annot, MarkupKind kind);
std::optional<GeneratedAppearance> redact_appearance(const DocProvider& provider, const Dict& annot);

// A note's icon in a square of at most 20 at the top-left corner.
std::optional<GeneratedAppearance> text_appearance(const DocProvider& provider, const Dict& annot);
// The attachment's icon over the whole rectangle.
std::optional<GeneratedAppearance> file_attachment_appearance(const DocProvider& provider, const Dict& annot);
std::optional<GeneratedAppearance> caret_appearance(const DocProvider& provider, const Dict& annot);
// A rounded frame around the stamp's name in capitals (NotApproved as
// NOT APPROVED), else its /Contents, else DRAFT.
std::optional<GeneratedAppearance> stamp_appearance(const DocProvider& provider, const Dict& annot);
// Background, border, callout line and the /Contents wrapped in the /DA
// font, clipped to the box; none when the font cannot be embedded.
std::optional<GeneratedAppearance> free_text_appearance(const DocProvider& provider, const Dict& annot);

// Most bumps one cloudy path draws; edges beyond the budget share what is
// left, and an edge left with none is drawn straight.
inline constexpr size_t kMaxCloudBumps = 20000;
// Most zigzag steps of one Squiggly quad, and of all quads of one
// annotation (beyond it the quads share it, each keeping one step).
inline constexpr size_t kMaxSquiggleSteps = 4096;
inline constexpr size_t kMaxSquiggleStepsPerAnnot = 65536;
// Most bytes of text a FreeText or Stamp lays out (whole characters; the
// rest is dropped), so that a huge /Contents cannot make sizing and
// wrapping unbounded: more than a page-sized box shows at the smallest
// automatic size (about 52,000 characters of Helvetica at 4 on Letter).
inline constexpr size_t kMaxAppearanceTextBytes = 64u << 10;

// A closed path of half-circle bumps outward along the polygon's edges;
// the caller paints it.
void cloudy_path(ContentWriter& w, std::span<const Point> vertices, float radius);
// A smooth curve through the points (a dot for one point).
void smooth_path(ContentWriter& w, std::span<const Point> points);

// The appearance the renderer draws for an annotation without one: the
// dispatcher's, over the document itself; resources none when empty.
std::optional<SynthesisedAppearance> appearance_for(const Document& doc, const Dict& annot);
// Registers `appearance_for` with the renderer, through a cache of what it
// gave by (document, annotation object, page revision) that
// `evict_annot_caches` clears for a closing document, with the renderer's
// kept page copies of that document (they hold what it gave); only the first call
// in a process does anything, later ones wait for it.
void install_appearance_hook();

// The cache's budget: least recently used entries go first past either.
inline constexpr size_t kHookAppearanceCacheBytes = size_t{64} << 20;
inline constexpr size_t kHookAppearanceCacheEntries = 262144;
struct HookAppearanceCacheStats {
  size_t entries = 0;
  size_t bytes = 0;
  uint64_t hits = 0;    // asks answered from the cache, since the process began
  uint64_t misses = 0;  // asks that generated
};
HookAppearanceCacheStats hook_appearance_cache_stats();

}  // namespace kx
