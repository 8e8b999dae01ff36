// Deferred dialog harness (not a test): the window's dialogs asked for
// before their loaders have finished, as a key pressed or a button clicked
// in the first moment after start asks for them. State "idle": the window
// is shown but has not drawn its first frame, so the loaders have not
// started; state "incubating": the first frame is out and the loaders are
// building in the background; state "ready" (the page-labels dialog of 500
// ranges only): every loader has finished, so the figure is the dialog's
// own opening. For each, the time the opening call takes (it builds the
// dialog on the spot) and the time until the first frame that shows the
// dialog; the goal is that frame within 100 ms, within 200 ms for the
// page-labels dialog on a document of 500 label ranges. The rows "none"
// are the same starts asking for nothing: the time their first frame takes
// anyway, with no document, with a corpus paper and with the 500-range
// book open.
//
// The openers are the window's own (showSettings, showAbout,
// showShortcuts) and the entry functions of the document dialogs called on
// win.need(<loader>): openCompress and openEncrypt, open, openFor and
// openBates. The document dialogs open with a corpus paper current
// (tracemonkey.pdf, 14 pages, unless --doc names another); the page-labels
// dialog also with a 500-page book whose labels start a new range on each
// of its pages, written at run time. The column "loader" is the loader's
// state at the call: a row that was "ready" did not measure an unfinished
// loader.
//
// Prints one TSV row per dialog, state and run to standard output, then
// the medians and maxima beside the goal.
//
// Usage: dialog_open_bench [--runs N] [--doc F.pdf] [--only NAME]
//   e.g. xvfb-run -a -s "-screen 0 1280x800x24" build/release/bench/dialog_open_bench

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJSValue>
#include <QMap>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>

#include "document_window.h"
#include "frame_window.h"
#include "harness_figures.h"
#include "labelled_book.h"
#include "shell/program_shell.h"

Q_IMPORT_QML_PLUGIN(KestrelPlugin)

namespace {

enum class Doc { None, Paper, Labelled };
enum class State { Idle, Incubating, Ready };

struct Case {
  const char* row;
  // The window property or object name of the dialog; empty for none.
  const char* dialog;
  // Its loader's id in the window.
  const char* loader;
  // What the window runs to open it.
  const char* opening;
  Doc doc;
  double goalMs;
  bool ready;
  // What the window reads once the dialog shows, printed beside the run
  // (the rows the page-labels dialog took from the document).
  const char* check = "";
};

struct Figures {
  QList<double> call;
  QList<double> frame;
  int unfinished = 0;
  double goalMs = 0;
};

const char* stateName(State state) {
  switch (state) {
    case State::Idle:
      return "idle";
    case State::Incubating:
      return "incubating";
    case State::Ready:
      return "ready";
  }
  return "";
}

// Loader.status: Null, Ready, Loading, Error.
const char* loaderState(int status) {
  static const char* const names[] = {"null", "ready", "loading", "error"};
  return status >= 0 && status < 4 ? names[status] : "none";
}

QObject* dialogOf(QQuickWindow* window, const Case& c) {
  const QVariant property = window->property(c.dialog);
  if (property.isValid())
    return property.value<QObject*>();
  // The measuring-scale dialog has no window property.
  return window->findChild<QObject*>(QString::fromLatin1(c.dialog));
}

struct Run {
  double callMs = -1;
  double frameMs = -1;
  int loaderStatus = -1;
  QString checked;
};

// One start of the window, one dialog asked for (none when the case has no
// opening); frameMs stays -1 when it never showed.
Run runOnce(const Case& c, State state, const QString& document) {
  Run run;
  ProgramShell shell(QStringLiteral("ko"), nullptr);
  if (!shell.loadInterface(QUrl(QStringLiteral("qrc:/qt/qml/Kestrel/qml/Main.qml"))))
    return run;
  QQuickWindow* window = shell.window();
  shell.chrome.attach(window);
  window->resize(1024, 640);
  window->show();
  // Opened before the first frame, which then draws it.
  if (!document.isEmpty() && !shell.controller.openPath(document))
    return run;
  if (state != State::Idle && !harness::spin([&] { return window->property("lazyReady").toBool(); }, 10000))
    return run;
  const QString loader = QString::fromLatin1(c.loader);
  if (state == State::Ready) {
    harness::spin([&] { return evaluate(window, loader + QStringLiteral(".status")).toInt() == 1; }, 20000);
    // The loaders after it finish too.
    harness::spin([] { return false; }, 1500);
  }
  const bool opens = *c.opening != '\0';
  // Made before the clock starts: the call is the opener's alone.
  QJSValue opening;
  if (opens) {
    opening = evaluate(window, QStringLiteral("(function () { %1 })").arg(QLatin1String(c.opening))).value<QJSValue>();
    run.loaderStatus = evaluate(window, loader + QStringLiteral(".status")).toInt();
  }

  // A frame shows the dialog when it was synchronised after the dialog
  // became visible; the render thread reads the flags.
  std::atomic<bool> visible = !opens;
  std::atomic<bool> synced = false;
  std::atomic<double> shownAt = -1;
  QElapsedTimer clock;
  const QMetaObject::Connection sync = QObject::connect(window, &QQuickWindow::afterSynchronizing, window, [&] {
    if (visible)
      synced = true;
  }, Qt::DirectConnection);
  const QMetaObject::Connection swap = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
    if (synced && shownAt < 0)
      shownAt = double(clock.nsecsElapsed()) / 1e6;
  }, Qt::DirectConnection);
  clock.start();
  if (opens) {
    const QJSValue result = opening.call();
    if (result.isError())
      std::fprintf(stderr, "dialog_open_bench: %s: %s\n", c.row, qPrintable(result.toString()));
  }
  run.callMs = double(clock.nsecsElapsed()) / 1e6;
  QObject* dialog = opens ? dialogOf(window, c) : window;
  const bool shown = dialog && harness::spin([&] {
    if (!visible && dialog->property("visible").toBool())
      visible = true;
    return shownAt >= 0;
  }, 5000);
  QObject::disconnect(sync);
  QObject::disconnect(swap);
  if (shown)
    run.frameMs = shownAt;
  if (shown && *c.check)
    run.checked = evaluate(window, QString::fromLatin1(c.check)).toString();
  return run;
}

}  // namespace

int main(int argc, char* argv[]) {
  likeTheProgramOnX();
  QGuiApplication app(argc, argv);
  sceneGraphLikeTheProgram();
  QCoreApplication::setOrganizationName(QStringLiteral("Kestrel"));
  QCoreApplication::setApplicationName(QStringLiteral("Kestrel-bench"));
  const int runs = harness::option("--runs", QStringLiteral("5")).toInt();
  const QString only = harness::option("--only", QString());
  const QString paper = harness::option("--doc", QStringLiteral(KESTREL_SHARED_DIR "/corpus/pdfjs/tracemonkey.pdf"));
  QTemporaryDir folder;
  const QString labelled = folder.filePath(QStringLiteral("labelled-500.pdf"));
  if (!writeLabelledBook(labelled, 500, 500)) {
    std::fprintf(stderr, "dialog_open_bench: cannot write the labelled book\n");
    return 1;
  }

  const Case cases[] = {
      {"none", "", "", "", Doc::None, 0, false},
      {"settingsDialog", "settingsDialog", "settingsDialogLoader", "win.showSettings()", Doc::None, 100, false},
      {"aboutDialog", "aboutDialog", "aboutDialogLoader", "win.showAbout()", Doc::None, 100, false},
      {"shortcutsDialog", "shortcutsDialog", "shortcutsDialogLoader", "win.showShortcuts()", Doc::None, 100, false},
      {"measureScaleDialog", "measureScaleDialog", "measureScaleDialogLoader",
       "win.need(measureScaleDialogLoader).open()", Doc::None, 100, false},
      {"none (paper)", "", "", "", Doc::Paper, 0, false},
      {"saveOptionsDialog compress", "saveOptionsDialog", "saveOptionsDialogLoader",
       "win.need(saveOptionsDialogLoader).openCompress()", Doc::Paper, 100, false},
      {"saveOptionsDialog encrypt", "saveOptionsDialog", "saveOptionsDialogLoader",
       "win.need(saveOptionsDialogLoader).openEncrypt()", Doc::Paper, 100, false},
      {"metadataDialog", "metadataDialog", "metadataDialogLoader", "win.need(metadataDialogLoader).open()", Doc::Paper,
       100, false},
      {"watermarkDialog", "watermarkDialog", "watermarkDialogLoader", "win.need(watermarkDialogLoader).open()",
       Doc::Paper, 100, false},
      {"pageNumberDialog", "pageNumberDialog", "pageNumberDialogLoader", "win.need(pageNumberDialogLoader).open()",
       Doc::Paper, 100, false},
      {"pageLabelsDialog", "pageLabelsDialog", "pageLabelsDialogLoader", "win.need(pageLabelsDialogLoader).openFor()",
       Doc::Paper, 100, false},
      {"headerFooterDialog", "headerFooterDialog", "headerFooterDialogLoader",
       "win.need(headerFooterDialogLoader).open()", Doc::Paper, 100, false},
      {"headerFooterDialog bates", "headerFooterDialog", "headerFooterDialogLoader",
       "win.need(headerFooterDialogLoader).openBates()", Doc::Paper, 100, false},
      {"none (500 label ranges)", "", "", "", Doc::Labelled, 0, false},
      {"pageLabelsDialog 500 ranges", "pageLabelsDialog", "pageLabelsDialogLoader",
       "win.need(pageLabelsDialogLoader).openFor()", Doc::Labelled, 200, true, "win.pageLabelsDialog.ranges.count"},
  };
  std::printf("dialog\tstate\trun\tloader\tcall_ms\tfirst_frame_ms\n");
  QMap<QString, Figures> all;
  QStringList order;
  for (const Case& c : cases) {
    if (!only.isEmpty() && !QString::fromLatin1(c.row).startsWith(only))
      continue;
    const QString document = c.doc == Doc::Paper ? paper : c.doc == Doc::Labelled ? labelled : QString();
    QList<State> states{State::Idle, State::Incubating};
    if (c.ready)
      states << State::Ready;
    for (const State state : states) {
      const QString key = QStringLiteral("%1\t%2").arg(QLatin1String(c.row), QLatin1String(stateName(state)));
      Figures& figures = all[key];
      order << key;
      figures.goalMs = c.goalMs;
      for (int run = 0; run < runs; ++run) {
        const Run one = runOnce(c, state, document);
        if (one.frameMs < 0) {
          std::fprintf(stderr, "%s (%s): the dialog did not show\n", c.row, stateName(state));
          return 1;
        }
        figures.call.append(one.callMs);
        figures.frame.append(one.frameMs);
        if (one.loaderStatus != 1)
          ++figures.unfinished;
        std::printf("%s\t%s\t%d\t%s\t%.1f\t%.1f\n", c.row, stateName(state), run,
                    *c.opening ? loaderState(one.loaderStatus) : "-", one.callMs, one.frameMs);
        if (*c.check)
          std::printf("# %s = %s\n", c.check, qPrintable(one.checked));
        std::fflush(stdout);
      }
    }
  }
  std::printf("\ndialog\tstate\tunfinished_runs\tcall_median_ms\tframe_median_ms\tframe_max_ms\tgoal_ms\n");
  for (const QString& key : order) {
    const Figures& f = all[key];
    const QString unfinished =
        f.goalMs > 0 ? QStringLiteral("%1/%2").arg(f.unfinished).arg(f.frame.size()) : QStringLiteral("-");
    std::printf("%s\t%s\t%.1f\t%.1f\t%.1f\t%s\n", qPrintable(key), qPrintable(unfinished),
                harness::percentile(f.call, 0.5), harness::percentile(f.frame, 0.5),
                harness::percentile(f.frame, 1.0),
                f.goalMs > 0 ? qPrintable(QStringLiteral("<= %1").arg(f.goalMs)) : "");
  }
  return 0;
}
