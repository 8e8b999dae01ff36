// A stand-in for the desktop portal's settings interface on a private bus:
// answers Read("org.freedesktop.appearance", "color-scheme") with the value
// given as argument (a variant in a variant, as the portal does), or never
// answers when the argument is "silent". Lines read from standard input:
//   N         the new value, announced with SettingChanged;
//   quiet N   the new value, not announced;
//   silent    Read is no longer answered;
// "quiet" and "silent" are acknowledged with "ok" once they hold.
// Prints "ready" once it owns the portal's name.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");

}  // namespace

class Settings : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
  Settings(uint value, bool silent) : m_value(value), m_silent(silent) {}

  void setQuietly(uint value) {
    m_value = value;
    m_silent = false;
  }
  void silence() { m_silent = true; }

  void change(uint value) {
    m_value = value;
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("SettingChanged"));
    signal << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
           << QVariant::fromValue(QDBusVariant(value));
    QDBusConnection::sessionBus().send(signal);
  }

public slots:
  QDBusVariant Read(const QString& group, const QString& key) {
    if (m_silent) {
      setDelayedReply(true);
      return {};
    }
    if (group != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("color-scheme")) {
      sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("no such setting"));
      return {};
    }
    return QDBusVariant(QVariant::fromValue(QDBusVariant(m_value)));
  }

private:
  uint m_value;
  bool m_silent;
};

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QString argument = app.arguments().value(1);
  Settings settings(argument.toUInt(), argument == QLatin1String("silent"));
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.registerObject(kPath, &settings, QDBusConnection::ExportAllSlots) ||
      !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
    std::fputs("cannot take the portal's name\n", stderr);
    return 1;
  }
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
    char line[64] = {};
    const ssize_t got = read(STDIN_FILENO, line, sizeof line - 1);
    if (got <= 0) {
      QCoreApplication::quit();
      return;
    }
    for (const QByteArray& raw : QByteArray(line, int(got)).split('\n')) {
      const QByteArray command = raw.trimmed();
      if (command.isEmpty())
        continue;
      if (command.startsWith("quiet "))
        settings.setQuietly(command.mid(6).toUInt());
      else if (command == "silent")
        settings.silence();
      else {
        settings.change(command.toUInt());
        continue;
      }
      std::puts("ok");
      std::fflush(stdout);
    }
  });
  std::puts("ready");
  std::fflush(stdout);
  return QCoreApplication::exec();
}

#include "stand_in_portal.moc"
