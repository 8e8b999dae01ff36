// Deferred dialog harness (not a test): the settings, about and key-card
// dialogs asked for before their loaders have finished, as a key pressed in
// the first moment after start asks for them. State "idle": the window is
// shown but has not drawn its first frame, so the loaders have not started;
// state "incubating": the first frame is out and the loaders are building
// in the background. For each, the time the opening call takes (it builds
// the dialog on the spot) and the time until the first frame that shows the
// dialog; the goal is that frame within 100 ms. The row "none" is the same
// start asking for nothing: the time its first frame takes anyway.
//
// Prints one TSV row per dialog, state and run to standard output, then
// the medians and maxima.
//
// Usage: dialog_open_bench [--runs N]
//   e.g. xvfb-run -a -s "-screen 0 1280x800x24" build/release/bench/dialog_open_bench

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMap>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <cstdio>

#include "harness_figures.h"
#include "shell/program_shell.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

struct Figures {
  QList<double> call;
  QList<double> frame;
};

// One start of the window, one dialog asked for (none when opener is null):
// false when it never showed.
bool runOnce(const char* opener, const char* dialogName, bool afterFirstFrame, Figures* figures) {
  ProgramShell shell(QStringLiteral("ko"), nullptr);
  if (!shell.loadInterface(QUrl(QStringLiteral("qrc:/qt/qml/Kestrel/qml/Main.qml"))))
    return false;
  QQuickWindow* window = shell.window();
  shell.chrome.attach(window);
  window->resize(1024, 640);
  window->show();
  if (afterFirstFrame && !harness::spin([&] { return window->property("lazyReady").toBool(); }, 10000))
    return false;

  QElapsedTimer clock;
  double shownAt = -1;
  QObject* dialog = nullptr;
  QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
    if (shownAt < 0 && (!opener || (dialog && dialog->property("visible").toBool())))
      shownAt = double(clock.nsecsElapsed()) / 1e6;
  }, Qt::DirectConnection);
  clock.start();
  if (opener)
    QMetaObject::invokeMethod(window, opener);
  const double callMs = double(clock.nsecsElapsed()) / 1e6;
  dialog = opener ? window->property(dialogName).value<QObject*>() : window;
  if (!dialog || !harness::spin([&] { return shownAt >= 0; }, 5000))
    return false;
  figures->call.append(callMs);
  figures->frame.append(shownAt);
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Kestrel"));
  QCoreApplication::setApplicationName(QStringLiteral("Kestrel-bench"));
  const int runs = harness::option("--runs", QStringLiteral("5")).toInt();
  const struct {
    const char* opener;
    const char* dialog;
  } dialogs[] = {{nullptr, "none"}, {"showSettings", "settingsDialog"}, {"showAbout", "aboutDialog"},
                 {"showShortcuts", "shortcutsDialog"}};
  std::printf("dialog\tstate\trun\tcall_ms\tfirst_frame_ms\n");
  QMap<QString, Figures> all;
  for (const auto& d : dialogs) {
    for (const bool afterFirstFrame : {false, true}) {
      const char* state = afterFirstFrame ? "incubating" : "idle";
      Figures& figures = all[QStringLiteral("%1\t%2").arg(QLatin1String(d.dialog), QLatin1String(state))];
      for (int run = 0; run < runs; ++run) {
        if (!runOnce(d.opener, d.dialog, afterFirstFrame, &figures)) {
          std::fprintf(stderr, "%s (%s): the dialog did not show\n", d.dialog, state);
          return 1;
        }
        std::printf("%s\t%s\t%d\t%.1f\t%.1f\n", d.dialog, state, run, figures.call.last(), figures.frame.last());
        std::fflush(stdout);
      }
    }
  }
  std::printf("\ndialog\tstate\tcall_median_ms\tframe_median_ms\tframe_max_ms\n");
  for (auto it = all.cbegin(); it != all.cend(); ++it)
    std::printf("%s\t%.1f\t%.1f\t%.1f\n", qPrintable(it.key()), harness::percentile(it->call, 0.5),
                harness::percentile(it->frame, 0.5), harness::percentile(it->frame, 1.0));
  return 0;
}
