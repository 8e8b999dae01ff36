#pragma once
// The typed signature: a name written in one of the four typing families,
// as a picture the page view places like a drawn one. Any thread with a
// QGuiApplication (fonts).

#include <QColor>
#include <QImage>
#include <QString>

// The installed face that shows a typing family: the program names the
// four families a signature can be typed in after faces this system does not
// have, so each maps to a free face of the same kind. Other names unchanged.
QString typedSignatureFamily(const QString& family);

// 900 x 240, transparent but for the text: 110 px of the family's face,
// upright, in ink, centred on the middle. A text too wide for the picture is
// scaled down whole rather than cut. Null for text that is blank.
QImage typedSignatureImage(const QString& text, const QString& family, const QColor& ink);
