#pragma once
// The visible box of a certificate signature: a frame, an accent bar and
// its texts drawn as glyph outlines, so the signed file embeds no font.
// Content in the box's own space (origin at its lower-left corner, y up,
// points), built from a box given in page space (y down).

#include <kxengine.h>

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>

struct SignatureBoxTexts {
  QString title;    // "디지털 서명"
  QString name;     // the signer
  QString details;  // date · reason · location
};

// Title and details size, and name size, for a box of height h.
float signatureTitleSize(float h);
float signatureNameSize(float h);

// One line of the box's text, its size and baseline in page space.
struct SignatureTextLine {
  enum Part { Title, Name, Details };
  Part part;
  QString text;
  float size;
  float baseline;
};

// The box's lines from the top down, every word whole within the margins:
// the title and the name on a line each, made smaller when wider than the
// box; the details wrapped at spaces, made smaller while a word is wider than
// the box or wrapped lines run past its lower edge.
QList<SignatureTextLine> signatureTextLines(const QRectF& box, const SignatureBoxTexts& texts, KxFont* regular,
                                            KxFont* bold);

// The appearance content of the box (normalised by the caller) with those
// lines; regular draws the title and details, bold the name.
QByteArray signatureAppearance(const QRectF& box, const SignatureBoxTexts& texts, KxFont* regular, KxFont* bold);

// Appends one line as filled glyph outlines in colour ("r g b") to content:
// text from x (page space) on baseline (page space), cut before the glyph
// whose advance would end past x + maxWidth. Nothing when no glyph has ink.
void appendTextOutlines(QByteArray& content, const QRectF& box, KxFont* font, const QString& text, float size,
                        float x, float baseline, float maxWidth, const QByteArray& colour);
