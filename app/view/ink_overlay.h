#pragma once
// InkOverlay: the painted child of a PdfView that draws, over the pages,
// what is in progress and not yet in the document: pen strokes, the shape
// or area an area tool is dragging, the length, area or perimeter being
// measured with its label, and the picture about to be placed. It
// reads the view's state and owns none; the view asks it to repaint.

#include <QQuickPaintedItem>

class PdfView;

class InkOverlay : public QQuickPaintedItem {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(InkOverlay)

public:
  explicit InkOverlay(PdfView* view);
  void paint(QPainter* painter) override;
  // Shown only while it has something to draw, and repainted.
  void refresh();
  bool hasContent() const;

private:
  bool hasInk() const;
  bool hasAreaDrag() const;
  bool hasPlacement() const;
  bool hasPoly() const;
  void paintInk(QPainter* painter, double scale) const;
  void paintAreaDrag(QPainter* painter, double scale) const;
  void paintMeasureLine(QPainter* painter, double scale) const;
  void paintPlacement(QPainter* painter, double scale) const;
  void paintPoly(QPainter* painter) const;

  PdfView* view;
};
