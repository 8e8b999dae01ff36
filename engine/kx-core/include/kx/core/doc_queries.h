// Small document-level helpers that need no Document: the permission value
// written into encryption dictionaries.
#pragma once

#include <cstdint>

namespace kx {

// The permissions a saved file grants, as the save options name them.
struct PermissionFlags {
  bool print = false;
  bool edit = false;
  bool copy = false;
  bool annotate = false;
  bool form = false;
  bool accessibility = false;
  bool assemble = false;
  bool print_hq = false;
};

// The /P value for the flags: bits 3-6 and 9-12 from the flags, bits 7, 8
// and 13-32 always set (-3904 with no flag, -4 with all).
int32_t permissions_value(const PermissionFlags& flags);

}  // namespace kx
