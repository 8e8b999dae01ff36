// Text recognition beside Tesseract's own programs, on tracemonkey.pdf
// rendered at 300 dpi in gray by pdftoppm:
//  - page 1 through kx_ocr_pixmap on one processor beside
//    `tesseract IMG - -c invert_threshold=0.6` (its automatic page
//    segmentation, as the engine's) on the same
//    processor and the same pixels, cropped as the engine crops them
//    (goal: at most 1.05 times its time), with both resident peaks;
//  - page 2 as line groups on 4 threads beside 1 (kx-ocr's engine, which
//    takes a thread count; goal: at most half the time);
//  - a second kx_ocr_pixmap call, which takes the engine the first kept
//    idle, beside the first (which also loads the bridge) and beside a
//    third after kx_empty_caches has released the kept engine;
//  - the 14 pages as an image-only PDF converted by kx_convert "ocr" with
//    ocr-threads=N on N processors beside `ocrmypdf -l eng --jobs N` on the
//    same N processors (goal: at most its wall time, words within 1 %).
// Each engine run is a child process of its own, started as a fresh
// program would be (the pools and Tesseract loaded inside it), so that
// its peak is its own. Usage: ocr_bench [--runs N] [--keep] [--no-convert]
// (quick parts default 3 runs, the conversions one and some eight minutes;
// --keep leaves the pages, the scan and every output in the folder it names).
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench_args.h"
#include "elapsed.h"
#include "first_cpus.h"
#include "in_child.h"
#include "kx/ocr/gray_image.h"
#include "kx/ocr/ocr_engine.h"
#include "kx/ocr/recognize.h"
#include "kx/ocr/tessdata_search.h"
#include "kx/testing/corpus.h"
#include "kxengine.h"
#include "median.h"
#include "peak_memory.h"
#include "run_program.h"

namespace {

namespace fs = std::filesystem;

constexpr int kScanPages = 14;
constexpr int kDpi = 300;

using kx_bench::in_child;

struct Spawned {
  double seconds = -1;
  double peak_mib = 0;  // the largest process's resident peak (as time -f %M)
};

// A program on `cpus` processors, standard output to `out`, errors away.
Spawned spawn_on(int cpus, const std::vector<std::string>& args, const fs::path& out) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    kx_bench::restrict_to_first_cpus(cpus);
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), null = open("/dev/null", O_WRONLY);
    dup2(fd, 1);
    dup2(null, 2);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) < 0) return {};
  const double seconds = kx_bench::seconds_since(start);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return {seconds, static_cast<double>(usage.ru_maxrss) / 1024.0};
}

using WordCounts = std::map<std::string, int>;

WordCounts word_counts(const std::string& text) {
  WordCounts counts;
  std::istringstream in(text);
  for (std::string word; in >> word;) ++counts[word];
  return counts;
}

int total(const WordCounts& counts) {
  int n = 0;
  for (const auto& [word, count] : counts) n += count;
  return n;
}

int common(const WordCounts& a, const WordCounts& b) {
  int n = 0;
  for (const auto& [word, count] : a) {
    const auto it = b.find(word);
    if (it != b.end()) n += std::min(count, it->second);
  }
  return n;
}

// The shared words of two texts as a share of the longer one's.
struct WordAgreement {
  int a = 0, b = 0, shared = 0;
  double share() const { return std::max(a, b) == 0 ? 0 : static_cast<double>(shared) / std::max(a, b); }
};
WordAgreement agreement(const std::string& a, const std::string& b) {
  const WordCounts ca = word_counts(a), cb = word_counts(b);
  return {total(ca), total(cb), common(ca, cb)};
}

// A PNG page as one gray byte a pixel, rows packed (pdftoppm -gray writes
// gray; the engine's decoder gives RGB, whose first channel is the gray).
struct GrayPage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
};
GrayPage decode_gray(const fs::path& png) {
  const std::string bytes = kx::testing::read_file(png);
  KxPixmap rgb{};
  if (kx_pixmap_decode(bytes.data(), bytes.size(), &rgb) != 0) {
    std::fprintf(stderr, "decode %s: %s\n", png.c_str(), kx_last_error());
    return {};
  }
  GrayPage page{rgb.width, rgb.height, std::vector<uint8_t>(size_t(rgb.width) * rgb.height)};
  for (int y = 0; y < rgb.height; ++y) {
    const uint8_t* row = rgb.data + y * rgb.stride;
    for (int x = 0; x < rgb.width; ++x) page.pixels[size_t(y) * rgb.width + x] = row[x * rgb.channels];
  }
  kx_free_pixmap(&rgb);
  return page;
}

KxPixmap caller_pixmap(GrayPage& page) {
  return {page.width, page.height, 1, size_t(page.width), page.pixels.data(), page.pixels.size()};
}

kx::Pixmap engine_pixmap(const GrayPage& page) {
  kx::Pixmap pixmap = *kx::Pixmap::create(page.width, page.height, kx::ColorKind::gray(), false);
  for (int y = 0; y < page.height; ++y) {
    std::memcpy(pixmap.data.data() + y * pixmap.stride, page.pixels.data() + size_t(y) * page.width, page.width);
  }
  pixmap.xres = pixmap.yres = kDpi;
  return pixmap;
}

// The rectangle the engine recognises, written as a PGM for the CLI.
struct Cropped {
  bool ok = false;
  uint32_t x = 0, y = 0, width = 0, height = 0, full_width = 0, full_height = 0;
};
Cropped crop_as_engine(const fs::path& png, const fs::path& pgm) {
  const GrayPage page = decode_gray(png);
  if (page.pixels.empty()) return {};
  const kx::Pixmap pixmap = engine_pixmap(page);
  const kx::ocr::GrayImage gray = kx::ocr::GrayImage::borrow(pixmap);
  const auto ink = kx::ocr::ink_bounds(gray);
  if (!ink) return {};
  const auto crop = kx::ocr::ink_crop(*ink, gray.width, gray.height, kDpi);
  const kx::ocr::CropRect rect = crop ? *crop : kx::ocr::CropRect{0, 0, gray.width, gray.height};
  std::ofstream out(pgm, std::ios::binary);
  out << "P5\n" << rect.width << " " << rect.height << "\n255\n";
  for (uint32_t y = rect.y; y < rect.y + rect.height; ++y) {
    out.write(reinterpret_cast<const char*>(page.pixels.data() + size_t(y) * page.width + rect.x), rect.width);
  }
  return {bool(out), rect.x, rect.y, rect.width, rect.height, gray.width, gray.height};
}

// Two kx_ocr_pixmap calls of one page in a fresh process.
struct PixmapRun {
  bool ok = false;
  double first_s = -1, second_s = -1, dropped_s = -1;
  double growth_mib = 0, peak_mib = 0;
  int words = 0;
};
PixmapRun ocr_pixmap_twice(const fs::path& png, const fs::path& text_out) {
  GrayPage page = decode_gray(png);
  if (page.pixels.empty()) return {};
  const KxPixmap pix = caller_pixmap(page);
  PixmapRun run;
  KxOcrResult* first = nullptr;
  auto start = std::chrono::steady_clock::now();
  run.growth_mib = kx_bench::peak_mib([&] { first = kx_ocr_pixmap(&pix, kDpi, "eng", nullptr, nullptr); });
  run.first_s = kx_bench::seconds_since(start);
  if (!first) {
    std::fprintf(stderr, "kx_ocr_pixmap: %s\n", kx_last_error());
    return {};
  }
  run.words = kx_ocr_word_count(first);
  char* text = kx_ocr_text(first);
  std::ofstream(text_out) << text;
  kx_free_text(text);
  kx_ocr_free(first);
  start = std::chrono::steady_clock::now();
  KxOcrResult* second = kx_ocr_pixmap(&pix, kDpi, "eng", nullptr, nullptr);
  run.second_s = kx_bench::seconds_since(start);
  run.peak_mib = static_cast<double>(kx_bench::status_kib("VmHWM:")) / 1024.0;
  kx_ocr_free(second);
  kx_empty_caches();
  start = std::chrono::steady_clock::now();
  KxOcrResult* third = kx_ocr_pixmap(&pix, kDpi, "eng", nullptr, nullptr);
  run.dropped_s = kx_bench::seconds_since(start);
  run.ok = second != nullptr && third != nullptr;
  kx_ocr_free(third);
  return run;
}

// One page through kx-ocr's engine on `threads` threads: a fresh engine
// (its pool grown inside the timed call), then the same engine again.
struct ThreadsRun {
  bool ok = false;
  double create_s = -1, create_again_s = -1;
  double fresh_s = -1, again_s = -1;
  int words = 0;
};
ThreadsRun recognize_on_threads(const fs::path& png, uint32_t threads, const fs::path& text_out) {
  const GrayPage page = decode_gray(png);
  if (page.pixels.empty()) return {};
  const kx::Pixmap pixmap = engine_pixmap(page);
  const auto folder = kx::ocr::find_tessdata_dir("eng");
  if (!folder) return {};
  const kx::ocr::OcrConfig config{"eng", *folder, kDpi};
  ThreadsRun run;
  auto start = std::chrono::steady_clock::now();
  auto engine = kx::ocr::OcrEngine::create(config);
  run.create_s = kx_bench::seconds_since(start);
  start = std::chrono::steady_clock::now();
  auto another = kx::ocr::OcrEngine::create(config);
  run.create_again_s = kx_bench::seconds_since(start);
  if (!engine || !another) return {};
  engine->set_threads(threads);
  start = std::chrono::steady_clock::now();
  const auto words = kx::ocr::recognize_pixmap(*engine, pixmap);
  run.fresh_s = kx_bench::seconds_since(start);
  start = std::chrono::steady_clock::now();
  const auto again = kx::ocr::recognize_pixmap(*engine, pixmap);
  run.again_s = kx_bench::seconds_since(start);
  if (!words || !again) return {};
  run.words = static_cast<int>(words->size());
  std::ofstream out(text_out);
  for (const kx::ocr::OcrWord& word : *words) out << word.text << "\n";
  run.ok = true;
  return run;
}

// The rendered pages, each alone on a 612 x 792 page of an image-only PDF,
// as the OCR tests make their scans.
struct Saved {
  bool ok = false;
};
Saved save_scan(const fs::path& dir, const fs::path& pdf) {
  KxDocument* doc = nullptr;
  if (kx_doc_new(&doc) != 0) return {};
  bool ok = true;
  for (int p = 1; p <= kScanPages && ok; ++p) {
    const std::string png = kx::testing::read_file(dir / ("p" + std::to_string(p) + ".png"));
    KxObj* image = kx_doc_add_image_file(doc, png.data(), png.size());
    KxObj* resources = kx_obj_new_dict();
    KxObj* xobjects = resources ? kx_dict_put_dict(resources, "XObject") : nullptr;
    const char content[] = "q 612 0 0 792 0 0 cm /Scan Do Q";
    KxObj* page = nullptr;
    ok = image && xobjects && kx_dict_put(xobjects, "Scan", image) == 0 &&
         (page = kx_doc_new_page(doc, 612, 792, resources, reinterpret_cast<const uint8_t*>(content),
                                 std::strlen(content))) != nullptr &&
         kx_doc_insert_page(doc, -1, page) == 0;
    for (KxObj* obj : {page, xobjects, resources, image}) kx_obj_free(obj);
  }
  ok = ok && kx_doc_save(doc, pdf.c_str(), nullptr) == 0;
  if (!ok) std::fprintf(stderr, "scan: %s\n", kx_last_error());
  kx_close(doc);
  return {ok};
}

struct ConvertRun {
  bool ok = false;
  double seconds = -1, peak_mib = 0;
};
ConvertRun convert_ocr(const fs::path& in, const fs::path& out, int threads) {
  const std::string options = "ocr-threads=" + std::to_string(threads);
  const auto start = std::chrono::steady_clock::now();
  const int status = kx_convert(in.c_str(), out.c_str(), "ocr", options.c_str());
  if (status != 0) std::fprintf(stderr, "kx_convert: %s\n", kx_last_error());
  return {status == 0, kx_bench::seconds_since(start), static_cast<double>(kx_bench::status_kib("VmHWM:")) / 1024.0};
}

std::string pdf_text(const fs::path& pdf) {
  std::string text;
  // Raw order: the default's joins of hyphenated line ends would count
  // as words neither program read.
  if (kx_bench::run_program({"pdftotext", "-raw", pdf.string(), "-"}, &text) < 0) return {};
  return text;
}

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

double load_average() {
  double load = -1;
  getloadavg(&load, 1);
  return load;
}

// 3. The 14 pages as a scan to a searchable PDF, ours beside ocrmypdf's.
void conversions(const fs::path& dir) {
  const fs::path scan = dir / "scan.pdf";
  if (!in_child<Saved>(0, [&] { return save_scan(dir, scan); }).ok) {
    std::printf("3. the scan could not be made\n");
    return;
  }
  std::printf("3. %d pages as an image-only PDF to a searchable one, N processors each (load %.1f);\n"
              "   words: pdftotext -raw of both, the shared part of the larger word multiset\n",
              kScanPages, load_average());
  for (const int n : {1, 4}) {
    const std::string jobs = std::to_string(n);
    const fs::path out = dir / ("ours" + jobs + ".pdf");
    const ConvertRun run = in_child<ConvertRun>(n, [&] { return convert_ocr(scan, out, n); });
    const std::string our_text = pdf_text(out);
    std::printf("   N=%d ours (ocr-threads=%d) %6.2f s  peak %4.0f MiB  %d words\n", n, n, run.ok ? run.seconds : -1,
                run.peak_mib, total(word_counts(our_text)));
    // Its default; without its lossless optimisation (ours has none); in
    // our page segmentation mode, for the words.
    const std::vector<std::vector<std::string>> variants = {{}, {"-O", "0"}, {"--tesseract-pagesegmode", "4"}};
    double default_seconds = -1;
    for (size_t v = 0; v < variants.size(); ++v) {
      const fs::path theirs = dir / ("its" + jobs + "-" + std::to_string(v) + ".pdf");
      std::vector<std::string> command = {"ocrmypdf", "-q", "-l", "eng", "--jobs", jobs, "--output-type", "pdf"};
      command.insert(command.end(), variants[v].begin(), variants[v].end());
      command.insert(command.end(), {scan.string(), theirs.string()});
      const Spawned it = spawn_on(n, command, dir / "ocrmypdf.log");
      const WordAgreement w = agreement(our_text, pdf_text(theirs));
      std::string shown;
      for (size_t i = 2; i < command.size() - 2; ++i) shown += " " + command[i];
      std::printf("   N=%d ocrmypdf%-62s %6.2f s  peak %4.0f MiB  %d words, %d shared (%.1f %%)", n, shown.c_str(),
                  it.seconds, it.peak_mib, w.b, w.shared, 100 * w.share());
      if (v == 0) {
        default_seconds = it.seconds;
        std::printf("  time %s, words %s", verdict(run.ok && it.seconds > 0 && run.seconds <= it.seconds),
                    verdict(w.share() >= 0.99));
      }
      std::printf("\n");
    }
    if (run.ok && default_seconds > 0) std::printf("   N=%d ours / ocrmypdf: %.3f\n", n, run.seconds / default_seconds);
  }
  std::printf("   (--output-type pdf: no PDF/A rewrite by Ghostscript, which ours does not do; its peak is its\n"
              "   largest process's)\n");
}

}  // namespace

int main(int argc, char** argv) {
  // Tesseract's libgomp reads it once, when loaded; line groups are the parallelism.
  setenv("OMP_THREAD_LIMIT", "1", 1);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as it comes, into a file too
  const kx_bench::RunsAndFiles args = kx_bench::runs_and_files(argc, argv);
  const bool runs_given = std::find(argv + 1, argv + argc, std::string("--runs")) != argv + argc;
  const int runs = runs_given ? args.runs : 3;
  const auto flag = [&](const char* name) {
    return std::find(args.files.begin(), args.files.end(), name) != args.files.end();
  };
  const bool keep = flag("--keep"), convert = !flag("--no-convert");
  const fs::path source = kx::testing::corpus_dir() / "pdfjs/tracemonkey.pdf";
  const fs::path dir = fs::temp_directory_path() / ("ocr_bench." + std::to_string(getpid()));
  fs::create_directories(dir);
  std::printf("tracemonkey.pdf at %d dpi gray (pdftoppm), OMP_THREAD_LIMIT=1, medians of %d runs, load %.1f\n\n",
              kDpi, runs, load_average());
  for (int p = 1; p <= kScanPages; ++p) {
    const std::string n = std::to_string(p);
    kx_bench::run_program({"pdftoppm", "-r", std::to_string(kDpi), "-gray", "-png", "-singlefile", "-f", n, "-l", n,
                           source.string(), (dir / ("p" + n)).string()});
  }

  // 1. One thread beside the CLI, both on the first processor; 4. the
  // second call beside the first.
  const fs::path page1 = dir / "p1.png", crop1 = dir / "p1-crop.pgm";
  const Cropped crop = in_child<Cropped>(1, [&] { return crop_as_engine(page1, crop1); });
  std::printf("1. page 1 on one processor (%ux%u px; the engine recognises %ux%u at %u,%u)\n", crop.full_width,
              crop.full_height, crop.width, crop.height, crop.x, crop.y);
  std::vector<double> ours, second, dropped, cli_crop, cli_whole, peaks, growths, cli_peaks;
  int our_words = 0;
  for (int r = 0; r < runs; ++r) {
    const PixmapRun run = in_child<PixmapRun>(1, [&] { return ocr_pixmap_twice(page1, dir / "ours1.txt"); });
    const std::vector<std::string> cli = {"tesseract", "IMG", "-", "--dpi", std::to_string(kDpi), "-c",
                                          "invert_threshold=0.6"};
    std::vector<std::string> cropped = cli, whole = cli;
    cropped[1] = crop1.string();
    whole[1] = page1.string();
    const Spawned c = spawn_on(1, cropped, dir / "cli1.txt");
    const Spawned w = spawn_on(1, whole, dir / "cli1-whole.txt");
    if (!run.ok || c.seconds < 0 || w.seconds < 0) std::printf("   run %d failed\n", r + 1);
    ours.push_back(run.first_s);
    second.push_back(run.second_s);
    dropped.push_back(run.dropped_s);
    peaks.push_back(run.peak_mib);
    growths.push_back(run.growth_mib);
    cli_crop.push_back(c.seconds);
    cli_peaks.push_back(c.peak_mib);
    cli_whole.push_back(w.seconds);
    our_words = run.words;
  }
  const WordAgreement words1 = agreement(kx::testing::read_file(dir / "ours1.txt"), kx::testing::read_file(dir / "cli1.txt"));
  const double o = median(ours), c = median(cli_crop);
  std::printf("   kx_ocr_pixmap (first call)   %6.2f s  peak %5.0f MiB (recognition adds %.0f), %d words\n", o,
              median(peaks), median(growths), our_words);
  std::printf("   tesseract, cropped pixels     %6.2f s  peak %5.0f MiB, %d words (%d shared with ours)\n", c,
              median(cli_peaks), words1.b, words1.shared);
  std::printf("   tesseract, whole page         %6.2f s\n", median(cli_whole));
  std::printf("   ours / cropped CLI: %.3fx (goal <= 1.05x: %s)\n\n", o / c, verdict(o <= 1.05 * c));

  // 2. Line groups: 4 threads against 1 on page 2.
  const fs::path page2 = dir / "p2.png";
  std::vector<double> one, four, one_again, four_again, create_first, create_again;
  ThreadsRun last_one, last_four;
  for (int r = 0; r < runs; ++r) {
    last_one = in_child<ThreadsRun>(0, [&] { return recognize_on_threads(page2, 1, dir / "t1.txt"); });
    last_four = in_child<ThreadsRun>(0, [&] { return recognize_on_threads(page2, 4, dir / "t4.txt"); });
    if (!last_one.ok || !last_four.ok) std::printf("   run %d failed\n", r + 1);
    one.push_back(last_one.fresh_s);
    four.push_back(last_four.fresh_s);
    one_again.push_back(last_one.again_s);
    four_again.push_back(last_four.again_s);
    create_first.push_back(last_one.create_s);
    create_again.push_back(last_one.create_again_s);
  }
  const WordAgreement words2 = agreement(kx::testing::read_file(dir / "t4.txt"), kx::testing::read_file(dir / "t1.txt"));
  const double t1 = median(one), t4 = median(four);
  std::printf("2. page 2 through kx-ocr's engine (load %.1f)\n", load_average());
  std::printf("   1 thread  %6.2f s (same engine again %.2f s), %d words\n", t1, median(one_again), last_one.words);
  std::printf("   4 threads %6.2f s (pool kept, again %.2f s), %d words, %d shared with 1 thread (%.1f %%)\n", t4,
              median(four_again), last_four.words, words2.shared, 100 * words2.share());
  std::printf("   4 / 1: %.3f (goal <= 0.5: %s)\n\n", t4 / t1, verdict(t4 <= 0.5 * t1));

  std::printf("4. kx_ocr_pixmap of page 1 again, same languages and folder: %.2f s with the engine kept idle,\n"
              "   %.2f s after kx_empty_caches released it, beside the first call's %.2f s\n",
              median(second), median(dropped), o);
  std::printf("   engine creation (kx-ocr): first in a process %.3f s (bridge, Tesseract and model loaded), "
              "next %.3f s\n\n", median(create_first), median(create_again));

  if (convert) conversions(dir);
  if (keep) {
    std::printf("\nkept in %s\n", dir.c_str());
  } else {
    fs::remove_all(dir);
  }
  return 0;
}
