// Output formats of conversions and the checks made on an output path
// before anything is written: not empty, its folder exists, is a folder and
// accepts a new file, it is not itself a folder, and it does not name the
// input file. Failing here means a conversion that cannot write its result
// stops before any page is rendered.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "kx/result.h"

namespace kx::conversion {

class OutputFormat {
 public:
  // The values are fixed: conversion notes and option records carry them.
  enum Value : uint8_t { Pdf = 0, Docx = 1, Text = 2, Png = 3, Ocr = 4 };

  constexpr OutputFormat(Value value) : value_(value) {}  // NOLINT: a format reads as its value

  // "pdf", "docx", "text" or "txt", "png", "ocr", compared after ASCII
  // lower-casing (no trimming); else "unknown format '<lower-cased>'".
  static Result<OutputFormat> parse(std::string_view name);

  constexpr Value value() const { return value_; }
  constexpr operator Value() const { return value_; }  // NOLINT: switch over formats
  // The name conversion notes show: "pdf", "docx", "txt", "png", "ocr".
  std::string_view display_name() const;

 private:
  Value value_;
};

// The folder a new file at `output` goes into: its parent, "." when it has
// none.
std::string output_folder(const std::string& output);

// Not empty ("output path is empty", invalid argument); the folder exists
// and is a folder; the path is not a folder. The last three are I/O errors
// naming the path (and the folder).
Status check_output_location(const std::string& output);

// check_output_location, then proof that the folder accepts a new file: a
// probe file made exclusively beside the target and removed at once.
Status check_output_path(const std::string& output);

// Refuses an output that is the input file under another spelling or
// another name of it (a hard link: the same device and inode); an output
// (or input) that cannot be resolved is never refused.
Status refuse_input_as_output(const std::string& input, const std::string& output);

// The checks of one output file per page: each folder probed once, no page
// file a folder, none the input file or another name of it.
Status check_page_outputs(const std::string& input, std::span<const std::string> page_outputs);

// An I/O failure worded "<verb> '<path>': <reason>"; anything else as it is.
Status with_path_context_result(Status result, std::string_view verb, const std::string& path);

}  // namespace kx::conversion
