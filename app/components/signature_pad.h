#pragma once
// The pad a signature is drawn on with the mouse, a pen or a finger (the
// last two arrive as mouse events). Each press starts a stroke whose line
// grows thinner as the hand moves faster; all strokes are drawn in the one
// ink, so a new ink recolours the whole drawing.

#include <QColor>
#include <QList>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class SignaturePad : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_DISABLE_COPY_MOVE(SignaturePad)
  Q_PROPERTY(QColor ink READ ink WRITE setInk NOTIFY inkChanged)
  Q_PROPERTY(bool empty READ empty NOTIFY strokesChanged)
  Q_PROPERTY(int strokeCount READ strokeCount NOTIFY strokesChanged)

 public:
  explicit SignaturePad(QQuickItem* parent = nullptr);

  QColor ink() const { return m_ink; }
  void setInk(const QColor& ink);
  bool empty() const { return m_strokes.isEmpty(); }
  int strokeCount() const { return int(m_strokes.size()); }
  Q_INVOKABLE void clear();
  // The whole pad as a PNG data URL, transparent but for the strokes, at
  // the item's size; empty while the item has no area.
  Q_INVOKABLE QString toDataUrl() const;
  // The points of one stroke as maps of x, y and w (pad pixels); empty for
  // an index out of range.
  Q_INVOKABLE QVariantList strokePoints(int index) const;
  // The width of the point after one of previousWidth, distance pixels and
  // elapsedMs milliseconds later (at least one counted).
  static double nextWidth(double previousWidth, double distance, double elapsedMs);

  void paint(QPainter* painter) override;

 signals:
  void inkChanged();
  void strokesChanged();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  struct Point {
    QPointF at;
    double w = 0;
  };
  using Stroke = QList<Point>;

  void drawStrokes(QPainter& painter) const;

  QColor m_ink = QColor(0x16, 0x18, 0x1D);
  QList<Stroke> m_strokes;
  bool m_drawing = false;
  // The time of the last event of the stroke being drawn, from the events'
  // own timestamps, so the widths do not depend on when they are handled.
  quint64 m_lastTime = 0;
};
