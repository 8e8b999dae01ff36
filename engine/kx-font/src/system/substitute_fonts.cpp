// Substitute fonts for document fonts without an embedded program and for
// the standard 14: class substitutes by file and family, the Korean face
// names of the Windows fonts, and standard-14 widths on the substitute.
#include "kx/font/substitute_fonts.h"

#include <array>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "kx/font/font.h"
#include "kx/font/standard14.h"

namespace kx {

namespace {

// Files by style index (regular, bold, italic, bold italic): the Windows
// file first, then the free font of the same metrics found here.
struct StyledFiles {
  std::array<std::string_view, 4> windows;
  std::array<std::string_view, 4> free;
};

constexpr StyledFiles kSansFiles = {{"arial.ttf", "arialbd.ttf", "ariali.ttf", "arialbi.ttf"},
                                    {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf",
                                     "LiberationSans-Italic.ttf", "LiberationSans-BoldItalic.ttf"}};
constexpr StyledFiles kSerifFiles = {{"times.ttf", "timesbd.ttf", "timesi.ttf", "timesbi.ttf"},
                                     {"LiberationSerif-Regular.ttf", "LiberationSerif-Bold.ttf",
                                      "LiberationSerif-Italic.ttf", "LiberationSerif-BoldItalic.ttf"}};
constexpr StyledFiles kMonoFiles = {{"cour.ttf", "courbd.ttf", "couri.ttf", "courbi.ttf"},
                                    {"LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf",
                                     "LiberationMono-Italic.ttf", "LiberationMono-BoldItalic.ttf"}};

// These lists are in order of preference: substitute_program goes through them after its files
// have failed and stops at the first family that loads.
constexpr std::string_view kSansFamilies[] = {"Liberation Sans", "Arimo",      "Arial",    "Helvetica",
                                              "Nimbus Sans",     "DejaVu Sans", "Noto Sans"};
constexpr std::string_view kSerifFamilies[] = {"Liberation Serif", "Tinos",        "Times New Roman", "Times",
                                               "Nimbus Roman",     "DejaVu Serif", "Noto Serif"};
constexpr std::string_view kMonoFamilies[] = {"Liberation Mono", "Cousine",          "Courier New",   "Courier",
                                              "Nimbus Mono PS",  "DejaVu Sans Mono", "Noto Sans Mono"};
constexpr std::string_view kSymbolFamilies[] = {"Symbol", "OpenSymbol", "Standard Symbols PS", "DejaVu Sans"};
constexpr std::string_view kDingbatsFamilies[] = {"Segoe UI Symbol", "Noto Sans Symbols2", "D050000L", "DejaVu Sans",
                                                  "OpenSymbol"};

// The two candidates of a style (its file, then the regular file) for each
// source of files.
std::vector<FontFileCandidate> styled_candidates(const StyledFiles& files, int style) {
  // For sans bold, style 1, this gives arialbd.ttf, arial.ttf, LiberationSans-Bold.ttf and
  // LiberationSans-Regular.ttf, so within one folder the regular Windows file comes before the
  // bold free one. For style 0 each file is simply listed twice. All are single fonts, hence face
  // 0.
  return {{files.windows[size_t(style)], 0},
          {files.windows[0], 0},
          {files.free[size_t(style)], 0},
          {files.free[0], 0}};
}

// `prefix` is compared with a normalised name, so it must be written in lower case and without
// separators. `face_index` picks the face inside the collection `file`.
struct KoreanFace {
  std::string_view prefix;
  std::string_view file;
  uint32_t face_index;
};

// Longer names first, so that GulimChe is not taken for Gulim.
constexpr KoreanFace kKoreanFaces[] = {
    {"batangche", "batang.ttc", 1},
    {"gungsuhche", "batang.ttc", 3},
    {"gulimche", "gulim.ttc", 1},
    {"dotumche", "gulim.ttc", 3},
    {"batang", "batang.ttc", 0},
    {"gungsuh", "batang.ttc", 2},
    {"gulim", "gulim.ttc", 0},
    {"dotum", "gulim.ttc", 2},
    {"\xEB\xB0\x94\xED\x83\x95\xEC\xB2\xB4", "batang.ttc", 1},   // 바탕체
    {"\xEA\xB6\x81\xEC\x84\x9C\xEC\xB2\xB4", "batang.ttc", 3},   // 궁서체
    {"\xEA\xB5\xB4\xEB\xA6\xBC\xEC\xB2\xB4", "gulim.ttc", 1},    // 굴림체
    {"\xEB\x8F\x8B\xEC\x9B\x80\xEC\xB2\xB4", "gulim.ttc", 3},    // 돋움체
    {"\xEB\xB0\x94\xED\x83\x95", "batang.ttc", 0},               // 바탕
    {"\xEA\xB6\x81\xEC\x84\x9C", "batang.ttc", 2},               // 궁서
    {"\xEA\xB5\xB4\xEB\xA6\xBC", "gulim.ttc", 0},                // 굴림
    {"\xEB\x8F\x8B\xEC\x9B\x80", "gulim.ttc", 2},                // 돋움
};

// Written without a space, because normalize_font_name removes spaces before the comparison.
constexpr std::string_view kMalgunHangul = "\xEB\xA7\x91\xEC\x9D\x80\xEA\xB3\xA0\xEB\x94\x95";  // 맑은고딕

// The Korean face candidates a normalised name selects, or none.
std::optional<std::vector<FontFileCandidate>> korean_face_candidates(const std::string& n, bool bold) {
  // Bold falls back to the regular file when the bold one is not found. The table rows below name
  // one face each, so `bold` has no effect on them.
  if (n.starts_with("malgun") || n.starts_with(kMalgunHangul)) {
    if (bold) return std::vector<FontFileCandidate>{{"malgunbd.ttf", 0}, {"malgun.ttf", 0}};
    return std::vector<FontFileCandidate>{{"malgun.ttf", 0}};
  }
  for (const auto& row : kKoreanFaces) {
    if (n.starts_with(row.prefix)) return std::vector<FontFileCandidate>{{row.file, row.face_index}};
  }
  return std::nullopt;
}

// Where family names are looked up and CJK fallbacks found: the process's
// own database and cached fallbacks, or a given database searched afresh.
struct Sources {
  // Not owned: a given database must outlive this object.
  const SystemFontDatabase* database = nullptr;  // null: the process-wide one

  FontProgramPtr by_family(std::string_view family, bool bold, bool italic) const {
    return database ? database_font_by_name(*database, family, bold, italic)
                    : database_font_by_name(family, bold, italic);
  }
  FontProgramPtr cjk(CjkLanguage language) const {
    if (database) return search_cjk_fallback(language, *database);
    auto program = cjk_fallback_font(cjk_language_text(language));
    return program ? *program : nullptr;
  }
  const SystemFontDatabase& all() const { return database ? *database : system_font_database(); }
};

// Tries the class's files in the font folders first and its families second, and gives null when
// none loads. CJK takes neither route; whatever sources.cjk returns is the answer. The font
// folders are searched even when a database was given, which confines only the family and CJK
// lookups.
FontProgramPtr substitute_program(const FontClass& c, const Sources& sources) {
  std::vector<FontFileCandidate> files;
  std::span<const std::string_view> families;
  switch (c.kind) {
    case FontKind::Cjk:
      return sources.cjk(c.language);
    case FontKind::Symbol:
      files = {{"symbol.ttf", 0}, {"StandardSymbolsPS.otf", 0}};
      families = kSymbolFamilies;
      break;
    case FontKind::Dingbats:
      files = {{"seguisym.ttf", 0}, {"D050000L.otf", 0}};
      families = kDingbatsFamilies;
      break;
    case FontKind::Sans:
      files = styled_candidates(kSansFiles, c.style_index());
      families = kSansFamilies;
      break;
    case FontKind::Serif:
      files = styled_candidates(kSerifFiles, c.style_index());
      families = kSerifFamilies;
      break;
    case FontKind::Monospace:
      files = styled_candidates(kMonoFiles, c.style_index());
      families = kMonoFamilies;
      break;
  }
  if (auto program = program_from_font_folders(files)) return program;
  for (std::string_view family : families) {
    if (auto program = sources.by_family(family, c.bold, c.italic)) return program;
  }
  return nullptr;
}

// --- standard-14 widths on a substitute ---

struct DerivedKey {
  // Substitutes are told apart by address, not by content. The name is a view kept as long as the
  // cache, so it has to point to static text.
  const FontProgram* substitute;
  std::string_view std14_name;  // a static name of the standard-14 table
  auto operator<=>(const DerivedKey&) const = default;
};

struct DerivedEntry {
  FontProgramPtr substitute;  // held, so that its address names it while cached
  FontProgramPtr derived;
};

// Entries are only added here, so both programs of each pair stay in memory for the life of the
// process. Holding the substitute matters: once freed, its address could go to another program,
// which would then get widths derived for the old one.
struct DerivationCache {
  std::mutex mutex;
  std::map<DerivedKey, DerivedEntry> entries;
};

DerivationCache& derivation_cache() {
  static DerivationCache* cache = new DerivationCache();  // lives for the process
  return *cache;
}

// Copies the table's entries as glyph name, width and scalar value; a scalar of 0 marks a glyph
// for which the table has none.
std::shared_ptr<const GlyphWidthList> std14_width_list(const Std14Font& font) {
  auto widths = std::make_shared<GlyphWidthList>();
  widths->reserve(font.width_count());
  for (size_t i = 0; i < font.width_count(); ++i) {
    auto [name, width] = font.width_entry(i);
    widths->push_back({std::string(name), width, font.width_scalar(i).value_or(0)});
  }
  return widths;
}

// The substitute is shared and may serve other names, so its widths are not touched: the same data
// is parsed again and the new program gets the standard-14 widths. Parsing runs outside the lock.
// When it fails, the plain substitute is returned and nothing is cached, so the next call tries
// again.
FontProgramPtr with_std14_widths(const FontProgramPtr& substitute, const Std14Font& std14) {
  DerivationCache& cache = derivation_cache();
  const DerivedKey key{substitute.get(), std14.name};
  {
    std::lock_guard lock(cache.mutex);
    auto it = cache.entries.find(key);
    if (it != cache.entries.end()) return it->second.derived;
  }
  std::unique_ptr<FontProgram> parsed;
  try {
    auto result = FontProgram::parse(FontData(substitute->data()), substitute->format(), substitute->face_index());
    if (!result) return substitute;
    parsed = std::move(*result);
  } catch (...) {
    return substitute;  // a contained internal failure: the plain substitute serves
  }
  // Done while the program is still held by this thread alone, before it is shared through the
  // cache.
  parsed->set_widths_by_name(std14_width_list(std14));
  FontProgramPtr derived(std::move(parsed));
  std::lock_guard lock(cache.mutex);
  // Another thread may have derived it meanwhile: every caller shares the first.
  return cache.entries.try_emplace(key, DerivedEntry{substitute, derived}).first->second.derived;
}

// Picks a program by a chain of ever looser choices and reports not_found only when even the last
// yields nothing. The name is classified with its subset tag on, while the prefix tests and the
// family lookup use it without the tag.
Result<FontProgramPtr> font_for_name(std::string_view name, const FontStyle& style, const Sources& sources) {
  const FontClass c = classify_font_name(name, style);
  const std::string_view stripped = strip_subset_tag(name);
  const std::string n = normalize_font_name(stripped);
  FontProgramPtr program;
  bool decided = false;
  // Names that begin with one of these go straight to the class substitute, without a lookup under
  // their own name: "Arial-BoldMT" becomes "arialboldmt" and matches "arial".
  for (std::string_view family : {"helvetica", "arial", "times", "courier", "symbol", "zapfdingbats"}) {
    if (n.starts_with(family)) {
      program = substitute_program(c, sources);
      decided = true;
      break;
    }
  }
  if (!decided) {
    // A Korean name whose file is not in the font folders leaves `program` null, so the family
    // lookup and then the class substitute still get their turn.
    if (auto candidates = korean_face_candidates(n, c.bold)) program = program_from_font_folders(*candidates);
    if (!program) program = sources.by_family(stripped, c.bold, c.italic);
    if (!program) program = substitute_program(c, sources);
  }
  if (!program) {
    // A default FontClass is the next resort, whatever class the name had.
    FontClass regular_sans;
    program = substitute_program(regular_sans, sources);
  }
  if (!program) {
    // The first face that loads is taken in database order, with no regard to its style or script.
    for (const auto& face : sources.all().faces) {
      if ((program = load_database_face(face))) break;
    }
  }
  if (!program) return Error::not_found("no substitute font for '" + std::string(name) + "'");
  // The widths go onto whichever program was found, even one of the last resorts. Any other name
  // gets its program unchanged.
  if (const Std14Font* std14 = std14_font_for_name(name, style)) return with_std14_widths(program, *std14);
  return program;
}

}  // namespace

FontProgramPtr base14_substitute_program(const FontClass& font_class) {
  return substitute_program(font_class, Sources{});
}

FontProgramPtr base14_substitute_program(const FontClass& font_class, const SystemFontDatabase& database) {
  return substitute_program(font_class, Sources{&database});
}

Result<FontProgramPtr> system_font_for_name(std::string_view name, const FontStyle& style) {
  return font_for_name(name, style, Sources{});
}

Result<FontProgramPtr> system_font_for_name(std::string_view name, const FontStyle& style,
                                            const SystemFontDatabase& database) {
  return font_for_name(name, style, Sources{&database});
}

FontPtr base14_substitute_font(std::string_view name) {
  // The tests here must accept the same names as the chain in the overload below. A name accepted
  // only here would fetch the index for nothing, and one accepted only there would be refused
  // before it is tried.
  const std::string n = normalize_font_name(strip_subset_tag(name));
  // Only the standard-14 families have a substitute here; the index is not
  // built for anything else.
  for (std::string_view prefix : {"symbol", "times", "courier", "helvetica", "arial"}) {
    if (n.starts_with(prefix)) return base14_substitute_font(name, *installed_font_index());
  }
  // "dingbat" may stand anywhere in the name, so "ITC Zapf Dingbats" passes although it does not
  // begin with it.
  if (n.find("dingbat") != std::string::npos) return base14_substitute_font(name, *installed_font_index());
  return nullptr;
}

// Takes the style from the name alone, without a FontClass: "Times-BoldItalic" gives 1 + 2 * 1 = 3
// and so timesbi.ttf, then LiberationSerif-BoldItalic.ttf. The files are tried first and the index
// second; a name outside these families gives null.
FontPtr base14_substitute_font(std::string_view name, const FontIndex& index) {
  const std::string n = normalize_font_name(strip_subset_tag(name));
  const bool bold = n.find("bold") != std::string::npos || n.find("black") != std::string::npos ||
                    n.find("heavy") != std::string::npos;
  const bool italic = n.find("italic") != std::string::npos || n.find("oblique") != std::string::npos;
  const int style = int(bold) + 2 * int(italic);

  std::vector<FontFileCandidate> files;
  std::vector<std::string_view> families;
  // Only files of the exact style are listed, without the regular file as a second choice. When
  // none is found, the index lookup below gets the style flags and may settle for the nearest
  // face.
  auto styled = [&](const StyledFiles& f) {
    files = {{f.windows[size_t(style)], 0}, {f.free[size_t(style)], 0}};
  };
  if (n.starts_with("symbol")) {
    files = {{"symbol.ttf", 0}, {"StandardSymbolsPS.otf", 0}};
    families = {"Symbol", "Standard Symbols PS"};
  } else if (n.find("dingbat") != std::string::npos) {
    files = {{"wingding.ttf", 0}, {"D050000L.otf", 0}};
    families = {"Wingdings", "Segoe UI Symbol", "D050000L"};
  } else if (n.starts_with("times")) {
    styled(kSerifFiles);
    families = {"Times New Roman", "Liberation Serif", "Tinos", "Times", "Nimbus Roman"};
  } else if (n.starts_with("courier")) {
    styled(kMonoFiles);
    families = {"Courier New", "Liberation Mono", "Cousine", "Courier", "Nimbus Mono PS"};
  } else if (n.starts_with("helvetica") || n.starts_with("arial")) {
    styled(kSansFiles);
    families = {"Arial", "Liberation Sans", "Arimo", "Helvetica", "Nimbus Sans"};
  } else {
    return nullptr;
  }
  if (auto font = font_from_font_folders(files)) return font;
  for (std::string_view family : families) {
    // The family names carry no style, so `bold` and `italic` must be passed along. A face that is
    // found but does not load lets the next family try.
    const IndexedFace* face = index_face_by_name(index, family, bold, italic);
    if (!face) continue;
    if (auto font = load_indexed_font(face->path, face->face_index)) return font;
  }
  return nullptr;
}

}  // namespace kx
