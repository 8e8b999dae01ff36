#pragma once
// Which scene graph drew a window: pixel tests run under Xvfb with the OpenGL
// scene graph and say so in KESTREL_SCENE_GRAPH ("opengl" or "software"), so
// that a silent fallback to the software scene graph cannot pass as the
// hardware run.

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtGlobal>
#include <dlfcn.h>

// Mesa unloads its GL driver before exit, and LeakSanitizer cannot then name
// (or be told to ignore) the driver's own one-time allocations.
inline void keepGlDriverLoaded() {
  dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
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
