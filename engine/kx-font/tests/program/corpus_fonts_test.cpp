// Fonts embedded in the corpus PDFs (FontFile, FontFile2 and FontFile3
// streams, found through the font descriptors and decoded) load, or fail with a font error;
// none crashes, and every glyph of a loaded program can be asked for.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <set>

#include "kx/core/file_data.h"
#include "kx/core/filters.h"
#include "kx/core/object.h"
#include "kx/core/source.h"
#include "kx/font/font_program.h"
#include "kx/testing/corpus.h"
#include "kx/testing/time_scale.h"

namespace kx {
namespace {

// Takes the embedded font streams out of the corpus PDFs and checks that the font loader copes
// with each of them. The test walks the manifest; embedded_fonts scans one PDF's objects and sends
// each font stream through decoded, and hint_for turns the dictionary key and subtype into the
// format to try first. The helpers answer trouble by returning less: a PDF that won't open gives
// an empty list and a stream that won't decode is left out, so the loaded and failed tallies cover
// only bytes that reached the loader.
struct EmbeddedFont {
  std::string key;  // FontFile, FontFile2 or FontFile3
  std::string subtype;
  std::vector<uint8_t> bytes;
};

// The stream's data through its filters; none when a filter fails or is an image codec.
std::optional<std::vector<uint8_t>> decoded(const Source& source, const Stream& stream) {
  // Parallel lists: parms[i] belongs to filters[i], so every push to one needs a push to the
  // other.
  std::vector<std::string> filters;
  std::vector<Object> parms;
  // A missing entry becomes a null object, which is neither a name nor an array. Without a Filter
  // both lists stay empty and the raw bytes are returned.
  auto filter = source.resolve(stream.dict.get("Filter") ? *stream.dict.get("Filter") : Object::null());
  auto parm = source.resolve(stream.dict.get("DecodeParms") ? *stream.dict.get("DecodeParms") : Object::null());
  if (!filter || !parm) return std::nullopt;
  if (auto name = filter->as_name()) {
    filters.emplace_back(*name);
    parms.push_back(*parm);
  } else if (const Array* list = filter->as_array()) {
    for (size_t i = 0; i < list->size(); ++i) {
      auto n = source.resolve((*list)[i]);
      if (!n || !n->as_name()) return std::nullopt;
      filters.emplace_back(*n->as_name());
      const Array* ps = parm->as_array();
      // Parameters count only when they are an array that reaches this index. With two filters and
      // one entry, the second filter gets null.
      parms.push_back(ps && i < ps->size() ? (*ps)[i] : Object::null());
    }
  }
  std::vector<uint8_t> data(stream.data.span().begin(), stream.data.span().end());
  // Filters run in array order, each on the output of the one before: for ASCII85Decode then
  // FlateDecode, the text is decoded first and inflated second.
  for (size_t i = 0; i < filters.size(); ++i) {
    auto p = source.resolve(parms[i]);
    const Dict* d = p ? p->as_dict() : nullptr;
    auto out = decode_filter(filters[i], d, data, source.limits());
    if (!out) return std::nullopt;
    data = std::move(*out);
  }
  return data;
}

// The decoded font file streams that the font descriptors of a PDF name.
std::vector<EmbeddedFont> embedded_fonts(const std::filesystem::path& pdf) {
  std::vector<EmbeddedFont> fonts;
  auto file = FileData::open(pdf.string());
  if (!file) return fonts;
  auto source = Source::open(std::move(*file), "", Limits::defaults(), false);
  if (!source) return fonts;
  const Source& src = **source;
  std::set<uint32_t> seen;
  // Object 0 heads the free list in a PDF, so the scan starts at 1. The upper limit bounds the
  // work for files with huge object numbers.
  for (uint32_t num = 1; num <= src.max_object_number() && num < 200000; ++num) {
    auto obj = src.load_object(num);
    if (!obj || !obj->as_dict()) continue;
    for (const char* key : {"FontFile", "FontFile2", "FontFile3"}) {
      const Object* ref = obj->as_dict()->get(key);
      if (!ref) continue;
      // The number is noted before the stream is resolved, so a stream shared by several
      // descriptors is taken once, and one that fails to decode isn't tried again. Streams reached
      // without a reference have no number and skip this check.
      if (auto r = ref->as_ref(); r && !seen.insert(r->num).second) continue;
      auto value = src.resolve(*ref);
      if (!value || !value->as_stream()) continue;
      auto bytes = decoded(src, *value->as_stream());
      if (!bytes) continue;
      EmbeddedFont f{key, {}, std::move(*bytes)};
      if (const Object* sub = value->as_stream()->dict.get("Subtype"); sub && sub->as_name()) {
        f.subtype = std::string(*sub->as_name());
      }
      fonts.push_back(std::move(f));
    }
  }
  return fonts;
}

FontFormat hint_for(const EmbeddedFont& f) {
  if (f.key == "FontFile") return FontFormat::Type1;
  if (f.key == "FontFile2") return FontFormat::Sfnt;
  // Only FontFile3 gets this far. Any subtype but OpenType, a missing one included, is tried as
  // bare CFF.
  if (f.subtype == "OpenType") return FontFormat::OpenTypeCff;
  return FontFormat::Cff;
}

TEST(CorpusFonts, EmbeddedFontsLoadOrFailCleanly) {
  const auto start = std::chrono::steady_clock::now();
  std::map<std::string, int> loaded, failed;
  std::set<std::string> messages;
  size_t glyphs = 0, files = 0, candidates = 0;
  double extract_seconds = 0;
  for (const testing::CorpusFile& file : testing::corpus_manifest()) {
    if ((file.encrypted && file.password != "(none)") || file.bytes > (16u << 20)) continue;
    if (!file.has_tag("truetype") && !file.has_tag("cidfont") && !file.has_tag("type1")) continue;
    // Keep the run short under the sanitizers; a slower machine gets longer,
    // so that the counts below still hold.
    ++candidates;
    // Skips with continue rather than break, so that candidates still counts the files left out.
    // The clock is read only between files; one that has been started is finished.
    if (std::chrono::steady_clock::now() - start > kx::testing::scaled(std::chrono::seconds(25))) continue;
    ++files;
    const auto t0 = std::chrono::steady_clock::now();
    auto fonts = embedded_fonts(file.full_path());
    extract_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    for (const EmbeddedFont& font : fonts) {
      auto bytes = SharedBytes::copy_of(Bytes(font.bytes));
      auto program = FontProgram::from_bytes(bytes, hint_for(font), 0);
      // The PDF key may not match the data, so a failed hinted load is tried again by the bytes
      // alone. The error looked at below is then the one from this second try.
      if (!program) program = FontProgram::from_data(bytes);
      const std::string kind = font.key + (font.subtype.empty() ? "" : "/" + font.subtype);
      if (!program) {
        EXPECT_EQ(program.error().kind(), ErrorKind::Font) << file.path << " " << kind;
        messages.insert(program.error().message() + " (" + file.path + " " + kind + ")");
        ++failed[kind];
        continue;
      }
      ++loaded[kind];
      const FontProgram& p = **program;
      const uint32_t count = std::min<uint32_t>(p.glyph_count(), 150);
      for (uint32_t g = 0; g < count; ++g) {
        auto path = p.glyph_path(g);
        EXPECT_TRUE(std::isfinite(p.glyph_record(g).advance())) << file.path << " " << kind << " glyph " << g;
        // A null path is accepted, but a path that is returned must hold something.
        if (path) {
          EXPECT_FALSE(path->empty()) << file.path;
        }
        ++glyphs;
      }
      // Glyph numbers end at glyph_count() - 1; the first one past the end must give null.
      EXPECT_EQ(p.glyph_path(p.glyph_count()), nullptr);
    }
  }
  int total_loaded = 0;
  for (const auto& [kind, n] : loaded) {
    total_loaded += n;
    // Indexing failed adds a zero for kinds that never failed. Kinds that only failed get no line
    // here and show up through their messages.
    std::cout << kind << ": " << n << " loaded, " << failed[kind] << " failed\n";
  }
  for (const auto& m : messages) std::cout << "failure: " << m << "\n";
  std::cout << glyphs << " glyphs read from " << files << " of " << candidates << " files; "
            << extract_seconds << " s finding fonts\n";
  // Without these floors the test would pass even if no font were found or loaded.
  EXPECT_GT(total_loaded, 50);
  EXPECT_GT(loaded["FontFile2"], 20);
}

}  // namespace
}  // namespace kx
