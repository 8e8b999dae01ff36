// The document catalog as the writers of this interface read and store it.
#pragma once

#include <optional>

#include "kx/core/document.h"

namespace kx::capi {

// The trailer's /Root resolved; a stream's dictionary is accepted.
// "trailer has no /Root" and "catalog is not a dictionary" are syntax errors.
Result<Dict> catalog_dict(const Document& doc);

// The /Root reference, when the trailer holds one.
std::optional<ObjRef> catalog_ref(const Document& doc);

// Stores the catalog under the /Root reference, or as a new object that
// /Root then points to when the catalog was a direct value.
Status store_catalog(const Document& doc, Dict catalog);

}  // namespace kx::capi
