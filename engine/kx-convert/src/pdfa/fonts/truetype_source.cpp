// The TrueType program a font is embedded with. The loader's substitute
// serves when it has glyf outlines; the installed symbol, dingbat and
// Japanese or Chinese substitutes have CFF outlines, so for those an
// installed TrueType face that covers the characters the document shows
// stands in, reached through the characters' Unicode values.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

#include "font_embedding_p.h"
#include "kx/convert/pdfa/pdfa_font_embedding.h"
#include "kx/core/text_string.h"
#include "kx/font/cjk_fonts.h"
#include "kx/font/font_index.h"
#include "kx/font/sfnt_directory.h"
#include "kx/font/sfnt_face.h"
#include "kx/font/substitute_fonts.h"

namespace kx::conversion {
namespace {

constexpr std::string_view kNoTrueType = "the substitute font has no TrueType outlines";

uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | uint32_t(b[at + 3]);
}

// Whether the face's table directory lists glyf, read from the file's head
// so that faces with CFF outlines are passed over without being loaded.
bool face_lists_glyf(const std::string& path, uint32_t face_index) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool found = false;
  uint64_t directory = 0;
  bool readable = true;
  if (std::optional<std::vector<uint8_t>> head = read_file_range(fd, 0, 12 + 4 * uint64_t{face_index} + 4)) {
    if (head->size() >= 4 && be32(*head, 0) == kSfntCollectionTag) {
      const size_t at = 12 + 4 * size_t{face_index};
      readable = head->size() >= at + 4 && face_index < be32(*head, 8);
      if (readable) directory = be32(*head, at);
    }
  }
  if (std::optional<std::vector<uint8_t>> dir =
          readable ? read_file_range(fd, directory, 12 + 16 * 256) : std::nullopt) {
    const size_t tables = dir->size() >= 6 ? size_t((*dir)[4] << 8 | (*dir)[5]) : 0;
    for (size_t i = 0; i < tables && 12 + 16 * i + 4 <= dir->size() && !found; ++i) {
      found = be32(*dir, 12 + 16 * i) == sfnt_tag("glyf");
    }
  }
  ::close(fd);
  return found;
}

bool covers(const FontProgram& program, const std::set<char32_t>& chars) {
  if (!program.sfnt() || !program.sfnt()->has_truetype_outlines()) return false;
  return std::all_of(chars.begin(), chars.end(),
                     [&](char32_t c) { return program.glyph_for_char(c).value_or(0) != 0; });
}

// The families that serve a kind of font when its own substitute cannot.
std::vector<std::string_view> preferred_families(const DocFont& font) {
  std::optional<CjkLanguage> language;
  if (const DocFontType0* t0 = font.type0(); t0 && t0->ordering) language = ordering_cjk_language(*t0->ordering);
  if (!language) {
    const FontClass font_class = classify_font_name(font.base_font(), FontStyle{});
    if (font_class.kind == FontKind::Symbol || font_class.kind == FontKind::Dingbats) return {"DejaVu Sans"};
    if (font_class.kind == FontKind::Cjk) language = font_class.language;
  }
  if (!language) return {};
  if (*language == CjkLanguage::Korean) return {"NanumGothic"};
  return {"Droid Sans Fallback"};
}

// The characters (code, CID) pairs stand for; none when one has no single
// Unicode value, since no face can then be said to cover it.
std::optional<std::set<char32_t>> shown_characters(const DocFont& font, const CodeSet& usage) {
  std::set<char32_t> chars;
  for (const auto& [code, cid] : usage) {
    if (font.simple() ? code > 255 : cid > 65535) continue;
    const std::optional<std::string> text = font.unicode_for_code(code, font.simple() ? code : cid);
    const std::optional<char32_t> c = text ? single_scalar(*text) : std::nullopt;
    if (!c) return std::nullopt;
    chars.insert(*c);
  }
  return chars;
}

}  // namespace

std::optional<char32_t> single_scalar(const std::string& text) {
  const std::u32string scalars = utf8_scalars(text);
  if (scalars.size() != 1) return std::nullopt;
  return scalars.front();
}

Result<std::vector<uint8_t>> truetype_program_bytes(const FontProgram& program) {
  const SfntFace* face = program.sfnt();
  if (!face || !face->has_truetype_outlines()) return Error::font(std::string(kNoTrueType));
  if (program.is_collection()) return extract_collection_face(program.bytes(), program.face_index());
  const Bytes bytes = program.bytes();
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

FontProgramPtr covering_truetype_face(const DocFont& font, const std::set<char32_t>& chars) {
  const std::shared_ptr<const FontIndex> index = installed_font_index();
  if (!index) return nullptr;
  std::vector<const IndexedFace*> tried;
  for (std::string_view family : preferred_families(font)) {
    const IndexedFace* face = index_face_by_name(*index, family, false, false);
    if (!face || !face_lists_glyf(face->path, face->face_index)) continue;
    tried.push_back(face);
    FontProgramPtr program = load_font_program_cached(face->path, face->face_index);
    if (program && covers(*program, chars)) return program;
  }
  // Then any installed face, upright regular ones first.
  std::vector<const IndexedFace*> order;
  for (const IndexedFace& face : index->faces) {
    if (std::find(tried.begin(), tried.end(), &face) == tried.end()) order.push_back(&face);
  }
  std::stable_sort(order.begin(), order.end(), [](const IndexedFace* a, const IndexedFace* b) {
    return (!a->bold && !a->italic) > (!b->bold && !b->italic);
  });
  for (const IndexedFace* face : order) {
    if (!face_lists_glyf(face->path, face->face_index)) continue;
    // Loaded outside the process cache: most faces tried are not kept.
    Result<FontProgramPtr> program = FontProgram::from_file(face->path, face->face_index);
    if (program && *program && covers(**program, chars)) return load_font_program_cached(face->path, face->face_index);
  }
  return nullptr;
}

uint32_t EmbedSource::glyph_for(const DocFont& font, uint32_t code, uint32_t cid) const {
  if (!through_unicode) return font.glyph_for(code, cid);
  const std::optional<std::string> text = font.unicode_for_code(code, cid);
  const std::optional<char32_t> c = text ? single_scalar(*text) : std::nullopt;
  return c ? program->glyph_for_char(*c).value_or(0) : 0;
}

Result<EmbedSource> embed_source(const DocFont& font, const CodeSet& usage) {
  if (!font.program()) return Error::font("no substitute font is installed");
  Result<std::vector<uint8_t>> bytes = truetype_program_bytes(*font.program());
  if (bytes) return EmbedSource{font.program(), std::move(bytes).value(), false};
  const bool no_outlines = bytes.error() == Error::font(std::string(kNoTrueType));
  if (!no_outlines) return std::move(bytes).error();
  const std::optional<std::set<char32_t>> chars = shown_characters(font, usage);
  FontProgramPtr stand_in = chars ? covering_truetype_face(font, *chars) : nullptr;
  if (!stand_in) return std::move(bytes).error();
  KX_TRY_ASSIGN(std::vector<uint8_t> stand_in_bytes, truetype_program_bytes(*stand_in));
  return EmbedSource{std::move(stand_in), std::move(stand_in_bytes), true};
}

}  // namespace kx::conversion
