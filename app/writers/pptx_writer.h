#pragma once
// A PresentationML deck (.pptx) in which every slide is one full-slide
// picture of a page, the page's text being the picture's description.

#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <QString>

#include "office_zip.h"

struct SlideImage {
  QByteArray jpeg;
  QString text;  // the page text; its first 900 characters describe the picture
};

// Written slide by slide: each slide's parts (its XML, its relationships,
// its picture) go into the archive when it is added, so a caller holds one
// picture at a time, never the deck. The fixed parts follow in finish().
class PptxWriter {
public:
  // Starts the archive at path; every slide gets slideSizePt (points).
  // False when the archive cannot be started (finish() then reports why).
  bool open(const QString& path, QSizeF slideSizePt);
  // Nothing once a write failed.
  void addSlide(const SlideImage& slide);
  // Writes the presentation, master, layout and theme and completes the
  // archive. False with the first error in *error (when given).
  bool finish(QString* error);
  int slideCount() const { return m_slides; }

private:
  OfficeZip m_zip;
  bool m_opened = false;
  qint64 m_cx = 0;
  qint64 m_cy = 0;
  int m_slides = 0;
};

// The deck of slides in one call.
bool writePptx(const QString& path, QSizeF slideSizePt, const QList<SlideImage>& slides, QString* error);

// A length in points as English Metric Units (12700 a point), truncated.
qint64 pointsToEmu(double points);
