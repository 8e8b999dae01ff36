/*
 * Times two combo boxes over one list of font families, in turn and in the same window. The scene
 * is built and idle frames give a floor before the models are set, then each box goes through the
 * same steps. A step is one popup call or property change, timed to the next frame swap, and the
 * times are gathered into vectors for printing.
 */
#include <QFontDatabase>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "frames.h"
#include "scene.h"
#include "sections.h"

namespace {

constexpr int kScrollStep = 48;

// First open, a scroll to the end and back, and later opens of a combo box.
void measureCombo(QQuickWindow& window, QQuickItem* combo, const char* name) {
  auto* popup = combo->property("popup").value<QObject*>();
  const double firstOpen = timedFrame(window, [&] { QMetaObject::invokeMethod(popup, "open"); });
  auto* list = popup->property("contentItem").value<QQuickItem*>();
  std::printf("  %s:\n  %-32s %7.2f ms (goal 150 ms), rows built: %lld\n", name, "  first open", firstOpen,
              qlonglong(list->property("contentItem").value<QQuickItem*>()->childItems().size()));

  std::vector<double> scroll;
  const qreal end = list->property("contentHeight").toReal() - list->height();
  // The bound runs one step past the end and min() clamps it, so the last frame lands on the end:
  // with end 100, y is 48, 96, 144 and contentY 48, 96, 100.
  for (qreal y = kScrollStep; y <= end + kScrollStep; y += kScrollStep)
    scroll.push_back(timedFrame(window, [&] { list->setProperty("contentY", std::min(y, end)); }));
  reportFrames("  scroll down, rows met first", scroll);
  scroll.clear();
  // Mirrors the way down: from end 100 the positions are 52, 4 and 0.
  for (qreal y = end - kScrollStep; y >= -kScrollStep; y -= kScrollStep)
    scroll.push_back(timedFrame(window, [&] { list->setProperty("contentY", std::max(y, qreal(0))); }));
  reportFrames("  scroll back up", scroll);

  std::vector<double> reopen;
  for (int i = 0; i < 10; ++i) {
    // Closing is timed only to wait for its frame; the figure is dropped.
    timedFrame(window, [&] { QMetaObject::invokeMethod(popup, "close"); });
    reopen.push_back(timedFrame(window, [&] { QMetaObject::invokeMethod(popup, "open"); }));
  }
  // Leaves the popup closed before the next box is measured.
  timedFrame(window, [&] { QMetaObject::invokeMethod(popup, "close"); });
  reportFrames("  later opens", reopen);
}

}  // namespace

void reportCombo() {
  BenchScene scene;
  // Beside it, as a peer, the Basic style's own ComboBox over the same
  // list, its rows in one font.
  QQuickItem* root = scene.add(QStringLiteral(R"(
    import QtQuick
    import QtQuick.Controls.Basic as Basic
    import Kestrel
    Rectangle {
      width: 1280; height: 800; color: Theme.bg
      property alias combo: combo
      property alias basicCombo: basicCombo
      AppComboBox { id: combo; x: 20; y: 20; width: 260 }
      Basic.ComboBox { id: basicCombo; x: 20; y: 380; width: 260 }
    })"));
  if (!root)
    return;
  // Start-up work falls in these frames, not in the floor.
  for (int i = 0; i < 5; ++i)
    nextFrame(scene.window);
  // A floor: Mesa's llvmpipe draws the whole window each frame.
  std::vector<double> idle;
  for (int i = 0; i < 20; ++i)
    idle.push_back(timedFrame(scene.window, [] {}));
  const QStringList families = QFontDatabase::families();
  std::printf("combo box: %lld installed font families\n", qlonglong(families.size()));
  reportFrames("floor: a frame changing nothing", idle);
  auto* combo = root->property("combo").value<QQuickItem*>();
  combo->setProperty("model", families);
  combo->setProperty("itemFonts", families);
  auto* basicCombo = root->property("basicCombo").value<QQuickItem*>();
  basicCombo->setProperty("model", families);
  // Draws the new models once, keeping that work out of the first open.
  nextFrame(scene.window);
  measureCombo(scene.window, combo, "AppComboBox, rows in their fonts");
  measureCombo(scene.window, basicCombo, "peer: Basic ComboBox");
}
