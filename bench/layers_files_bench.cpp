// The layer and attachment families of the C interface beside MuPDF
// (libmupdf in a process of its own, on the same bytes) and beside
// pdfdetach and qpdf run as programs, on files this program writes:
// - layers: a 100,000-row /Order (1,000 groups each with 99 children, some
//   in radio-button groups) listed by kx_doc_layers and one row switched
//   by kx_doc_set_layer, beside MuPDF's layer list (the count and each
//   row's info) and its toggle; goal: at most 1.5 times MuPDF. MuPDF
//   matches every /Order item against every group, so its list grows with
//   the square of the rows: the same shape of 10,000 rows is measured too,
//   and MuPDF's 100,000-row run is stopped after --mupdf-cap seconds;
// - listing: 10,000 attachments in one flat name tree, the engine's open
//   and kx_doc_embedded_files beside `pdfdetach -list` and `qpdf
//   --list-attachments` (each a whole process); goal: at most pdfdetach;
// - reading: one 300 MiB attachment (zeros, Flate, about 300 KB stored)
//   through kx_doc_embedded_file_data beside `pdfdetach -save`, which
//   writes it out; goals: at most pdfdetach's time, and a resident growth
//   at the read's peak of at most 1.2 times the file;
// - a bomb: an attachment inflating to 3 GiB (zeros, about 3 MB stored)
//   past the document's 2 GiB limit, refused by kx_doc_embedded_file_data
//   with the limit error; figures: the refusal's time and resident growth
//   at its peak (goal: at most the 64 MiB the engine holds of a file whose
//   length is unknown, plus 32 MiB for the allocator and the stored data);
// - adding: data.csv into a tree where data.csv, data.csv (2) ... data.csv
//   (9999) are taken, beside a name that is free in the same tree; goal:
//   at most twice the free name.
// Every engine run is a child process of its own (the files are written
// before any engine call, so the children fork from a process without
// worker threads); figures are medians.
// Usage: layers_files_bench [--runs N] [--dir DIR] [--mupdf-cap S] (DIR
// keeps the files; default: a new folder under /tmp, removed at the end;
// S defaults to 600). `layers_files_bench --list FILE` opens FILE and lists
// its attachments, so that the listing is timed as a whole process too.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

#include "kx/testing/deflate_zeros.h"
#include "kxengine.h"
#include "median.h"
#include "pdf_writer.h"
#include "peak_memory.h"

extern char** environ;

namespace {

constexpr int kChildren = 99;
constexpr int kLayers = 100'000;
constexpr int kSmallLayers = 10'000;
constexpr int kFiles = 10000;
constexpr int kTakenCopies = 9999;  // data.csv, then (2) .. (9999)
constexpr uint64_t kBigFile = uint64_t{300} << 20;
constexpr uint64_t kBombFile = uint64_t{3} << 30;
constexpr uint64_t kDocumentLimit = uint64_t{1} << 31;
constexpr double kBombGoalMiB = 64 + 32;

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string stream_object(const std::string& entries, const std::string& data) {
  return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// Objects 1 catalog, 2 pages, 3 page; the rest from the caller.
void page_objects(kx::bench::PdfWriter& w, const std::string& catalog_entries) {
  w.object(1, "<< /Type /Catalog /Pages 2 0 R " + catalog_entries + " >>");
  w.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  w.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
}

// `rows` groups from object 10: /Order [g [c ... c] g [c ... c] ...] of 99
// children each, every tenth top group's children one radio-button group,
// every seventh group off.
std::string layers_pdf(int rows) {
  const int top_groups = rows / (1 + kChildren);
  kx::bench::PdfWriter w;
  std::string order = "[", ocgs = "[", off = "[", radio = "[";
  auto ref = [](int i) { return std::to_string(10 + i) + " 0 R "; };
  for (int t = 0; t < top_groups; ++t) {
    const int top = t * (1 + kChildren);
    order += ref(top) + "[";
    if (t % 10 == 0) radio += "[";
    for (int c = 1; c <= kChildren; ++c) {
      order += ref(top + c);
      if (t % 10 == 0) radio += ref(top + c);
    }
    if (t % 10 == 0) radio += "] ";
    order += "] ";
  }
  for (int i = 0; i < rows; ++i) {
    ocgs += ref(i);
    if (i % 7 == 0) off += ref(i);
  }
  page_objects(w, "/OCProperties 4 0 R");
  w.object(4, "<< /OCGs " + ocgs + "] /D << /Order " + order + "] /OFF " + off + "] /RBGroups " + radio +
                  "] /Locked [10 0 R] >> >>");
  for (int i = 0; i < rows; ++i) {
    w.object(static_cast<uint32_t>(10 + i), "<< /Type /OCG /Name (Layer " + std::to_string(i) + ") >>");
  }
  return w.finish();
}

std::string key_of(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "file%05d.txt", i);
  return name;
}

// One flat leaf of 10,000 files, each its own file dictionary and stream.
std::string files_pdf() {
  kx::bench::PdfWriter w;
  std::string names = "[";
  for (int i = 0; i < kFiles; ++i) names += "(" + key_of(i) + ") " + std::to_string(10 + 2 * i) + " 0 R ";
  page_objects(w, "/Names << /EmbeddedFiles 4 0 R >>");
  w.object(4, "<< /Names " + names + "] >>");
  for (int i = 0; i < kFiles; ++i) {
    const auto file_num = static_cast<uint32_t>(10 + 2 * i);
    const std::string data = "row " + std::to_string(i) + "\n";
    w.object(file_num, "<< /Type /Filespec /F (" + key_of(i) + ") /UF (" + key_of(i) + ") /EF << /F " +
                           std::to_string(file_num + 1) + " 0 R >> >>");
    w.object(file_num + 1, stream_object("/Type /EmbeddedFile /Subtype /text#2Fplain /Params << /Size " +
                                             std::to_string(data.size()) + " >>",
                                         data));
  }
  return w.finish();
}

std::string zeros_file_pdf(uint64_t size) {
  kx::bench::PdfWriter w;
  page_objects(w, "/Names << /EmbeddedFiles << /Names [(zeros.bin) 4 0 R] >> >>");
  w.object(4, "<< /Type /Filespec /F (zeros.bin) /UF (zeros.bin) /EF << /F 5 0 R >> >>");
  w.object(5, stream_object("/Type /EmbeddedFile /Filter /FlateDecode /Params << /Size " + std::to_string(size) +
                                " >>",
                            kx::testing::deflate_then_zeros("", size)));
  return w.finish();
}

// data.csv, data.csv (2) .. data.csv (9999) in one leaf, sorted by bytes,
// all naming one file dictionary.
std::string taken_names_pdf() {
  std::vector<std::string> keys = {"data.csv"};
  for (int n = 2; n <= kTakenCopies; ++n) keys.push_back("data.csv (" + std::to_string(n) + ")");
  std::sort(keys.begin(), keys.end());
  kx::bench::PdfWriter w;
  std::string names = "[";
  for (const std::string& key : keys) names += "(" + key + ") 5 0 R ";
  page_objects(w, "/Names << /EmbeddedFiles 4 0 R >>");
  w.object(4, "<< /Names " + names + "] >>");
  w.object(5, "<< /Type /Filespec /F (data.csv) /UF (data.csv) /EF << /F 6 0 R >> >>");
  w.object(6, stream_object("/Type /EmbeddedFile", "a,b\n"));
  return w.finish();
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Up to eight figures a child sends back; failed says what went wrong.
struct Figures {
  double v[8] = {};
  char failed[120] = {};
};

Figures failure(const char* what) {
  Figures f;
  std::snprintf(f.failed, sizeof f.failed, "%s: %s", what, kx_last_error());
  return f;
}

Figures in_child(const std::function<Figures()>& run) {
  int fds[2];
  if (pipe(fds) != 0) return failure("pipe");
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const Figures f = run();
    (void)!write(fds[1], &f, sizeof f);
    _exit(0);
  }
  close(fds[1]);
  Figures f;
  if (read(fds[0], &f, sizeof f) != static_cast<ssize_t>(sizeof f)) std::snprintf(f.failed, sizeof f.failed, "child died");
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return f;
}

// A tool run to its end with its output thrown away: wall milliseconds, or
// -1 when it could not start or failed.
double run_tool(const std::vector<std::string>& args, double* cpu_ms = nullptr) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const double ms = ms_since(start);
  if (cpu_ms) {
    *cpu_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
              (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

KxDocument* open_path(const std::filesystem::path& path) {
  KxDocument* doc = nullptr;
  return kx_open(path.c_str(), nullptr, &doc) == 0 ? doc : nullptr;
}

// Layers, ours: [0] first listing, [1] a second one, [2] one switch, [3]
// rows, [4] the open.
Figures our_layers(const std::filesystem::path& path, int runs) {
  std::vector<double> first, again, toggle, open;
  int rows = 0;
  for (int r = 0; r < runs; ++r) {
    const Clock::time_point opening = Clock::now();
    KxDocument* doc = open_path(path);
    if (!doc) return failure("open");
    open.push_back(ms_since(opening));
    KxLayer* layers = nullptr;
    Clock::time_point start = Clock::now();
    if (kx_doc_layers(doc, &layers, &rows) != 0) return failure("kx_doc_layers");
    first.push_back(ms_since(start));
    kx_free_layers(layers, rows);
    start = Clock::now();
    if (kx_doc_layers(doc, &layers, &rows) != 0) return failure("kx_doc_layers");
    again.push_back(ms_since(start));
    kx_free_layers(layers, rows);
    // A child of a radio-button group, switched on: its siblings go off.
    start = Clock::now();
    if (kx_doc_set_layer(doc, 50, 1) != 0) return failure("kx_doc_set_layer");
    toggle.push_back(ms_since(start));
    kx_close(doc);
  }
  Figures f;
  f.v[0] = median(first);
  f.v[1] = median(again);
  f.v[2] = median(toggle);
  f.v[3] = rows;
  f.v[4] = median(open);
  return f;
}

// Layers, MuPDF: [0] the count and every row's info, [1] the toggle, [2]
// the toggle written back as the default configuration, [3] rows, [4] the
// open.
Figures mupdf_layers(const std::string& bytes, int runs) {
  std::vector<double> list, toggle, write_back, open;
  int rows = 0;
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  for (int r = 0; r < runs; ++r) {
    const Clock::time_point opening = Clock::now();
    fz_stream* stream = fz_open_memory(ctx, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    pdf_document* doc = pdf_open_document_with_stream(ctx, stream);
    open.push_back(ms_since(opening));
    Clock::time_point start = Clock::now();
    rows = pdf_count_layer_config_ui(ctx, doc);
    size_t text = 0;
    for (int i = 0; i < rows; ++i) {
      pdf_layer_config_ui info{};
      pdf_layer_config_ui_info(ctx, doc, i, &info);
      text += info.text ? std::strlen(info.text) : 0;
    }
    list.push_back(ms_since(start));
    if (text == 0) rows = -rows;
    start = Clock::now();
    pdf_toggle_layer_config_ui(ctx, doc, 50);
    toggle.push_back(ms_since(start));
    start = Clock::now();
    pdf_set_layer_config_as_default(ctx, doc);
    write_back.push_back(ms_since(start));
    pdf_drop_document(ctx, doc);
    fz_drop_stream(ctx, stream);
  }
  fz_drop_context(ctx);
  Figures f;
  f.v[0] = median(list);
  f.v[1] = median(toggle);
  f.v[2] = median(write_back);
  f.v[3] = rows;
  f.v[4] = median(open);
  return f;
}

// Listing, ours: [0] open and list, [1] the list alone, [2] files.
Figures our_listing(const std::filesystem::path& path, int runs) {
  std::vector<double> whole, alone;
  int count = 0;
  for (int r = 0; r < runs; ++r) {
    const Clock::time_point opening = Clock::now();
    KxDocument* doc = open_path(path);
    if (!doc) return failure("open");
    KxEmbeddedFile* files = nullptr;
    const Clock::time_point start = Clock::now();
    if (kx_doc_embedded_files(doc, &files, &count) != 0) return failure("kx_doc_embedded_files");
    alone.push_back(ms_since(start));
    kx_free_embedded_files(files, count);
    kx_close(doc);
    whole.push_back(ms_since(opening));
  }
  Figures f;
  f.v[0] = median(whole);
  f.v[1] = median(alone);
  f.v[2] = count;
  return f;
}

// Reading, ours: [0] the read, [1] the resident growth at its peak in MiB,
// [2] bytes read, [3] 1 when every byte is zero.
Figures our_read(const std::filesystem::path& path) {
  KxDocument* doc = open_path(path);
  if (!doc) return failure("open");
  KxBuffer out{};
  int status = 0;
  double ms = 0;
  const double peak = kx_bench::peak_mib([&] {
    const Clock::time_point start = Clock::now();
    status = kx_doc_embedded_file_data(doc, 0, &out);
    ms = ms_since(start);
  });
  if (status != 0) return failure("kx_doc_embedded_file_data");
  Figures f;
  f.v[0] = ms;
  f.v[1] = peak;
  f.v[2] = static_cast<double>(out.len);
  f.v[3] = std::all_of(out.data, out.data + out.len, [](uint8_t b) { return b == 0; }) ? 1 : 0;
  kx_free_buffer(&out);
  kx_close(doc);
  return f;
}

// The bomb, ours: [0] the refusal, [1] the resident growth at its peak in
// MiB, [2] 1 when refused with the document's limit error.
Figures our_bomb(const std::filesystem::path& path) {
  KxDocument* doc = open_path(path);
  if (!doc) return failure("open");
  KxBuffer out{};
  int status = 0;
  double ms = 0;
  const double peak = kx_bench::peak_mib([&] {
    const Clock::time_point start = Clock::now();
    status = kx_doc_embedded_file_data(doc, 0, &out);
    ms = ms_since(start);
  });
  const std::string want = "limit exceeded: embedded file larger than " + std::to_string(kDocumentLimit) + " bytes";
  Figures f;
  f.v[0] = ms;
  f.v[1] = peak;
  f.v[2] = status == KX_ERR_LIMIT && want == kx_last_error() ? 1 : 0;
  if (status == 0) kx_free_buffer(&out);
  kx_close(doc);
  return f;
}

// Adding, ours: [0] data.csv (every key up to (9999) taken), [1] a free
// name, [2] 1 when data.csv went in as "data.csv (10000)".
Figures our_adds(const std::filesystem::path& path, int runs) {
  std::vector<double> taken, fresh;
  const std::string data = "x,y\n3,4\n";
  bool key_seen = false;
  for (int r = 0; r < runs; ++r) {
    for (const char* name : {"data.csv", "fresh.csv"}) {
      KxDocument* doc = open_path(path);
      if (!doc) return failure("open");
      const Clock::time_point start = Clock::now();
      KxObj* attached = kx_doc_add_embedded_file(doc, name, "text/csv", data.data(), data.size(), 1);
      const double ms = ms_since(start);
      if (!attached) return failure("kx_doc_add_embedded_file");
      kx_obj_free(attached);
      (name[0] == 'd' ? taken : fresh).push_back(ms);
      if (r == 0 && name[0] == 'd') {
        KxObj* catalog = kx_doc_catalog(doc);
        KxObj* names = kx_dict_getp(catalog, "Names/EmbeddedFiles/Names");
        for (int i = 0; i < kx_array_len(names) && !key_seen; i += 2) {
          KxObj* key = kx_array_get(names, i);
          KxBuffer bytes{};
          if (kx_obj_string_bytes(key, &bytes) == 0) {
            key_seen = std::string(reinterpret_cast<const char*>(bytes.data), bytes.len) == "data.csv (10000)";
          }
          kx_free_buffer(&bytes);
          kx_obj_free(key);
        }
        kx_obj_free(names);
        kx_obj_free(catalog);
      }
      kx_close(doc);
    }
  }
  Figures f;
  f.v[0] = median(taken);
  f.v[1] = median(fresh);
  f.v[2] = key_seen ? 1 : 0;
  return f;
}

bool report_failure(const char* what, const Figures& f) {
  if (f.failed[0] == 0) return false;
  std::printf("  %s failed: %s\n", what, f.failed);
  return true;
}

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

// One layer file: ours beside MuPDF's (stopped after cap seconds).
void report_layers(const std::filesystem::path& path, int rows, int runs, int mupdf_runs, int cap) {
  const std::string bytes = read_file(path);
  const Figures ol = in_child([&] { return our_layers(path, runs); });
  const Figures ml = in_child([&] {
    alarm(static_cast<unsigned>(cap));
    return mupdf_layers(bytes, mupdf_runs);
  });
  std::printf("layers, %d rows written: ours %d rows, MuPDF %d (MuPDF: %d run%s)\n", rows, static_cast<int>(ol.v[3]),
              static_cast<int>(ml.v[3]), mupdf_runs, mupdf_runs == 1 ? "" : "s");
  if (report_failure("ours", ol)) return;
  if (ml.failed[0]) {
    std::printf("  %-46s %11.2f %11s          (MuPDF stopped after %d s: %s)\n", "list (first)", ol.v[0], "> cap", cap,
                ml.failed);
    std::printf("  %-46s %11.2f\n", "list again", ol.v[1]);
    std::printf("  %-46s %11.2f\n", "switch one row", ol.v[2]);
    std::printf("  %-46s %11.2f\n", "open", ol.v[4]);
    return;
  }
  std::printf("  %-46s %11.2f %11.2f %7.2f  <= 1.5: %s\n", "list (first) / MuPDF count + every row's info", ol.v[0],
              ml.v[0], ol.v[0] / ml.v[0], verdict(ol.v[0] <= 1.5 * ml.v[0]));
  std::printf("  %-46s %11.2f %11.2f %7.2f\n", "list again", ol.v[1], ml.v[0], ol.v[1] / ml.v[0]);
  std::printf("  %-46s %11.2f %11.3f %7.1f\n", "switch one row / MuPDF toggle", ol.v[2], ml.v[1], ol.v[2] / ml.v[1]);
  std::printf("  %-46s %11.2f %11.2f %7.2f\n", "switch / MuPDF toggle + write /D back", ol.v[2], ml.v[1] + ml.v[2],
              ol.v[2] / (ml.v[1] + ml.v[2]));
  const double ours = ol.v[0] + ol.v[2], theirs = ml.v[0] + ml.v[1];
  std::printf("  %-46s %11.2f %11.2f %7.2f  <= 1.5: %s\n", "list + switch / list + toggle", ours, theirs,
              ours / theirs, verdict(ours <= 1.5 * theirs));
  std::printf("  %-46s %11.2f %11.2f %7.2f\n", "open", ol.v[4], ml.v[4], ol.v[4] / ml.v[4]);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--list") == 0) {
    KxDocument* doc = open_path(argv[2]);
    KxEmbeddedFile* files = nullptr;
    int count = 0;
    if (!doc || kx_doc_embedded_files(doc, &files, &count) != 0) return 1;
    std::printf("%d\n", count);
    kx_free_embedded_files(files, count);
    kx_close(doc);
    return 0;
  }
  int runs = 7;
  int mupdf_cap = 600;
  std::string kept;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--dir") == 0) kept = argv[i + 1];
    if (std::strcmp(argv[i], "--mupdf-cap") == 0) mupdf_cap = std::max(1, std::atoi(argv[i + 1]));
  }
  std::filesystem::path dir = kept;
  if (kept.empty()) {
    char templ[] = "/tmp/layers_files_bench.XXXXXX";
    if (!mkdtemp(templ)) return 1;
    dir = templ;
  }
  std::filesystem::create_directories(dir);
  const std::filesystem::path layers = dir / "layers_100000.pdf", layers_small = dir / "layers_10000.pdf", listing = dir / "files_10000.pdf",
                              big = dir / "zeros_300mib.pdf", bomb = dir / "zeros_3gib.pdf",
                              taken = dir / "taken_names.pdf",
                              saved = dir / "saved.bin";
  write_file(layers, layers_pdf(kLayers));
  write_file(layers_small, layers_pdf(kSmallLayers));
  write_file(listing, files_pdf());
  write_file(big, zeros_file_pdf(kBigFile));
  write_file(bomb, zeros_file_pdf(kBombFile));
  write_file(taken, taken_names_pdf());
  std::printf("files in %s: layers %.1f MB, files %.1f MB, big %.0f KB, taken names %.0f KB\n", dir.c_str(),
              std::filesystem::file_size(layers) / 1e6, std::filesystem::file_size(listing) / 1e6,
              std::filesystem::file_size(big) / 1e3, std::filesystem::file_size(taken) / 1e3);
  std::printf("medians of %d runs; ratio = ours / peer\n\n", runs);
  std::printf("%-48s %11s %11s %7s  %s\n", "", "ours ms", "peer ms", "ratio", "goal");

  for (const auto& [path, rows] : {std::pair{layers_small, kSmallLayers}, std::pair{layers, kLayers}}) {
    // MuPDF's large run once, as it takes minutes.
    report_layers(path, rows, runs, rows == kLayers ? 1 : runs, mupdf_cap);
  }

  // Listing 10,000 files.
  const Figures of = in_child([&] { return our_listing(listing, runs); });
  std::vector<double> detach, detach_cpu, qpdf, ours_process;
  for (int r = 0; r < runs; ++r) {
    double cpu = 0;
    ours_process.push_back(run_tool({"/proc/self/exe", "--list", listing.string()}));
    detach.push_back(run_tool({"pdfdetach", "-list", listing.string()}, &cpu));
    detach_cpu.push_back(cpu);
    qpdf.push_back(run_tool({"qpdf", "--list-attachments", listing.string()}));
  }
  if (!report_failure("listing, ours", of)) {
    const double d = median(detach), q = median(qpdf);
    std::printf("attachments: %d listed\n", static_cast<int>(of.v[2]));
    std::printf("  %-46s %11.2f %11.2f %7.2f  <= 1.0: %s\n", "open + list / pdfdetach -list (process)", of.v[0], d,
                of.v[0] / d, verdict(of.v[0] <= d));
    std::printf("  %-46s %11.2f %11.2f %7.2f\n", "  pdfdetach's CPU time", of.v[0], median(detach_cpu),
                of.v[0] / median(detach_cpu));
    const double p = median(ours_process);
    std::printf("  %-46s %11.2f %11.2f %7.2f  <= 1.0: %s\n", "the same as a process / pdfdetach -list", p, d, p / d,
                verdict(p <= d));
    std::printf("  %-46s %11.2f %11.2f %7.2f\n", "open + list / qpdf --list-attachments", of.v[0], q, of.v[0] / q);
    std::printf("  %-46s %11.2f\n", "the list alone", of.v[1]);
  }

  // Reading 300 MiB.
  std::vector<double> read_ms, read_peak, save_ms;
  Figures last_read;
  for (int r = 0; r < std::min(runs, 5); ++r) {
    last_read = in_child([&] { return our_read(big); });
    if (last_read.failed[0]) break;
    read_ms.push_back(last_read.v[0]);
    read_peak.push_back(last_read.v[1]);
    save_ms.push_back(run_tool({"pdfdetach", "-save", "1", "-o", saved.string(), big.string()}));
  }
  std::error_code ignored;
  const uintmax_t saved_size = std::filesystem::file_size(saved, ignored);
  std::filesystem::remove(saved, ignored);
  if (!report_failure("reading, ours", last_read)) {
    const double mib = static_cast<double>(kBigFile) / (1 << 20);
    const double ours = median(read_ms), theirs = median(save_ms), peak = median(read_peak);
    std::printf("300 MiB attachment: %.0f bytes read (all zeros: %s), pdfdetach wrote %ju\n", last_read.v[2],
                last_read.v[3] == 1 ? "yes" : "NO", saved_size);
    std::printf("  %-46s %11.2f %11.2f %7.2f  <= 1.0: %s\n", "read / pdfdetach -save", ours, theirs, ours / theirs,
                verdict(ours <= theirs));
    std::printf("  %-46s %11.1f %11s %7.2f  <= 1.2: %s\n", "peak resident growth, MiB (ratio: of the file)", peak, "",
                peak / mib, verdict(peak <= 1.2 * mib));
  }

  // Refusing a 3 GiB bomb.
  std::vector<double> bomb_ms, bomb_peak;
  Figures last_bomb;
  for (int r = 0; r < std::min(runs, 3); ++r) {
    last_bomb = in_child([&] { return our_bomb(bomb); });
    if (last_bomb.failed[0]) break;
    bomb_ms.push_back(last_bomb.v[0]);
    bomb_peak.push_back(last_bomb.v[1]);
  }
  if (!report_failure("bomb, ours", last_bomb)) {
    const double peak = median(bomb_peak);
    std::printf("3 GiB bomb: refused with the limit error: %s\n", last_bomb.v[2] == 1 ? "yes" : "NO");
    std::printf("  %-46s %11.2f\n", "refusal, ms", median(bomb_ms));
    std::printf("  %-46s %11.1f %11s %7s  <= %.0f: %s\n", "peak resident growth, MiB", peak, "", "", kBombGoalMiB,
                verdict(peak <= kBombGoalMiB));
  }

  // Adding to a tree of taken names.
  const Figures oa = in_child([&] { return our_adds(taken, runs); });
  if (!report_failure("adding, ours", oa)) {
    std::printf("adding to %d taken names (data.csv (10000) written: %s)\n", kTakenCopies,
                oa.v[2] == 1 ? "yes" : "NO");
    std::printf("  %-46s %11.2f %11.2f %7.2f  <= 2.0: %s\n", "data.csv / a free name, same tree", oa.v[0], oa.v[1],
                oa.v[0] / oa.v[1], verdict(oa.v[0] <= 2 * oa.v[1]));
  }
  if (kept.empty()) std::filesystem::remove_all(dir, ignored);
  return 0;
}
