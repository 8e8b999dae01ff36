// A plain reading of the standard-14 AFM files for the tests, kept apart
// from the generator so the tests compare the built-in tables with the
// published files themselves.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kx/testing/corpus.h"

namespace kx::test {

struct AfmFile {
  std::map<std::string, std::string> keys;  // FontBBox, ItalicAngle, ...
  std::map<std::string, int> widths;        // glyph name -> WX
  std::map<int, std::string> codes;         // C (when not -1) -> glyph name
  int metrics_count = 0;                    // StartCharMetrics value
};

// tests/encoding/data of the source tree (tests run from the source root).
inline std::filesystem::path encoding_test_data_dir() {
  const char* root = std::getenv("KX_SOURCE_DIR");
  std::filesystem::path base = root ? std::filesystem::path(root) : std::filesystem::current_path();
  return base / "engine" / "kx-font" / "tests" / "encoding" / "data";
}

inline std::filesystem::path afm_dir() { return kx::testing::shared_dir() / "data" / "core14-afm"; }

inline bool read_afm(const std::string& font, AfmFile* out) {
  std::filesystem::path path = afm_dir() / (font + ".afm");
  if (!std::filesystem::exists(path)) return false;
  std::istringstream in(kx::testing::read_file(path));
  std::string line;
  bool in_metrics = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "StartCharMetrics") {
      words >> out->metrics_count;
      in_metrics = true;
    } else if (key == "EndCharMetrics") {
      in_metrics = false;
    } else if (in_metrics && key == "C") {
      int code = 0, width = 0;
      std::string name, field;
      words >> code;
      std::string part;
      std::istringstream fields(line);
      while (std::getline(fields, part, ';')) {
        std::istringstream f(part);
        f >> field;
        if (field == "WX") f >> width;
        if (field == "N") f >> name;
      }
      out->widths[name] = width;
      if (code >= 0) out->codes[code] = name;
    } else if (!in_metrics && !key.empty()) {
      std::string rest;
      std::getline(words, rest);
      size_t start = rest.find_first_not_of(' ');
      out->keys[key] = start == std::string::npos ? std::string() : rest.substr(start);
    }
  }
  return true;
}

}  // namespace kx::test
