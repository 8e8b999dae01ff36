// Which folder an OCR conversion reads its trained models from, and the
// messages that say what is missing and what is installed when none fits.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kx/result.h"

namespace kx::conversion {

// The model names in `folder`: files ending ".traineddata" without that
// ending, names that are not UTF-8 left out, sorted by their bytes; empty
// when the folder cannot be listed.
std::vector<std::string> model_names_in(const std::filesystem::path& folder);

// "; installed in '<folder>': eng, osd", or empty when the folder holds no
// model or cannot be listed.
std::string installed_models_note(const std::filesystem::path& folder);

// "'kor', 'jpn' (kor.traineddata, jpn.traineddata)".
std::string missing_models_text(const std::vector<std::string_view>& languages);

// True when the list parses and each language's model is a file in `folder`.
bool models_present(std::string_view languages, const std::filesystem::path& folder);

// The folder the conversion reads from. A given folder must be absolute,
// or "tessdata" (also "./tessdata", "tessdata/"), which names the models
// installed beside the program, `exe_dir`/tessdata; it is used when it
// holds every model. Without one, the folders kx-ocr searches
// (find_tessdata_dir) are asked. Errors: invalid argument "ocr-datadir
// '<dir>' is relative; give an absolute folder, or 'tessdata' for the models
// installed beside the program" (also for "tessdata" when `exe_dir` is
// empty); the language list's; not found "ocr-datadir '<dir>' does not
// exist", "ocr-datadir '<dir>' has no OCR model for ..." (naming the folder
// looked in) and, without a folder, "no OCR model for ..." or "the OCR
// models for '<list>' are not in one directory (...)" followed by where they
// were looked for.
Result<std::filesystem::path> settle_model_folder(std::string_view languages,
                                                  const std::optional<std::filesystem::path>& datadir,
                                                  const std::filesystem::path& exe_dir);

// The folder of the running program, or empty when it cannot be read.
std::filesystem::path executable_dir();

}  // namespace kx::conversion
