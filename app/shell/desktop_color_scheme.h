#pragma once
// Whether the desktop asks for a dark interface. Qt 6.4 has no colour scheme
// of its own, so this reads the desktop portal's "color-scheme" setting over
// D-Bus and follows its changes; without a bus, without the portal, or when
// the portal states no preference, the application palette's lightness
// decides (and its changes count).

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>

class DesktopColorScheme : public QObject {
  Q_OBJECT

public:
  // The portal is asked once, at construction, on the given bus.
  explicit DesktopColorScheme(const QDBusConnection& bus, QObject* parent = nullptr);

  bool dark() const;

  // Portal values: 1 prefers dark, 2 prefers light, 0 (or anything else)
  // states no preference.
  enum class Preference { None, Dark, Light };
  static Preference preferenceOf(uint portalValue);

signals:
  // Emitted when dark() changes.
  void changed();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
  // Reached by name from the bus connection.
  void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
  void readPortal();
  void update(Preference preference);
  static bool paletteIsDark();

  QDBusConnection m_bus;
  Preference m_preference = Preference::None;
  bool m_dark = false;
};
