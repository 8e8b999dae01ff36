#pragma once
// How a weight from 0 to 100 (40 regular) is drawn in rewritten picture
// text: the key's bold or light face where it has one, and beyond that
// strokes along the glyph outlines, in the ink colour to make the glyphs
// heavier or in the paper colour to make them lighter. So the slider's steps
// show between a font's one to three faces.

#include <QString>

struct ImageTextWeight {
  bool hasBoldFace = false;  // the key has a bold face of its own
  bool boldFace = false;     // drawn with it
  bool lightFace = false;    // drawn with malgun's light face
  double fakeBold = 0;       // ink stroke width, points
  double erode = 0;          // what the paper stroke takes off each side, points

  // The width of the stroke drawn: a paper stroke takes half its width off
  // each side of an outline.
  double strokeWidth() const { return erode > 0 ? 2 * erode : fakeBold; }
};

// Keys with a bold face: "malgun", "nanum", "pretendard", "helvetica",
// "times" and "auto".
bool keyHasBoldFace(const QString& key);

// Whether malgun's light face is installed ("malgun-light" has a font
// file), read once.
bool lightFaceInstalled();

// The faces and strokes of `weight` in `key` at `size` points; lightInstalled
// says whether malgun's light face exists (without it the light weights
// are thinned by the stronger regular stroke).
ImageTextWeight imageTextWeight(const QString& key, int weight, double size, bool lightInstalled);

// The stroke ratios (stroke width over font size) of a key's faces, as the
// measurement of picture text reads them; 0 for a face the key lacks.
struct FaceStrokes {
  double regular = 0;
  double bold = 0;
  double light = 0;
};

// The weight whose drawing in key comes nearest a stroke ratio: the inverse
// of imageTextWeight over the faces' own ratios, a stroke along the outlines
// adding its width and a paper stroke taking its width off. Ties go to the
// weight nearest regular; 40 without a regular ratio.
int weightForStroke(const QString& key, double stroke, const FaceStrokes& faces, bool lightInstalled);
