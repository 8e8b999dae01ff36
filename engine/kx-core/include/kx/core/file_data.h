// The bytes of an opened file. A file on disk is read whole into memory at
// open, so that another process truncating or rewriting it can neither crash
// the engine nor change bytes under the parser.
#pragma once

#include <cstdint>
#include <string>

#include "kx/core/shared_bytes.h"
#include "kx/result.h"

namespace kx {

class FileData {
 public:
  FileData() = default;

  // Reads the named file into one buffer (see the header comment).
  static Result<FileData> open(const std::string& path);
  // Takes a copy of bytes held in memory.
  static FileData from_bytes(Bytes bytes) { return FileData(SharedBytes::copy_of(bytes)); }
  static FileData from_shared(SharedBytes bytes) { return FileData(std::move(bytes)); }

  Bytes bytes() const { return bytes_.span(); }
  uint64_t size() const { return bytes_.size(); }
  // A new shared array holding [start, start + length) of the file, clamped
  // to the file.
  SharedBytes copy_range(uint64_t start, uint64_t length) const;

 private:
  explicit FileData(SharedBytes bytes) : bytes_(std::move(bytes)) {}
  SharedBytes bytes_;
};

}  // namespace kx
