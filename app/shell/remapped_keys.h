#pragma once
// Keys on keycodes a program binds at run time (xdotool's type, shared
// keyboards, remote desktops: a spare keycode bound to each character the
// layout lacks, just before its press), read with the binding they were
// sent under and handed to their window as the xcb plugin hands its own
// keys; every other key is left to Qt. Qt reads such a key with the
// mapping of the moment the GUI thread reaches it, which on a busy or a
// loaded machine is already a later character's or none: the key then
// typed that character or nothing. The binding each key was sent under
// comes from a KeymapWatch (see keymap_watch.h).

#include <QAbstractNativeEventFilter>
#include <array>
#include <cstdint>
#include <memory>

class KeymapWatch;

class RemappedKeys : public QAbstractNativeEventFilter {
public:
  // Installed on the application; null off X11, or where the display
  // records nothing (no RECORD extension).
  static std::unique_ptr<RemappedKeys> install();
  ~RemappedKeys() override;
  RemappedKeys(const RemappedKeys&) = delete;
  RemappedKeys& operator=(const RemappedKeys&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
  explicit RemappedKeys(std::unique_ptr<KeymapWatch> watch);

  std::unique_ptr<KeymapWatch> m_watch;
  // The keysym of each keycode whose press this filter handed over, so
  // that its release goes the same way when the keycode is unbound by then.
  std::array<uint32_t, 256> m_pressed{};
};
