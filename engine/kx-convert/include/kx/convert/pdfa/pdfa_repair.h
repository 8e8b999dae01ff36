// Repairs a PDF/A copy needs: annotations PDF/A allows, with appearances
// and print flags, and an ICC space for DeviceCMYK content.
#pragma once

#include <cstdint>

#include "kx/core/document.h"

namespace kx::conversion {

struct AnnotationRepair {
  uint64_t removed = 0;    // annotations taken off their pages
  uint64_t generated = 0;  // appearances made for annotations without one
  uint64_t drawn = 0;      // removed annotations whose appearance the page now draws
};

Result<AnnotationRepair> repair_annotations(const Document& doc);

// Maps DeviceCMYK to an ICC space of the generic CMYK profile (DefaultCMYK
// in every resource dictionary that needs it); stream data is not touched.
Status add_default_cmyk(const Document& doc);

}  // namespace kx::conversion
