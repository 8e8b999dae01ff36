#pragma once
// Whether the window's file choosers are the desktop's own dialogs: exactly
// where Qt Quick's FileDialog would show a native one (the platform theme
// offers native file dialogs and makes one: the GTK theme, the desktop
// portal). Elsewhere Qt would draw its own fallback, whose labels, keys and
// start folder cannot be fixed from outside it, so the program draws its
// chooser instead. KESTREL_DRAWN_FILE_CHOOSER=1 asks for the drawn one.

bool desktopFileDialogs();
