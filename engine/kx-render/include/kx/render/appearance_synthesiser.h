// The process-wide service that makes up appearances for annotations that
// have none. The annotation component registers it; the renderer cannot
// depend on that component, so it only holds the slot. Both render roads
// ask it: the display list when it copies a page, the direct render when it
// draws the annotations, so that both draw the same appearance.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "kx/core/object.h"
#include "kx/geometry.h"

namespace kx {

class Document;

// An appearance made up for an annotation that has none.
struct SynthesisedAppearance {
  std::array<float, 4> bbox{};
  std::array<float, 6> matrix{1, 0, 0, 1, 0, 0};
  std::optional<Dict> resources;
  std::vector<uint8_t> content;
  // The finished Form XObject a page copy stores (see
  // synthesised_form_stream), when the maker keeps what it made: copies
  // share it. Null when not made; the copy then makes its own.
  Object form;
};

// Which annotation is asked for: its page, the page's revision as the
// renderer read it before drawing (or copying) the page, and its reference
// in /Annots (none for a dictionary written there directly).
struct AppearanceAsk {
  uint64_t page_index = 0;
  uint64_t page_revision = 0;
  std::optional<ObjRef> reference;
};

// The service that makes such appearances: (source document, the ask,
// annotation dictionary) to an appearance, or none.
using AppearanceSynthesiser =
    std::function<std::optional<SynthesisedAppearance>(const Document&, const AppearanceAsk&, const Dict&)>;

// The process-wide synthesiser, registered once by the annotation code;
// null until then. Read under a shared lock.
void register_appearance_synthesiser(std::shared_ptr<const AppearanceSynthesiser> synthesiser);
std::shared_ptr<const AppearanceSynthesiser> appearance_synthesiser();

// The colour the synthesiser draws an annotation of `subtype` in when it has
// no /C (which replaces it); none for kinds drawn in black or without a
// colour of their own. Registered with the synthesiser, so that edits that
// change colours (a page turned gray) can give such annotations one.
using SynthesisedDefaultColour = std::function<std::optional<std::vector<float>>(std::string_view subtype)>;
void register_synthesised_default_colour(std::shared_ptr<const SynthesisedDefaultColour> colours);
// None too while nothing is registered.
std::optional<std::vector<float>> synthesised_default_colour(std::string_view subtype);

// Whether the annotation's /AP resolves to a dictionary (or stream) holding
// /N: an annotation without one is handed to the synthesiser.
bool has_normal_appearance(const Document& doc, const Dict& annot);
// The Form XObject dictionary of a made-up appearance (without /Length).
Dict synthesised_form_dict(const SynthesisedAppearance& appearance);
// Where a made-up appearance is drawn: its /BBox through its /Matrix. Its
// content is drawn in page space and its box sized to what it draws, which
// the annotation's /Rect need not hold (line endings, clouds, border
// widths), so both roads draw it there, unscaled, in place of /Rect.
Rect synthesised_rect(const SynthesisedAppearance& appearance);

}  // namespace kx
