/*
 * Settles the folder that the OCR models are read from, or explains why there is none. A folder
 * given as ocr-datadir is the one place tried; without it the search of find_tessdata_dir decides,
 * helped by the folder of the OCR defaults. The error texts are made after a failure by looking at
 * the folders again, so that they can name the missing models and the ones installed.
 */
#include "kx/convert/ocr_models.h"

#include <algorithm>
#include <system_error>

#include "kx/core/text_string.h"
#include "kx/ocr/ocr_defaults.h"
#include "kx/ocr/ocr_languages.h"
#include "kx/ocr/tessdata_search.h"

namespace kx::conversion {
namespace {

constexpr std::string_view kModelSuffix = ".traineddata";
// The one relative ocr-datadir taken: the models installed beside the
// program. Any other relative folder would be found wherever the program
// happens to run, so it is refused.
constexpr std::string_view kProgramModels = "tessdata";

std::string model_file(std::string_view language) { return std::string(language) + std::string(kModelSuffix); }

// With an error code the test does not throw for a path that cannot be read; such a path counts as
// no model.
bool is_model_file(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

bool is_folder(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) {
    if (!out.empty()) out += ", ";
    out += item;
  }
  return out;
}

// The data folder of the OCR defaults, when one was set.
std::optional<std::filesystem::path> defaults_folder() {
  const std::optional<std::string> datadir = ocr::ocr_defaults().datadir;
  if (!datadir) return std::nullopt;
  return std::filesystem::path(*datadir);
}

// Every place find_tessdata_dir looks, as the advice names them.
std::string searched_places(const std::optional<std::filesystem::path>& defaults) {
  std::string places = "$KXPDF_TESSDATA, $TESSDATA_PREFIX, ";
  if (defaults) places += "'" + defaults->string() + "' (the OCR defaults' folder), ";
  return places + "or " + ocr::kSystemTessdataDir;
}

// Tells a folder that is not there from one that lacks models, and in the second case lists just
// the languages whose file is missing.
Error given_folder_error(const std::filesystem::path& folder, const std::vector<std::string_view>& languages) {
  const std::string shown = folder.string();
  if (!is_folder(folder)) return Error::not_found("ocr-datadir '" + shown + "' does not exist");
  std::vector<std::string_view> missing;
  for (std::string_view language : languages) {
    if (!is_model_file(folder / model_file(language))) missing.push_back(language);
  }
  return Error::not_found("ocr-datadir '" + shown + "' has no OCR model for " + missing_models_text(missing) +
                          installed_models_note(folder));
}

Error searched_error(std::string_view list, const std::vector<std::string_view>& languages,
                     const std::optional<std::filesystem::path>& defaults) {
  // Each language is looked up by itself here, while the search that failed wanted all of them in
  // one folder.
  std::vector<std::string_view> missing;
  for (std::string_view language : languages) {
    if (!ocr::find_tessdata_dir(language, defaults)) missing.push_back(language);
  }
  std::string first;
  if (!missing.empty()) {
    first = "no OCR model for " + missing_models_text(missing);
  } else {
    // Every model exists somewhere, but no folder has them all, as when eng lies in one and deu in
    // another. Calling them missing would mislead, so the files that must lie together are listed.
    std::vector<std::string> files;
    for (std::string_view language : languages) files.push_back(model_file(language));
    first = "the OCR models for '" + std::string(list) + "' are not in one directory (" + joined(files) + ")";
  }
  // The folder that holds eng serves as the sample whose models are listed; when there is none,
  // the note stays empty.
  const std::optional<std::filesystem::path> eng = ocr::find_tessdata_dir("eng", defaults);
  const std::string note = eng ? installed_models_note(*eng) : std::string();
  return Error::not_found(first + " in " + searched_places(defaults) + note + "; set ocr-datadir=DIR");
}

// "tessdata", also written "./tessdata" or "tessdata/".
bool names_program_models(const std::filesystem::path& relative) {
  std::filesystem::path normal = relative.lexically_normal();
  if (!normal.has_filename()) normal = normal.parent_path();
  return normal == kProgramModels;
}

}  // namespace

// A folder that cannot be opened gives an empty list, the same as one without models.
std::vector<std::string> model_names_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return names;
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const std::string file = it->path().filename().string();
    // The size test also passes over a file named just ".traineddata", which would give an empty
    // language.
    if (file.size() <= kModelSuffix.size() || !file.ends_with(kModelSuffix)) continue;
    std::string name = file.substr(0, file.size() - kModelSuffix.size());
    // Names that are not valid UTF-8 are left out, as the list ends up in message text.
    if (is_valid_utf8(name)) names.push_back(std::move(name));
  }
  // Directory order is unspecified; sorting keeps the messages the same from run to run.
  std::sort(names.begin(), names.end());
  return names;
}

std::string installed_models_note(const std::filesystem::path& folder) {
  const std::vector<std::string> names = model_names_in(folder);
  // Empty text, so callers can append the note without asking whether there is one.
  if (names.empty()) return {};
  return "; installed in '" + folder.string() + "': " + joined(names);
}

// For eng and deu this gives: 'eng', 'deu' (eng.traineddata, deu.traineddata).
std::string missing_models_text(const std::vector<std::string_view>& languages) {
  std::vector<std::string> quoted, files;
  for (std::string_view language : languages) {
    quoted.push_back("'" + std::string(language) + "'");
    files.push_back(model_file(language));
  }
  return joined(quoted) + " (" + joined(files) + ")";
}

// A language list that does not parse also gives false, so a caller that needs the reason must
// parse the list itself, as settle_model_folder does.
bool models_present(std::string_view languages, const std::filesystem::path& folder) {
  const Result<std::vector<std::string_view>> names = ocr::parse_ocr_languages(languages);
  if (!names) return false;
  return std::all_of(names->begin(), names->end(),
                     [&](std::string_view language) { return is_model_file(folder / model_file(language)); });
}

Result<std::filesystem::path> settle_model_folder(std::string_view languages,
                                                  const std::optional<std::filesystem::path>& datadir,
                                                  const std::filesystem::path& exe_dir) {
  if (datadir) {
    std::filesystem::path folder = *datadir;
    if (folder.is_relative()) {
      // An empty exe_dir is refused as well: joined to it, "tessdata" would stay relative and be
      // looked up in the working directory.
      if (!names_program_models(folder) || exe_dir.empty()) {
        return Error::invalid_argument("ocr-datadir '" + folder.string() +
                                       "' is relative; give an absolute folder, or '" + std::string(kProgramModels) +
                                       "' for the models installed beside the program");
      }
      folder = exe_dir / kProgramModels;
    }
    // When this fails there is no fallback to the search: a folder the user named is either used
    // or reported.
    if (models_present(languages, folder)) return folder;
    // Parsed again to tell a malformed list, whose own error is returned here, from a folder
    // without the models.
    KX_TRY_ASSIGN(const std::vector<std::string_view> names, ocr::parse_ocr_languages(languages));
    return given_folder_error(folder, names);
  }
  // Parsed before the search, so a malformed list is reported as such and not as a missing model.
  KX_TRY_ASSIGN(const std::vector<std::string_view> names, ocr::parse_ocr_languages(languages));
  const std::optional<std::filesystem::path> defaults = defaults_folder();
  if (std::optional<std::filesystem::path> found = ocr::find_tessdata_dir(languages, defaults)) return *found;
  return searched_error(languages, names, defaults);
}

// The link exists on Linux. Where it cannot be read the result is empty, and settle_model_folder
// then refuses the program's own models folder.
std::filesystem::path executable_dir() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {};
  return exe.parent_path();
}

}  // namespace kx::conversion
