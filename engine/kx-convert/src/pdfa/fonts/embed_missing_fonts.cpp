// The font step of the PDF/A conversion: every font without a program gets
// a subset of the installed font that draws it. Each font succeeds or fails
// alone; the failures are named together at the end.
#include "font_embedding_p.h"
#include "kx/convert/pdfa/pdfa_font_embedding.h"
#include "kx/font/document_subset.h"
#include "kx/font/truetype_subset.h"

namespace kx::conversion {
namespace {

Status embed_candidate(const Document& doc, const FontCandidate& candidate, const CodeSet& usage,
                       const std::string& tag) {
  KX_TRY_ASSIGN(DocFont font, DocFont::from_dict(doc, candidate.dict));
  KX_TRY_ASSIGN(EmbedSource source, embed_source(font, usage));
  if (candidate.dict.get_name("Subtype") == "Type0") {
    return embed_composite_font(doc, candidate, font, source, usage, tag);
  }
  return embed_simple_font(doc, candidate, font, source, usage, tag);
}

}  // namespace

Status embed_missing_fonts(const Document& doc, std::vector<std::string>& fonts) {
  // A store that fails leaves the rest of the direct fonts where they were;
  // the checker then names them.
  if (Status stored = store_direct_fonts(doc); !stored) doc.warn("direct fonts kept: " + stored.error().to_string());

  const std::vector<FontCandidate> candidates = font_candidates(doc);
  if (candidates.empty()) return {};
  std::set<FontRef> refs;
  for (const FontCandidate& candidate : candidates) refs.insert(FontRef::of(candidate.ref));
  const CodeUsage usage = document_font_code_usage(doc, refs);

  static const CodeSet kUnused;
  std::string failures;
  for (size_t position = 0; position < candidates.size(); ++position) {
    const FontCandidate& candidate = candidates[position];
    const auto used = usage.find(FontRef::of(candidate.ref));
    const Status done =
        embed_candidate(doc, candidate, used == usage.end() ? kUnused : used->second, subset_tag(position));
    if (done) {
      fonts.push_back(candidate.report_name);
      continue;
    }
    if (!failures.empty()) failures += ", ";
    failures += candidate.report_name + " (" + done.error().to_string() + ")";
  }
  if (failures.empty()) return {};
  return Error::font("these fonts cannot be embedded: " + failures);
}

}  // namespace kx::conversion
