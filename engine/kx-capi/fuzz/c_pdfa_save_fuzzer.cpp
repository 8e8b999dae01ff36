// The PDF/A-2b save of the C interface on arbitrary documents: open from
// memory, write the PDF/A copy to a file, then hold the save to its word.
// A copy reported as written passes the checker when read back from the
// file and opens again, with as many pages unless the original had to be
// repaired (a repair by scanning, which may come late, can find page
// objects the first look did not); a failed save says why, is not an
// internal error and leaves no file behind (a temporary one neither). Either way the open document
// is not changed. Nothing may crash, leak or hang.
#include <kxengine.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "fuzz_engine.h"

namespace {

namespace fs = std::filesystem;

void check(bool ok, const char* what, const char* detail = "") {
  if (!ok) {
    std::fprintf(stderr, "c_pdfa_save_fuzzer: %s%s%s\n", what, detail[0] ? ": " : "", detail);
    std::abort();
  }
}

// A folder of its own for each input's copy, on a memory file system when
// there is one, removed when the input is done (the fuzzer may leave by
// _Exit, so nothing waits for the process to end).
struct Scratch {
  fs::path dir;
  Scratch() {
    static const fs::path base = [] {
      std::error_code ignored;
      const fs::path shm = "/dev/shm";
      return fs::is_directory(shm, ignored) && access(shm.c_str(), W_OK) == 0 ? shm : fs::temp_directory_path();
    }();
    std::string pattern = (base / "kx-pdfa-fuzz-XXXXXX").string();
    check(mkdtemp(pattern.data()) != nullptr, "no scratch folder");
    dir = pattern;
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
};

// pages: the original's count, or -1 when it may read otherwise now.
void check_copy(const std::string& path, int pages) {
  char* findings = kx_pdfa_check_file(path.c_str());
  check(findings != nullptr, "the written copy cannot be checked", kx_last_error());
  const std::string text = findings;
  kx_free_text(findings);
  check(text.empty(), "a copy reported as written fails the checker", text.c_str());
  KxDocument* again = nullptr;
  check(kx_open(path.c_str(), nullptr, &again) == 0 && again, "the written copy does not open", kx_last_error());
  check(pages < 0 || kx_doc_page_count(again) == pages, "the copy has another page count");
  kx_close(again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kx::fuzz::configure_engine_once();
  if (size > (size_t{1} << 20)) return 0;
  KxDocument* doc = nullptr;
  if (kx_open_memory(data, size, nullptr, &doc) != 0 || !doc) return 0;
  const Scratch scratch;
  const fs::path target = scratch.dir / "copy.pdf";
  std::error_code ignored;
  const int pages = kx_doc_page_count(doc);
  const int revision = kx_doc_revision(doc);
  const int modified = kx_doc_is_modified(doc);

  const int status = kx_doc_save_pdfa(doc, target.c_str(), nullptr);
  if (status == 0) {
    check_copy(target.string(), kx_doc_was_repaired(doc) ? -1 : pages);
  } else {
    check(kx_last_error()[0] != '\0', "a failed save gave no message");
    check(status != KX_ERR_INTERNAL, "the save failed with an internal error", kx_last_error());
    check(!fs::exists(target, ignored), "a failed save left a file at the target", kx_last_error());
    check(fs::is_empty(scratch.dir, ignored), "a failed save left a file beside the target", kx_last_error());
  }
  check(kx_doc_revision(doc) == revision && kx_doc_is_modified(doc) == modified, "the save changed the document");
  kx_close(doc);
  return 0;
}
