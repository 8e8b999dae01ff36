#pragma once
// How heavy a font key's faces read to the measurement of picture text, so
// that words written anew in that key get the weight of the words around
// them, whichever face draws them.

#include <QString>

#include "fonts/image_text_weight.h"

// The stroke ratios of the key's regular, bold and light faces (those it
// has): the words' first line drawn in each face with a font of `pixels`
// pixels (the size the picture's words were measured at), read by
// measureImageText. Any thread.
FaceStrokes faceStrokes(const QString& key, const QString& words, double pixels);

// The weight at which words in key are as heavy as a picture's stroke ratio
// measured with a font of `pixels` pixels.
int weightForPictureStroke(const QString& key, double stroke, const QString& words, double pixels);
