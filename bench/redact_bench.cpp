// Applying Redact marks beside MuPDF's pdf_redact_page (libmupdf in the
// process, on the same bytes and the same marks):
// - text: a generated page of 60 lines of 10-pt Helvetica with 20 Redact
//   marks, MuPDF with its default options; goal: ours at most 1.5 times
//   MuPDF's time;
// - image: a 4000 x 2500 RGB image (Flate) with its left half under one
//   mark, MuPDF with PDF_REDACT_IMAGE_PIXELS; goals: at most 1.5 times
//   MuPDF's time, and a peak resident growth of at most 2.5 times the
//   decoded image (30 MB).
// Every run is a child process of its own, so that neither engine's caches
// nor either's heap peaks reach the next run: the document is opened
// untimed, then the marks applied (timed, with the resident high-water mark
// reset before), then the whole file written to memory (timed apart; MuPDF
// deflates the new image inside its redaction, the engine when it writes).
// Usage: redact_bench [--runs N] [--threads N] [--write DIR]: the engine's
// worker pool (default: the processor count); DIR receives each case's file
// and both results of its first runs, for a look at what was measured.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

#include "kx/testing/zlib_deflate.h"
#include "kxengine.h"
#include "median.h"
#include "pdf_writer.h"
#include "peak_memory.h"

namespace {

constexpr uint32_t kImageWidth = 4000;
constexpr uint32_t kImageHeight = 2500;
constexpr double kDecodedMiB = kImageWidth * kImageHeight * 3 / (1024.0 * 1024.0);


std::string stream_object(const std::string& entries, const std::string& data) {
  return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

std::string redact_mark(float x0, float y0, float x1, float y1) {
  char buf[256];
  std::snprintf(buf, sizeof buf,
                "<< /Type /Annot /Subtype /Redact /Rect [%g %g %g %g] /QuadPoints [%g %g %g %g %g %g %g %g] >>", x0, y0,
                x1, y1, x0, y1, x1, y1, x0, y0, x1, y0);
  return buf;
}

// A letter page: objects 1 catalog, 2 pages, 3 page, 4 content, 5 font or
// image, 6.. the marks.
std::string page_file(const std::string& content, const std::string& resources, const std::string& object5,
                      const std::vector<std::string>& marks) {
  kx::bench::PdfWriter w;
  std::string annots;
  for (size_t i = 0; i < marks.size(); ++i) annots += std::to_string(6 + i) + " 0 R ";
  w.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  w.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  w.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << " + resources +
                  " >> /Contents 4 0 R /Annots [" + annots + "] >>");
  w.object(4, stream_object("/Filter /FlateDecode", kx::testing::zlib_deflate(content)));
  w.object(5, object5);
  for (size_t i = 0; i < marks.size(); ++i) w.object(static_cast<uint32_t>(6 + i), marks[i]);
  return w.finish();
}

// 60 lines of 10-pt Helvetica from y 760 down, 12 points apart; every third
// line has a mark over its words 4 to 9 (x 120 to 330).
std::string text_page() {
  std::string content = "BT /F1 10 Tf 12 TL 40 760 Td\n";
  for (int line = 0; line < 60; ++line) {
    content += "(Line " + std::to_string(line) +
               ": the account 900101-1234567 was opened by Hong Gildong at the Seoul branch, ref 42-77) Tj T*\n";
  }
  content += "ET\n";
  std::vector<std::string> marks;
  for (int k = 0; k < 20; ++k) {
    const float y = 760.0f - 12.0f * static_cast<float>(3 * k);
    marks.push_back(redact_mark(120, y - 2, 330, y + 8));
  }
  return page_file(content, "/Font << /F1 5 0 R >>", "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>", marks);
}

// The image 600 x 375 points wide at (6, 208); the mark covers the pixel
// columns 0 to 1999.
std::string image_page() {
  std::string pixels(size_t{kImageWidth} * kImageHeight * 3, '\0');
  size_t at = 0;
  for (uint32_t y = 0; y < kImageHeight; ++y) {
    for (uint32_t x = 0; x < kImageWidth; ++x) {
      pixels[at++] = static_cast<char>((x * 7 + y * 3) & 255);
      pixels[at++] = static_cast<char>((x ^ y) & 255);
      pixels[at++] = static_cast<char>((x * y >> 8) & 255);
    }
  }
  const std::string image = stream_object(
      "/Type /XObject /Subtype /Image /Width " + std::to_string(kImageWidth) + " /Height " +
          std::to_string(kImageHeight) + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode",
      kx::testing::zlib_deflate(pixels));
  return page_file("q 600 0 0 375 6 208 cm /Im Do Q\n", "/XObject << /Im 5 0 R >>", image,
                   {redact_mark(0, 200, 306, 600)});
}

struct Run {
  double apply_ms = 0;
  double apply_peak_mib = 0;
  double save_ms = 0;
  double save_peak_mib = 0;
  int status = 0;  // 0, or what failed
};

double ms_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Times `step` and the resident growth at its peak.
void measure(const std::function<void()>& step, double& ms, double& peak) {
  std::chrono::steady_clock::time_point start;
  peak = kx_bench::peak_mib([&] {
    start = std::chrono::steady_clock::now();
    step();
    ms = ms_since(start);
  });
}

void write_file(const std::string& path, const void* data, size_t size) {
  if (path.empty()) return;
  std::ofstream(path, std::ios::binary).write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

Run run_ours(const std::string& bytes, int threads, const std::string& result_path) {
  Run r;
  kx_set_threads(threads);
  KxDocument* doc = nullptr;
  if (kx_open_memory(bytes.data(), bytes.size(), nullptr, &doc) != 0) return Run{0, 0, 0, 0, 1};
  int applied = 0;
  measure([&] { applied = kx_page_apply_redactions(doc, 0, 0); }, r.apply_ms, r.apply_peak_mib);
  if (applied < 1) r.status = 2;
  KxBuffer out{};
  measure([&] { r.status |= kx_doc_save_memory(doc, "", &out) != 0 ? 4 : 0; }, r.save_ms, r.save_peak_mib);
  write_file(result_path, out.data, out.len);
  kx_free_buffer(&out);
  kx_close(doc);
  return r;
}

Run run_mupdf(const std::string& bytes, bool pixels, const std::string& result_path) {
  Run r;
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  fz_stream* stream = fz_open_memory(ctx, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  pdf_document* doc = pdf_open_document_with_stream(ctx, stream);
  pdf_page* page = pdf_load_page(ctx, doc, 0);
  pdf_redact_options options{1, PDF_REDACT_IMAGE_PIXELS};
  int applied = 0;
  measure([&] { applied = pdf_redact_page(ctx, doc, page, pixels ? &options : nullptr); }, r.apply_ms,
          r.apply_peak_mib);
  if (applied < 1) r.status = 2;
  fz_buffer* buffer = fz_new_buffer(ctx, 1 << 20);
  measure(
      [&] {
        fz_output* out = fz_new_output_with_buffer(ctx, buffer);
        pdf_write_document(ctx, doc, out, &pdf_default_write_options);
        fz_close_output(ctx, out);
        fz_drop_output(ctx, out);
      },
      r.save_ms, r.save_peak_mib);
  unsigned char* data = nullptr;
  const size_t size = fz_buffer_storage(ctx, buffer, &data);
  write_file(result_path, data, size);
  fz_drop_buffer(ctx, buffer);
  fz_drop_page(ctx, &page->super);
  pdf_drop_document(ctx, doc);
  fz_drop_stream(ctx, stream);
  fz_drop_context(ctx);
  return r;
}

// One run in a child process; its figures come back through a pipe.
Run in_child(const std::function<Run()>& run) {
  int fds[2];
  if (pipe(fds) != 0) return Run{0, 0, 0, 0, 8};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const Run r = run();
    (void)!write(fds[1], &r, sizeof r);
    _exit(0);
  }
  close(fds[1]);
  Run r{0, 0, 0, 0, 16};
  if (read(fds[0], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) r.status = 16;
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return r;
}

struct Medians {
  double apply_ms, apply_peak_mib, save_ms, save_peak_mib;
  int failures;
};

Medians medians(const std::vector<Run>& runs) {
  std::vector<double> a, ap, s, sp;
  int failures = 0;
  for (const Run& r : runs) {
    if (r.status != 0) {
      ++failures;
      continue;
    }
    a.push_back(r.apply_ms);
    ap.push_back(r.apply_peak_mib);
    s.push_back(r.save_ms);
    sp.push_back(r.save_peak_mib);
  }
  return {median(a), median(ap), median(s), median(sp), failures};
}

void report(const char* name, const std::vector<Run>& ours, const std::vector<Run>& theirs, bool memory_goal) {
  const Medians o = medians(ours);
  const Medians m = medians(theirs);
  std::printf("%s (medians of %zu runs each; failed runs: ours %d, MuPDF %d)\n", name, ours.size(), o.failures,
              m.failures);
  std::printf("  %-22s %10s %10s %8s\n", "", "ours", "MuPDF", "ratio");
  std::printf("  %-22s %10.2f %10.2f %8.2f   goal <= 1.50: %s\n", "apply, ms", o.apply_ms, m.apply_ms,
              o.apply_ms / m.apply_ms, o.apply_ms <= 1.5 * m.apply_ms ? "met" : "missed");
  std::printf("  %-22s %10.1f %10.1f %8.2f", "apply, peak growth MiB", o.apply_peak_mib, m.apply_peak_mib,
              o.apply_peak_mib / m.apply_peak_mib);
  if (memory_goal) {
    std::printf("   goal <= %.1f (2.5 x %.1f decoded): %s", 2.5 * kDecodedMiB, kDecodedMiB,
                o.apply_peak_mib <= 2.5 * kDecodedMiB ? "met" : "missed");
  }
  std::printf("\n  %-22s %10.2f %10.2f %8.2f\n", "whole save, ms", o.save_ms, m.save_ms, o.save_ms / m.save_ms);
  std::printf("  %-22s %10.1f %10.1f\n", "save, peak growth MiB", o.save_peak_mib, m.save_peak_mib);
  std::printf("  %-22s %10.2f %10.2f %8.2f\n", "apply + save, ms", o.apply_ms + o.save_ms, m.apply_ms + m.save_ms,
              (o.apply_ms + o.save_ms) / (m.apply_ms + m.save_ms));
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 7;
  int threads = 0;
  std::string dir;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--threads") == 0) threads = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--write") == 0) dir = argv[i + 1];
  }
  // The files are made before any engine call: the children are forked
  // from a process that has no worker threads yet.
  const std::string text = text_page();
  const std::string image = image_page();
  struct Case {
    const char* name;
    const char* file;
    const std::string& bytes;
    bool pixels;
  };
  for (const Case& c : {Case{"text: 60 lines, 20 marks", "text", text, false},
                        Case{"image: 4000 x 2500 RGB, half under a mark", "image", image, true}}) {
    const std::string base = dir.empty() ? "" : dir + "/" + c.file;
    write_file(dir.empty() ? "" : base + ".pdf", c.bytes.data(), c.bytes.size());
    std::vector<Run> ours, theirs;
    for (int i = 0; i < runs; ++i) {
      const bool keep = i == 0 && !dir.empty();
      // Alternating, so that a change of the machine's load reaches both.
      ours.push_back(in_child([&] { return run_ours(c.bytes, threads, keep ? base + "-ours.pdf" : ""); }));
      theirs.push_back(in_child([&] { return run_mupdf(c.bytes, c.pixels, keep ? base + "-mupdf.pdf" : ""); }));
    }
    report(c.name, ours, theirs, c.pixels);
  }
  return 0;
}
