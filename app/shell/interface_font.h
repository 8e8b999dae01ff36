#pragma once
// The interface typeface, compiled into the program's resources.

#include <QFont>

// Registers the four weights and returns the interface's default font:
// "Kestrel Sans", 13 pixels, no hinting.
QFont registerInterfaceFont();

// Lays out a line of font in one weight, so the font database's first
// match, the face and its shaping plans are made then rather than inside
// whatever first shows text.
void warmInterfaceFont(const QFont& font, QFont::Weight weight);
