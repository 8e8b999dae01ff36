#pragma once
// StrokedText: only the outlines of one or more lines of text, stroked with a
// pen of a chosen width and colour. Laid exactly over a text item showing the
// same text, it makes the text look heavier (or, in the background colour,
// lighter) without another font weight.

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "stroked_text_outline.h"

class StrokedText : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_DISABLE_COPY_MOVE(StrokedText)
  // Plain members: a write that differs from the stored value (a NaN always
  // does) stores it and emits changed.
  Q_PROPERTY(QString text MEMBER m_text NOTIFY changed)
  Q_PROPERTY(QFont font MEMBER m_font NOTIFY changed)
  Q_PROPERTY(QColor color MEMBER m_color NOTIFY changed)
  Q_PROPERTY(double strokeWidth MEMBER m_strokeWidth NOTIFY changed)
  Q_PROPERTY(double firstBaseline MEMBER m_firstBaseline NOTIFY changed)
  Q_PROPERTY(double lineStep MEMBER m_lineStep NOTIFY changed)
  Q_PROPERTY(int alignment MEMBER m_alignment NOTIFY changed)
  Q_PROPERTY(double inset MEMBER m_inset NOTIFY changed)

public:
  explicit StrokedText(QQuickItem* parent = nullptr);
  ~StrokedText() override;

  void paint(QPainter* painter) override;

signals:
  void changed();

private:
  QString m_text;
  QFont m_font;
  QColor m_color = Qt::black;
  double m_strokeWidth = 0;
  double m_firstBaseline = 0;
  double m_lineStep = 0;
  int m_alignment = 0;
  double m_inset = 0;

  // The outline of the last paint and what it was built from: turning text
  // into glyph outlines costs several times the stroke, and a weight preview
  // mostly changes only the pen.
  QPainterPath m_outline;
  QString m_outlineText;
  QFont m_outlineFont;
  StrokedTextPlacement m_outlinePlacement;
};
