// Access to the public PDF corpus and shared data beside the project
// (../shared), and small file helpers for tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kx::testing {

// The shared folder: $KX_SHARED_DIR, else the configured ../shared of the source tree.
std::filesystem::path shared_dir();
std::filesystem::path corpus_dir();
std::filesystem::path data_dir();
// The project's source folder ($KX_SOURCE_DIR, else the configured one).
std::filesystem::path source_dir();

struct CorpusFile {
  std::string path;               // relative to corpus_dir()
  uint64_t bytes = 0;
  std::optional<int> pages;       // nullopt when pdfinfo failed
  bool encrypted = false;
  std::string password;           // "-", "(none)", the password, "owner:X", "unknown", "pubkey-cert"
  std::vector<std::string> tags;  // all feature words

  std::filesystem::path full_path() const { return corpus_dir() / path; }
  bool has_tag(std::string_view tag) const;
};

// Every file of MANIFEST.tsv, in manifest order.
const std::vector<CorpusFile>& corpus_manifest();

// A corpus sweep's files: each with the password that opens it ("" for
// none). owner_passwords: an "owner:X" entry opens with X, else such files
// are left out; files no password opens always are. Unless full, every
// every-th usable file no larger than max_bytes (with skip_unreadable, files
// pdfinfo read as having no pages are left out and not counted).
struct SweptFile {
  const CorpusFile* file;
  std::string password;
};
std::optional<std::string> corpus_password(const CorpusFile& f, bool owner_passwords);
std::vector<SweptFile> swept_corpus(bool full, size_t every, uint64_t max_bytes, bool owner_passwords,
                                    bool skip_unreadable);
// A test name from the file's index and path (letters and digits kept).
std::string swept_file_name(size_t index, const SweptFile& f);
// Test lists name the file, not the bytes of the parameter.
inline void PrintTo(const SweptFile& f, std::ostream* os) { *os << f.file->path; }

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, std::string_view bytes);

// A fresh folder under the system temporary folder, removed when it goes out of scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path file(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace kx::testing
