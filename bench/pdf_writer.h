// The benchmarks' name for the test library's writer of large generated files.
#pragma once

#include "kx/testing/pdf_writer.h"

namespace kx::bench {
using kx::testing::PdfWriter;
}  // namespace kx::bench
