/*
 * Turns a path and the parsed options into a Document by way of a path check, the file's data and
 * a source, where the first failing step ends the chain. Errors of kind Io from opening gain the
 * path; other kinds go back unchanged.
 */
#include "kx/convert/input_document.h"

#include "kx/convert/input_path.h"
#include "kx/core/conversion_output.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"

namespace kx::conversion {

Result<DocPtr> open_input_document(const std::string& path, const OptionList& options) {
  const std::string_view password = options.get("password").value_or("");
  // Runs first, so that a directory or a missing path is refused before FileData::open is called.
  KX_TRY(check_input_path(path));
  Result<FileData> file = FileData::open(path);
  if (!file.ok()) {
    if (file.error().kind() == ErrorKind::Io) return with_path_context(file.error(), "cannot open", path);
    return std::move(file).error();
  }
  Result<std::unique_ptr<Source>> source =
      Source::open(std::move(file).value(), password, Limits::defaults(), /*allow_locked=*/false);
  if (!source.ok()) {
    if (source.error().kind() == ErrorKind::Io) return with_path_context(source.error(), "cannot open", path);
    return std::move(source).error();
  }
  return Document::from_source(std::move(source).value());
}

}  // namespace kx::conversion
