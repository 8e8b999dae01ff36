#pragma once
// What each key Qt's connection receives meant when the server sent it,
// followed through the X server's RECORD extension. Programs that type
// characters the layout lacks (xdotool, shared-keyboard and remote-desktop
// clients) bind a spare keycode to each such character just before its
// key press and unbind it just after, 3 ms later with xdotool's default
// delay. Qt's xcb plugin rereads the whole mapping when the GUI thread
// reaches a change; a GUI thread that comes later than the unbinding reads
// the keycode as a later character or as none, and the key is lost.
// Reading the mapping on a thread of one's own only narrows that race. The
// RECORD stream instead carries every client's ChangeKeyboardMapping
// request with its keysyms, and the keys sent to Qt's connection, in the
// server's one order: the binding each key was sent under is known
// exactly, however late anyone reads it.

#include <QByteArray>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class KeymapWatch {
public:
  // A key event as the server sent it to Qt's connection.
  struct Key {
    uint8_t type = 0;  // the event type without its sent-event bit
    uint8_t keycode = 0;
    uint16_t sequence = 0;
    uint32_t time = 0;
    bool operator==(const Key&) const = default;
  };

  // How long a key waits for the stream to reach it; the stream comes from
  // the same server write as the key, so the wait is nothing unless this
  // thread was not yet scheduled.
  static constexpr int kCatchUpMs = 20;

  // Records through connections of its own to the display the keys sent
  // to the client whose resources start at clientBase (Qt's connection).
  // Null when the display offers no RECORD extension.
  static std::unique_ptr<KeymapWatch> start(const QByteArray& display, uint32_t clientBase);
  ~KeymapWatch();
  KeymapWatch(const KeymapWatch&) = delete;
  KeymapWatch& operator=(const KeymapWatch&) = delete;

  // The keysym the key's keycode was bound to when the key was sent, when
  // the keycode is one the layout leaves without symbols and was then bound
  // to a single keysym. Waits up to kCatchUpMs for the stream to reach the
  // key. Each key is answered once, the keys before it are then forgotten.
  std::optional<uint32_t> boundKeysym(const Key& key);

private:
  struct Recorded {
    Key key;
    uint32_t keysym = 0;  // 0: not a spare keycode bound to one keysym
  };
  struct Connection;

  KeymapWatch();
  void run();
  void record(const Recorded& recorded);

  void setSpare(const std::vector<bool>& spare, uint8_t firstKeycode);

  std::mutex m_lock;
  std::condition_variable m_recorded;
  std::deque<Recorded> m_keys;  // newest last
  std::vector<bool> m_spare;    // per keycode from m_firstKeycode
  uint8_t m_firstKeycode = 8;
  std::unique_ptr<Connection> m_connection;
  std::thread m_thread;
};
