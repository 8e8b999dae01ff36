// KestrelThumb as file browsers run it: thumbnails of the asked sizes that
// look like the page (against pdftoppm and mutool), the thumbnailer file's
// own command line, registration from the command line, and clean failures
// on bad, damaged and hostile input that never leave a partial PNG behind.
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "glib_entry.h"
#include "kx/testing/corpus.h"
#include "kx/testing/nested_forms.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/reference_render.h"
#include "kx/testing/time_scale.h"
#include "kx/testing/tools.h"
#include "run_program.h"
#include "thumb_png.h"

namespace kestrel::thumbnail::test {
namespace {

namespace fs = std::filesystem;
using kx::testing::Raster8;
using kx::testing::read_file;
using kx::testing::TempDir;
using kx::testing::write_file;

// The program's own limit is 10 s plus 2 s for the engine to stop, counted
// from its own start; the rest is room for starting it on a busy machine.
std::chrono::steady_clock::duration run_limit() {
  return std::chrono::seconds(12) + kx::testing::scaled(std::chrono::seconds(5));
}

// A one-page file: the media box (a PDF array body), more page entries and
// the page's content.
std::string page_pdf(const std::string& media, const std::string& extra = "", const std::string& content = "") {
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >>\nendobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [" +
             media + "] " + extra +
             " /Contents 4 0 R >>\nendobj\n"
             "{{object 4 0}} << /Length {{streamlen}} >>\nstream\n" +
             content + "\nendstream\nendobj\n{{xref}}{{trailer}}{{startxref}}")
      .bytes;
}

ProgramRun thumb(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {}) {
  std::vector<std::string> argv{thumb_program()};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_program(argv, env, std::chrono::seconds(60));
}

std::string describe(const ProgramRun& run) {
  return "exit " + std::to_string(run.exit_code) + " signal " + std::to_string(run.signal) +
         (run.timed_out ? " timed out" : "") + " after " + std::to_string(run.elapsed.count()) + " ms, stderr: " +
         run.err;
}

// A failure as the program must report it: an exit status, one line on
// standard error, nothing on standard output, within its time limit.
void expect_clean_failure(const ProgramRun& run, int code, const std::string& what) {
  EXPECT_TRUE(run.exited) << what << ": " << describe(run);
  EXPECT_EQ(run.exit_code, code) << what << ": " << describe(run);
  EXPECT_EQ(run.err.rfind("KestrelThumb: ", 0), 0u) << what << ": " << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << what << ": " << run.err;
  EXPECT_TRUE(run.out.empty()) << what;
  EXPECT_LE(run.elapsed, run_limit()) << what;
}

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

Raster8 crop(const Raster8& image, uint32_t w, uint32_t h) {
  Raster8 out{w, h, image.channels, {}};
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t* row = image.at(0, y);
    out.px.insert(out.px.end(), row, row + size_t{w} * image.channels);
  }
  return out;
}

TEST(ThumbProgram, LongerSideHasTheAskedSizeAfterRotation) {
  struct Case {
    const char* what;
    std::string media;
    std::string extra;
    int size;
    uint32_t width, height;
  };
  const Case cases[] = {
      {"A4 portrait", "0 0 595 842", "", 256, 181, 256},
      {"US Letter", "0 0 612 792", "", 256, 198, 256},
      {"A4 landscape", "0 0 842 595", "", 256, 256, 181},
      {"portrait turned a quarter", "0 0 595 842", "/Rotate 90", 256, 256, 181},
      {"crop box, not media box", "0 0 1000 1000", "/CropBox [100 100 600 350]", 128, 128, 64},
      {"square, extra large", "0 0 300 300", "", 1024, 1024, 1024},
      {"a strip", "0 0 2000 10", "", 128, 128, 1},
  };
  TempDir dir;
  for (const Case& c : cases) {
    write_file(dir.file("in.pdf"), page_pdf(c.media, c.extra));
    const std::string out = dir.file("out.png").string();
    const ProgramRun run = thumb({"-s", std::to_string(c.size), dir.file("in.pdf").string(), out});
    ASSERT_EQ(run.exit_code, 0) << c.what << ": " << describe(run);
    EXPECT_TRUE(run.err.empty() && run.out.empty()) << c.what;
    const auto png = read_png_rgb(out);
    ASSERT_TRUE(png) << c.what;
    EXPECT_EQ(png->width, c.width) << c.what;
    EXPECT_EQ(png->height, c.height) << c.what;
  }
}

TEST(ThumbProgram, RowsRunFromTheTopOfThePage) {
  // The top half of the page black, a red square at the bottom left.
  TempDir dir;
  write_file(dir.file("in.pdf"), page_pdf("0 0 200 400", "", "0 g 0 200 200 200 re f 1 0 0 rg 0 0 50 50 re f"));
  const std::string out = dir.file("out.png").string();
  ASSERT_EQ(thumb({"-s", "128", dir.file("in.pdf").string(), out}).exit_code, 0);
  const auto png = read_png_rgb(out);
  ASSERT_TRUE(png);
  ASSERT_EQ(png->width, 64u);
  ASSERT_EQ(png->height, 128u);
  const auto pixel = [&](uint32_t x, uint32_t y) {
    const uint8_t* p = png->at(x, y);
    return std::vector<int>{p[0], p[1], p[2]};
  };
  EXPECT_EQ(pixel(32, 10), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(pixel(32, 100), (std::vector<int>{255, 255, 255}));  // white paper, not transparent black
  EXPECT_EQ(pixel(5, 123), (std::vector<int>{255, 0, 0}));       // red stays red: no blue and red swap
}

// The PNG's colour type (IHDR byte 25): 0 gray, 2 RGB. A page without
// colour is written gray, a third of the bytes, as every PNG reader takes.
TEST(ThumbProgram, GrayPagesAreWrittenGray) {
  struct Case {
    const char* what;
    std::string content;
    int colour_type;
  };
  const Case cases[] = {
      {"black text and white paper", "0 g 20 20 100 30 re f", 0},
      {"a red square", "1 0 0 rg 20 20 100 30 re f", 2},
  };
  TempDir dir;
  for (const Case& c : cases) {
    write_file(dir.file("in.pdf"), page_pdf("0 0 200 200", "", c.content));
    const std::string out = dir.file("out.png").string();
    ASSERT_EQ(thumb({"-s", "64", dir.file("in.pdf").string(), out}).exit_code, 0) << c.what;
    const std::string bytes = kx::testing::read_file(out);
    ASSERT_GT(bytes.size(), 26u) << c.what;
    EXPECT_EQ(bytes.substr(12, 4), "IHDR") << c.what;
    EXPECT_EQ(int(uint8_t(bytes[24])), 8) << c.what;
    EXPECT_EQ(int(uint8_t(bytes[25])), c.colour_type) << c.what;
  }
}

// Page 1 drawn by a reference tool with its longer side at `size` pixels.
std::optional<Raster8> reference_thumbnail(const std::string& tool, const fs::path& pdf, int size, const fs::path& dir) {
  const fs::path out = dir / (tool + ".png");
  std::error_code ignored;
  fs::remove(out, ignored);
  const std::string n = std::to_string(size);
  const auto run = tool == "pdftoppm"
                       ? kx::testing::run_tool({"pdftoppm", "-f", "1", "-l", "1", "-singlefile", "-png", "-scale-to", n,
                                                pdf.string(), (dir / tool).string()})
                       : kx::testing::run_tool({"mutool", "draw", "-q", "-O", "0", "-w", n, "-h", n, "-F", "png", "-o",
                                                out.string(), pdf.string(), "1"});
  if (!run || run->exit_code != 0) return std::nullopt;
  return read_png_rgb(out.string());
}

// The neighbourhood-tolerant share of pixels off, over the area both cover
// (the shorter side's rounding may differ by a pixel).
double off_share(const Raster8& a, const Raster8& b) {
  const uint32_t w = std::min(a.width, b.width), h = std::min(a.height, b.height);
  return kx::testing::compare_rasters(crop(a, w, h), crop(b, w, h)).off_share;
}

TEST(ThumbProgram, CorpusThumbnailsLookLikeThePage) {
  if (!kx::testing::have_tool("pdftoppm")) GTEST_SKIP() << "pdftoppm missing";
  // The tolerance of the testing notes (5% of pixels off beyond a pixel's
  // neighbourhood); at thumbnail sizes text is below a pixel high and the
  // two references differ from each other more than that, and no page can
  // be held closer to one of them than they are to each other.
  constexpr double kMaxOffShare = 0.05;
  const bool have_mutool = kx::testing::have_tool("mutool");
  TempDir dir;
  std::vector<const kx::testing::CorpusFile*> files;
  size_t index = 0;
  for (const kx::testing::CorpusFile& file : kx::testing::corpus_manifest()) {
    if (index++ % 29 != 3 || file.encrypted || !file.pages || *file.pages < 1 || file.has_tag("damaged") ||
        file.has_tag("cmyk") || file.bytes > (4u << 20)) {
      continue;
    }
    files.push_back(&file);
  }
  ASSERT_GE(files.size(), 6u);
  std::string report;
  size_t compared = 0, agreeing = 0;
  for (const int size : {128, 256, 1024}) {
    for (const kx::testing::CorpusFile* file : files) {
      const std::string out = dir.file("ours.png").string();
      const ProgramRun run = thumb({"-s", std::to_string(size), file->full_path().string(), out});
      ASSERT_EQ(run.exit_code, 0) << file->path << " at " << size << ": " << describe(run);
      const auto ours = read_png_rgb(out);
      ASSERT_TRUE(ours) << file->path;
      EXPECT_EQ(std::max(ours->width, ours->height), uint32_t(size)) << file->path;
      const auto poppler = reference_thumbnail("pdftoppm", file->full_path(), size, dir.path());
      if (!poppler) continue;
      EXPECT_LE(std::abs(int(ours->width) - int(poppler->width)), 1) << file->path << " at " << size;
      EXPECT_LE(std::abs(int(ours->height) - int(poppler->height)), 1) << file->path << " at " << size;
      double off = off_share(*ours, *poppler);
      double allowed = kMaxOffShare;
      const auto mupdf = have_mutool ? reference_thumbnail("mutool", file->full_path(), size, dir.path())
                                     : std::nullopt;
      if (mupdf) {
        off = std::min(off, off_share(*ours, *mupdf));
        allowed = std::max(allowed, off_share(*poppler, *mupdf));
      }
      ++compared;
      char line[200];
      std::snprintf(line, sizeof line, "%s at %d: %.4f of pixels off (allowed %.4f)\n", file->path.c_str(), size, off,
                    allowed);
      if (off <= allowed) {
        ++agreeing;
      } else {
        report += line;
      }
    }
  }
  ASSERT_GE(compared, 18u);
  // As in the engine's corpus render test: a few pages hold what we draw
  // differently on purpose; they are listed, and nearly all must agree.
  EXPECT_GE(agreeing * 10, compared * 9) << agreeing << " of " << compared << " agree\n" << report;
  std::printf("%zu of %zu thumbnails agree with a reference\n%s", agreeing, compared, report.c_str());
}

TEST(ThumbProgram, RunsFromItsThumbnailerFileAsFileBrowsersDo) {
  TempDir dir;
  const std::map<std::string, std::string> env{{"XDG_DATA_HOME", dir.file("data").string()}};
  const ProgramRun installed = thumb({"--install"}, env);
  ASSERT_EQ(installed.exit_code, 0) << describe(installed);
  const std::string entry = dir.file("data").string() + "/thumbnailers/kestrel.thumbnailer";
  ASSERT_EQ(test::entry_key(entry, "TryExec"), fs::canonical(thumb_program()).string());
  ASSERT_EQ(test::entry_key(entry, "MimeType"), "application/pdf;");

  // Names that need quoting, and as a file:// URI percent escapes.
  fs::create_directories(dir.file("in folder #1"));
  const std::string input = (dir.file("in folder #1") / "Bericht 100% ü.pdf").string();
  write_file(input, page_pdf("0 0 612 792", "", "0 0 1 rg 100 100 200 200 re f"));
  gchar* uri_text = g_filename_to_uri(input.c_str(), nullptr, nullptr);
  ASSERT_NE(uri_text, nullptr);
  const std::string uri = uri_text;
  g_free(uri_text);
  ASSERT_NE(uri.find("%25"), std::string::npos) << uri;

  for (const std::string& given : {input, uri}) {
    const std::string out = dir.file("thumb out.png").string();
    const auto argv = test::thumbnailer_command(entry, 256, given, out);
    ASSERT_TRUE(argv);
    const ProgramRun run = run_program(*argv, {}, std::chrono::seconds(60));
    ASSERT_EQ(run.exit_code, 0) << given << ": " << describe(run);
    const auto png = read_png_rgb(out);
    ASSERT_TRUE(png) << given;
    EXPECT_EQ(png->width, 198u);
    EXPECT_EQ(png->height, 256u);
    // The thumbnail is a file of its own, readable by its owner only.
    struct stat st {};
    ASSERT_EQ(::stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    fs::remove(out);
  }
}

TEST(ThumbProgram, RegistrationCommandsActOnTheUsersFile) {
  TempDir dir;
  const std::map<std::string, std::string> env{{"XDG_DATA_HOME", dir.path().string()}};
  const fs::path file = dir.path() / "thumbnailers" / "kestrel.thumbnailer";
  EXPECT_EQ(thumb({"--status"}, env).out, "off\n");
  ASSERT_EQ(thumb({"--install"}, env).exit_code, 0);
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(thumb({"--status"}, env).out, "on\n");
  ASSERT_EQ(thumb({"--uninstall"}, env).exit_code, 0);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(names_in(dir.path() / "thumbnailers"), std::vector<std::string>{});
  EXPECT_EQ(thumb({"--status"}, env).out, "off\n");

  // Another program's file of that name: reported, and left alone.
  const std::string other = "[Thumbnailer Entry]\nExec=other-thumbnailer %i %o\nMimeType=application/pdf;\n";
  write_file(file, other);
  EXPECT_EQ(thumb({"--status"}, env).out, "other\n");
  EXPECT_EQ(thumb({"--uninstall"}, env).exit_code, 0);
  EXPECT_EQ(read_file(file), other);

  for (const auto& args : {std::vector<std::string>{"--install", "--user"}, {"--status", "--system", "x"},
                           {"--uninstall", "extra"}, {"--bogus"}, {}}) {
    expect_clean_failure(thumb(args, env), 2, args.empty() ? "no arguments" : args[0]);
  }
  EXPECT_EQ(read_file(file), other);
}

TEST(ThumbProgram, WithoutTheEngineDrawingFailsAndRegistrationWorks) {
  TempDir dir;
  // Copies without the engine beside them, one under another name.
  const fs::path alone = dir.file("KestrelThumb");
  const fs::path renamed = dir.file("thumb-copy");
  fs::copy_file(thumb_program(), alone);
  fs::copy_file(thumb_program(), renamed);
  write_file(dir.file("in.pdf"), page_pdf("0 0 100 100"));
  const std::map<std::string, std::string> env{{"XDG_DATA_HOME", dir.file("data").string()}, {"LD_LIBRARY_PATH", ""}};
  const std::string out = dir.file("out.png").string();
  const ProgramRun run = run_program({alone.string(), "-s", "128", dir.file("in.pdf").string(), out}, env);
  expect_clean_failure(run, 1, "no engine");
  EXPECT_NE(run.err.find("libkxengine.so.0"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(out));

  const ProgramRun installed = run_program({renamed.string(), "--install"}, env);
  ASSERT_EQ(installed.exit_code, 0) << describe(installed);
  const std::string entry = dir.file("data").string() + "/thumbnailers/kestrel.thumbnailer";
  // The file names KestrelThumb in the copy's folder, whatever the copy is called.
  EXPECT_EQ(test::entry_key(entry, "TryExec"), fs::canonical(dir.path()).string() + "/KestrelThumb");
}

TEST(ThumbProgram, BadInputFailsCleanlyAndLeavesTheOutputAlone) {
  TempDir dir;
  const std::string good = page_pdf("0 0 612 792", "", "0 g 10 10 100 100 re f");
  write_file(dir.file("good.pdf"), good);
  write_file(dir.file("empty.pdf"), "");
  write_file(dir.file("truncated.pdf"), good.substr(0, 40));
  write_file(dir.file("garbage.pdf"), std::string(3000, '\x7f') + "%PDF nothing here");
  write_file(dir.file("tiny.pdf"), page_pdf("0 0 1 1"));
  write_file(dir.file("thin.pdf"), page_pdf("0 0 500 0.5"));
  write_file(dir.file("nopages.pdf"),
             kx::testing::PdfFixture::from_template("{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >>\n"
                                                    "endobj\n{{object 2 0}} << /Type /Pages /Kids [] /Count 0 >>\n"
                                                    "endobj\n{{xref}}{{trailer}}{{startxref}}")
                 .bytes);
  std::string encrypted;
  for (const kx::testing::CorpusFile& file : kx::testing::corpus_manifest()) {
    if (file.has_tag("needs-pw") && file.bytes < (1u << 20)) {
      encrypted = file.full_path().string();
      break;
    }
  }
  ASSERT_FALSE(encrypted.empty());
  ASSERT_EQ(::mkfifo(dir.file("pipe.pdf").c_str(), 0600), 0);
  fs::create_directories(dir.file("out"));
  const std::string out = (dir.file("out") / "thumb.png").string();

  struct Case {
    const char* what;
    std::vector<std::string> args;  // after the program; OUT stands for the output
    int code;
  };
  const std::string in = dir.file("good.pdf").string();
  const Case cases[] = {
      {"empty file", {"-s", "128", dir.file("empty.pdf").string(), "OUT"}, 1},
      {"truncated file", {"-s", "128", dir.file("truncated.pdf").string(), "OUT"}, 1},
      {"not a PDF", {"-s", "128", dir.file("garbage.pdf").string(), "OUT"}, 1},
      {"needs a password", {"-s", "128", encrypted, "OUT"}, 1},
      {"page of 1 point", {"-s", "128", dir.file("tiny.pdf").string(), "OUT"}, 1},
      {"page half a point high", {"-s", "128", dir.file("thin.pdf").string(), "OUT"}, 1},
      {"no pages", {"-s", "128", dir.file("nopages.pdf").string(), "OUT"}, 1},
      {"missing file", {"-s", "128", dir.file("absent.pdf").string(), "OUT"}, 1},
      {"a folder", {"-s", "128", dir.path().string(), "OUT"}, 1},
      {"a named pipe", {"-s", "128", dir.file("pipe.pdf").string(), "OUT"}, 1},
      {"a remote URI", {"-s", "128", "sftp://host/a.pdf", "OUT"}, 1},
      {"a URI of another host", {"-s", "128", "file://elsewhere/a.pdf", "OUT"}, 1},
      {"a bad escape", {"-s", "128", "file:///tmp/a%2.pdf", "OUT"}, 1},
      {"an escaped NUL", {"-s", "128", "file:///tmp/a%00.pdf", "OUT"}, 1},
      {"output folder missing", {"-s", "128", in, (dir.file("nowhere") / "t.png").string()}, 1},
      {"output over the input", {"-s", "128", in, in}, 1},
      {"output is a folder", {"-s", "128", in, dir.file("out").string()}, 1},
      {"output names no file", {"-s", "128", in, dir.file("out").string() + "/"}, 1},
      {"size 0", {"-s", "0", in, "OUT"}, 2},
      {"negative size", {"-s", "-5", in, "OUT"}, 2},
      {"size not a number", {"-s", "big", in, "OUT"}, 2},
      {"size with a unit", {"-s", "128px", in, "OUT"}, 2},
      {"missing output", {"-s", "128", in}, 2},
      {"extra argument", {"-s", "128", in, "OUT", "more"}, 2},
  };
  for (const Case& c : cases) {
    write_file(out, "old thumbnail");
    std::vector<std::string> args = c.args;
    std::replace(args.begin(), args.end(), std::string("OUT"), out);
    expect_clean_failure(thumb(args), c.code, c.what);
    EXPECT_EQ(read_file(out), "old thumbnail") << c.what;
    EXPECT_EQ(names_in(dir.file("out")), std::vector<std::string>{"thumb.png"}) << c.what;
  }
  EXPECT_EQ(read_file(in), good);
}

TEST(ThumbProgram, AbsurdSizesAreDrawnAtTheLargestSize) {
  TempDir dir;
  write_file(dir.file("in.pdf"), page_pdf("0 0 612 792"));
  for (const std::string size : {"100000", "99999999999999999999"}) {
    const std::string out = dir.file("out.png").string();
    const ProgramRun run = thumb({"-s", size, dir.file("in.pdf").string(), out});
    ASSERT_EQ(run.exit_code, 0) << size << ": " << describe(run);
    const auto png = read_png_rgb(out);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->height, 4096u);
    EXPECT_EQ(png->width, 3166u);  // 3165.09 pixels, covered whole
    fs::remove(out);
  }
}

TEST(ThumbProgram, AFileThatNeverFinishesIsStoppedByTheTimeLimit) {
  // Nested forms drawn at the largest size, where even the engine's operator
  // and paint budgets leave far more work than the time limit allows.
  const std::string pdf = kx::testing::nested_forms_pdf();
  TempDir dir;
  write_file(dir.file("in.pdf"), pdf);
  const std::string out = dir.file("out.png").string();
  write_file(out, "old thumbnail");
  const ProgramRun run = thumb({"-s", "4096", dir.file("in.pdf").string(), out});
  expect_clean_failure(run, 1, "a billion fills");
  EXPECT_EQ(run.err, "KestrelThumb: the time limit was reached\n");
  // Ended by the render stopping on its cancel flag or, on a machine too
  // busy for the engine to stop within the grace, by the watchdog's exit:
  // both are clean. How promptly a render stops is tested through the C
  // interface (RenderCancel), where the time is not shared with a process.
  EXPECT_GE(run.elapsed, std::chrono::seconds(10));
  EXPECT_EQ(read_file(out), "old thumbnail");
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"in.pdf", "out.png"}));
}

TEST(ThumbProgram, HostileFilesNeverCrashOrLeavePartialFiles) {
  // Every document-like seed of the engine's fuzz corpora: damaged and
  // hostile files that once crashed, hung or exhausted a part of the engine.
  std::vector<fs::path> seeds;
  for (const auto& component : fs::directory_iterator(kx::testing::source_dir() / "engine")) {
    const fs::path root = component.path() / "fuzz" / "seeds";
    if (!fs::is_directory(root)) continue;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
      if (!e.is_regular_file()) continue;
      const std::string head = read_file(e.path()).substr(0, 1024);
      if (head.find("%PDF") != std::string::npos) seeds.push_back(e.path());
    }
  }
  std::sort(seeds.begin(), seeds.end());
  ASSERT_GE(seeds.size(), 50u);
  TempDir dir;
  fs::create_directories(dir.file("out"));
  size_t drawn = 0;
  for (const fs::path& seed : seeds) {
    const std::string out = (dir.file("out") / "t.png").string();
    const ProgramRun run = thumb({"-s", "256", seed.string(), out});
    ASSERT_TRUE(run.exited) << seed << ": " << describe(run);
    EXPECT_LE(run.elapsed, run_limit()) << seed;
    if (run.exit_code == 0) {
      const auto png = read_png_rgb(out);
      ASSERT_TRUE(png) << seed;
      // About the asked size: a damaged file may read its page box
      // differently when it is measured and when it is drawn.
      EXPECT_NEAR(double(std::max(png->width, png->height)), 256.0, 1.0) << seed;
      ++drawn;
    } else {
      EXPECT_EQ(run.exit_code, 1) << seed << ": " << describe(run);
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << seed << ": " << run.err;
    }
    const auto names = names_in(dir.file("out"));
    EXPECT_EQ(names, run.exit_code == 0 ? std::vector<std::string>{"t.png"} : std::vector<std::string>{}) << seed;
    fs::remove(out);
  }
  std::printf("%zu of %zu hostile files drawn\n", drawn, seeds.size());
}

}  // namespace
}  // namespace kestrel::thumbnail::test
