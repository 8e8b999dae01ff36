/*
 * Finds the folder that holds the trained models for the requested OCR languages. Candidates are
 * listed in order of preference: two environment variables, the optional defaults folder, then the
 * system folder. The first that holds a model for each language wins, so models are not combined
 * from several folders.
 */
#include "kx/ocr/tessdata_search.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "kx/ocr/ocr_languages.h"

namespace kx::ocr {
namespace {

// An empty value would name the current folder, which nobody chose.
void add_env_candidates(const char* variable, std::vector<std::filesystem::path>& out) {
  const char* value = std::getenv(variable);
  if (value == nullptr || *value == '\0') return;
  const std::filesystem::path folder(value);
  // The variable may name the parent or the model folder itself: /opt/x gives /opt/x/tessdata,
  // then /opt/x.
  out.push_back(folder / "tessdata");
  out.push_back(folder);
}

bool holds_every_model(const std::filesystem::path& folder, const std::vector<std::string_view>& languages) {
  for (std::string_view language : languages) {
    // With an error code the check doesn't throw, so an unreadable folder just counts as lacking
    // the model.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(folder / (std::string(language) + ".traineddata"), ec)) return false;
  }
  return true;
}

}  // namespace

std::vector<std::filesystem::path> tessdata_candidates(const std::optional<std::filesystem::path>& defaults_dir) {
  std::vector<std::filesystem::path> out;
  add_env_candidates("KXPDF_TESSDATA", out);
  add_env_candidates("TESSDATA_PREFIX", out);
  if (defaults_dir && !defaults_dir->empty()) out.push_back(*defaults_dir);
  out.emplace_back(kSystemTessdataDir);
  return out;
}

std::optional<std::filesystem::path> find_tessdata_dir(std::string_view languages,
                                                       const std::optional<std::filesystem::path>& defaults_dir) {
  const Result<std::vector<std::string_view>> names = parse_ocr_languages(languages);
  if (!names) return std::nullopt;
  for (const std::filesystem::path& folder : tessdata_candidates(defaults_dir)) {
    if (holds_every_model(folder, *names)) return folder;
  }
  return std::nullopt;
}

}  // namespace kx::ocr
