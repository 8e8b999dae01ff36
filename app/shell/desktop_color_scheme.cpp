/*
 * Combines two sources into one dark-or-light answer: the preference from the desktop portal, and
 * the application palette when there is none. The constructor subscribes to portal changes, reads
 * the current value and starts watching the application's events. Later portal signals and palette
 * changes both go through update, which compares the new answer with the last one and emits
 * changed only if they differ.
 */
#include "desktop_color_scheme.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");
// A portal that does not answer at once is treated as absent: start-up
// does not wait on it.
constexpr int kReadTimeoutMs = 250;

// Read answers a variant holding the value's own variant; newer portals may
// drop one level. Unwraps until a plain number remains.
QVariant unwrap(QVariant value) {
  // Removes at most three wrappers; a value that is neither kind ends the loop early.
  for (int depth = 0; depth < 3; ++depth) {
    if (value.canConvert<QDBusVariant>())
      value = value.value<QDBusVariant>().variant();
    else if (value.canConvert<QDBusArgument>()) {
      QDBusVariant inner;
      value.value<QDBusArgument>() >> inner;
      value = inner.variant();
    } else
      break;
  }
  return value;
}

}  // namespace

DesktopColorScheme::DesktopColorScheme(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(bus) {
  if (m_bus.isConnected()) {
    // Subscribed before the first read, so a change made between the two is not missed.
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                  SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    readPortal();
  }
  if (QCoreApplication::instance())
    QCoreApplication::instance()->installEventFilter(this);
  // Sets the starting point for update without emitting changed.
  m_dark = dark();
}

DesktopColorScheme::Preference DesktopColorScheme::preferenceOf(uint portalValue) {
  switch (portalValue) {
  case 1:
    return Preference::Dark;
  case 2:
    return Preference::Light;
  default:
    return Preference::None;
  }
}

bool DesktopColorScheme::dark() const {
  switch (m_preference) {
  case Preference::Dark:
    return true;
  case Preference::Light:
    return false;
  case Preference::None:
    break;
  }
  return paletteIsDark();
}

bool DesktopColorScheme::paletteIsDark() {
  const QPalette palette = QGuiApplication::palette();
  // A background darker than its text means dark: lightness 40 under 230 is dark, 255 under 0 is
  // light, and equal values count as light.
  return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

void DesktopColorScheme::readPortal() {
  QDBusMessage read = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
  read << kGroup << kKey;
  // Blocks the caller until the answer or the timeout. An error leaves the preference at None, so
  // the palette decides.
  const QDBusMessage reply = m_bus.call(read, QDBus::Block, kReadTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
    return;
  bool ok = false;
  const uint value = unwrap(reply.arguments().constFirst()).toUInt(&ok);
  m_preference = ok ? preferenceOf(value) : Preference::None;
}

void DesktopColorScheme::onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
  // The portal reports its other settings through this same signal.
  if (group != kGroup || key != kKey)
    return;
  bool ok = false;
  const uint number = unwrap(value.variant()).toUInt(&ok);
  update(ok ? preferenceOf(number) : Preference::None);
}

void DesktopColorScheme::update(Preference preference) {
  m_preference = preference;
  const bool now = dark();
  // A new preference need not change the answer: going from Dark to None under a dark palette
  // stays silent.
  if (now == m_dark)
    return;
  m_dark = now;
  emit changed();
}

bool DesktopColorScheme::eventFilter(QObject* watched, QEvent* event) {
  // Passes the preference back unchanged, only to have dark() evaluated again; an explicit Dark or
  // Light still wins over the palette.
  if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
    update(m_preference);
  return QObject::eventFilter(watched, event);
}
