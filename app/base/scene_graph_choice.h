#pragma once
// Which scene graph draws the windows. Where OpenGL would only be emulated
// on the processor (an X server without direct rendering, such as Xvfb, a
// VNC server or a remote display, or Mesa told to render in software), Qt
// Quick's own software renderer draws the same frames without loading the
// GL driver and compiling its shaders, which held the first frame of a cold
// start back by about a second.

#include <QString>
#include <QStringList>

struct SceneGraphSignals {
  bool backendChosen = false;     // the user named a scene graph or back end
  bool softwareGlForced = false;  // LIBGL_ALWAYS_SOFTWARE asks Mesa for software
  QString platform;               // the platform plugin's name
  QStringList xExtensions;        // of kDirectRenderingExtensions, those the X server has
};

// The X extensions through which OpenGL reaches a graphics card.
extern const QStringList kDirectRenderingExtensions;

bool softwareSceneGraphFits(const SceneGraphSignals& found);
// This process's signals; QGuiApplication must exist.
SceneGraphSignals sceneGraphSignals();
// Picks the software scene graph where it fits; called once the application
// object exists and before the first window is made. The tests call it too,
// so that they draw with what a user gets on the same machine.
void applySceneGraphChoice();
