#pragma once
// Screenshots against reference PNGs, shared by the screenshot runners: the
// tolerances, the wait for a window to stand still, and the update switch
// (KESTREL_GALLERY_UPDATE=1 writes the references instead of comparing).

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QQuickWindow>
#include <QtTest>
#include <algorithm>
#include <cstdlib>

namespace screenshot {

// Fonts antialias differently from machine to machine: a pixel counts as off
// when it is more than 16 levels from every reference pixel around it, and at
// most 0.2 % may be; where both images are flat, 2 levels at most.
constexpr int kOffLevels = 16;
constexpr double kMaxOffShare = 0.002;
constexpr int kFlatLevels = 2;

// The references are drawn with OpenGL. The software scene graph draws text
// with gray antialiasing where OpenGL uses the screen's subpixels, which
// leaves 1 to 4.5 % of a shot's pixels (the edges of its letters) more than
// 16 levels apart in colour: its shots are compared by lightness, which
// leaves 0.3 to 4.1 % off (the most in a narrow toolbar row of Korean
// labels from end to end), and at most 5 % may be. Flat areas, where a
// misplaced or missing item shows, are held to the same 2 levels.
constexpr double kMaxOffShareAcrossSceneGraphs = 0.05;

struct Tolerance {
  double maxOffShare = kMaxOffShare;
  bool byLightness = false;
};

// The tolerance for a shot drawn by the scene graph the test's entry expects
// (KESTREL_SCENE_GRAPH) against references drawn with OpenGL.
inline Tolerance toleranceForThisRun() {
  if (qgetenv("KESTREL_SCENE_GRAPH") == "software")
    return {kMaxOffShareAcrossSceneGraphs, true};
  return {};
}

inline int distance(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

inline int lightnessDistance(QRgb a, QRgb b) { return std::abs(qGray(a) - qGray(b)); }

// Every neighbour (within the image) within one level of the pixel.
inline bool flatAround(const QImage& image, int x, int y) {
  const QRgb centre = image.pixel(x, y);
  for (int ny = std::max(0, y - 1); ny <= std::min(image.height() - 1, y + 1); ++ny)
    for (int nx = std::max(0, x - 1); nx <= std::min(image.width() - 1, x + 1); ++nx)
      if (distance(image.pixel(nx, ny), centre) > 1)
        return false;
  return true;
}

struct Difference {
  double offShare = 1;
  int flatWorst = 255;
  QImage map;  // red where off, blue where a flat area moved
};

// Images of different sizes differ everywhere.
inline Difference difference(const QImage& shot, const QImage& reference, bool byLightness = false) {
  const auto edgeDistance = byLightness ? lightnessDistance : distance;
  Difference d;
  if (shot.size() != reference.size())
    return d;
  d.map = QImage(shot.size(), QImage::Format_RGB32);
  d.map.fill(Qt::white);
  qint64 off = 0;
  d.flatWorst = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const QRgb pixel = shot.pixel(x, y);
      int nearest = 255;
      for (int ry = std::max(0, y - 1); ry <= std::min(shot.height() - 1, y + 1); ++ry)
        for (int rx = std::max(0, x - 1); rx <= std::min(shot.width() - 1, x + 1); ++rx)
          nearest = std::min(nearest, edgeDistance(pixel, reference.pixel(rx, ry)));
      if (nearest > kOffLevels) {
        ++off;
        d.map.setPixel(x, y, qRgb(255, 0, 0));
      }
      if (flatAround(shot, x, y) && flatAround(reference, x, y)) {
        const int moved = distance(pixel, reference.pixel(x, y));
        d.flatWorst = std::max(d.flatWorst, moved);
        if (moved > kFlatLevels)
          d.map.setPixel(x, y, qRgb(0, 0, 255));
      }
    }
  d.offShare = double(off) / double(qint64(shot.width()) * shot.height());
  return d;
}

// Grabs until two grabs in a row agree: transitions and colour fades have
// then run out. A null image when the window never stood still.
inline QImage settled(QQuickWindow* window) {
  QImage previous;
  for (int attempt = 0; attempt < 60; ++attempt) {
    QTest::qWait(100);
    QImage shot = window->grabWindow().convertToFormat(QImage::Format_RGB32);
    if (!previous.isNull() && shot == previous)
      return shot;
    previous = std::move(shot);
  }
  qWarning("the window never settled");
  return {};
}

// Compares the shot with referenceDir/name, or writes it there under the
// update switch. A failing shot and its difference map go to outDir, in a
// folder named for the scene graph that drew it.
inline void compareWithReference(const QImage& shot, const QString& referenceDir, const QString& outFolder,
                                 const QString& name) {
  const QString outDir = outFolder + QLatin1Char('/') + QString::fromLatin1(qgetenv("KESTREL_SCENE_GRAPH"));
  const QString referencePath = referenceDir + QLatin1Char('/') + name;
  if (qEnvironmentVariableIsSet("KESTREL_GALLERY_UPDATE")) {
    QVERIFY2(qgetenv("KESTREL_SCENE_GRAPH") == "opengl", "references are written by the OpenGL runs");
    QDir().mkpath(QFileInfo(referencePath).path());
    QImageWriter writer(referencePath);
    writer.setQuality(0);  // for PNG: the strongest deflate
    QVERIFY2(writer.write(shot), qPrintable(writer.errorString()));
    return;
  }
  const QImage reference = QImage(referencePath).convertToFormat(QImage::Format_RGB32);
  QVERIFY2(!reference.isNull(), qPrintable(referencePath + " is missing: see README.md for the command that writes it"));
  const Tolerance tolerance = toleranceForThisRun();
  const Difference d = difference(shot, reference, tolerance.byLightness);
  if (d.offShare > tolerance.maxOffShare || d.flatWorst > kFlatLevels) {
    QDir().mkpath(outDir);
    shot.save(outDir + QLatin1Char('/') + name);
    if (!d.map.isNull())
      d.map.save(outDir + QStringLiteral("/diff_") + name);
    qWarning("shot and difference map written to %s", qPrintable(outDir));
  }
  QVERIFY2(shot.size() == reference.size(),
           qPrintable(QStringLiteral("size %1x%2, reference %3x%4").arg(shot.width()).arg(shot.height())
                          .arg(reference.width()).arg(reference.height())));
  QVERIFY2(d.offShare <= tolerance.maxOffShare, qPrintable(QStringLiteral("%1 % of pixels off").arg(d.offShare * 100)));
  QVERIFY2(d.flatWorst <= kFlatLevels, qPrintable(QStringLiteral("flat areas %1 levels off").arg(d.flatWorst)));
}

}  // namespace screenshot
