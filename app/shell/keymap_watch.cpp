#include "keymap_watch.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#if defined(KESTREL_HAVE_XCB_RECORD)
#include <xcb/record.h>
#include <xcb/xcb.h>
#endif

namespace {

// How many keys are kept: a GUI thread is never that many behind.
constexpr size_t kKept = 512;

#if defined(KESTREL_HAVE_XCB_RECORD)
constexpr uint8_t kChangeKeyboardMapping = 100;
// XKEYBOARD's requests that load a new layout or set parts of one.
constexpr uint16_t kXkbSetMap = 9;
constexpr uint16_t kXkbGetKbdByName = 23;
// The kinds of data in the recorded stream.
enum Category : uint8_t { FromServer = 0, FromClient = 1, StartOfData = 4, EndOfData = 5 };

uint16_t read16(const uint8_t* at, bool swapped) {
  uint16_t value;
  std::memcpy(&value, at, sizeof value);
  return swapped ? uint16_t((value >> 8) | (value << 8)) : value;
}

uint32_t read32(const uint8_t* at, bool swapped) {
  uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return swapped ? __builtin_bswap32(value) : value;
}
#endif

}  // namespace

struct KeymapWatch::Connection {
#if defined(KESTREL_HAVE_XCB_RECORD)
  xcb_connection_t* control = nullptr;  // the context and the mapping read afresh
  xcb_connection_t* data = nullptr;     // the recorded stream
  xcb_record_context_t context = 0;
  xcb_record_enable_context_cookie_t stream{};
  uint8_t xkbRequest = 0;
  uint8_t minKeycode = 8;
  uint8_t maxKeycode = 255;

  // The thread's own copy of the mapping as the stream has it (keysyms per
  // keycode from the first), and the keycodes the layout leaves without
  // symbols.
  std::vector<std::vector<uint32_t>> mapping;
  std::vector<bool> spare;

  ~Connection() {
    if (control)
      xcb_disconnect(control);
    if (data)
      xcb_disconnect(data);
  }

  // Reads the whole mapping afresh: at the start and after a new layout.
  // A keycode once seen empty stays spare: the reading is the server's
  // mapping now, not at this point of the stream, and may catch a typing
  // client's binding in the middle of its key.
  void readMapping() {
    const int keycodes = maxKeycode - minKeycode + 1;
    const xcb_get_keyboard_mapping_cookie_t asked = xcb_get_keyboard_mapping(control, minKeycode, uint8_t(keycodes));
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(control, asked, nullptr);
    mapping.assign(size_t(keycodes), {});
    if (spare.size() != size_t(keycodes))
      spare.assign(size_t(keycodes), false);
    if (!reply)
      return;
    const int perKeycode = reply->keysyms_per_keycode;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply);
    for (size_t i = 0; i < size_t(keycodes); ++i) {
      mapping[i].assign(keysyms + i * size_t(perKeycode), keysyms + (i + 1) * size_t(perKeycode));
      const bool empty = std::all_of(mapping[i].begin(), mapping[i].end(), [](uint32_t keysym) { return keysym == 0; });
      spare[i] = spare[i] || empty;
    }
    std::free(reply);
  }

  // A ChangeKeyboardMapping request: its keysyms replace the keycodes'.
  void apply(const uint8_t* request, size_t length, bool swapped) {
    const int count = request[1];
    const int first = request[4];
    const int perKeycode = request[5];
    if (length < 8 || size_t(8 + 4 * count * perKeycode) > length)
      return;
    for (int i = 0; i < count; ++i) {
      const int keycode = first + i;
      if (keycode < minKeycode || keycode > maxKeycode || mapping.empty())
        continue;
      std::vector<uint32_t>& keysyms = mapping[size_t(keycode - minKeycode)];
      keysyms.assign(size_t(perKeycode), 0);
      for (int level = 0; level < perKeycode; ++level)
        keysyms[size_t(level)] = read32(request + 8 + 4 * (i * perKeycode + level), swapped);
    }
  }

  // The one keysym a spare keycode is bound to, else 0.
  uint32_t boundKeysym(uint8_t keycode) const {
    const size_t i = size_t(keycode - minKeycode);
    if (keycode < minKeycode || i >= mapping.size() || !spare[i])
      return 0;
    uint32_t one = 0;
    for (const uint32_t keysym : mapping[i]) {
      if (keysym != 0 && one != 0 && keysym != one)
        return 0;
      if (keysym != 0)
        one = keysym;
    }
    return one;
  }
#endif
};

KeymapWatch::KeymapWatch() : m_connection(std::make_unique<Connection>()) {}

std::unique_ptr<KeymapWatch> KeymapWatch::start(const QByteArray& display, uint32_t clientBase) {
#if !defined(KESTREL_HAVE_XCB_RECORD)
  Q_UNUSED(display);
  Q_UNUSED(clientBase);
  return nullptr;
#else
  std::unique_ptr<KeymapWatch> watch(new KeymapWatch);
  Connection& c = *watch->m_connection;
  const char* name = display.isEmpty() ? nullptr : display.constData();
  c.control = xcb_connect(name, nullptr);
  c.data = xcb_connect(name, nullptr);
  if (xcb_connection_has_error(c.control) || xcb_connection_has_error(c.data))
    return nullptr;
  const xcb_query_extension_reply_t* record = xcb_get_extension_data(c.control, &xcb_record_id);
  if (!record || !record->present)
    return nullptr;
  std::free(xcb_record_query_version_reply(c.control, xcb_record_query_version(c.control, 1, 13), nullptr));
  static constexpr char kXkb[] = "XKEYBOARD";
  xcb_query_extension_reply_t* xkb =
      xcb_query_extension_reply(c.control, xcb_query_extension(c.control, sizeof kXkb - 1, kXkb), nullptr);
  c.xkbRequest = xkb && xkb->present ? xkb->major_opcode : 0;
  std::free(xkb);
  const xcb_setup_t* setup = xcb_get_setup(c.control);
  c.minKeycode = setup->min_keycode;
  c.maxKeycode = setup->max_keycode;

  // Every client's mapping requests; and, of Qt's connection, only the keys
  // it is sent.
  xcb_record_range_t requests[2] = {};
  requests[0].core_requests = {kChangeKeyboardMapping, kChangeKeyboardMapping};
  const int requestRanges = c.xkbRequest != 0 ? 2 : 1;
  if (c.xkbRequest != 0) {
    requests[0].ext_requests = {{c.xkbRequest, c.xkbRequest}, {kXkbSetMap, kXkbSetMap}};
    requests[1].ext_requests = {{c.xkbRequest, c.xkbRequest}, {kXkbGetKbdByName, kXkbGetKbdByName}};
  }
  xcb_record_range_t keys = {};
  keys.delivered_events = {XCB_KEY_PRESS, XCB_KEY_RELEASE};
  const xcb_record_client_spec_t everyone = XCB_RECORD_CS_ALL_CLIENTS;
  const xcb_record_client_spec_t qt = clientBase;
  c.context = xcb_generate_id(c.control);
  xcb_generic_error_t* failed = xcb_request_check(
      c.control, xcb_record_create_context_checked(c.control, c.context, 0, 1, uint32_t(requestRanges), &everyone,
                                                   requests));
  // Registered on its own, Qt's connection leaves the first set.
  if (!failed)
    failed = xcb_request_check(c.control,
                               xcb_record_register_clients_checked(c.control, c.context, 0, 1, 1, &qt, &keys));
  if (failed) {
    std::free(failed);
    return nullptr;
  }
  c.stream = xcb_record_enable_context(c.data, c.context);
  xcb_flush(c.data);
  watch->m_thread = std::thread([w = watch.get()] { w->run(); });
  return watch;
#endif
}

KeymapWatch::~KeymapWatch() {
#if defined(KESTREL_HAVE_XCB_RECORD)
  Connection& c = *m_connection;
  if (m_thread.joinable()) {
    // The stream ends with its end-of-data reply.
    xcb_record_disable_context(c.control, c.context);
    xcb_flush(c.control);
    m_thread.join();
    xcb_record_free_context(c.control, c.context);
    xcb_flush(c.control);
  }
#endif
}

void KeymapWatch::setSpare(const std::vector<bool>& spare, uint8_t firstKeycode) {
  std::lock_guard locked(m_lock);
  m_spare = spare;
  m_firstKeycode = firstKeycode;
}

void KeymapWatch::record(const Recorded& recorded) {
  {
    std::lock_guard locked(m_lock);
    m_keys.push_back(recorded);
    if (m_keys.size() > kKept)
      m_keys.pop_front();
  }
  m_recorded.notify_all();
}

std::optional<uint32_t> KeymapWatch::boundKeysym(const Key& key) {
  std::unique_lock locked(m_lock);
  // Only a spare keycode's key is worth the wait.
  const size_t index = size_t(key.keycode - m_firstKeycode);
  if (key.keycode < m_firstKeycode || index >= m_spare.size() || !m_spare[index])
    return std::nullopt;
  // Keys typed at once share their keycode, time and sequence number: each
  // is the oldest of its kind not yet asked about, as Qt reads them in the
  // server's order.
  auto found = [&] {
    return std::find_if(m_keys.begin(), m_keys.end(), [&](const Recorded& r) { return r.key == key; });
  };
  // Keys come in time order: one sent later means this one was not recorded.
  auto passed = [&] { return !m_keys.empty() && int32_t(m_keys.back().key.time - key.time) > 0; };
  m_recorded.wait_for(locked, std::chrono::milliseconds(kCatchUpMs),
                      [&] { return found() != m_keys.end() || passed(); });
  const auto recorded = found();
  if (recorded == m_keys.end())
    return std::nullopt;
  const uint32_t keysym = recorded->keysym;
  // It and the keys before it are read: none of them is asked about again.
  m_keys.erase(m_keys.begin(), std::next(recorded));
  if (keysym == 0)
    return std::nullopt;
  return keysym;
}

void KeymapWatch::run() {
#if defined(KESTREL_HAVE_XCB_RECORD)
  Connection& c = *m_connection;
  auto readMapping = [this, &c] {
    c.readMapping();
    setSpare(c.spare, c.minKeycode);
  };
  while (xcb_record_enable_context_reply_t* reply = xcb_record_enable_context_reply(c.data, c.stream, nullptr)) {
    const uint8_t* data = xcb_record_enable_context_data(reply);
    const size_t length = size_t(xcb_record_enable_context_data_length(reply));
    const bool swapped = reply->client_swapped != 0;
    const uint8_t category = reply->category;
    if (category == StartOfData) {
      readMapping();
    } else if (category == FromServer) {
      // Keys sent to Qt's connection, 32 bytes each.
      for (size_t at = 0; at + 32 <= length; at += 32) {
        const uint8_t* event = data + at;
        const Key key{uint8_t(event[0] & 0x7f), event[1], read16(event + 2, swapped), read32(event + 4, swapped)};
        record(Recorded{key, c.boundKeysym(key.keycode)});
      }
    } else if (category == FromClient) {
      // One or more requests of one client, each as long as its header
      // says (a big request's length follows the header).
      for (size_t at = 0; at + 4 <= length;) {
        const uint8_t* request = data + at;
        size_t size = size_t(read16(request + 2, swapped)) * 4;
        if (size == 0 && at + 8 <= length)
          size = size_t(read32(request + 4, swapped)) * 4;
        if (size < 4 || at + size > length)
          break;
        if (request[0] == kChangeKeyboardMapping)
          c.apply(request, size, swapped);
        else if (c.xkbRequest != 0 && request[0] == c.xkbRequest)
          readMapping();  // a layout of XKEYBOARD's, read as the server now has it
        at += size;
      }
    }
    std::free(reply);
    if (category == EndOfData)
      return;
  }
#endif
}
