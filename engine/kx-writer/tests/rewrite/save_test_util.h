// Opening written bytes again, and asking the independent tools about them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/options.h"
#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"
#include "kx/writer/save_options.h"

namespace kx::testing {

inline DocPtr open_doc(const std::string& bytes, const std::string& password = "") {
  auto src = Source::open(FileData::from_bytes(as_bytes(bytes)), password, Limits{}, false);
  return src.ok() ? Document::from_source(std::move(src).value()) : nullptr;
}

inline std::string as_text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

inline SaveOptions options_of(std::string_view text) {
  auto list = OptionList::parse(text);
  EXPECT_TRUE(list.ok());
  auto options = SaveOptions::from_options(*list);
  EXPECT_TRUE(options.ok()) << options.error().to_string();
  return *options;
}

// The output of a tool run on the bytes saved to a temporary file, or
// nothing when the tool is missing.
inline std::optional<ToolOutput> tool_on(const std::string& bytes, std::vector<std::string> argv) {
  if (!have_tool(argv[0])) return std::nullopt;
  TempDir dir;
  const std::string path = dir.file("saved.pdf").string();
  write_file(path, bytes);
  argv.insert(argv.begin(), {"timeout", "60"});
  for (std::string& a : argv) {
    if (a == "{}") a = path;
  }
  return run_tool(argv);
}

}  // namespace kx::testing
