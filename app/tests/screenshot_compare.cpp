/*
 * Judges a shot against a reference image by two measures: the share of pixels with no close match
 * among the reference's nearby pixels, which forgives slightly shifted edges, and the largest
 * change where both images are flat, which forgives no shift. compareWithReference() picks the
 * limits, runs difference() and saves the evidence before it fails the test; under the update
 * switch it writes the reference and compares nothing. settled() supplies the still image that a
 * caller can crop and pass in.
 */
#include "tests/screenshot_compare.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QtTest>
#include <cstdlib>
#include <vector>

#include "tests/test_time.h"

namespace screenshot {
namespace {

// Whether two pixels are within one level in every channel.
bool near(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) <= 1 && std::abs(qGreen(a) - qGreen(b)) <= 1 &&
         std::abs(qBlue(a) - qBlue(b)) <= 1;
}

// For each pixel of an RGB32 image: whether every neighbour (within the
// image) is within one level of it. Each pair of neighbours is compared
// once, for both of its pixels.
std::vector<char> flatMask(const QImage& image) {
  const int width = image.width(), height = image.height();
  // Pixels start out flat and are only ever cleared. One pixel 2 levels brighter than an even
  // surrounding clears itself and its eight neighbours.
  std::vector<char> flat(size_t(width) * size_t(height), 1);
  const auto at = [width](int x, int y) { return size_t(y) * size_t(width) + size_t(x); };
  for (int y = 0; y < height; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    const QRgb* below = y + 1 < height ? reinterpret_cast<const QRgb*>(image.constScanLine(y + 1)) : nullptr;
    for (int x = 0; x < width; ++x) {
      // Right, below left, below and below right.
      const auto pair = [&](int nx, int ny, QRgb other) {
        if (!near(row[x], other)) {
          flat[at(x, y)] = 0;
          flat[at(nx, ny)] = 0;
        }
      };
      // Left and upper neighbours need no look here: those pairs were compared when the neighbour
      // was the current pixel.
      if (x + 1 < width)
        pair(x + 1, y, row[x + 1]);
      if (below) {
        if (x > 0)
          pair(x - 1, y + 1, below[x - 1]);
        pair(x, y + 1, below[x]);
        if (x + 1 < width)
          pair(x + 1, y + 1, below[x + 1]);
      }
    }
  }
  return flat;
}

}  // namespace

// The pixels are read through their rows.
Difference difference(const QImage& shotImage, const QImage& referenceImage, bool byLightness) {
  // Only the search for off pixels follows byLightness; flat areas are measured by colour in
  // either case.
  const auto edgeDistance = byLightness ? lightnessDistance : distance;
  Difference d;
  // The defaults stand for a complete mismatch: a share of 1, 255 levels and a null map.
  if (shotImage.size() != referenceImage.size())
    return d;
  // The QRgb row casts here and in flatMask() need 32-bit pixels, whatever format came in.
  const QImage shot = shotImage.convertToFormat(QImage::Format_RGB32);
  const QImage reference = referenceImage.convertToFormat(QImage::Format_RGB32);
  const int width = shot.width(), height = shot.height();
  const std::vector<char> shotFlat = flatMask(shot), referenceFlat = flatMask(reference);
  d.map = QImage(shot.size(), QImage::Format_RGB32);
  d.map.fill(Qt::white);
  qint64 off = 0;
  // The default of 255 would win every max below.
  d.flatWorst = 0;
  for (int y = 0; y < height; ++y) {
    const QRgb* shotRow = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
    const QRgb* referenceRow = reinterpret_cast<const QRgb*>(reference.constScanLine(y));
    QRgb* mapRow = reinterpret_cast<QRgb*>(d.map.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const QRgb pixel = shotRow[x];
      // Off when no reference pixel around is within kOffLevels: the one
      // in the same place, which most often is, is looked at first.
      bool matched = edgeDistance(pixel, referenceRow[x]) <= kOffLevels;
      for (int ry = std::max(0, y - 1); !matched && ry <= std::min(height - 1, y + 1); ++ry) {
        const QRgb* around = reinterpret_cast<const QRgb*>(reference.constScanLine(ry));
        for (int rx = std::max(0, x - 1); !matched && rx <= std::min(width - 1, x + 1); ++rx)
          matched = edgeDistance(pixel, around[rx]) <= kOffLevels;
      }
      if (!matched) {
        ++off;
        mapRow[x] = qRgb(255, 0, 0);
      }
      const size_t at = size_t(y) * size_t(width) + size_t(x);
      // Compared in the same place, without the search around it, and blue replaces red. A flat
      // gray of 100 against 103 is not off (3 is within 16), yet it moved by more than 2.
      if (shotFlat[at] && referenceFlat[at]) {
        const int moved = distance(pixel, referenceRow[x]);
        d.flatWorst = std::max(d.flatWorst, moved);
        if (moved > kFlatLevels)
          mapRow[x] = qRgb(0, 0, 255);
      }
    }
  }
  // 1000 off pixels in a 1000 by 500 shot give 0.002, which still passes the default limit.
  d.offShare = double(off) / double(qint64(width) * height);
  return d;
}

QImage settled(QQuickWindow* window) {
  QImage previous;
  // With the default factor of 4 this is 24000 / 100 = 240 grabs.
  const int attempts = TestTime::ms(6000) / 100;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    QTest::qWait(100);
    QImage shot = window->grabWindow().convertToFormat(QImage::Format_RGB32);
    // Two null images compare equal, so without the null check a failed first grab would count as
    // settled.
    if (!previous.isNull() && shot == previous)
      return shot;
    previous = std::move(shot);
  }
  qWarning("the window never settled");
  return {};
}

void compareWithReference(const QImage& shot, const QString& referenceDir, const QString& outFolder,
                          const QString& name) {
  const QString outDir = outFolder + QLatin1Char('/') + QString::fromLatin1(qgetenv("KESTREL_SCENE_GRAPH"));
  const QString referencePath = referenceDir + QLatin1Char('/') + name;
  // Being set is what counts: the value is not read, so 0 switches to writing too.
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
  // Written before the checks below, since a failing QVERIFY2 returns at once. A size mismatch
  // gets here through the defaults of Difference, with no map to save.
  if (d.offShare > tolerance.maxOffShare || d.flatWorst > kFlatLevels) {
    QDir().mkpath(outDir);
    shot.save(outDir + QLatin1Char('/') + name);
    if (!d.map.isNull())
      d.map.save(outDir + QStringLiteral("/diff_") + name);
    qWarning("shot and difference map written to %s", qPrintable(outDir));
  }
  // Checked first, so that a wrong size is reported as such and not as 100 % of pixels off.
  QVERIFY2(shot.size() == reference.size(),
           qPrintable(QStringLiteral("size %1x%2, reference %3x%4").arg(shot.width()).arg(shot.height())
                          .arg(reference.width()).arg(reference.height())));
  QVERIFY2(d.offShare <= tolerance.maxOffShare, qPrintable(QStringLiteral("%1 % of pixels off").arg(d.offShare * 100)));
  QVERIFY2(d.flatWorst <= kFlatLevels, qPrintable(QStringLiteral("flat areas %1 levels off").arg(d.flatWorst)));
}

}  // namespace screenshot
