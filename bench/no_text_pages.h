// Generated files whose pages hold no text at all, written once to the
// temporary directory so that kx_open reads them as it reads a user's file:
// an image in an ICC-based colour space with a large profile, a page of
// stamps with appearance streams of paths only, and a one-page document
// saved through many incremental updates.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pdf_writer.h"

namespace kx_bench {

struct NoTextFile {
  const char* name;
  std::string path;
};

inline std::string stream_object(const std::string& dict, const std::string& data) {
  return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

inline void page_with(const std::string& resources, const std::string& annots, const std::string& content,
                      kx::bench::PdfWriter& w) {
  w.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  w.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  w.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources " + resources + annots +
                  " /Contents 4 0 R >>");
  w.object(4, stream_object("", content));
}

// One 16x16 image drawn over the page in an ICC-based space whose profile
// stream is 4 MiB (a profile the size of a printer's), the same space also
// set as the fill colour space.
inline std::string icc_image_pdf() {
  kx::bench::PdfWriter w;
  page_with("<< /XObject << /Im0 5 0 R >> /ColorSpace << /CS0 [/ICCBased 6 0 R] >> >>", "",
            "/CS0 cs 0.5 0.5 0.5 sc q 612 0 0 792 0 0 cm /Im0 Do Q\n", w);
  w.object(5, stream_object("/Type /XObject /Subtype /Image /Width 16 /Height 16 /BitsPerComponent 8 "
                            "/ColorSpace [/ICCBased 6 0 R]",
                            std::string(16 * 16 * 3, '\x80')));
  std::string profile(4u << 20, '\0');
  for (size_t i = 0; i < profile.size(); ++i) profile[i] = static_cast<char>(i * 2654435761u >> 24);
  w.object(6, stream_object("/N 3 /Alternate /DeviceRGB", profile));
  return w.finish();
}

// 300 stamps, each an appearance of 40 filled rectangles and no text.
inline std::string stamps_pdf() {
  constexpr int kStamps = 300;
  kx::bench::PdfWriter w;
  std::string annots = " /Annots [";
  for (int i = 0; i < kStamps; ++i) annots += std::to_string(5 + 2 * i) + " 0 R ";
  annots += "]";
  page_with("<< >>", annots, "", w);
  std::string drawing = "0.8 0.1 0.1 rg\n";
  for (int r = 0; r < 40; ++r) drawing += std::to_string(r) + " " + std::to_string(r) + " 60 20 re f\n";
  for (int i = 0; i < kStamps; ++i) {
    const int x = 10 + (i % 15) * 40;
    const int y = 10 + (i / 15) * 38;
    w.object(uint32_t(5 + 2 * i), "<< /Type /Annot /Subtype /Stamp /Name /Approved /Rect [" + std::to_string(x) + " " +
                                       std::to_string(y) + " " + std::to_string(x + 36) + " " + std::to_string(y + 30) +
                                       "] /AP << /N " + std::to_string(6 + 2 * i) + " 0 R >> >>");
    w.object(uint32_t(6 + 2 * i), stream_object("/Type /XObject /Subtype /Form /BBox [0 0 100 60]", drawing));
  }
  return w.finish();
}

// A page of rectangles saved, then rewritten through 1,000 incremental
// updates, each replacing the page's content stream and the document's
// information dictionary.
inline std::string revisions_pdf() {
  constexpr int kUpdates = 1000;
  kx::bench::PdfWriter w;
  page_with("<< >>", "", "0 0 1 rg 10 10 100 100 re f\n", w);
  std::string out = w.finish();
  size_t previous = out.rfind("startxref");
  previous = std::stoul(out.substr(previous + 10));
  for (int u = 0; u < kUpdates; ++u) {
    const size_t content_at = out.size();
    out += "4 0 obj\n" + stream_object("", "0 0 1 rg " + std::to_string(u % 500) + " 10 100 100 re f\n") + "\nendobj\n";
    const size_t info_at = out.size();
    out += "5 0 obj\n<< /Producer (update " + std::to_string(u) + ") >>\nendobj\n";
    const size_t xref = out.size();
    char line[64];
    out += "xref\n4 2\n";
    std::snprintf(line, sizeof line, "%010zu 00000 n \n%010zu 00000 n \n", content_at, info_at);
    out += line;
    out += "trailer\n<< /Size 6 /Root 1 0 R /Info 5 0 R /Prev " + std::to_string(previous) + " >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    previous = xref;
  }
  return out;
}

// The three files, written on first use.
inline const std::vector<NoTextFile>& no_text_files() {
  static const std::vector<NoTextFile> files = [] {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kx_no_text_pages";
    std::filesystem::create_directories(dir);
    std::vector<NoTextFile> out;
    const std::pair<const char*, std::string (*)()> makers[] = {
        {"stamps", stamps_pdf}, {"revisions", revisions_pdf}, {"icc_image", icc_image_pdf}};
    for (const auto& [name, make] : makers) {
      const std::filesystem::path path = dir / (std::string(name) + ".pdf");
      std::ofstream(path, std::ios::binary) << make();
      out.push_back({name, path.string()});
    }
    return out;
  }();
  return files;
}

}  // namespace kx_bench
