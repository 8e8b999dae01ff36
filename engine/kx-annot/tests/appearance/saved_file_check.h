// Saves a document through the full rewrite and lets qpdf check the file:
// what the annotation engine stores must make a file other readers accept.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kx/core/document.h"
#include "kx/options.h"
#include "kx/testing/tools.h"
#include "kx/writer/full_rewrite.h"
#include "kx/writer/save_options.h"

namespace kx::testing {

// The document saved by the full rewrite into a temporary file of its own,
// removed again with this; `path` stays empty when the save failed.
class SavedFile {
 public:
  explicit SavedFile(const Document& doc) { save(doc); }
  ~SavedFile() {
    if (!path.empty()) std::filesystem::remove(path);
  }
  SavedFile(const SavedFile&) = delete;
  SavedFile& operator=(const SavedFile&) = delete;

  std::filesystem::path path;

 private:
  void save(const Document& doc) {
    auto list = OptionList::parse("");
    auto options = SaveOptions::from_options(*list);
    ASSERT_TRUE(options.ok());
    Result<std::vector<uint8_t>> bytes = rewrite_to_memory(doc, *options);
    ASSERT_TRUE(bytes.ok()) << bytes.error().to_string();
    static int count = 0;
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("kx-annot-" + std::to_string(getpid()) + "-" + std::to_string(++count) + ".pdf");
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()),
                                                static_cast<std::streamsize>(bytes->size()));
    path = file;
  }
};

inline void expect_qpdf_accepts(const Document& doc) {
  const SavedFile file(doc);
  if (file.path.empty()) return;
  if (!have_tool("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  const std::optional<ToolOutput> check = run_tool({"qpdf", "--check", file.path.string()});
  ASSERT_TRUE(check);
  EXPECT_EQ(check->exit_code, 0) << check->out;
}

}  // namespace kx::testing
