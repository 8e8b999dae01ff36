// A file changed on disk under an open document: what was never read from it
// cannot be read any more, and every call that needs it says so instead of
// answering without it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <kxengine.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../support/output_files.h"
#include "../support/owned_doc.h"
#include "kx/testing/corpus.h"

namespace kx::capi_test {
namespace changed_file_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTitle = "A lost title";
constexpr const char* kChanged = "I/O error: the file changed on disk";

// Large enough to be loaded in blocks as it is read. The title and the
// page's content sit between two long streams, in blocks that opening the
// file does not load.
std::string spread_out_pdf() {
  return kx::testing::PdfFixture::from_template(
             "{{header}}{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R >> endobj\n"
             "{{object 5 0}} << /Length {{streamlen}} >>\nstream\n" + std::string(200000, 'a') +
             "\nendstream\nendobj\n"
             "{{object 6 0}} << /Title (" + std::string(kTitle) + ") >> endobj\n"
             "{{object 4 0}} << /Length {{streamlen}} >>\nstream\n10 10 m 190 90 l S\nendstream\nendobj\n"
             "{{object 7 0}} << /Length {{streamlen}} >>\nstream\n" + std::string(200000, 'b') +
             "\nendstream\nendobj\n"
             "{{xref}}{{trailer /Root 1 0 R /Info 6 0 R}}{{startxref}}")
      .bytes;
}

// Sets the modification time far back, so that a rewrite of the same size
// changes it even within the clock's granularity.
void age(const fs::path& path) {
  const struct timespec times[2] = {{946684800, 0}, {946684800, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

void truncate_and_rewrite(const fs::path& path) {
  fs::resize_file(path, 10);
  kx::testing::write_file(path, "%PDF-1.7 something else entirely");
}

void rewrite_in_place(const fs::path& path) {
  const std::string other(fs::file_size(path), 'x');
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, other.data(), other.size(), 0), static_cast<ssize_t>(other.size()));
  ::close(fd);
}

// What one call did: its status and the text it produced (a title, a
// warning or the saved file's start).
struct Outcome {
  int status;
  std::string text;
};

bool has_warning(KxDocument* doc, const std::string& text) {
  for (int i = 0; i < kx_doc_warning_count(doc); ++i) {
    if (take_text(kx_doc_warning(doc, i)).find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(ChangedFile, ReadsInspectionAndSavesFailInsteadOfLosingWhatTheyCannotRead) {
  struct Change {
    const char* name;
    std::function<void(const fs::path&)> apply;  // empty: the file stays as it is
  };
  const Change changes[] = {
      {"unchanged", nullptr},
      {"truncated and rewritten", truncate_and_rewrite},
      {"rewritten in place, same size", rewrite_in_place},
  };
  struct Call {
    const char* name;
    std::function<Outcome(KxDocument*, const fs::path& target)> run;
    Outcome when_unchanged;
  };
  const std::vector<Call> calls = {
      {"metadata",
       [](KxDocument* d, const fs::path&) {
         char* title = kx_doc_metadata(d, "Title");
         const Outcome o{title ? 0 : 1, title ? take_text(title) : last_error()};
         return o;
       },
       {0, kTitle}},
      {"inspect",
       [](KxDocument* d, const fs::path&) {
         const int problems = kx_doc_inspect(d, nullptr, nullptr);
         return Outcome{problems, has_warning(d, kChanged) ? kChanged : ""};
       },
       {0, ""}},
      {"save to memory",
       [](KxDocument* d, const fs::path&) {
         KxBuffer out{nullptr, 0, 0};
         const int status = kx_doc_save_memory(d, nullptr, &out);
         const std::string head = out.data ? std::string(reinterpret_cast<char*>(out.data), 8) : last_error();
         kx_free_buffer(&out);
         return Outcome{status, head};
       },
       {0, "%PDF-1.7"}},
      {"save to a file",
       [](KxDocument* d, const fs::path& target) {
         const int status = kx_doc_save(d, target.c_str(), nullptr);
         return Outcome{status, status == 0 ? kx::testing::read_file(target).substr(0, 8) : last_error()};
       },
       {0, "%PDF-1.7"}},
      {"full rewrite to a file",
       [](KxDocument* d, const fs::path& target) {
         const int status = kx_doc_save(d, target.c_str(), "incremental=no");
         return Outcome{status, status == 0 ? kx::testing::read_file(target).substr(0, 8) : last_error()};
       },
       {0, "%PDF-1.7"}},
  };
  for (const Change& change : changes) {
    for (const Call& call : calls) {
      // A document of its own for each call: what one call failed to read
      // must not decide the next.
      kx::testing::TempDir dir;
      const fs::path source = dir.file("source.pdf");
      const fs::path target = dir.file("target.pdf");
      kx::testing::write_file(source, spread_out_pdf());
      kx::testing::write_file(target, "the target's old bytes");
      age(source);
      KxDocument* raw = nullptr;
      ASSERT_EQ(kx_open(source.c_str(), nullptr, &raw), 0) << kx_last_error();
      OwnedDoc doc(raw);
      if (change.apply) change.apply(source);

      const Outcome got = call.run(doc.get(), target);
      if (!change.apply) {
        EXPECT_EQ(got.status, call.when_unchanged.status) << change.name << ", " << call.name << ": " << got.text;
        EXPECT_EQ(got.text, call.when_unchanged.text) << change.name << ", " << call.name;
        continue;
      }
      if (std::string(call.name) == "inspect") {
        EXPECT_GT(got.status, 0) << change.name;
      } else {
        EXPECT_EQ(got.status, 1) << change.name << ", " << call.name;
      }
      EXPECT_EQ(got.text, kChanged) << change.name << ", " << call.name;
      EXPECT_EQ(kx::testing::read_file(target), "the target's old bytes") << change.name << ", " << call.name;
      EXPECT_EQ(folder_names(dir.path()), (std::vector<std::string>{"source.pdf", "target.pdf"}))
          << change.name << ", " << call.name;
    }
  }
}

// A page whose content is an array of streams, both beyond the long stream
// that opening the file does not load.
std::string content_array_pdf() {
  return kx::testing::PdfFixture::from_template(
             "{{header}}{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents [4 0 R 6 0 R]"
             " /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >> endobj\n"
             "{{object 5 0}} << /Length {{streamlen}} >>\nstream\n" + std::string(200000, 'a') +
             "\nendstream\nendobj\n"
             "{{object 4 0}} << /Length {{streamlen}} >>\nstream\n10 10 m 190 90 l S\nendstream\nendobj\n"
             "{{object 6 0}} << /Length {{streamlen}} >>\nstream\nBT /F1 12 Tf 20 40 Td (Drawn) Tj ET\nendstream\nendobj\n"
             "{{object 7 0}} << /Length {{streamlen}} >>\nstream\n" + std::string(200000, 'b') +
             "\nendstream\nendobj\n"
             "{{xref}}{{trailer /Root 1 0 R}}{{startxref}}")
      .bytes;
}

// Every road that reads the page's content: drawn, scanned or extracted,
// a content array of streams that can no longer be read fails the call
// instead of giving the page without them.
TEST(ChangedFile, ContentArraysFailInsteadOfDrawingThePageWithoutThem) {
  struct Call {
    const char* name;
    std::function<int(KxDocument*)> run;  // 0 when it succeeded
    int when_unchanged;
  };
  const KxMatrix identity{1, 0, 0, 1, 0, 0};
  const std::vector<Call> calls = {
      {"kx_render_page",
       [](KxDocument* d) {
         KxPixmap pix{};
         const int status = kx_render_page(d, 0, 1, 0, &pix);
         kx_free_pixmap(&pix);
         return status;
       },
       0},
      {"kx_doc_render",
       [&](KxDocument* d) {
         KxPixmap pix{};
         const int status = kx_doc_render(d, 0, &identity, nullptr, 0, nullptr, &pix);
         kx_free_pixmap(&pix);
         return status;
       },
       0},
      {"kx_doc_text_page",
       [](KxDocument* d) {
         KxTextPage* text = kx_doc_text_page(d, 0, 0);
         kx_textpage_free(text);
         return text ? 0 : 1;
       },
       0},
      {"kx_doc_page_has_text", [](KxDocument* d) { return kx_doc_page_has_text(d, 0) < 0 ? 1 : 0; }, 0},
      {"kx_doc_page_is_blank", [](KxDocument* d) { return kx_doc_page_is_blank(d, 0) < 0 ? 1 : 0; }, 0},
      {"kx_doc_page_contents",
       [](KxDocument* d) {
         KxBuffer out{nullptr, 0, 0};
         const int status = kx_doc_page_contents(d, 0, &out);
         kx_free_buffer(&out);
         return status;
       },
       0},
  };
  for (const bool changed : {false, true}) {
    for (const Call& call : calls) {
      kx::testing::TempDir dir;
      const fs::path source = dir.file("source.pdf");
      kx::testing::write_file(source, content_array_pdf());
      age(source);
      KxDocument* raw = nullptr;
      ASSERT_EQ(kx_open(source.c_str(), nullptr, &raw), 0) << kx_last_error();
      OwnedDoc doc(raw);
      if (changed) rewrite_in_place(source);
      const int status = call.run(doc.get());
      if (!changed) {
        EXPECT_EQ(status, call.when_unchanged) << call.name << ": " << kx_last_error();
        continue;
      }
      EXPECT_NE(status, 0) << call.name;
      EXPECT_EQ(last_error(), kChanged) << call.name;
    }
  }
}

}  // namespace
}  // namespace changed_file_test
}  // namespace kx::capi_test
