#pragma once
// The interface audit run: the main window at 1400 x 900 in each mode, then
// every dialog and every menu the object tree holds opened one at a time,
// checked for geometry faults (outside the window, content sticking out, cut
// text, a spin box without the program's styling) and photographed, then
// the dark theme. Findings go to "uiaudit.txt" in the output folder, the
// number of issues on its last line; the process always ends with 0, so a
// reader of the report decides. Everything runs on the GUI thread, step by
// step on single-shot timers, the event loop running freely in between.

#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <memory>

class AppController;
class QQmlApplicationEngine;
class QQuickItem;
class QQuickWindow;
class Runner;

class Audit : public QObject {
  Q_OBJECT

public:
  // A step returns the delay in milliseconds before the next one; zero or
  // less runs the next one at the loop's next turn.
  using Step = std::function<int()>;
  static constexpr int kFirstStepDelayMs = 1500;
  // How long the dialog discovery waits for the deferred dialogs to build.
  static constexpr int kDialogLoadersWaitMs = 30000;

  // The menus the nine menu steps have visited, and the number the next
  // menu screenshot gets; one tally shared by all of them.
  struct MenuTally {
    QSet<QObject*> seen;
    int counter = 0;
  };

  explicit Audit(QObject* parent = nullptr);

  // The modes in the order the audit shows them.
  static const QStringList& modes();

  // Opens uiaudit.txt in outDir (made with its parents), truncating an old
  // one; the audit runs on when it cannot, its lines lost.
  void openReport();
  // The initial step list: the document, the modes' screenshots, the
  // dialogs, the menus, the dark theme.
  void buildSteps();
  // Runs the step at nextStep and schedules itself after the step's delay;
  // after the last one writes "DONE issues=N" and ends the event loop with 0.
  void next();

  // The window's frame saved as outDir/name.png; a failed save goes
  // unreported.
  void shot(const QString& name);
  // Step 1: the window's size, and the document, whose failure to open is
  // an issue.
  int openDocument();
  // Waits, by inserting itself again, until every deferred dialog loader
  // (a loader of a file in a "dialogs" folder) is ready or
  // dialogLoadersWaitMs have passed; each one not ready then is an issue.
  int awaitDialogLoaders();
  // Inserts an open and an inspect step per dialog right after itself (a
  // dialog or menu gone by the time its step runs is passed over).
  int collectDialogs();
  int openDialog(QObject* dialog, const QString& label);
  // Inserts an open and an inspect step per menu the tally has not seen,
  // each numbered by the tally's counter.
  int collectMenus(const QString& mode, MenuTally* tally);
  // One report line for the popup, one more per distinct issue found.
  void inspectPopup(QObject* popup, const QString& label);
  // The item's faults and, unless it clips, its descendants'; an invisible,
  // transparent or empty item and skip are passed over with what is below.
  void checkItem(QQuickItem* item, const QRectF& popupRect, const QQuickItem* skip, QStringList* found) const;
  // The class name without the QML engine's suffixes, "#objectName" when it
  // has one, and up to 40 characters of its text in quotes.
  static QString typeName(const QObject* object);

  // One report line, flushed.
  void writeLine(const QString& line);

  // ---- Fields ----
  QQmlApplicationEngine* engine = nullptr;
  AppController* app = nullptr;
  QString docPath;
  QString outDir;
  QFile reportFile;
  QTextStream report;
  QList<Step> steps;
  int nextStep = 0;
  int issues = 0;
  // How long the dialog loaders are waited for in this audit (a test
  // shortens it).
  int dialogLoadersWaitMs = kDialogLoadersWaitMs;

private:
  // The Runner's lookups, on this audit's engine.
  QObject* root() const;
  QQuickWindow* window() const;
  // Inserts a step at nextStep + offset.
  void insertStep(int offset, Step step);

  Runner* m_lookups = nullptr;
  // Since the first look at the dialog loaders.
  QElapsedTimer m_loadersClock;
};

namespace SelfTest {

// Sets the audit up on the loaded main window and schedules its first step;
// returns at once. The audit lives until the process ends.
void uiAudit(QQmlApplicationEngine* engine, AppController* app, const QString& document, const QString& outDir);

}  // namespace SelfTest
