#pragma once
// Dark pages: the page pixels' lightness mirrored in place, hue kept.

struct KxPixmap;

// True when the pixels of a four-channel blue-first page render were
// inverted; false when this build's engine cannot do it (the page then keeps
// its normal colours).
bool invertPageLuminance(KxPixmap* pixmap);
