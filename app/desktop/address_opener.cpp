#include "address_opener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace desktop {

QString addressOpener() { return QStandardPaths::findExecutable(QStringLiteral("xdg-open")); }

void openAddress(const QUrl& url, const QString& program, QObject* context, std::function<void(bool)> done) {
  if (program.isEmpty()) {
    done(QDesktopServices::openUrl(url));
    return;
  }
  auto* process = new QProcess(context);
  process->setProgram(program);
  process->setArguments({url.toString(QUrl::FullyEncoded)});
  // The browser it starts may outlive the run and write as it likes; it
  // must not hold pipes of this program.
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  QObject::connect(process, &QProcess::finished, context, [process, done](int code, QProcess::ExitStatus status) {
    process->deleteLater();
    done(status == QProcess::NormalExit && code == 0);
  });
  QObject::connect(process, &QProcess::errorOccurred, context, [process, done](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart)
      return;
    process->deleteLater();
    done(false);
  });
  process->start();
}

}  // namespace desktop
