// A document read from bytes held in memory, as the benches time renders
// without the file system.
#pragma once

#include <string>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"

inline kx::DocPtr open_bytes(const std::string& bytes) {
  auto source = kx::Source::open(kx::FileData::from_bytes(kx::as_bytes(bytes)), "", kx::Limits{}, false);
  return source.ok() ? kx::Document::from_source(std::move(source).value()) : nullptr;
}
