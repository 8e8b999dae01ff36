#pragma once
// Which scene graph draws the test's windows: the one the program picks on
// the same machine (the software one under Xvfb, which offers no direct
// rendering), or OpenGL where the test's entry names it with
// QSG_RHI_BACKEND=opengl. KESTREL_SCENE_GRAPH ("opengl" or "software") says
// which one the entry expects, so that neither run can silently pass as the
// other.

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtGlobal>
#include <dlfcn.h>

#include "base/scene_graph_choice.h"

// Mesa unloads its GL driver before exit, and LeakSanitizer cannot then name
// (or be told to ignore) the driver's own one-time allocations.
inline void keepGlDriverLoaded() {
  dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
}

// Called once the application exists and before the first window is made.
inline void useProgramsSceneGraph() {
  keepGlDriverLoaded();
  applySceneGraphChoice();
}

// True when the shown window is drawn by the scene graph KESTREL_SCENE_GRAPH
// names; otherwise warns and returns false.
inline bool drawnByExpectedSceneGraph(QQuickWindow* window) {
  const auto expected = qgetenv("KESTREL_SCENE_GRAPH") == "opengl" ? QSGRendererInterface::OpenGL
                                                                     : QSGRendererInterface::Software;
  const auto api = window->rendererInterface()->graphicsApi();
  if (api != expected) {
    qWarning("drawn by scene graph %d, not %d", int(api), int(expected));
    return false;
  }
  return true;
}
