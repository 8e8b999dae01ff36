#pragma once
// One line of a scripted run's report as it is written.

#include <QString>

// The text with every line break (CR, LF or CR LF) written as " / ": a
// label that carries an error text with a line break stays one line, so
// the report keeps one check per line.
QString reportLine(const QString& text);
