#pragma once
// Filling page rectangles, shared by the erase tool and the image-text
// edits: the paper under a rectangle rebuilt from what lies around it, and
// a picture drawn over a rectangle. Both reach the engine only through the
// document's public members.

#include <QImage>
#include <QRectF>

class PdfDocument;

// The background of the rectangle rebuilt from its surroundings, rendered
// at scale pixels per point; null for a rectangle under half a point.
QImage blendFill(const PdfDocument& document, int page, const QRectF& rect, double scale);
// Draws the image over the page rectangle inside the caller's scope; false
// with lastError the engine's reason.
bool placeImage(PdfDocument& document, int page, const QRectF& rect, const QImage& image);
