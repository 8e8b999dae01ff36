// The font programs embedded in the corpus PDFs: the FontFile (Type 1) and
// FontFile3 streams that embedded_programs.tsv lists (made by
// list_embedded_programs.py with qpdf), decoded by qpdf, the independent
// reader: one run a file for all its programs.
#pragma once

#include <atomic>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"

namespace kx::testing {

struct EmbeddedFontProgram {
  std::string file;     // corpus path
  std::string object;   // the stream's object number
  std::string key;      // "FontFile" or "FontFile3"
  std::string subtype;  // FontFile3's /Subtype: "Type1C", "CIDFontType0C" or "OpenType"
  std::vector<uint8_t> bytes;
};

namespace corpus_fonts_detail {

// Standard base64, stopping at the first character outside the alphabet.
inline std::vector<uint8_t> base64_decode(std::string_view text) {
  std::vector<uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    int v = c >= 'A' && c <= 'Z'   ? c - 'A'
            : c >= 'a' && c <= 'z' ? c - 'a' + 26
            : c >= '0' && c <= '9' ? c - '0' + 52
            : c == '+'             ? 62
            : c == '/'             ? 63
                                   : -1;
    if (v < 0) break;
    acc = acc << 6 | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<uint8_t>(acc >> bits));
    }
  }
  return out;
}

// Fills the bytes of every listed program of one file.
inline void extract(const std::string& path, std::vector<EmbeddedFontProgram*>& programs) {
  std::vector<std::string> args = {"qpdf", "--json=2", "--json-key=qpdf", "--decode-level=generalized",
                                   "--json-stream-data=inline"};
  for (const auto* p : programs) args.push_back("--json-object=" + p->object);
  args.push_back(path);
  auto out = run_tool(args);
  if (!out) return;
  const std::string& js = out->out;
  for (auto* p : programs) {
    size_t at = js.find("\"obj:" + p->object + " 0 R\": {");
    if (at == std::string::npos) continue;
    size_t data = js.find("\"data\": \"", at);
    size_t next = js.find("\"obj:", at + 1);
    if (data == std::string::npos || (next != std::string::npos && data > next)) continue;
    data += 9;
    p->bytes = base64_decode(std::string_view(js).substr(data, js.find('"', data) - data));
  }
}

}  // namespace corpus_fonts_detail

// The listed programs whose files are in the corpus, decoded; made once per
// process (on four threads).
inline const std::vector<EmbeddedFontProgram>& corpus_font_programs() {
  static const std::vector<EmbeddedFontProgram> programs = [] {
    std::vector<EmbeddedFontProgram> all;
    std::ifstream list(source_dir() / "engine/kx-font/tests/cff/embedded_programs.tsv");
    std::string line;
    std::getline(list, line);  // header
    while (std::getline(list, line)) {
      std::istringstream fields(line);
      EmbeddedFontProgram p;
      std::getline(fields, p.file, '\t');
      std::getline(fields, p.object, '\t');
      std::getline(fields, p.key, '\t');
      std::getline(fields, p.subtype, '\t');
      if (std::filesystem::exists(corpus_dir() / p.file)) all.push_back(std::move(p));
    }
    std::map<std::string, std::vector<EmbeddedFontProgram*>> by_file;
    for (auto& p : all) by_file[p.file].push_back(&p);
    std::vector<std::pair<const std::string, std::vector<EmbeddedFontProgram*>>*> files;
    for (auto& entry : by_file) files.push_back(&entry);
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
      workers.emplace_back([&] {
        for (size_t i = next++; i < files.size(); i = next++) {
          corpus_fonts_detail::extract((corpus_dir() / files[i]->first).string(), files[i]->second);
        }
      });
    }
    for (auto& w : workers) w.join();
    return all;
  }();
  return programs;
}

}  // namespace kx::testing
