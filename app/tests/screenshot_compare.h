#pragma once
// Screenshots against reference PNGs, shared by the screenshot runners: the
// tolerances, the wait for a window to stand still, and the update switch
// (KESTREL_GALLERY_UPDATE=1 writes the references instead of comparing).
// The comparisons live in screenshot_compare.cpp, compiled optimised into
// kestrel_test_pixels: the test programs themselves are not.

#include <QImage>
#include <QQuickWindow>
#include <QString>
#include <QtGlobal>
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

struct Difference {
  double offShare = 1;
  int flatWorst = 255;
  QImage map;  // red where off, blue where a flat area moved
};

// Images of different sizes differ everywhere.
Difference difference(const QImage& shot, const QImage& reference, bool byLightness = false);

// Grabs until two grabs in a row agree: transitions and colour fades have
// then run out. A null image when the window never stood still.
QImage settled(QQuickWindow* window);

// Compares the shot with referenceDir/name, or writes it there under the
// update switch. A failing shot and its difference map go to outDir, in a
// folder named for the scene graph that drew it.
void compareWithReference(const QImage& shot, const QString& referenceDir, const QString& outFolder,
                          const QString& name);

}  // namespace screenshot
