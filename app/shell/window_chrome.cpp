#include "window_chrome.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QScreen>
#include <QStyleHints>

#include "window_placement.h"

namespace {

// Wayland lets no client place its windows: there only size and state count.
bool platformPlacesWindows() { return !QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

Qt::CursorShape cursorFor(Qt::Edges edges) {
  if (edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge))
    return Qt::SizeFDiagCursor;
  if (edges == (Qt::TopEdge | Qt::RightEdge) || edges == (Qt::BottomEdge | Qt::LeftEdge))
    return Qt::SizeBDiagCursor;
  if (edges & (Qt::LeftEdge | Qt::RightEdge))
    return Qt::SizeHorCursor;
  return Qt::SizeVerCursor;
}

}  // namespace

WindowChrome::WindowChrome(QObject* parent) : QObject(parent) {}

WindowChrome::~WindowChrome() {
  if (m_window)
    m_window->removeEventFilter(this);
}

bool WindowChrome::maximized() const { return m_window && (m_window->windowStates() & Qt::WindowMaximized); }

void WindowChrome::setCaptionHeight(int height) {
  if (height == m_captionHeight)
    return;
  m_captionHeight = height;
  emit captionHeightChanged();
}

void WindowChrome::attach(QQuickWindow* window) {
  if (!window || window == m_window)
    return;
  if (m_window)
    m_window->removeEventFilter(this);
  m_window = window;
  window->setFlag(Qt::FramelessWindowHint);
  window->installEventFilter(this);
  connect(window, &QWindow::windowStateChanged, this, &WindowChrome::stateChanged);
  for (auto signal : {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged})
    connect(window, signal, this, &WindowChrome::rememberNormalGeometry, Qt::QueuedConnection);
  m_maximizedSeen = maximized();
  m_normalGeometry = window->geometry();
  m_previousNormalGeometry = m_normalGeometry;
}

void WindowChrome::minimize() {
  if (m_window)
    m_window->showMinimized();
}

void WindowChrome::toggleMaximize() {
  if (!m_window)
    return;
  if (m_fullScreen)
    setFullScreen(false);
  else if (maximized())
    m_window->showNormal();
  else
    m_window->showMaximized();
}

void WindowChrome::close() {
  if (m_window)
    m_window->close();
}

// The window manager draws no frame around this window, so there is no frame
// colour to choose.
void WindowChrome::setDarkFrame(bool) {}

void WindowChrome::setFullScreen(bool on) {
  if (!m_window || on == m_fullScreen)
    return;
  m_fullScreen = on;
  // The platform window sends no request for the state it last heard of, and
  // what it last heard may be a notice read while the window manager was still
  // carrying out the previous change: the window would stay as it is. Stepping
  // off that state first makes the request reach the manager.
  const Qt::WindowStates wanted =
      on ? Qt::WindowFullScreen : (m_maximizedBeforeFullScreen ? Qt::WindowMaximized : Qt::WindowNoState);
  if (m_window->windowStates() == wanted)
    m_window->setWindowStates(on ? Qt::WindowNoState : Qt::WindowFullScreen);
  if (on) {
    m_maximizedBeforeFullScreen = maximized();
    m_window->showFullScreen();
  } else if (m_maximizedBeforeFullScreen) {
    m_window->showMaximized();
  } else {
    m_window->showNormal();
  }
  emit fullScreenChanged();
}

QString WindowChrome::placement() const {
  if (!m_window)
    return {};
  const bool normalNow =
      !(m_window->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
  WindowPlacement placement;
  placement.normal = normalNow ? m_window->geometry() : m_normalGeometry;
  placement.maximized = (m_window->windowStates() & Qt::WindowMaximized) ||
                        (m_window->windowStates() & Qt::WindowFullScreen && m_maximizedBeforeFullScreen);
  return formatPlacement(placement);
}

void WindowChrome::restorePlacement(const QString& text) {
  if (!m_window)
    return;
  QList<QRect> screens;
  // The primary screen's area first: a window with no place of its own
  // opens there.
  QList<QRect> areas;
  if (const QScreen* primary = QGuiApplication::primaryScreen())
    areas.append(primary->availableGeometry());
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (platformPlacesWindows())
      screens.append(screen->geometry());
    if (screen != QGuiApplication::primaryScreen())
      areas.append(screen->availableGeometry());
  }
  const std::optional<WindowPlacement> placement = parsePlacement(text, screens);
  // Never larger than the screen it opens on (a 1280 x 800 screen has no
  // room for the default size), nor partly off it.
  const QRect wanted = fitToScreens(placement ? placement->normal : centredOn(m_window->size(), areas), areas);
  if (platformPlacesWindows())
    m_window->setGeometry(wanted);
  else
    m_window->resize(wanted.size());
  m_normalGeometry = m_window->geometry();
  m_previousNormalGeometry = m_normalGeometry;
  if (placement && placement->maximized)
    m_window->showMaximized();
  else
    m_window->show();
}

void WindowChrome::stateChanged() {
  const Qt::WindowStates states = m_window->windowStates();
  // Geometry reported just before a window was maximised is the maximised one.
  if ((states & (Qt::WindowMaximized | Qt::WindowFullScreen)) && m_normalGeometry == m_window->geometry())
    m_normalGeometry = m_previousNormalGeometry;
  if (m_fullScreen && !(states & Qt::WindowFullScreen) && !(states & Qt::WindowMinimized)) {
    m_fullScreen = false;  // the window manager ended full screen
    emit fullScreenChanged();
  }
  const bool nowMaximized = maximized();
  if (nowMaximized != m_maximizedSeen) {
    m_maximizedSeen = nowMaximized;
    emit maximizedChanged();
  }
}

void WindowChrome::rememberNormalGeometry() {
  if (!m_window || m_window->windowStates() != Qt::WindowNoState)
    return;
  const QRect geometry = m_window->geometry();
  if (geometry == m_normalGeometry)
    return;
  m_previousNormalGeometry = m_normalGeometry;
  m_normalGeometry = geometry;
}

bool WindowChrome::inCaption(QPointF point) const {
  return point.y() <= m_captionHeight + kCaptionSlack && hitTestAt(point) == Caption;
}

bool WindowChrome::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_window || m_fullScreen)
    return false;
  switch (event->type()) {
  case QEvent::MouseButtonPress:
    return pressed(static_cast<QMouseEvent*>(event));
  case QEvent::MouseMove:
    return moved(static_cast<QMouseEvent*>(event));
  case QEvent::MouseButtonRelease:
    if (!m_captionPressed)
      return false;
    m_captionPressed = false;
    return true;
  case QEvent::MouseButtonDblClick: {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || resizeEdgesAt(mouse->position()) || !inCaption(mouse->position()))
      return false;
    m_captionPressed = false;
    toggleMaximize();
    return true;
  }
  case QEvent::Leave:
    showResizeCursor({});
    return false;
  default:
    return false;
  }
}

bool WindowChrome::pressed(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton)
    return false;
  if (const Qt::Edges edges = resizeEdgesAt(event->position())) {
    m_window->startSystemResize(edges);
    return true;
  }
  if (!inCaption(event->position()))
    return false;
  // The move starts once the press is dragged, so that a click or a double
  // click on the caption stays with the window.
  m_captionPressed = true;
  m_captionPressPoint = event->position();
  return true;
}

bool WindowChrome::moved(QMouseEvent* event) {
  if (m_captionPressed) {
    if (!(event->buttons() & Qt::LeftButton)) {
      m_captionPressed = false;
      return false;
    }
    if ((event->position() - m_captionPressPoint).manhattanLength() >=
        QGuiApplication::styleHints()->startDragDistance()) {
      m_captionPressed = false;
      m_window->startSystemMove();
    }
    return true;
  }
  if (event->buttons() == Qt::NoButton) {
    // After Qt Quick has set the cursor of the item under the pointer.
    const Qt::Edges edges = resizeEdgesAt(event->position());
    QMetaObject::invokeMethod(
        this, [this, edges] { showResizeCursor(edges); }, Qt::QueuedConnection);
  }
  return false;
}

void WindowChrome::showResizeCursor(Qt::Edges edges) {
  if (!m_window)
    return;
  if (edges) {
    m_window->setCursor(cursorFor(edges));
    m_resizeCursorShown = true;
  } else if (m_resizeCursorShown) {
    m_window->unsetCursor();
    m_resizeCursorShown = false;
  }
}
