#include <QMutex>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "frames.h"
#include "scene.h"
#include "sections.h"

namespace {

struct PopupFrames {
  std::vector<double> costs;      // synchronising, rendering and swapping one frame
  std::vector<double> intervals;  // from one frame on screen to the next
  double firstOpen = -1;          // from the first open() to its first frame
};

// Opens and closes a popup `cycles` times, recording every frame from each
// open() or close() until its transition has run out. Frames are timed where
// they are drawn, so this holds for a threaded render loop too.
PopupFrames cyclePopup(QQuickWindow& window, QObject* popup, int cycles) {
  PopupFrames frames;
  QMutex mutex;
  QElapsedTimer clock;
  clock.start();
  double frameStart = -1, lastSwap = -1, openedAt = -1;
  bool recording = false;
  const auto now = [&] { return double(clock.nsecsElapsed()) / 1e6; };
  const auto begin = QObject::connect(&window, &QQuickWindow::beforeSynchronizing, &window, [&] {
    QMutexLocker lock(&mutex);
    frameStart = now();
  }, Qt::DirectConnection);
  const auto end = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
    QMutexLocker lock(&mutex);
    const double t = now();
    if (!recording)
      return;
    if (openedAt >= 0 && frames.firstOpen < 0)
      frames.firstOpen = t - openedAt;
    if (frameStart >= 0)
      frames.costs.push_back(t - frameStart);
    if (lastSwap >= 0)
      frames.intervals.push_back(t - lastSwap);
    lastSwap = t;
  }, Qt::DirectConnection);
  auto run = [&](const char* method) {
    {
      QMutexLocker lock(&mutex);
      recording = true;
      lastSwap = -1;
      if (openedAt < 0 && qstrcmp(method, "open") == 0)
        openedAt = now();
    }
    QMetaObject::invokeMethod(popup, method);
    // Transitions last at most Theme.normal (180 ms); wait past them.
    QElapsedTimer wait;
    wait.start();
    waitFor([&] { return wait.elapsed() > 300; });
    QMutexLocker lock(&mutex);
    recording = false;
  };
  for (int i = 0; i < cycles; ++i) {
    run("open");
    run("close");
  }
  QObject::disconnect(begin);
  QObject::disconnect(end);
  return frames;
}

}  // namespace

void reportPopups(int cycles) {
  BenchScene scene;
  if (!nextFrame(scene.window))
    return;
  // Beside them, as a floor, a Basic Popup with the same fade and dimming
  // but no shadow, and a Basic Menu with the same entries.
  QQuickItem* root = scene.add(QStringLiteral(R"(
    import QtQuick
    import QtQuick.Controls.Basic
    import QtQuick.Layouts
    import Kestrel
    Rectangle {
      property alias dialog: dialog
      property alias menu: menu
      property alias picker: picker
      property alias basicPopup: basicPopup
      property alias basicMenu: basicMenu
      width: 1280; height: 800; color: Theme.bg
      AppDialog {
        id: dialog
        title: "Save as"; subtitle: "Choose where the copy goes"; iconName: "save"
        footer: [ SecondaryButton { text: "Cancel" }, PrimaryButton { text: "Save" } ]
        Repeater { model: 6; delegate: Text { text: "Option " + index; Layout.fillWidth: true } }
      }
      Popup {
        id: basicPopup
        modal: true; anchors.centerIn: parent; width: 440; height: 300
        enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 180 } }
        exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 110 } }
        Column { Repeater { model: 6; delegate: Text { text: "Option " + index } } }
      }
      AppMenu {
        id: menu
        x: 300; y: 200
        Repeater { model: 8; delegate: AppMenuItem { text: "Entry " + index; iconName: "copy"; shortcutText: "Ctrl+" + index } }
      }
      Menu {
        id: basicMenu
        x: 300; y: 200
        Repeater { model: 8; delegate: MenuItem { text: "Entry " + index } }
      }
      ColorPickerPopup { id: picker; x: 320; y: 20 }
    })"));
  if (!root)
    return;
  std::printf("popups: opened and closed %d times each, every frame while they animate:\n", cycles);
  for (const char* name : {"dialog", "basicPopup", "menu", "basicMenu", "picker"}) {
    auto* popup = root->property(name).value<QObject*>();
    const PopupFrames frames = cyclePopup(scene.window, popup, cycles);
    const double longest = frames.intervals.empty() ? -1 : *std::max_element(frames.intervals.begin(), frames.intervals.end());
    std::printf("  %s: first open %.1f ms, longest interval between frames %.2f ms\n", name, frames.firstOpen, longest);
    reportFrames("  frame cost", frames.costs);
  }
}
