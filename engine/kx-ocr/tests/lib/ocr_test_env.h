// Environment and working folder of one test, put back when it ends, and
// folders of trained data made for it.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>

#include "kx/testing/corpus.h"

namespace kx::ocr::test {

inline const std::filesystem::path kSystemModels = "/usr/share/tesseract-ocr/5/tessdata";

// Sets, unsets and changes folder for the test's life. The search reads
// only these variables.
class TestEnv {
 public:
  TestEnv() : cwd_(std::filesystem::current_path()) {
    for (const char* name : {"KXPDF_TESSDATA", "TESSDATA_PREFIX"}) {
      const char* value = std::getenv(name);
      saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
      unsetenv(name);
    }
  }
  ~TestEnv() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    std::filesystem::current_path(cwd_);
  }
  TestEnv(const TestEnv&) = delete;
  TestEnv& operator=(const TestEnv&) = delete;

  // Null unsets.
  void set(const char* name, const char* value) {
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  void enter(const std::filesystem::path& folder) { std::filesystem::current_path(folder); }

 private:
  std::filesystem::path cwd_;
  std::map<std::string, std::optional<std::string>> saved_;
};

// `folder` made with a link to the system's model of each language.
inline std::filesystem::path linked_models(const std::filesystem::path& folder,
                                           std::initializer_list<const char*> languages) {
  std::filesystem::create_directories(folder);
  for (const char* language : languages) {
    const std::string file = std::string(language) + ".traineddata";
    std::filesystem::create_symlink(kSystemModels / file, folder / file);
  }
  return folder;
}

// `folder` made with a file of `bytes` for each name.
inline std::filesystem::path planted_models(const std::filesystem::path& folder,
                                            std::initializer_list<const char*> languages,
                                            const std::string& bytes = "not a model") {
  std::filesystem::create_directories(folder);
  for (const char* language : languages) testing::write_file(folder / (std::string(language) + ".traineddata"), bytes);
  return folder;
}

}  // namespace kx::ocr::test
