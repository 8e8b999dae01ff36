// Whole-page rewrites, each one undoable step: the page turned gray, or its
// text turned into glyph outlines. Old content streams, forms and appearance streams stay in
// the document as they were (other pages or annotations may share them);
// the page and its annotations point at new copies.
#pragma once

#include <cstdint>
#include <string_view>

#include "kx/result.h"

namespace kx {

class Document;

inline constexpr std::string_view kRecolorPageLabel = "Convert page to gray";
inline constexpr std::string_view kVectorizePageLabel = "Convert text to outlines";
// Annotations of one page whose appearances are rewritten; later ones stay.
inline constexpr size_t kMaxRewrittenAnnotations = 65'536;

// Everything the page paints in gray: its content, the forms, images,
// patterns and shadings its resources reach (as gray copies), its
// annotations' colours (C, IC, a widget's MK border and background, the
// default appearance's colour operators) and appearance streams, and the
// colour space of its transparency group. A shading the renderer draws that
// gets no gray copy fails the call, unsupported: "page 1: a shading would
// stay in colour: ShadingType 7 (object 26): ..." (each one named, with
// why). A failure takes back every store of the call; page range and strict
// content-read errors come first, with nothing changed.
Status recolor_page_gray(const Document& doc, uint64_t index);

// The page's content, the forms its resources reach, the Type 3 glyphs it
// uses and its annotations' appearance streams drawn with paths instead of
// text; the page keeps no Font resource. A failure takes back every store
// of the call. Page range and strict content-read errors come first, with
// nothing changed. The new content is deflated as it is made; past the
// limit strict_page_content reads with, a limit error "page 1: text as
// outlines would pass the page content limit of N bytes; the page is left
// as it was".
Status vectorize_page(const Document& doc, uint64_t index);

}  // namespace kx
