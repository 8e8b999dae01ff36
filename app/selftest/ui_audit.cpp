/*
 * Drives the main window through a list of steps, each a function that acts and returns the wait
 * before the next one. buildSteps lays down the fixed list; the dialog and menu steps then search
 * the live object tree and insert open and inspect pairs at nextStep, ahead of the fixed steps
 * still to come. next runs one step per single-shot timer, so the window can animate and paint in
 * between. Findings are counted in issues and written to the report as they come. The fields must
 * be set before openReport and buildSteps are called and the first step is scheduled, as uiAudit
 * does.
 */
#include "ui_audit.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QMetaObject>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <algorithm>

#include "report_line.h"
#include "runner.h"
#include "shell/app_controller.h"

namespace {

// With the default wait of 30000 ms this makes at most about 600 looks at the loaders.
constexpr int kLoaderPollMs = 50;

void callWith(QObject* target, const char* function, const QVariant& argument) {
  // A QML function with untyped parameters takes each as a QVariant, so the argument is passed as
  // one and not as its own type.
  if (target)
    QMetaObject::invokeMethod(target, function, Q_ARG(QVariant, argument));
}

void call(QObject* target, const char* function) {
  if (target)
    QMetaObject::invokeMethod(target, function);
}

// The class name without the QML engine's "_QMLTYPE_n" suffix.
QString className(const QObject* object) {
  const QString name = QString::fromLatin1(object->metaObject()->className());
  // Without the suffix indexOf gives -1, and left(-1) keeps the whole name: "Page_QMLTYPE_12"
  // becomes "Page", "QQuickMenu" stays.
  return name.left(name.indexOf(QLatin1String("_QMLTYPE")));
}

// A recognised line of text, as the picture-text dialog is handed one.
QVariantMap sampleTextLine() {
  return {
      {QStringLiteral("text"), QStringLiteral("샘플 글자 1,000원")},
      {QStringLiteral("rect"), QRectF(72, 90, 220, 18)},
      {QStringLiteral("fontSize"), 14.0},
      {QStringLiteral("lineHeight"), 0.0},
      {QStringLiteral("color"), QColor(20, 20, 20, 255)},
      {QStringLiteral("background"), QColor(Qt::white)},
      {QStringLiteral("weight"), 0},
  };
}

// The loader's source as it resolves: QML gives it as written.
QUrl loaderSource(const QObject* loader) {
  const QUrl source = loader->property("source").toUrl();
  const QQmlContext* context = qmlContext(loader);
  // A relative "dialogs/A.qml" has no slash before the folder; only the resolved path holds the
  // "/dialogs/" that dialogLoaders looks for.
  return context ? context->resolvedUrl(source) : source;
}

// The loaders that build the window's dialogs after its first frame: those
// of a file in a "dialogs" folder.
QList<QObject*> dialogLoaders(QObject* root) {
  QList<QObject*> loaders;
  if (!root)
    return loaders;
  const QList<QObject*> all = root->findChildren<QObject*>();
  for (QObject* object : all) {
    // Asked by class name, since Qt Quick's loader class has no public header; the popup and menu
    // searches below do the same.
    if (object->inherits("QQuickLoader") && loaderSource(object).path().contains(QLatin1String("/dialogs/")))
      loaders.append(object);
  }
  return loaders;
}

// Loader.Status: Null 0, Ready 1, Loading 2, Error 3.
int loaderStatus(const QObject* loader) { return loader->property("status").toInt(); }

}  // namespace

Audit::Audit(QObject* parent) : QObject(parent), m_lookups(new Runner(this)) {}

const QStringList& Audit::modes() {
  static const QStringList names{QStringLiteral("view"),  QStringLiteral("comment"), QStringLiteral("edit"),
                                 QStringLiteral("pages"), QStringLiteral("forms"),   QStringLiteral("sign"),
                                 QStringLiteral("protect"), QStringLiteral("convert"), QStringLiteral("tools")};
  return names;
}

QObject* Audit::root() const {
  // The engine is set after construction, so it is handed on at each lookup.
  m_lookups->engine = engine;
  return m_lookups->root();
}

QQuickWindow* Audit::window() const {
  m_lookups->engine = engine;
  return m_lookups->window();
}

void Audit::openReport() {
  QDir().mkpath(outDir);
  reportFile.setFileName(QDir(outDir).filePath(QStringLiteral("uiaudit.txt")));
  reportFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
  report.setDevice(&reportFile);
}

void Audit::writeLine(const QString& line) {
  report << line << '\n';
  // Flushed per line, so the report keeps what was found if a later step brings the process down.
  report.flush();
}

// next has already moved nextStep past the running step, so offset 0 is the very next one: while
// step 5 runs, it inserts at 6. Several inserts must go in rising offsets from 0, or an offset
// could lie beyond the list's end.
void Audit::insertStep(int offset, Step step) { steps.insert(nextStep + offset, std::move(step)); }

void Audit::buildSteps() {
  auto setMode = [this](const QString& mode, int delay) {
    return [this, mode, delay] {
      callWith(root(), "setMode", mode);
      return delay;
    };
  };
  steps.append([this] { return openDocument(); });
  for (const QString& mode : modes()) {
    steps.append(setMode(mode, 500));
    // The picture is a step of its own, so that the mode's delay passes before it is taken.
    steps.append([this, mode] {
      shot(QStringLiteral("mode_") + mode);
      return 50;
    });
  }
  steps.append(setMode(QStringLiteral("view"), 300));
  // The deferred dialogs must all be there before they are counted.
  steps.append([this] { return awaitDialogLoaders(); });
  steps.append([this] { return collectDialogs(); });
  // The nine menu steps share one tally, so a menu is visited once.
  auto tally = std::make_shared<MenuTally>();
  for (const QString& mode : modes()) {
    steps.append(setMode(mode, 600));
    // Menus found here are inserted before the next setMode step, so they open in this mode. Each
    // lambda holds the tally's shared pointer, which keeps it alive after buildSteps returns.
    steps.append([this, mode, tally] { return collectMenus(mode, tally.get()); });
  }
  steps.append([this] {
    if (app)
      app->setThemeMode(QStringLiteral("dark"));
    return 600;
  });
  steps.append([this] {
    // Shows what the step before set, once its delay has passed; the same holds for the next
    // picture.
    shot(QStringLiteral("dark_view"));
    callWith(root(), "setMode", QStringLiteral("edit"));
    return 500;
  });
  steps.append([this] {
    shot(QStringLiteral("dark_edit"));
    if (app)
      app->setThemeMode(QStringLiteral("light"));
    return 300;
  });
}

void Audit::next() {
  // The size is read anew each time, because steps add to the list as they run.
  if (nextStep >= steps.size()) {
    writeLine(QStringLiteral("DONE issues=%1").arg(issues));
    QCoreApplication::exit(0);
    return;
  }
  // A copy: the step may insert steps, which can move the list's storage.
  const Step step = steps.at(nextStep++);
  const int delay = std::max(0, step());
  // Scheduled after the step has returned, so the delay counts from its end, however long it took.
  QTimer::singleShot(delay, this, &Audit::next);
}

void Audit::shot(const QString& name) {
  if (QQuickWindow* shown = window())
    shown->grabWindow().save(QDir(outDir).filePath(name + QStringLiteral(".png")));
}

int Audit::openDocument() {
  if (QQuickWindow* shown = window())
    shown->resize(1400, 900);
  if (!app) {
    writeLine(QStringLiteral("[ISSUE] document did not open: no application controller"));
    ++issues;
    // The run goes on without a document: the modes, dialogs and menus can still be looked at.
    return 2500;
  }
  // The controller says why only through its signals, sent during the call.
  QString error;
  const auto failed = connect(app, &AppController::errorMessage, this, [&error](const QString& message) {
    error = message;
  });
  const auto locked = connect(app, &AppController::passwordRequired, this, [&error](const QString& path) {
    error = QStringLiteral("a password is needed: %1").arg(path);
  });
  const bool opened = app->openPath(docPath, QString());
  // Both lambdas write to the local error, so they must be disconnected before it goes out of
  // scope.
  disconnect(failed);
  disconnect(locked);
  if (!opened) {
    writeLine(reportLine(QStringLiteral("[ISSUE] document did not open: %1")
                             .arg(error.isEmpty() ? QStringLiteral("no reason given") : error)));
    ++issues;
  }
  return 2500;
}

int Audit::awaitDialogLoaders() {
  // Started on the first look only, so the limit covers all the repeats together.
  if (!m_loadersClock.isValid())
    m_loadersClock.start();
  const QList<QObject*> loaders = dialogLoaders(root());
  // A failed loader counts as settled, since waiting would not change it. One with status Null
  // does not and uses up the whole wait. With no loaders at all the result is true and the run
  // goes straight on.
  const bool settled = std::all_of(loaders.cbegin(), loaders.cend(), [](const QObject* loader) {
    const int status = loaderStatus(loader);
    return status == 1 || status == 3;
  });
  if (!settled && m_loadersClock.elapsed() < dialogLoadersWaitMs) {
    // Offset 0 puts the next look ahead of collectDialogs, which therefore counts only after the
    // wait is over.
    insertStep(0, [this] { return awaitDialogLoaders(); });
    return kLoaderPollMs;
  }
  for (const QObject* loader : loaders) {
    // Catches both kinds, those that failed and those still unfinished when the time ran out.
    if (loaderStatus(loader) == 1)
      continue;
    writeLine(QStringLiteral("[ISSUE] dialog not built: %1").arg(loaderSource(loader).fileName()));
    ++issues;
  }
  return 0;
}

int Audit::collectDialogs() {
  QList<QObject*> dialogs;
  QSet<QObject*> counted;
  if (QObject* top = root()) {
    const QList<QObject*> all = top->findChildren<QObject*>();
    for (QObject* object : all) {
      if (object->inherits("QQuickPopup") && QByteArray(object->metaObject()->className()).contains("Dialog") &&
          !counted.contains(object)) {
        counted.insert(object);
        dialogs.append(object);
      }
    }
  }
  writeLine(QStringLiteral("dialogs found: %1").arg(dialogs.size()));
  for (int u = 0; u < dialogs.size(); ++u) {
    // Becomes null if the dialog is destroyed before its steps run, which may be many steps later.
    const QPointer<QObject> dialog = dialogs.at(u);
    // Made now, while the dialog surely exists. The list index stands in for a missing objectName
    // and keeps two dialogs of one class apart, as in "ImageTextDialog#4".
    const QString label = className(dialog) + QLatin1Char('#') +
                          (dialog->objectName().isEmpty() ? QString::number(u) : dialog->objectName());
    // Pairs stay together: dialog 0 takes offsets 0 and 1, dialog 1 takes 2 and 3. Each dialog is
    // closed before the next is opened.
    insertStep(2 * u, [this, dialog, label] { return openDialog(dialog, label); });
    insertStep(2 * u + 1, [this, dialog, label] {
      inspectPopup(dialog, label);
      // The picture of "ImageTextDialog#4" is "dlg_ImageTextDialog_4.png".
      shot(QStringLiteral("dlg_") + QString(label).replace(QLatin1Char('#'), QLatin1Char('_')));
      call(dialog, "close");
      return 250;
    });
  }
  return 100;
}

int Audit::openDialog(QObject* dialog, const QString& label) {
  if (!dialog)
    return 750;
  if (label.startsWith(QLatin1String("ImageTextDialog"))) {
    // This dialog is opened through its edit function, with the current document, or null without
    // a controller, and a made-up line to show.
    QMetaObject::invokeMethod(dialog, "edit",
                              Q_ARG(QVariant, QVariant::fromValue<QObject*>(app ? app->current() : nullptr)),
                              Q_ARG(QVariant, 0), Q_ARG(QVariant, sampleTextLine()));
  } else {
    call(dialog, "open");
  }
  return 750;
}

int Audit::collectMenus(const QString& mode, MenuTally* tally) {
  QList<QObject*> fresh;
  if (QObject* top = root()) {
    const QList<QObject*> all = top->findChildren<QObject*>();
    for (QObject* object : all) {
      // An empty menu is not marked as seen, so one filled in a later mode is still visited then.
      if (object->inherits("QQuickMenu") && object->property("count").toInt() >= 1 && !tally->seen.contains(object)) {
        tally->seen.insert(object);
        fresh.append(object);
      }
    }
  }
  writeLine(QStringLiteral("menus in %1: %2").arg(mode).arg(fresh.size()));
  for (int h = 0; h < fresh.size(); ++h) {
    const QPointer<QObject> menu = fresh.at(h);
    // The counter runs on across the modes, so no picture overwrites another; 7 gives "menu07",
    // 100 gives "menu100".
    const QString name = QStringLiteral("menu%1").arg(tally->counter++, 2, 10, QLatin1Char('0'));
    insertStep(2 * h, [menu] {
      if (!menu)
        return 400;
      // Opened directly and not from a button, so it is given a fixed place within the 1400 x 900
      // window.
      menu->setProperty("x", 300);
      menu->setProperty("y", 120);
      call(menu, "open");
      return 400;
    });
    insertStep(2 * h + 1, [this, menu, name] {
      // A menu that did not open gets no report line and no picture.
      if (menu && menu->property("visible").toBool()) {
        inspectPopup(menu, name);
        shot(name);
      }
      call(menu, "close");
      return 150;
    });
  }
  return 100;
}

namespace SelfTest {

void uiAudit(QQmlApplicationEngine* engine, AppController* app, const QString& document, const QString& outDir) {
  // Never freed: the audit lasts until the process ends, and held from
  // static storage it is no leak to LeakSanitizer.
  static QList<Audit*>* const kept = new QList<Audit*>;
  auto* audit = new Audit;
  kept->append(audit);
  audit->engine = engine;
  audit->app = app;
  audit->docPath = document;
  audit->outDir = outDir;
  audit->openReport();
  audit->buildSteps();
  // Nothing runs until the caller's event loop does; the delay lets the window settle first.
  QTimer::singleShot(Audit::kFirstStepDelayMs, audit, &Audit::next);
}

}  // namespace SelfTest
