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

inline void expect_qpdf_accepts(const Document& doc) {
  auto list = OptionList::parse("");
  auto options = SaveOptions::from_options(*list);
  ASSERT_TRUE(options.ok());
  Result<std::vector<uint8_t>> bytes = rewrite_to_memory(doc, *options);
  ASSERT_TRUE(bytes.ok()) << bytes.error().to_string();
  if (!have_tool("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("kx-annot-" + std::to_string(getpid()) + ".pdf");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()),
                                              static_cast<std::streamsize>(bytes->size()));
  const std::optional<ToolOutput> check = run_tool({"qpdf", "--check", path.string()});
  std::filesystem::remove(path);
  ASSERT_TRUE(check);
  EXPECT_EQ(check->exit_code, 0) << check->out;
}

}  // namespace kx::testing
