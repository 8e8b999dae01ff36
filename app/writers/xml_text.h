#pragma once
// Text escaped for the markup the exports write. Both drop every character
// XML 1.0 does not allow (controls, U+FFFE, U+FFFF, unpaired surrogates):
// page text may hold them, and one of them makes the whole part unreadable.

#include <QString>

// "&", "<", ">" and the double quote as entities (apostrophes stay); of the
// controls only tab and line feed are kept.
QString xmlEscape(const QString& text);
// The same, keeping tab as the only control: an HTML page or ODT line has
// no line feeds of its own.
QString htmlEscape(const QString& text);
