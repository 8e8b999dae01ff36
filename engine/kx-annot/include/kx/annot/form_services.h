// Fills the annotation code's widget services with the form code's
// operations; the C interface calls it once when the engine starts.
#pragma once

namespace kx {

void install_form_services();

}  // namespace kx
