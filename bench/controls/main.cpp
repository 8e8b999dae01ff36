// Controls harness (not a test; the figures are reported, not asserted).
// Under Xvfb with the OpenGL scene graph, as the program draws, in sections:
//   buttons  300 IconButtons, 300 ToolButton2s and 300 plain Basic Buttons,
//            each set made and drawn in a fresh process after one button of
//            its kind, several runs: time to its first frame, resident memory
//            it added, tool-tip objects made before any hover (goal: within
//            1.3 times the Basic Buttons, and no tool tip);
//   popups   AppDialog, AppMenu and ColorPickerPopup opening and closing with
//            their shadows beside a Basic Popup and Menu (goal: no frame over
//            16.7 ms);
//   combo    first open of an AppComboBox listing every installed font family
//            in its own (goal: 150 ms at most), scrolled through (goal: no
//            frame over 16.7 ms), beside the Basic ComboBox.
// The render loop is the basic one, so every frame's work is timed where it
// happens.
//
// Usage: xvfb-run -a -s "-screen 0 1280x800x24" build/release/bench/controls
//          [--runs N] [buttons] [popups] [combo]   (no section: all of them)

#include <QGuiApplication>
#include <QQmlEngineExtensionPlugin>
#include <algorithm>

#include "sections.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

int main(int argc, char** argv) {
  // As the program runs: frames are not held to the display's refresh.
  if (qEnvironmentVariableIsEmpty("KESTREL_VSYNC"))
    qputenv("QSG_NO_VSYNC", "1");
  if (qEnvironmentVariableIsEmpty("QSG_RENDER_LOOP"))
    qputenv("QSG_RENDER_LOOP", "basic");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication application(argc, argv);
  QStringList args = QCoreApplication::arguments().mid(1);
  if (args.size() == 2 && args[0] == QLatin1String("--one-set"))
    return runButtonSet(args[1]);
  int runs = 7;
  if (const int at = args.indexOf(QStringLiteral("--runs")); at >= 0 && at + 1 < args.size()) {
    runs = std::max(1, args[at + 1].toInt());
    args.remove(at, 2);
  }
  const QStringList sections{QStringLiteral("buttons"), QStringLiteral("popups"), QStringLiteral("combo")};
  for (const QString& arg : args)
    if (!sections.contains(arg)) {
      qWarning("unknown section %s; sections: buttons, popups, combo", qPrintable(arg));
      return 2;
    }
  const auto wanted = [&](const char* section) { return args.isEmpty() || args.contains(QLatin1String(section)); };
  if (wanted("buttons"))
    reportButtons(QCoreApplication::applicationFilePath(), runs);
  if (wanted("popups"))
    reportPopups(20);
  if (wanted("combo"))
    reportCombo();
  return 0;
}
