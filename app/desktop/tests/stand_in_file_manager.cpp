// A stand-in file manager on a private bus: owns org.freedesktop.FileManager1
// and prints the URIs of each ShowItems call on a line of their own (joined
// by spaces). Prints "ready" once it owns the name; ends when standard input
// closes.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

class FileManager : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public slots:
  void ShowItems(const QStringList& uris, const QString& startupId) {
    Q_UNUSED(startupId);
    std::puts(qPrintable(uris.join(QLatin1Char(' '))));
    std::fflush(stdout);
  }
};

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  FileManager manager;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                          QDBusConnection::ExportAllSlots) ||
      !bus.registerService(QStringLiteral("org.freedesktop.FileManager1"))) {
    std::fputs("cannot take the file manager's name\n", stderr);
    return 1;
  }
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
    char buffer[64];
    if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
      QCoreApplication::quit();
  });
  std::puts("ready");
  std::fflush(stdout);
  return QCoreApplication::exec();
}

#include "stand_in_file_manager.moc"
