#pragma once
// What the engine removes and paints when the program applies Redact marks
// and when it erases an area (the benchmark asks the engine alone the same).

#include <kxengine.h>

// Applying marks: images boxed, paths under the area too.
constexpr int kApplyRedactionFlags = KX_REDACT_BOX_IMAGES | KX_REDACT_PATHS;
// Erasing also keeps paths that only cross the area and the annotations
// over it (those it takes the program deletes itself), and fills with the
// mark's paper colour; without a background (plain paper) it paints
// nothing over the spot.
constexpr int kEraseOnBackgroundFlags = KX_REDACT_BOX_IMAGES | KX_REDACT_PATHS | KX_REDACT_PATHS_INSIDE |
                                        KX_REDACT_FILL_COLOR | KX_REDACT_KEEP_ANNOTS;
constexpr int kEraseFlags = kEraseOnBackgroundFlags | KX_REDACT_NO_BOXES;
