// Small documents run through the text interpreter: object 3 is the
// resource dictionary; the content is handed over as bytes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/testing/object_document.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/text/text_interpreter.h"

namespace kx::text::testing {

// A Helvetica font in WinAnsiEncoding (standard-14 widths), object 10.
inline constexpr const char* kHelvetica =
    "{{object 10 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> endobj\n";

struct TextRun {
  DocPtr doc;
  std::shared_ptr<FontCache> fonts = std::make_shared<FontCache>();
  std::unique_ptr<TextInterpreter> interp;
  Dict resources;

  // All glyph texts in recording order.
  std::string text() const {
    std::string out;
    for (const GlyphRecord& g : interp->glyphs()) out += interp->glyph_text(g);
    return out;
  }
};

// Runs `content` with object 3 as resources (an empty dictionary when the
// objects hold none) under the identity CTM.
inline TextRun run_text(std::string_view objects, std::string_view content, Limits limits = Limits{},
                        std::shared_ptr<const HiddenOcgSet> hidden = nullptr) {
  TextRun run;
  run.doc = kx::testing::object_document(objects, limits);
  if (!hidden) hidden = std::make_shared<const HiddenOcgSet>(compute_hidden_ocgs(*run.doc));
  run.interp = std::make_unique<TextInterpreter>(run.doc, run.fonts, hidden);
  if (Result<Object> res = run.doc->resolve(Object::from_ref(3, 0)); res && res->dict_like()) {
    run.resources = *res->dict_like();
  }
  run.interp->run_page_content_bytes(as_bytes(content), run.resources);
  return run;
}

}  // namespace kx::text::testing
