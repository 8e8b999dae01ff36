/*
 * Takes X11 key events before Qt does, asks the KeymapWatch which keysym each was sent under and,
 * when that keysym gives printable text for one of this program's windows, passes a finished key
 * event to the window system interface. Whatever it does not handle returns false and goes on to
 * Qt. A press stores its keysym by keycode, and the release falls back on that.
 */
#include "remapped_keys.h"

#include <QGuiApplication>
#include <QWindow>

#include "keymap_watch.h"

#if defined(KESTREL_HAVE_XCB)
#include <private/qxkbcommon_p.h>
#include <qpa/qwindowsysteminterface.h>
#include <xcb/xcb.h>
#endif

namespace {

#if defined(KESTREL_HAVE_XCB)
// Mod1 counts as Alt and Mod4 as Meta; other state bits, such as Caps Lock, are dropped.
Qt::KeyboardModifiers modifiersOf(uint16_t state) {
  Qt::KeyboardModifiers modifiers;
  if (state & XCB_MOD_MASK_SHIFT)
    modifiers |= Qt::ShiftModifier;
  if (state & XCB_MOD_MASK_CONTROL)
    modifiers |= Qt::ControlModifier;
  if (state & XCB_MOD_MASK_1)
    modifiers |= Qt::AltModifier;
  if (state & XCB_MOD_MASK_4)
    modifiers |= Qt::MetaModifier;
  return modifiers;
}

// The handle is tested first because winId() would create a native window for a QWindow that has
// none.
QWindow* windowOf(xcb_window_t id) {
  for (QWindow* window : QGuiApplication::allWindows()) {
    if (window->handle() && window->winId() == id)
      return window;
  }
  return nullptr;
}
#endif

}  // namespace

std::unique_ptr<RemappedKeys> RemappedKeys::install() {
#if defined(KESTREL_HAVE_XCB)
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* x = x11 ? x11->connection() : nullptr;
  if (!x)
    return nullptr;
  std::unique_ptr<KeymapWatch> watch = KeymapWatch::start(qgetenv("DISPLAY"), xcb_get_setup(x)->resource_id_base);
  if (!watch)
    return nullptr;
  std::unique_ptr<RemappedKeys> keys(new RemappedKeys(std::move(watch)));
  qGuiApp->installNativeEventFilter(keys.get());
  return keys;
#else
  return nullptr;
#endif
}

RemappedKeys::RemappedKeys(std::unique_ptr<KeymapWatch> watch) : m_watch(std::move(watch)) {}

RemappedKeys::~RemappedKeys() {
  if (qGuiApp)
    qGuiApp->removeNativeEventFilter(this);
}

bool RemappedKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
#if defined(KESTREL_HAVE_XCB)
  if (eventType != "xcb_generic_event_t")
    return false;
  const auto* key = static_cast<const xcb_key_press_event_t*>(message);
  // The top bit only marks events made with SendEvent, so it is masked off before comparing.
  const uint8_t type = key->response_type & 0x7f;
  if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
    return false;
  const bool press = type == XCB_KEY_PRESS;
  uint32_t& pressed = m_pressed[key->detail];
  uint32_t keysym = m_watch->boundKeysym({type, key->detail, key->sequence, key->time}).value_or(0);
  if (!press && keysym == 0)
    keysym = pressed;
  // The text and the key as the xcb plugin makes them of a keysym.
  const QString text = keysym != 0 ? QXkbCommon::lookupStringNoKeysymTransformations(keysym) : QString();
  // Without a keysym the text is empty, value(0) gives 0, and that is not printable, so the key
  // goes to Qt.
  QWindow* window = QChar::isPrint(text.toUcs4().value(0)) ? windowOf(key->event) : nullptr;
  if (!window) {
    // Forgets an older keysym of this keycode, which the release would otherwise pick up.
    if (press)
      pressed = 0;
    return false;
  }
  pressed = press ? keysym : 0;
  const Qt::KeyboardModifiers modifiers = modifiersOf(key->state);
  QWindowSystemInterface::handleExtendedKeyEvent(window, key->time, press ? QEvent::KeyPress : QEvent::KeyRelease,
                                                 QXkbCommon::keysymToQtKey(keysym, modifiers), modifiers, key->detail,
                                                 keysym, key->state, text);
  return true;
#else
  Q_UNUSED(eventType);
  Q_UNUSED(message);
  return false;
#endif
}
