#pragma once
// A signature's /Contents holds one DER element followed by zero padding up
// to the room reserved for it.

#include <QByteArray>

// The leading DER SEQUENCE of contents without what follows it. Contents
// that do not begin with a SEQUENCE header this can read (short form, or 1
// to 4 length bytes) or that are shorter than the header announces are
// returned whole.
QByteArray derElement(const QByteArray& contents);
