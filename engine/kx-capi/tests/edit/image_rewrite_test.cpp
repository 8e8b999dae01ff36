// Reducing a document's images through the public header: in place as one
// step, and on the copy a save with image-dpi writes, the open document
// left alone; masked images draw as before at the reduced resolution.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "../support/owned_doc.h"
#include "kx/testing/corpus.h"
#include "kx/testing/jpeg_writer.h"
#include "kx/testing/many_scan_jpeg.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/pdf_writer.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {
namespace image_rewrite_test {
namespace {

using kx::testing::TempDir;

constexpr uint32_t kSide = 64;  // image pixels a side, drawn at 600 dpi

std::string noise(size_t size, uint32_t seed) {
  std::string out(size, '\0');
  for (char& c : out) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 16);
    if (c == '{') c = 'z';  // never a fixture placeholder
  }
  return out;
}

std::string object(int num, const std::string& entries, const std::string& data) {
  return "{{object " + std::to_string(num) + " 0}} << " + entries + " /Length " + std::to_string(data.size()) +
         " >>\nstream\n" + data + "\nendstream\nendobj\n";
}

// One page exactly the size of the image, which is object 10 drawn over it
// at 600 dpi; `objects` are the image and what it refers to.
std::string page_with_image(const std::string& objects) {
  const std::string side = std::to_string(kSide * 72.0 / 600);
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 " + side + " " + side +
             "] /Resources << /XObject << /Im 10 0 R >> >> /Contents 4 0 R >> endobj\n"
             "{{object 4 0}} << /Length {{streamlen}} >>\nstream\nq " + side + " 0 0 " + side +
             " 0 0 cm /Im Do Q\nendstream\nendobj\n" + objects + "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

const std::string kRgb = "/Type /XObject /Subtype /Image /Width 64 /Height 64 /ColorSpace /DeviceRGB "
                         "/BitsPerComponent 8 ";

// RGB whose colour is the same over each 4 x 4 block, so that the shrunk
// colour does not depend on how a soft mask weighs the block.
std::string blocky_rgb() {
  const std::string cells = noise(16 * 16 * 3, 11);
  std::string out;
  for (uint32_t y = 0; y < kSide; ++y) {
    for (uint32_t x = 0; x < kSide; ++x) out += cells.substr(((y / 4) * 16 + x / 4) * 3, 3);
  }
  return out;
}

struct Raster {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<int> samples;  // RGB
};

// A binary PPM; comments in the header are skipped.
Raster parse_ppm(const std::string& ppm) {
  Raster r;
  size_t at = 2;
  std::vector<unsigned> header;
  while (ppm.compare(0, 2, "P6") == 0 && header.size() < 3 && at < ppm.size()) {
    if (std::isspace(static_cast<unsigned char>(ppm[at]))) {
      ++at;
    } else if (ppm[at] == '#') {
      at = ppm.find('\n', at);
    } else {
      size_t end = at;
      while (end < ppm.size() && std::isdigit(static_cast<unsigned char>(ppm[end]))) ++end;
      if (end == at) return r;
      header.push_back(static_cast<unsigned>(std::stoul(ppm.substr(at, end - at))));
      at = end;
    }
  }
  if (header.size() != 3 || at >= ppm.size()) return r;
  r.width = header[0];
  r.height = header[1];
  for (size_t i = at + 1; i < ppm.size(); ++i) r.samples.push_back(static_cast<unsigned char>(ppm[i]));
  return r;
}

// Ghostscript draws an image pixel that covers whole device pixels exactly
// (poppler blends keyed pixels with their neighbours even at 1:1).
Raster render(const std::string& path, int dpi) {
  const auto out = kx::testing::run_tool({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=ppmraw",
                                          "-r" + std::to_string(dpi), "-sOutputFile=-", path});
  EXPECT_TRUE(out && out->exit_code == 0) << path;
  return out ? parse_ppm(out->out) : Raster{};
}

// The same box filter over a rendered raster: the original drawn at its
// own resolution (one image pixel a device pixel, no resampling) and then
// averaged is what any faithful reduction must draw at a quarter of it.
Raster box_filter(const Raster& r, uint32_t k) {
  Raster out{r.width / k, r.height / k, {}};
  for (uint32_t y = 0; y < out.height; ++y) {
    for (uint32_t x = 0; x < out.width; ++x) {
      for (uint32_t c = 0; c < 3; ++c) {
        int sum = 0;
        for (uint32_t dy = 0; dy < k; ++dy) {
          for (uint32_t dx = 0; dx < k; ++dx) sum += r.samples[((y * k + dy) * r.width + x * k + dx) * 3 + c];
        }
        out.samples.push_back((sum + static_cast<int>(k * k) / 2) / static_cast<int>(k * k));
      }
    }
  }
  return out;
}

int max_difference(const Raster& a, const Raster& b) {
  if (a.width != b.width || a.height != b.height || a.samples.size() != b.samples.size()) return 256;
  int worst = 0;
  for (size_t i = 0; i < a.samples.size(); ++i) worst = std::max(worst, std::abs(a.samples[i] - b.samples[i]));
  return worst;
}

TEST(RewriteImages, DpiBelowOneIsRefusedWithoutAStep) {
  OwnedDoc doc = open_bytes(page_with_image(object(10, kRgb, noise(kSide * kSide * 3, 1))));
  ASSERT_TRUE(doc);
  const int steps = kx_doc_history_count(doc.get());
  for (int dpi : {0, -5}) {
    EXPECT_EQ(kx_doc_rewrite_images(doc.get(), dpi, 75), 10);
    EXPECT_STREQ(kx_last_error(), "invalid argument: dpi must be positive");
  }
  EXPECT_EQ(kx_doc_history_count(doc.get()), steps);
  EXPECT_EQ(kx_doc_rewrite_images(doc.get(), 150, 500), 0) << kx_last_error();  // quality clamped
  EXPECT_EQ(kx_doc_history_count(doc.get()), steps + 1);
  char* label = kx_doc_history_label(doc.get(), -1);
  EXPECT_STREQ(label, "Rewrite images");
  kx_free_text(label);
}

TEST(RewriteImages, SavingWithImageDpiReducesOnlyTheFile) {
  if (!kx::testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  const TempDir dir;
  OwnedDoc doc = open_bytes(page_with_image(object(10, kRgb, noise(kSide * kSide * 3, 1))));
  ASSERT_TRUE(doc);
  const std::string plain = dir.file("plain.pdf").string();
  const std::string reduced = dir.file("reduced.pdf").string();
  ASSERT_EQ(kx_doc_save(doc.get(), plain.c_str(), nullptr), 0) << kx_last_error();
  const int steps = kx_doc_history_count(doc.get());
  const int position = kx_doc_history_position(doc.get());
  const int modified = kx_doc_is_modified(doc.get());
  ASSERT_EQ(kx_doc_save(doc.get(), reduced.c_str(), "image-dpi=150,jpeg-quality=60"), 0) << kx_last_error();
  EXPECT_EQ(kx_doc_history_count(doc.get()), steps);
  EXPECT_EQ(kx_doc_history_position(doc.get()), position);
  EXPECT_EQ(kx_doc_is_modified(doc.get()), modified);
  EXPECT_LT(kx::testing::read_file(reduced).size() + 10000, kx::testing::read_file(plain).size());
  const auto check = kx::testing::run_tool({"qpdf", "--check", reduced});
  ASSERT_TRUE(check);
  EXPECT_EQ(check->exit_code, 0) << check->out;
  const auto shown = kx::testing::run_tool({"qpdf", "--qdf", "--object-streams=disable", reduced, "-"});
  ASSERT_TRUE(shown);
  EXPECT_NE(shown->out.find("/Width 16"), std::string::npos) << shown->out;
  // The open document still holds the full image: saving it plainly again gives the same size.
  const std::string again = dir.file("again.pdf").string();
  ASSERT_EQ(kx_doc_save(doc.get(), again.c_str(), nullptr), 0) << kx_last_error();
  EXPECT_EQ(kx::testing::read_file(again).size(), kx::testing::read_file(plain).size());
}

// Pictures compared where both are drawn without resampling: the original
// at its own 600 dpi, one image pixel a device pixel.
TEST(RewriteImages, MaskedImagesDrawAsBefore) {
  if (!kx::testing::have_tool("gs")) GTEST_SKIP() << "ghostscript is not installed";
  // A colour key becomes a soft mask of the reduced size: drawn at 150 dpi
  // (reduced pixels 1:1) it must match the original drawn at 600 dpi and
  // box-filtered by 4, which is what a faithful reduction shows.
  std::string keyed = blocky_rgb();
  const std::string scatter = noise(kSide * kSide, 5);
  for (size_t p = 0; p < kSide * kSide; ++p) {
    if (static_cast<uint8_t>(scatter[p]) < 90) keyed.replace(p * 3, 3, "\x10\x20\x30");
  }
  {
    const TempDir dir;
    const std::string original = dir.file("original.pdf").string();
    const std::string reduced = dir.file("reduced.pdf").string();
    const std::string bytes = page_with_image(object(10, kRgb + "/Mask [16 16 32 32 48 48]", keyed));
    kx::testing::write_file(original, bytes);
    OwnedDoc doc = open_bytes(bytes);
    ASSERT_TRUE(doc);
    ASSERT_EQ(kx_doc_rewrite_images(doc.get(), 150, 75), 0) << kx_last_error();
    ASSERT_EQ(kx_doc_save(doc.get(), reduced.c_str(), nullptr), 0) << kx_last_error();
    const Raster expected = box_filter(render(original, 600), 4);
    const Raster drawn = render(reduced, 150);
    ASSERT_EQ(drawn.width, 16u);
    EXPECT_LE(max_difference(expected, drawn), 2);
  }
  // A soft mask stays at full size: drawn at 600 dpi (the mask 1:1, each
  // reduced pixel over a whole 4 x 4 block, whose colour is one colour) the
  // reduced image must match the original, the mask applied once.
  {
    const TempDir dir;
    const std::string original = dir.file("original.pdf").string();
    const std::string reduced = dir.file("reduced.pdf").string();
    const std::string bytes = page_with_image(
        object(10, kRgb + "/SMask 11 0 R", blocky_rgb()) +
        object(11, "/Type /XObject /Subtype /Image /Width 64 /Height 64 /ColorSpace /DeviceGray /BitsPerComponent 8",
               noise(kSide * kSide, 9)));
    kx::testing::write_file(original, bytes);
    OwnedDoc doc = open_bytes(bytes);
    ASSERT_TRUE(doc);
    ASSERT_EQ(kx_doc_rewrite_images(doc.get(), 150, 75), 0) << kx_last_error();
    ASSERT_EQ(kx_doc_save(doc.get(), reduced.c_str(), nullptr), 0) << kx_last_error();
    const Raster expected = render(original, 600);
    const Raster drawn = render(reduced, 600);
    ASSERT_EQ(drawn.width, kSide);
    EXPECT_LE(max_difference(expected, drawn), 2);
    const std::string saved = kx::testing::read_file(reduced);
    EXPECT_NE(saved.find("/Width 16"), std::string::npos);
  }
}

// Two JPEG images on one page, drawn at 1200 dpi: a progressive one of 3000
// scans (each a pass over its blocks for a decoder that reads them all) and
// a plain one.
std::string two_jpeg_page() {
  const uint32_t side = 512;
  std::string gray(size_t{side} * side, '\0');
  for (size_t i = 0; i < gray.size(); ++i) gray[i] = static_cast<char>((i % side) / 2 + (i / side) / 4);
  const std::string scans = kx::testing::many_scan_jpeg(gray, side, side, 1, 3000);
  const std::string plain = kx::testing::jpeg_of_samples(gray, side, side, 1, 90);
  const std::string pts = std::to_string(side * 72.0 / 1200);
  const std::string content = "q " + pts + " 0 0 " + pts + " 0 0 cm /A Do Q q " + pts + " 0 0 " + pts + " " + pts +
                              " 0 cm /B Do Q";
  const auto image = [&](const std::string& data) {
    return "<< /Type /XObject /Subtype /Image /Width 512 /Height 512 /ColorSpace /DeviceGray /BitsPerComponent 8 "
           "/Filter /DCTDecode /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
  };
  kx::testing::PdfWriter pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(2 * side * 72.0 / 1200) + " " + pts +
                    "] /Resources << /XObject << /A 10 0 R /B 11 0 R >> >> /Contents 4 0 R >>");
  pdf.object(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  pdf.object(10, image(scans));
  pdf.object(11, image(plain));
  return pdf.finish();
}

struct Heard {
  std::vector<std::pair<int, int>> calls;
  int stop_at = 0;  // the call that answers 0; 0: none
};

int listen(void* user, int done, int total) {
  auto* heard = static_cast<Heard*>(user);
  heard->calls.emplace_back(done, total);
  return static_cast<int>(heard->calls.size()) == heard->stop_at ? 0 : 1;
}

TEST(RewriteImages, SavingWithImageDpiTellsProgressPerImageAndHonoursAStop) {
  const TempDir dir;
  const std::string source = dir.file("source.pdf").string();
  const std::string bytes = two_jpeg_page();
  kx::testing::write_file(source, bytes);
  KxDocument* opened = nullptr;
  ASSERT_EQ(kx_open(source.c_str(), nullptr, &opened), 0) << kx_last_error();
  OwnedDoc doc(opened);
  const int steps = kx_doc_history_count(doc.get());
  // Stopped at the first call, and at the second (after the first image);
  // then a target already there must keep its bytes.
  for (int stop_at : {1, 2}) {
    for (const bool existing : {false, true}) {
      const std::string target = dir.file("stopped" + std::to_string(stop_at) + (existing ? "e" : "") + ".pdf").string();
      if (existing) kx::testing::write_file(target, "before");
      Heard heard;
      heard.stop_at = stop_at;
      EXPECT_EQ(kx_doc_save_progress(doc.get(), target.c_str(), "image-dpi=150", listen, &heard), 13);
      EXPECT_STREQ(kx_last_error(), "save cancelled");
      ASSERT_EQ(static_cast<int>(heard.calls.size()), stop_at) << "asked again after the stop";
      EXPECT_EQ(heard.calls.front().first, 0);
      EXPECT_GT(heard.calls.front().second, 2) << "two images and the objects after them";
      if (existing) {
        EXPECT_EQ(kx::testing::read_file(target), "before");
      } else {
        EXPECT_FALSE(std::filesystem::exists(target)) << target;
      }
    }
  }
  EXPECT_EQ(kx::testing::read_file(source), bytes);
  EXPECT_EQ(kx_doc_history_count(doc.get()), steps);

  // Not stopped: each image heard, then the writer's objects after them, on
  // one scale that never runs back.
  const std::string target = dir.file("reduced.pdf").string();
  Heard heard;
  ASSERT_EQ(kx_doc_save_progress(doc.get(), target.c_str(), "image-dpi=150", listen, &heard), 0) << kx_last_error();
  ASSERT_FALSE(heard.calls.empty());
  const int pass_total = heard.calls.front().second;
  // The pass tells 0, 1 and 2 images (again inside a long decode), in order.
  std::vector<int> told;
  size_t i = 0;
  for (; i < heard.calls.size() && heard.calls[i].second == pass_total; ++i) {
    if (told.empty() || told.back() != heard.calls[i].first) told.push_back(heard.calls[i].first);
    if (heard.calls[i].first == 2) break;
  }
  EXPECT_EQ(told, (std::vector<int>{0, 1, 2}));
  ASSERT_LT(i + 1, heard.calls.size()) << "the writer told nothing";
  for (size_t k = 1; k < heard.calls.size(); ++k) {
    EXPECT_GE(heard.calls[k].first, heard.calls[k - 1].first) << "call " << k << " ran back";
    EXPECT_LE(heard.calls[k].first, heard.calls[k].second) << "call " << k;
  }
  EXPECT_GE(heard.calls[i + 1].first, 2) << "the objects go on after the images";
  EXPECT_EQ(heard.calls.back().first, heard.calls.back().second);
  EXPECT_EQ(kx::testing::read_file(source), bytes);
  const std::string saved = kx::testing::read_file(target);
  size_t reduced = 0;
  for (size_t at = saved.find("/Width 64"); at != std::string::npos; at = saved.find("/Width 64", at + 1)) ++reduced;
  EXPECT_EQ(reduced, 2u) << "both images reduced by 8";
}

}  // namespace
}  // namespace image_rewrite_test
}  // namespace kx::capi_test
