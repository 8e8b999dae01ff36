/*
 * Decides, before the first window, whether Qt Quick should draw with its software renderer.
 * sceneGraphSignals gathers the environment, the platform name and, where they matter, the X
 * server's extensions; softwareSceneGraphFits judges them without touching the system, and
 * applySceneGraphChoice acts on the verdict.
 */
#include "scene_graph_choice.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <cstdlib>
#include <vector>

#if QT_CONFIG(xcb) && defined(KESTREL_HAVE_XCB)
#include <xcb/xcb.h>
#endif

// The proprietary NVIDIA driver offers its own GLX extension rather than DRI.
const QStringList kDirectRenderingExtensions{QStringLiteral("DRI3"), QStringLiteral("DRI2"),
                                             QStringLiteral("NV-GLX")};

bool softwareSceneGraphFits(const SceneGraphSignals& found) {
  // The user's own choice comes first, so it holds even when LIBGL_ALWAYS_SOFTWARE is set too.
  if (found.backendChosen)
    return false;
  if (found.softwareGlForced)
    return true;
  return found.platform == QLatin1String("xcb") && found.xExtensions.isEmpty();
}

namespace {

QStringList xExtensionsPresent() {
  QStringList present;
#if QT_CONFIG(xcb) && defined(KESTREL_HAVE_XCB)
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) {
    present = kDirectRenderingExtensions;  // unknown: leave OpenGL alone
    return present;
  }
  // All questions go out before the first answer is awaited: one round trip.
  std::vector<xcb_query_extension_cookie_t> cookies;
  // Cookies are stored in the order of the names, which lets the loop below use one index for
  // both.
  for (const QString& name : kDirectRenderingExtensions) {
    const QByteArray latin = name.toLatin1();
    cookies.push_back(xcb_query_extension(connection, uint16_t(latin.size()), latin.constData()));
  }
  for (size_t i = 0; i < cookies.size(); ++i) {
    xcb_query_extension_reply_t* reply = xcb_query_extension_reply(connection, cookies[i], nullptr);
    if (reply && reply->present)
      present << kDirectRenderingExtensions.at(qsizetype(i));
    // The caller owns each reply. A failed query gives a null one, which counts as an absent
    // extension and which free accepts.
    std::free(reply);
  }
#else
  present = kDirectRenderingExtensions;
#endif
  return present;
}

}  // namespace

SceneGraphSignals sceneGraphSignals() {
  SceneGraphSignals found;
  found.backendChosen = qEnvironmentVariableIsSet("QT_QUICK_BACKEND") ||
                        qEnvironmentVariableIsSet("QMLSCENE_DEVICE") ||
                        qEnvironmentVariableIsSet("QSG_RHI_BACKEND");
  const QByteArray forced = qgetenv("LIBGL_ALWAYS_SOFTWARE");
  found.softwareGlForced = !forced.isEmpty() && forced != "0" && forced != "false";
  found.platform = QGuiApplication::platformName();
  // The server is asked only when its answer can decide; otherwise the list stays empty, and
  // softwareSceneGraphFits returns before reading it or fails its platform test.
  if (found.platform == QLatin1String("xcb") && !found.backendChosen && !found.softwareGlForced)
    found.xExtensions = xExtensionsPresent();
  return found;
}

void applySceneGraphChoice() {
  if (softwareSceneGraphFits(sceneGraphSignals()))
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}
