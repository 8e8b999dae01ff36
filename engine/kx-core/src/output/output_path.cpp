/*
 * Checks output paths before a conversion starts, so that a bad one fails early. The location
 * checks look at the folder and the target, and check_output_path also creates and removes a probe
 * file there. The input guards compare device and inode numbers, falling back to canonical paths,
 * so the file being read is not chosen as output. Page outputs combine both, probing each folder
 * spelling once.
 */
#include "kx/core/output_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <vector>

#include "kx/core/conversion_output.h"

namespace kx::conversion {

namespace {

namespace fs = std::filesystem;

// Changes ASCII letters only, so the result does not depend on the locale and other bytes pass
// through.
std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string in_quotes(std::string_view text) { return "'" + std::string(text) + "'"; }

// Resolves symbolic links and dot segments. This needs an existing path, so one that is absent
// gives nullopt rather than an exception.
std::optional<fs::path> canonical_path(const std::string& path) {
  std::error_code ec;
  fs::path resolved = fs::canonical(fs::path(path), ec);
  if (ec) return std::nullopt;
  return resolved;
}

Error input_refused(const std::string& output) {
  return Error::invalid_argument("output " + in_quotes(output) + " is the input file; refusing to overwrite it");
}

// Two names of one file: a hard link or another spelling. Writing over
// either truncates the file the engine reads.
bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

Error is_a_directory(const std::string& output) {
  return Error::io("cannot create " + in_quotes(output) + ": it is a directory");
}

}  // namespace

Result<OutputFormat> OutputFormat::parse(std::string_view name) {
  const std::string lower = ascii_lower(name);
  if (lower == "pdf") return OutputFormat(Pdf);
  if (lower == "docx") return OutputFormat(Docx);
  if (lower == "text" || lower == "txt") return OutputFormat(Text);
  if (lower == "png") return OutputFormat(Png);
  if (lower == "ocr") return OutputFormat(Ocr);
  return Error::invalid_argument("unknown format " + in_quotes(lower));
}

std::string_view OutputFormat::display_name() const {
  switch (value_) {
    case Pdf: return "pdf";
    case Docx: return "docx";
    case Text: return "txt";
    case Png: return "png";
    case Ocr: return "ocr";
  }
  return "pdf";
}

// A bare file name such as "a.pdf" has no parent and gives ".".
std::string output_folder(const std::string& output) {
  const fs::path parent = fs::path(output).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

Status check_output_location(const std::string& output) {
  if (output.empty()) return Error::invalid_argument("output path is empty");
  const std::string folder = output_folder(output);
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) {
    return Error::io("cannot create " + in_quotes(output) + ": directory " + in_quotes(folder) + " does not exist");
  }
  if (!S_ISDIR(info.st_mode)) {
    return Error::io("cannot create " + in_quotes(output) + ": " + in_quotes(folder) + " is not a directory");
  }
  // A target that does not exist yet passes, as does an existing file, which will be replaced.
  if (::stat(output.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return is_a_directory(output);
  return {};
}

Status check_output_path(const std::string& output) {
  KX_TRY(check_output_location(output));
  KX_TRY_ASSIGN(std::string probe, temp_output_path(output, "probe"));
  // Creating a file tests what permission bits alone cannot show, such as a read-only file system.
  // The flags and naming match those of the real temporary file, so the probe cannot touch an
  // existing one.
  const int fd = ::open(probe.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    const Error reason = Error::io(errno);
    return Error::io("cannot create " + in_quotes(output) + ": directory " + in_quotes(output_folder(output)) +
                     " is not writable: " + reason.message());
  }
  ::close(fd);
  ::unlink(probe.c_str());  // a probe that stays behind carries the "probe" tag
  return {};
}

Status refuse_input_as_output(const std::string& input, const std::string& output) {
  struct stat out_info {}, in_info {};
  if (::stat(output.c_str(), &out_info) == 0 && ::stat(input.c_str(), &in_info) == 0 && same_file(out_info, in_info)) {
    return input_refused(output);
  }
  // Reached when a stat failed or the two files differ. An output that cannot be resolved, such as
  // a new file, is accepted.
  const std::optional<fs::path> out = canonical_path(output);
  if (!out) return {};
  const std::optional<fs::path> in = canonical_path(input);
  if (!in) return {};
  if (*out == *in) return input_refused(output);
  return {};
}

Status check_page_outputs(const std::string& input, std::span<const std::string> page_outputs) {
  struct stat input_info {};
  const bool input_known = ::stat(input.c_str(), &input_info) == 0;
  // The outer optional records whether resolving was tried, the inner one whether it worked, so a
  // failed attempt is not repeated for every page.
  std::optional<std::optional<fs::path>> input_canonical;  // made once, when first needed
  std::vector<fs::path> probed;
  for (const std::string& page_path : page_outputs) {
    const fs::path folder(output_folder(page_path));
    bool seen = false;
    // Folders are compared as spelled, so "a" and "./a" are each probed; a hundred pages in one
    // folder cost one probe.
    for (const fs::path& f : probed) seen = seen || f == folder;
    if (!seen) {
      KX_TRY(check_output_path(page_path));
      probed.push_back(folder);
    }
    struct stat info {};
    if (::stat(page_path.c_str(), &info) != 0) continue;
    // Needed here because check_output_path runs only for the first page of each folder.
    if (S_ISDIR(info.st_mode)) return is_a_directory(page_path);
    if (input_known) {
      if (same_file(info, input_info)) return input_refused(page_path);
      // With both files known, the inode comparison settles it and canonical paths are not needed.
      continue;
    }
    if (!input_canonical) input_canonical = canonical_path(input);
    const std::optional<fs::path> page_canonical = canonical_path(page_path);
    if (*input_canonical && page_canonical && **input_canonical == *page_canonical) return input_refused(page_path);
  }
  return {};
}

Status with_path_context_result(Status result, std::string_view verb, const std::string& path) {
  // with_path_context makes an Io error of whatever it is given, so other kinds are returned
  // untouched to keep their kind.
  if (result.ok() || result.error().kind() != ErrorKind::Io) return result;
  return with_path_context(result.error(), verb, path);
}

}  // namespace kx::conversion
