#include "kx/testing/corpus.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace kx::testing {
namespace fs = std::filesystem;

namespace {
fs::path from_env(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return fs::path(value && *value ? value : fallback);
}

// Keeps empty fields, trailing ones included.
std::vector<std::string> split(const std::string& line, char sep) {
  std::vector<std::string> parts(1);
  for (char c : line) {
    if (c == sep) parts.emplace_back();
    else parts.back() += c;
  }
  return parts;
}
}  // namespace

fs::path shared_dir() { return from_env("KX_SHARED_DIR", KX_DEFAULT_SHARED_DIR); }
fs::path corpus_dir() { return shared_dir() / "corpus"; }
fs::path data_dir() { return shared_dir() / "data"; }
fs::path source_dir() { return from_env("KX_SOURCE_DIR", KX_DEFAULT_SOURCE_DIR); }

bool CorpusFile::has_tag(std::string_view tag) const {
  for (const auto& t : tags) {
    if (t == tag) return true;
  }
  return false;
}

const std::vector<CorpusFile>& corpus_manifest() {
  static const std::vector<CorpusFile> files = [] {
    std::vector<CorpusFile> out;
    std::ifstream in(corpus_dir() / "MANIFEST.tsv");
    if (!in) throw std::runtime_error("cannot read corpus manifest in " + corpus_dir().string());
    std::string line;
    std::getline(in, line);  // column names
    while (std::getline(in, line)) {
      auto cols = split(line, '\t');
      if (cols.size() < 8) continue;
      CorpusFile f;
      f.path = cols[0];
      f.bytes = std::stoull(cols[1]);
      if (cols[2] != "error") f.pages = std::stoi(cols[2]);
      f.encrypted = cols[3] == "yes";
      f.password = cols[4];
      for (auto& tag : split(cols[7], ' ')) {
        if (!tag.empty()) f.tags.push_back(std::move(tag));
      }
      out.push_back(std::move(f));
    }
    return out;
  }();
  return files;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream buf;
  buf << in.rdbuf();
  return buf.str();
}

void write_file(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "kx-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::optional<std::string> corpus_password(const CorpusFile& f, bool owner_passwords) {
  if (!f.encrypted || f.password == "(none)") return std::string();
  if (f.password == "unknown" || f.password == "pubkey-cert") return std::nullopt;
  if (f.password.rfind("owner:", 0) == 0) {
    if (!owner_passwords) return std::nullopt;
    return f.password.substr(6);
  }
  return f.password;
}

std::vector<SweptFile> swept_corpus(bool full, size_t every, uint64_t max_bytes, bool owner_passwords,
                                    bool skip_unreadable) {
  std::vector<SweptFile> out;
  size_t usable = 0;
  for (const CorpusFile& f : corpus_manifest()) {
    const std::optional<std::string> password = corpus_password(f, owner_passwords);
    if ((skip_unreadable && f.pages && *f.pages == 0) || !password) continue;
    if (full || (usable++ % every == 0 && f.bytes <= max_bytes)) out.push_back({&f, *password});
  }
  return out;
}

std::string swept_file_name(size_t index, const SweptFile& f) {
  std::string name = std::to_string(index) + "_" + f.file->path;
  std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return name;
}

}  // namespace kx::testing
