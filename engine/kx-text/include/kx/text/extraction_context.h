// The extraction contexts: what several page builds of one document share
// (the font cache and the hidden optional-content set), and the entry
// points that wrap a page build so that an internal failure becomes an
// error. `DocTextContext` follows the document's edits; `TextExtractor`
// (one per conversion) keeps the hidden set it computed first.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "kx/font/font.h"
#include "kx/result.h"
#include "kx/text/font_cache.h"
#include "kx/text/optional_content.h"
#include "kx/text/page_text_build.h"
#include "kx/text/text_layout.h"

namespace kx {
class Document;
}

namespace kx::text {

// The FNV-1a digest of a hidden set's references (object number as four
// little-endian bytes, generation as two), sorted; the offset basis for an
// empty set.
uint64_t visibility_key_of(const HiddenOcgSet& hidden);

// A text layout with the visibility key of the hidden set its build used:
// a cache of text pages stores the layout under this key, never under one
// read separately (a layer switched in between would file the page under
// the wrong key).
struct KeyedTextLayout {
  TextLayout layout;
  uint64_t visibility_key = 0;
};

// True while none of the objects the layout's fonts were loaded from (font
// dictionaries, descriptors, ToUnicode maps, program streams) has been
// edited: a ToUnicode map replaced in place, or a font used inside a form,
// leaves the page's revision where it was.
bool layout_fonts_unchanged(const TextLayout& layout, const Document& doc);

class DocTextContext {
 public:
  DocTextContext() = default;

  const std::shared_ptr<FontCache>& fonts() const { return fonts_; }
  // The hidden set of the document's current revision, recomputed after an
  // edit changed the revision.
  HiddenOcgSetPtr hidden_ocgs(const Document& doc);
  uint64_t visibility_key(const Document& doc);

 private:
  std::shared_ptr<FontCache> fonts_ = std::make_shared<FontCache>();
  std::mutex hidden_lock_;
  uint64_t hidden_revision_ = 0;
  HiddenOcgSetPtr hidden_;
};

// A page build through the context; an internal failure is an Internal
// error with its text ("unknown panic" without one), and the context stays
// usable.
Result<KeyedTextLayout> extract_text_layout(DocTextContext& context, const std::shared_ptr<const Document>& doc,
                                            uint64_t page_index, const TextOptions& options);

// Font handles of text-page fonts: the font program when there is one,
// else the standard-14 substitute for the name, else the installed family
// (the name up to its first comma or hyphen) in the font's style. Nothing
// for a Type 3 font; internal failures give nothing.
// `text_font_handle` never loads from the document (it uses a program
// already parsed); `load_text_font_handle` parses an embedded program first.
FontPtr text_font_handle(const TextFont& font);
FontPtr load_text_font_handle(const TextFont& font, const Document& doc);
FontPtr make_font_handle(const TextFont& font, FontProgramPtr program);
// Parses an embedded (not Type 3) font's program now, absorbing failures.
void preload_font_program(const TextFont& font, const Document& doc);
// The family looked up for a font without a program: "Foo,Bold" and
// "Foo-Regular" give "Foo".
std::string_view system_family_of(std::string_view name);

class TextExtractor {
 public:
  TextExtractor(std::shared_ptr<const Document> doc, TextOptions options);

  Result<TextLayout> text_layout(uint64_t page_index);
  // The page's plain text in reading order: each line ends with "\n", each
  // block with one more.
  Result<std::string> page_text(uint64_t page_index);

  const std::shared_ptr<FontCache>& fonts() const { return fonts_; }

 private:
  const HiddenOcgSetPtr& hidden();

  std::shared_ptr<const Document> doc_;
  std::shared_ptr<FontCache> fonts_ = std::make_shared<FontCache>();
  std::once_flag hidden_once_;
  HiddenOcgSetPtr hidden_;
  TextOptions options_;
};

}  // namespace kx::text
