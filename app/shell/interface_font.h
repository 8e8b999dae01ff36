#pragma once
// The interface typeface, compiled into the program's resources.

#include <QFont>

// Registers the four weights and returns the interface's default font:
// "Kestrel Sans", 13 pixels, no hinting.
QFont registerInterfaceFont();
