#pragma once
// The program's root objects. Members are made in start-up order and
// destroyed in the reverse, which is the shutdown order: the key filter,
// the frame pacer, the animation driver, the single-instance server, the
// QML engine, its script collector and incubation controller, the text
// fields' primary selection, the update checker, the assistant (whose
// question in preparation is stopped and waited for while the documents are
// still open), the window chrome, and last the controller (which closes the
// documents).

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

#include "ai/ai_service.h"
#include "app_controller.h"
#include "desktop/text_field_selection.h"
#include "frame_incubation.h"
#include "frame_pacer.h"
#include "script_collector.h"
#include "kestrel_version.h"
#include "qml_network_guard.h"
#include "remapped_keys.h"
#include "single_instance.h"
#include "steady_animation_driver.h"
#include "update_checker.h"
#include "window_chrome.h"

class QQuickWindow;

class ProgramShell {
public:
  // forcedLanguage: "ko" in scripted runs, empty otherwise (the setting
  // applies). The server, when this instance serves, is kept to the end
  // of the shell and destroyed first; what second starts send is opened
  // and brings the window to the front.
  ProgramShell(const QString& forcedLanguage, std::unique_ptr<SingleInstanceServer> server);
  ~ProgramShell();
  ProgramShell(const ProgramShell&) = delete;
  ProgramShell& operator=(const ProgramShell&) = delete;

  // Starts reading the types of the window at url (QML's loader thread
  // resolves them), so the start's other work meanwhile need not wait for
  // them.
  void startLoadingInterface(const QUrl& url);
  // Loads the main window; false when no root object came of it.
  bool loadInterface(const QUrl& url);
  // The root object as a window, or null.
  QQuickWindow* window() const;

  // Paths from the command line and from second starts arrive here.
  void openPaths(const QStringList& paths);
  // Shows the main window (restored when minimised), raised and active.
  void bringToFront();

  // Made first, before any member starts a thread: a variable added to the
  // environment while the speech worker's voice library reads it can leave
  // that thread reading freed memory.
  struct FramesAtOnce {
    FramesAtOnce();
  } framesAtOnce;
  AppController controller;
  WindowChrome chrome;
  // Scripted runs (those with a forced language) may point it at their
  // mock server; the program's own never.
  AiService ai;
  UpdateChecker updater{QStringLiteral(KESTREL_VERSION)};
  // What the keyboard selects in a text field, as the primary selection.
  TextFieldSelection textFieldSelection;
  // The deferred dialogs build one slice per frame of the main window.
  FrameIncubationController incubation;
  // Collects the script heap where the frames can afford it.
  ScriptCollector scriptCollector;
  // The engine's network managers, which fetch from no network; it
  // outlives the engine, which does not own it.
  QmlNetworkGuard networkGuard;
  QQmlApplicationEngine engine;
  std::unique_ptr<SingleInstanceServer> server;
  // Advance animations and pace the window's frames while no vsync wait
  // paces them.
  std::unique_ptr<SteadyAnimationDriver> animations;
  std::unique_ptr<FramePacer> framePacer;
  // Keys of characters the layout lacks arrive as they were typed however
  // late the GUI thread handles them (null off X11).
  std::unique_ptr<RemappedKeys> remappedKeys = RemappedKeys::install();

private:
  void installAnimationDriverUnlessTheLoopHasOne();

  // Holds the window's types while they load ahead of loadInterface.
  std::unique_ptr<QQmlComponent> m_typesAhead;
};
