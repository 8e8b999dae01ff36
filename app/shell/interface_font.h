#pragma once
// The interface typeface, compiled into the program's resources.

#include <QFont>

// Registers the four weights and returns the interface's default font:
// "Kestrel Sans", 13 pixels, no hinting.
QFont registerInterfaceFont();

// Lays out a line in each of the four weights of font, so the font
// database's first match, the faces and their shaping plans are made then
// rather than inside whatever first shows text.
void warmInterfaceFont(const QFont& font);
