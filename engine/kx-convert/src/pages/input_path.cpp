/*
 * Lets a path through only when stat succeeds and finds no directory; stat follows symbolic links,
 * so their target is what counts.
 */
#include "kx/convert/input_path.h"

#include <sys/stat.h>

#include <cerrno>

#include "kx/core/conversion_output.h"

namespace kx::conversion {

Status check_input_path(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return with_path_context(Error::io(errno), "cannot open", path);
  if (S_ISDIR(info.st_mode)) return Error::io("cannot open '" + path + "': it is a directory");
  return {};
}

}  // namespace kx::conversion
