#include "kx/testing/korean_tex_pdf.h"

#include "kx/testing/pdf_writer.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <utility>

namespace kx::testing {

namespace {

constexpr uint32_t kSyllableBase = 0xAC00;
constexpr int kSyllableCount = 11172;
constexpr int kSubfonts = (kSyllableCount + 255) / 256;
constexpr int kBoldShift = 101;  // the bold family's codes are the regular ones moved by this
constexpr float kFontSize = 9.0f;
constexpr float kLeading = 13.0f;
constexpr float kLeft = 50.0f;
constexpr float kRight = 545.0f;
constexpr float kTop = 800.0f;
constexpr int kWordGap = 333;  // thousandths of the font size
// The whole face a face subset keeps the numbering of: .notdef, the
// syllables, then hanja.
constexpr uint32_t kFaceGlyphs = 17000;
constexpr uint32_t kFaceSyllableGlyph = 1;
constexpr uint32_t kFaceHanjaGlyph = kFaceSyllableGlyph + kSyllableCount;

// Type 1 encryption (eexec and charstrings differ only in the key).
std::string encrypt(const std::string& plain, uint16_t key) {
  std::string out;
  out.reserve(plain.size() + 4);
  uint16_t r = key;
  const auto put = [&](uint8_t p) {
    const auto c = static_cast<uint8_t>(p ^ (r >> 8));
    r = static_cast<uint16_t>((c + r) * 52845u + 22719u);
    out.push_back(static_cast<char>(c));
  };
  for (int i = 0; i < 4; ++i) put(0);
  for (char ch : plain) put(static_cast<uint8_t>(ch));
  return out;
}

void cs_number(std::string& out, int v) {
  if (v >= -107 && v <= 107) {
    out.push_back(static_cast<char>(v + 139));
  } else if (v >= 108 && v <= 1131) {
    v -= 108;
    out.push_back(static_cast<char>(v / 256 + 247));
    out.push_back(static_cast<char>(v % 256));
  } else if (v <= -108 && v >= -1131) {
    v = -v - 108;
    out.push_back(static_cast<char>(v / 256 + 251));
    out.push_back(static_cast<char>(v % 256));
  } else {
    out.push_back(static_cast<char>(255));
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((static_cast<uint32_t>(v) >> shift) & 0xFF));
  }
}

// A box of advance 1000 whose height depends on `seed`, so glyphs differ.
std::string box_charstring(int seed) {
  std::string cs;
  const int height = 300 + (seed * 37) % 450;
  cs_number(cs, 0);
  cs_number(cs, 1000);
  cs.push_back(13);  // hsbw
  cs_number(cs, 100);
  cs_number(cs, 0);
  cs.push_back(21);  // rmoveto
  cs_number(cs, 800);
  cs_number(cs, 0);
  cs.push_back(5);  // rlineto
  cs_number(cs, 0);
  cs_number(cs, height);
  cs.push_back(5);
  cs_number(cs, -800);
  cs_number(cs, 0);
  cs.push_back(5);
  cs.push_back(9);  // closepath
  // Strokes inside the box, so a glyph weighs what a Hangul outline does
  // (a few hundred bytes).
  for (int i = 0; i < 6; ++i) {
    cs_number(cs, 20 + (seed + i) % 30);
    cs_number(cs, 10);
    cs.push_back(21);
    for (int k = 0; k < 3; ++k) {
      cs_number(cs, 120 + (seed * 7 + i * 13 + k) % 90);
      cs_number(cs, 5 + k);
      cs_number(cs, 30);
      cs_number(cs, 60 + (i + k) % 40);
      cs_number(cs, -110);
      cs_number(cs, -8 - k);
      cs.push_back(8);  // rrcurveto
    }
    cs.push_back(9);
  }
  cs.push_back(14);  // endchar
  return encrypt(cs, 4330);
}

void append_utf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string hex4(uint32_t v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", v);
  return buf;
}

std::string hex2(uint32_t v) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02X", v);
  return buf;
}


void be16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
  out.push_back(static_cast<char>(v & 0xFF));
}

void be32(std::string& out, uint32_t v) {
  be16(out, v >> 16);
  be16(out, v & 0xFFFF);
}

uint32_t table_checksum(const std::string& t) {
  uint32_t sum = 0;
  for (size_t i = 0; i < t.size(); i += 4) {
    uint32_t word = 0;
    for (size_t k = 0; k < 4; ++k) word = (word << 8) | (i + k < t.size() ? static_cast<uint8_t>(t[i + k]) : 0u);
    sum += word;
  }
  return sum;
}

// A drawn glyph of a generated TrueType program: its id and the number its
// box's height follows.
struct TrueTypeGlyph {
  uint32_t id = 0;
  uint32_t shape = 0;
};

// Codes first..last mapped to glyphs first_glyph onwards (segments rise).
struct CmapSegment {
  uint32_t first = 0;
  uint32_t last = 0;
  uint32_t first_glyph = 0;
};

// A TrueType program of `glyph_count` glyphs, boxes of advance 1000 for
// `drawn` (rising ids) and empty otherwise, with one format 4 cmap subtable
// (3, `cmap_encoding`) of `segments` and no glyph names (post format 3). A
// program of many glyphs takes short loca offsets and one long metric.
std::string truetype_program(uint32_t glyph_count, const std::vector<TrueTypeGlyph>& drawn, uint32_t cmap_encoding,
                             const std::vector<CmapSegment>& segments_in) {
  const bool many = glyph_count > 4096;
  const uint32_t long_metrics = many ? 1 : glyph_count;
  std::string head, hhea, maxp, hmtx, glyf, loca, cmap, post, name;
  be32(head, 0x00010000);
  be32(head, 0x00010000);
  be32(head, 0);  // checksum adjustment
  be32(head, 0x5F0F3CF5);
  be16(head, 3);
  be16(head, 1000);
  for (int i = 0; i < 4; ++i) be32(head, 0);  // created, modified
  be16(head, 0);
  be16(head, 0xFF88);  // yMin -120
  be16(head, 1000);
  be16(head, 880);
  be16(head, 0);
  be16(head, 8);
  be16(head, 2);
  be16(head, many ? 0 : 1);  // loca format
  be16(head, 0);

  be32(hhea, 0x00010000);
  be16(hhea, 880);
  be16(hhea, 0xFF88);
  be16(hhea, 0);
  be16(hhea, 1000);
  be16(hhea, 0);
  be16(hhea, 0);
  be16(hhea, 1000);
  be16(hhea, 1);
  be16(hhea, 0);
  be16(hhea, 0);
  for (int i = 0; i < 5; ++i) be16(hhea, 0);
  be16(hhea, long_metrics);

  be32(maxp, 0x00010000);
  be16(maxp, glyph_count);
  be16(maxp, 4);
  be16(maxp, 1);
  for (int i = 0; i < 10; ++i) be16(maxp, i == 2 ? 2 : 0);

  const auto put_loca = [&] {
    const auto offset = static_cast<uint32_t>(glyf.size());
    many ? be16(loca, offset / 2) : be32(loca, offset);
  };
  put_loca();
  size_t next_drawn = 0;
  for (uint32_t g = 0; g < glyph_count; ++g) {
    if (g < long_metrics) be16(hmtx, 1000);
    be16(hmtx, g == 0 ? 0 : 100);
    if (next_drawn < drawn.size() && drawn[next_drawn].id == g) {
      const int height = 300 + static_cast<int>((drawn[next_drawn].shape * 37) % 450);
      ++next_drawn;
      be16(glyf, 1);
      be16(glyf, 100);
      be16(glyf, 0);
      be16(glyf, 900);
      be16(glyf, static_cast<uint32_t>(height));
      be16(glyf, 3);  // end point of the contour
      be16(glyf, 0);  // no instructions
      for (int i = 0; i < 4; ++i) glyf.push_back(1);
      for (int dx : {100, 800, 0, -800}) be16(glyf, static_cast<uint32_t>(dx) & 0xFFFF);
      for (int dy : {0, 0, height, 0}) be16(glyf, static_cast<uint32_t>(dy) & 0xFFFF);
    }
    put_loca();
  }

  // Format 4: the segments, then the end segment.
  std::vector<CmapSegment> runs = segments_in;
  runs.push_back({0xFFFF, 0xFFFF, 0});
  const auto segments = static_cast<uint32_t>(runs.size());
  std::string sub;
  be16(sub, 4);
  be16(sub, 16 + 8 * segments);
  be16(sub, 0);
  be16(sub, segments * 2);
  uint32_t range = 1;
  uint32_t selector = 0;
  while (range * 2 <= segments) {
    range *= 2;
    ++selector;
  }
  be16(sub, range * 2);
  be16(sub, selector);
  be16(sub, segments * 2 - range * 2);
  for (const auto& r : runs) be16(sub, r.last);
  be16(sub, 0);
  for (const auto& r : runs) be16(sub, r.first);
  for (size_t i = 0; i + 1 < runs.size(); ++i) be16(sub, (runs[i].first_glyph - runs[i].first) & 0xFFFF);
  be16(sub, 1);
  for (uint32_t i = 0; i < segments; ++i) be16(sub, 0);
  be16(cmap, 0);
  be16(cmap, 1);
  be16(cmap, 3);
  be16(cmap, cmap_encoding);
  be32(cmap, 12);
  cmap += sub;

  be32(post, 0x00030000);
  be32(post, 0);
  be16(post, 0xFF9C);
  be16(post, 50);
  for (int i = 0; i < 5; ++i) be32(post, 0);
  be16(name, 0);
  be16(name, 0);
  be16(name, 6);

  const std::pair<const char*, const std::string*> tables[] = {
      {"cmap", &cmap}, {"glyf", &glyf}, {"head", &head}, {"hhea", &hhea}, {"hmtx", &hmtx},
      {"loca", &loca}, {"maxp", &maxp}, {"name", &name}, {"post", &post}};
  const uint32_t count = 9;
  std::string out;
  be32(out, 0x00010000);
  be16(out, count);
  be16(out, 128);
  be16(out, 3);
  be16(out, count * 16 - 128);
  uint32_t offset = 12 + 16 * count;
  for (const auto& [tag, data] : tables) {
    out += tag;
    be32(out, table_checksum(*data));
    be32(out, offset);
    be32(out, static_cast<uint32_t>(data->size()));
    offset += static_cast<uint32_t>((data->size() + 3) & ~size_t{3});
  }
  for (const auto& [tag, data] : tables) {
    out += *data;
    out.append((4 - data->size() % 4) % 4, '\0');
  }
  return out;
}

// A subset keeping the numbering of the whole face: its syllables drawn.
std::string face_subset_truetype_program(const std::vector<uint32_t>& syllables) {
  std::vector<TrueTypeGlyph> glyphs;
  for (uint32_t s : syllables) glyphs.push_back({kFaceSyllableGlyph + s, s});
  // The face's Unicode map, kept whole (segments in code order): the hanja
  // that number the glyphs after the syllables, then the syllables.
  const std::vector<CmapSegment> segments = {
      {0x4E00, 0x4E00 + (kFaceGlyphs - kFaceHanjaGlyph) - 1, kFaceHanjaGlyph},
      {kSyllableBase, kSyllableBase + kSyllableCount - 1, kFaceSyllableGlyph}};
  return truetype_program(kFaceGlyphs, glyphs, 1, segments);
}

// The shared writer with numbers handed out in order and streams written
// with their length.
class Writer : public PdfWriter {
 public:
  Writer() : PdfWriter("1.5") {}
  uint32_t reserve() { return next_++; }
  void stream(uint32_t num, const std::string& dict_entries, const std::string& data) {
    object(num, "<< /Length " + std::to_string(data.size()) + dict_entries + " >>\nstream\n" + data + "\nendstream");
  }

 private:
  uint32_t next_ = 3;  // 1 catalog, 2 page tree
};

// A ToUnicode CMap of one-byte codes, in blocks of at most 100 bfchar lines.
std::string to_unicode_cmap(const std::vector<std::pair<uint32_t, std::vector<uint32_t>>>& entries) {
  std::string s =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
  for (size_t i = 0; i < entries.size(); i += 100) {
    const size_t n = std::min<size_t>(100, entries.size() - i);
    s += std::to_string(n) + " beginbfchar\n";
    for (size_t k = i; k < i + n; ++k) {
      s += "<" + hex2(entries[k].first) + "> <";
      for (uint32_t u : entries[k].second) s += hex4(u);
      s += ">\n";
    }
    s += "endbfchar\n";
  }
  s += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  return s;
}

// The font objects of one simple Type 1 font; returns the font dictionary's number.
// The program of a TrueType subfont: compact, or a face subset of the
// syllables `face_syllables` (then named by /Differences, nonsymbolic). An
// empty `to_unicode` writes no ToUnicode map.
uint32_t write_font(Writer& w, const std::string& base_font, const std::vector<std::string>& encoding,
                    const std::vector<int>& widths, const std::string& to_unicode, bool differences, bool truetype,
                    const std::vector<uint32_t>& face_syllables = {}) {
  const uint32_t font = w.reserve();
  const uint32_t descriptor = w.reserve();
  const uint32_t file = w.reserve();
  const uint32_t cmap = to_unicode.empty() ? 0 : w.reserve();
  const bool face_subset = truetype && !face_syllables.empty();
  if (face_subset) {
    const std::string program = face_subset_truetype_program(face_syllables);
    w.stream(file, " /Length1 " + std::to_string(program.size()), program);
  } else if (truetype) {
    std::vector<bool> present(256);
    for (size_t c = 0; c < encoding.size(); ++c) present[c] = !encoding[c].empty();
    const std::string program = tiny_truetype_program(present);
    w.stream(file, " /Length1 " + std::to_string(program.size()), program);
    differences = false;
  } else {
    const Type1Program program = tiny_type1_program(base_font, encoding);
    w.stream(file,
             " /Length1 " + std::to_string(program.length1) + " /Length2 " + std::to_string(program.length2) +
                 " /Length3 0",
             program.data);
  }
  if (cmap) w.stream(cmap, "", to_unicode);
  std::string charset;
  if (!truetype) {
    charset = " /CharSet (";
    for (const std::string& n : encoding) {
      if (!n.empty()) charset += "/" + n;
    }
    charset += ")";
  }
  w.object(descriptor, "<< /Type /FontDescriptor /FontName /" + base_font + (face_subset ? " /Flags 32" : " /Flags 4") +
                           " /FontBBox [0 -120 1000 880] /ItalicAngle 0 /Ascent 880 /Descent -120"
                           " /CapHeight 700 /StemV 80" + charset + (truetype ? " /FontFile2 " : " /FontFile ") +
                           std::to_string(file) + " 0 R >>");
  std::string width_array;
  for (int wd : widths) width_array += std::to_string(wd) + " ";
  std::string enc;
  if (differences) {
    enc = " /Encoding << /Type /Encoding /Differences [";
    int last = -2;
    for (size_t c = 0; c < encoding.size(); ++c) {
      if (encoding[c].empty()) continue;
      if (static_cast<int>(c) != last + 1) enc += " " + std::to_string(c);
      enc += " /" + encoding[c];
      last = static_cast<int>(c);
    }
    enc += " ] >>";
  }
  w.object(font, std::string("<< /Type /Font /Subtype /") + (truetype ? "TrueType" : "Type1") + " /BaseFont /" + base_font + " /FirstChar 0 /LastChar 255 /Widths [" +
                     width_array + "]" + enc + " /FontDescriptor " + std::to_string(descriptor) + " 0 R" +
                     (cmap ? " /ToUnicode " + std::to_string(cmap) + " 0 R" : "") + " >>");
  return font;
}

std::string subset_tag(int family, int index) {
  std::string tag = "AAAAAA";
  int v = family * 1000 + index + 7;
  for (int i = 5; i >= 0; --i) {
    tag[static_cast<size_t>(i)] = static_cast<char>('A' + v % 26);
    v /= 26;
  }
  return tag;
}

// One drawn unit: a syllable from a subfont, or a jamo-built one.
struct Unit {
  int syllable = 0;
  bool jamo = false;
  bool bold = false;
};

}  // namespace

Type1Program tiny_type1_program(const std::string& font_name, const std::vector<std::string>& encoding) {
  std::string clear = "%!PS-AdobeFont-1.0: " + font_name +
                      " 001.000\n12 dict begin\n/FontInfo 2 dict dup begin\n/FullName (" + font_name +
                      ") readonly def\n/FamilyName (" + font_name + ") readonly def\nend readonly def\n/FontName /" +
                      font_name + " def\n/Encoding 256 array\n0 1 255 {1 index exch /.notdef put} for\n";
  for (size_t c = 0; c < encoding.size(); ++c) {
    if (!encoding[c].empty()) clear += "dup " + std::to_string(c) + " /" + encoding[c] + " put\n";
  }
  clear +=
      "readonly def\n/PaintType 0 def\n/FontType 1 def\n/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n"
      "/FontBBox {0 -120 1000 880} readonly def\ncurrentdict end\ncurrentfile eexec\n";
  std::vector<std::pair<std::string, std::string>> glyphs;
  glyphs.emplace_back(".notdef", box_charstring(0));
  for (size_t c = 0; c < encoding.size(); ++c) {
    if (!encoding[c].empty()) glyphs.emplace_back(encoding[c], box_charstring(static_cast<int>(c) + 1));
  }
  std::string priv =
      "dup /Private 8 dict dup begin\n/RD{string currentfile exch readstring pop}executeonly def\n"
      "/ND{noaccess def}executeonly def\n/NP{noaccess put}executeonly def\n/BlueValues [-20 0 700 720] def\n"
      "/MinFeature {16 16} def\n/password 5839 def\n/lenIV 4 def\n/Subrs 1 array\n";
  const std::string ret = encrypt(std::string(1, '\x0B'), 4330);
  priv += "dup 0 " + std::to_string(ret.size()) + " RD " + ret + " NP\nND\n2 index /CharStrings " +
          std::to_string(glyphs.size()) + " dict dup begin\n";
  for (const auto& [name, cs] : glyphs) priv += "/" + name + " " + std::to_string(cs.size()) + " RD " + cs + " ND\n";
  priv += "end\nend\nreadonly put\nnoaccess put\ndup /FontName get exch definefont pop\nmark currentfile closefile\n";
  const std::string eexec = encrypt(priv, 55665);
  Type1Program program;
  program.length1 = clear.size();
  program.length2 = eexec.size();
  program.data = clear + eexec;
  return program;
}

std::string tiny_truetype_program(const std::vector<bool>& codes_present) {
  std::vector<uint32_t> codes;
  for (size_t c = 0; c < codes_present.size() && c < 256; ++c) {
    if (codes_present[c]) codes.push_back(static_cast<uint32_t>(c));
  }
  std::vector<TrueTypeGlyph> glyphs;
  std::vector<CmapSegment> segments;
  for (uint32_t c : codes) {
    glyphs.push_back({static_cast<uint32_t>(glyphs.size() + 1), c});
    if (!segments.empty() && segments.back().last + 1 == 0xF000 + c) {
      segments.back().last = 0xF000 + c;
    } else {
      segments.push_back({0xF000 + c, 0xF000 + c, static_cast<uint32_t>(glyphs.size())});
    }
  }
  return truetype_program(static_cast<uint32_t>(codes.size() + 1), glyphs, 0, segments);
}

KoreanTexPdf korean_tex_pdf(const KoreanTexOptions& options) {
  Writer w;
  KoreanTexPdf result;

  // Fonts: two families of subfonts and the jamo font.
  std::vector<uint32_t> font_objects[2];
  const bool face = options.fonts == KoreanTexOptions::Fonts::TrueType && options.face_subsets;
  for (int family = 0; family < 2; ++family) {
    const bool bold = family == 1;
    const int tag_family = bold && options.bold_shares_names ? 0 : family;
    for (int k = 0; k < kSubfonts; ++k) {
      std::vector<std::string> encoding(256);
      std::vector<int> widths(256, 0);
      std::vector<std::pair<uint32_t, std::vector<uint32_t>>> map;
      std::vector<uint32_t> face_syllables;
      for (int c = 0; c < 256; ++c) {
        const int local = bold ? (c - kBoldShift + 256) % 256 : c;
        const int s = k * 256 + local;
        if (s >= kSyllableCount) continue;
        // The regular family names glyphs by their character, the bold one
        // by number (its text from ToUnicode, or from a face subset's cmap).
        const uint32_t number = face ? kFaceSyllableGlyph + static_cast<uint32_t>(s) : static_cast<uint32_t>(local + 1);
        encoding[static_cast<size_t>(c)] =
            bold ? "g" + std::to_string(number) : "uni" + hex4(kSyllableBase + static_cast<uint32_t>(s));
        widths[static_cast<size_t>(c)] = 1000;
        map.push_back({static_cast<uint32_t>(c), {kSyllableBase + static_cast<uint32_t>(s)}});
        face_syllables.push_back(static_cast<uint32_t>(s));
      }
      std::sort(face_syllables.begin(), face_syllables.end());
      if (!face) face_syllables.clear();
      const std::string name = subset_tag(tag_family, k) + "+" + (tag_family ? "UnDotumBold" : "UnBatang") + hex2(static_cast<uint32_t>(k));
      font_objects[family].push_back(write_font(w, name, encoding, widths,
                                                options.to_unicode ? to_unicode_cmap(map) : std::string(), !bold || face,
                                                options.fonts == KoreanTexOptions::Fonts::TrueType, face_syllables));
    }
  }
  uint32_t jamo_font = 0;
  {
    std::vector<std::string> encoding(256);
    std::vector<int> widths(256, 0);
    std::vector<std::pair<uint32_t, std::vector<uint32_t>>> map;
    const auto add = [&](int code, uint32_t u, int width) {
      encoding[static_cast<size_t>(code)] = "jamo" + hex4(u);
      widths[static_cast<size_t>(code)] = width;
      map.push_back({static_cast<uint32_t>(code), {u}});
    };
    for (int l = 0; l < 19; ++l) add(1 + l, 0x1100 + static_cast<uint32_t>(l), 0);
    // Vowels come in two shapes, as in composing fonts: one under which a
    // final follows (no advance), one that ends the syllable.
    for (int v = 0; v < 21; ++v) add(32 + v, 0x1161 + static_cast<uint32_t>(v), 0);
    for (int v = 0; v < 21; ++v) add(96 + v, 0x1161 + static_cast<uint32_t>(v), 1000);
    for (int t = 1; t < 28; ++t) add(63 + t, 0x11A7 + static_cast<uint32_t>(t), 1000);
    jamo_font = write_font(w, subset_tag(2, 0) + "+UnJamoBatang", encoding, widths, to_unicode_cmap(map), true, false);
  }
  result.font_count = 2 * kSubfonts + 1;

  std::mt19937 rng(options.seed);
  std::vector<uint32_t> page_objects;
  std::vector<std::string> page_bodies;
  for (int p = 0; p < options.pages; ++p) {
    // Words of one to five syllables, one word in eight bold.
    std::vector<std::vector<Unit>> words;
    int left = options.syllables_per_page;
    int counter = 0;
    while (left > 0) {
      const int len = std::min(left, 1 + static_cast<int>(rng() % 5));
      const bool bold = rng() % 8 == 0;
      std::vector<Unit> word;
      for (int i = 0; i < len; ++i) {
        Unit u;
        u.syllable = static_cast<int>(rng() % kSyllableCount);
        u.bold = bold;
        ++counter;
        u.jamo = options.jamo_every > 0 && counter % options.jamo_every == 0;
        word.push_back(u);
      }
      words.push_back(std::move(word));
      left -= len;
    }

    std::string content;
    std::string text;
    float y = kTop;
    size_t wi = 0;
    while (wi < words.size()) {
      content += "BT\n1 0 0 1 " + std::to_string(static_cast<int>(kLeft)) + " " + std::to_string(y) + " Tm\n";
      float x = kLeft;
      std::string line_text;
      int current = -1;  // font in use: family * 100 + subfont, 1000 the jamo font
      bool first_word = true;
      while (wi < words.size()) {
        const std::vector<Unit>& word = words[wi];
        const float width = static_cast<float>(word.size()) * kFontSize + kWordGap * kFontSize / 1000.0f;
        if (!first_word && x + width > kRight) break;
        if (!first_word) {
          content += "[" + std::to_string(-kWordGap) + "] TJ\n";
          line_text += ' ';
        }
        for (const Unit& u : word) {
          if (u.jamo) {
            if (current != 1000) content += "/FJ " + std::to_string(static_cast<int>(kFontSize)) + " Tf\n";
            current = 1000;
            const int l = u.syllable / 588, v = (u.syllable % 588) / 28, t = u.syllable % 28;
            content += "<" + hex2(static_cast<uint32_t>(1 + l)) + hex2(static_cast<uint32_t>((t > 0 ? 32 : 96) + v));
            append_utf8(line_text, 0x1100 + static_cast<uint32_t>(l));
            append_utf8(line_text, 0x1161 + static_cast<uint32_t>(v));
            if (t > 0) {
              content += hex2(static_cast<uint32_t>(63 + t));
              append_utf8(line_text, 0x11A7 + static_cast<uint32_t>(t));
            }
            content += "> Tj\n";
            continue;
          }
          const int family = u.bold ? 1 : 0;
          const int k = u.syllable / 256;
          const int key = family * 100 + k;
          if (current != key) {
            content += "/F" + std::to_string(family) + "_" + std::to_string(k) + " " +
                       std::to_string(static_cast<int>(kFontSize)) + " Tf\n";
            current = key;
          }
          const int local = u.syllable % 256;
          const int code = u.bold ? (local + kBoldShift) % 256 : local;
          content += "<" + hex2(static_cast<uint32_t>(code)) + "> Tj\n";
          append_utf8(line_text, kSyllableBase + static_cast<uint32_t>(u.syllable));
        }
        x += width;
        first_word = false;
        ++wi;
      }
      content += "ET\n";
      text += line_text + "\n";
      y -= kLeading;
    }
    result.page_text.push_back(std::move(text));

    std::string fonts = "/FJ " + std::to_string(jamo_font) + " 0 R";
    for (int family = 0; family < 2; ++family) {
      for (int k = 0; k < kSubfonts; ++k) {
        fonts += " /F" + std::to_string(family) + "_" + std::to_string(k) + " " +
                 std::to_string(font_objects[family][static_cast<size_t>(k)]) + " 0 R";
      }
    }
    const uint32_t page = w.reserve();
    const uint32_t stream = w.reserve();
    const uint32_t resources = w.reserve();
    w.stream(stream, "", content);
    const std::string resource_dict = "<< /Font << " + fonts + " >> >>";
    w.object(resources, options.inline_resources ? "null" : resource_dict);
    page_objects.push_back(page);
    page_bodies.push_back("/MediaBox [0 0 595 842] /Resources " +
                          (options.inline_resources ? resource_dict : std::to_string(resources) + " 0 R") +
                          " /Contents " + std::to_string(stream) + " 0 R");
  }
  // The page tree in nodes of at most six kids, as TeX drivers make it
  // (or flat).
  struct Node {
    uint32_t num;
    uint64_t count;
  };
  std::vector<Node> level;
  for (uint32_t page : page_objects) level.push_back({page, 1});
  std::vector<uint32_t> parent_of(page_objects.empty() ? 0 : page_objects.back() + 1, 0);
  std::vector<std::pair<uint32_t, std::string>> nodes;
  while (!options.flat_tree && level.size() > 6) {
    std::vector<Node> up;
    for (size_t i = 0; i < level.size(); i += 6) {
      Node node{w.reserve(), 0};
      std::string kids;
      for (size_t k = i; k < std::min(level.size(), i + 6); ++k) {
        kids += std::to_string(level[k].num) + " 0 R ";
        node.count += level[k].count;
        if (level[k].num >= parent_of.size()) parent_of.resize(level[k].num + 1, 0);
        parent_of[level[k].num] = node.num;
      }
      nodes.push_back({node.num, "/Kids [" + kids + "] /Count " + std::to_string(node.count)});
      up.push_back(node);
    }
    level = std::move(up);
  }
  std::string kids;
  for (const Node& n : level) {
    kids += std::to_string(n.num) + " 0 R ";
    if (n.num >= parent_of.size()) parent_of.resize(n.num + 1, 0);
    parent_of[n.num] = 2;
  }
  for (size_t i = 0; i < page_objects.size(); ++i) {
    w.object(page_objects[i], "<< /Type /Page /Parent " + std::to_string(parent_of[page_objects[i]]) + " 0 R " +
                                  page_bodies[i] + " >>");
  }
  for (const auto& [num, body] : nodes) {
    w.object(num, "<< /Type /Pages /Parent " + std::to_string(parent_of[num]) + " 0 R " + body + " >>");
  }
  w.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  w.object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(page_objects.size()) + " >>");
  result.bytes = w.finish();
  return result;
}

}  // namespace kx::testing
