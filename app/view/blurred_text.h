#pragma once
// BlurredText: lines of text drawn softened, as a page edit with softness
// writes them: laid out unstretched, stretched sideways, then blurred with
// the document's own kernel. The blur is drawn here, into the item's image,
// because Qt 6.4 has no blur effect for Qt Quick and the software scene
// graph draws no layer effects at all.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

class BlurredText : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_DISABLE_COPY_MOVE(BlurredText)
  Q_PROPERTY(QString text MEMBER m_text NOTIFY changed)
  Q_PROPERTY(QFont font MEMBER m_font NOTIFY changed)
  Q_PROPERTY(QColor color MEMBER m_color NOTIFY changed)
  // Pixels from the top of the text to its first baseline, and from one
  // baseline to the next.
  Q_PROPERTY(double firstBaseline MEMBER m_firstBaseline NOTIFY changed)
  Q_PROPERTY(double lineStep MEMBER m_lineStep NOTIFY changed)
  // 0 left, 1 centred, 2 right, within layoutWidth (unstretched pixels).
  Q_PROPERTY(int alignment MEMBER m_alignment NOTIFY changed)
  Q_PROPERTY(double layoutWidth MEMBER m_layoutWidth NOTIFY changed)
  Q_PROPERTY(double hScale MEMBER m_hScale NOTIFY changed)
  // The blur's sigma in pixels (the document's kernel: three box passes).
  Q_PROPERTY(double sigma MEMBER m_sigma NOTIFY changed)
  // The margin on every side, room for the blur to spread.
  Q_PROPERTY(double inset MEMBER m_inset NOTIFY changed)
  // Pixels drawn per item pixel, and the font's pixel size there (0: the
  // font's own, scaled): the words are drawn and blurred at the written
  // page's resolution, where the kernel's whole-pixel radius falls as it
  // does there, and then scaled to the item.
  Q_PROPERTY(double renderScale MEMBER m_renderScale NOTIFY changed)
  Q_PROPERTY(int renderPixelSize MEMBER m_renderPixelSize NOTIFY changed)

public:
  explicit BlurredText(QQuickItem* parent = nullptr);
  ~BlurredText() override;

  void paint(QPainter* painter) override;

  // The drawing at renderScale times the item's size, before paint scales it.
  QImage render() const;

signals:
  void changed();

private:
  QString m_text;
  QFont m_font;
  QColor m_color = Qt::black;
  double m_firstBaseline = 0;
  double m_lineStep = 0;
  int m_alignment = 0;
  double m_layoutWidth = 0;
  double m_hScale = 1;
  double m_sigma = 0;
  double m_inset = 0;
  double m_renderScale = 1;
  int m_renderPixelSize = 0;

  // The last drawing: a move of the item repaints nothing, but a resize or
  // an unrelated repaint must not blur again.
  QImage m_image;
  bool m_stale = true;
};
