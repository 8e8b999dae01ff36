// What a change must respect in a signed or certified document: the
// signatures a full rewrite would leave invalid, the certification that
// allows no change at all, and the save pass that writes a rewritten copy
// without its signatures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "kx/annot/doc_provider.h"
#include "kx/result.h"

namespace kx {

// The signature fields holding a signature (a /V dictionary of their own).
size_t signed_field_count(const DocProvider& provider);

// The permission of the document's certification (/Perms /DocMDP): 1 no
// change, 2 filling forms and signing, 3 also annotating; none when the
// document is not certified.
std::optional<int64_t> certification_permission(const DocProvider& provider);

// Every signed field loses its signature and its widgets the appearance
// that showed it; the catalog's /Perms (which names those signatures) goes,
// and the form is no longer append-only.
Status drop_signatures(const DocProvider& provider);

// Puts drop_signatures in the writer's signatures=drop slot (process-wide).
void install_drop_signatures_save_hook();

}  // namespace kx
