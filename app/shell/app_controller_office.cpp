// Office documents to PDF: LibreOffice without a window converts the file
// into a private folder of its own, and the PDF opens as a new tab.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <csignal>
#include <unistd.h>

#include "app_controller.h"

namespace {

constexpr QFileDevice::Permissions kPrivate = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// The program's folder in the user's cache; converted files and the
// converter's profile live in private folders under it, never in the
// shared temporary folder where another user could read or swap them.
QString cacheFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Kestrel");
}

// The folder made when missing and closed to everyone else.
bool privateFolder(const QString& path) {
  return QDir().mkpath(path) && QFile::setPermissions(path, kPrivate);
}

QString conversionFailure(const QString& name) {
  return AppController::tr("'%1'을(를) PDF로 바꾸지 못했습니다.\n\n이 기능은 LibreOffice를 사용합니다. LibreOffice가 설치되어 있는지 확인하세요.")
      .arg(name);
}

}  // namespace

bool AppController::isOfficeFile(const QString& path) const {
  static const QSet<QString> suffixes{
      QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("rtf"),  QStringLiteral("odt"),
      QStringLiteral("xls"), QStringLiteral("xlsx"), QStringLiteral("ods"),  QStringLiteral("csv"),
      QStringLiteral("ppt"), QStringLiteral("pptx"), QStringLiteral("odp"),  QStringLiteral("hwp"),
      QStringLiteral("hwpx")};
  return suffixes.contains(QFileInfo(path).suffix().toLower());
}

void AppController::convertToPdf(const QString& path) {
  const QFileInfo input(path);
  const QString name = input.fileName();
  const QString failure = conversionFailure(name);
  if (input.suffix().toLower() == QLatin1String("hwpx")) {
    // LibreOffice has no import filter for it.
    emit errorMessage(
        tr("'%1'을(를) PDF로 바꿀 수 없습니다.\n\nHWPX 문서는 만든 프로그램에서 PDF로 저장한 뒤 여세요.").arg(name));
    return;
  }
  if (m_converting) {
    emit toast(tr("다른 문서를 PDF로 바꾸는 중입니다. 끝난 뒤 다시 시도하세요."));
    return;
  }
  const QString program = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  const QString profile = cacheFolder() + QStringLiteral("/office-profile");
  const QString converted = cacheFolder() + QStringLiteral("/converted");
  if (program.isEmpty() || !privateFolder(profile) || !privateFolder(converted)) {
    emit errorMessage(failure);
    return;
  }
  // A folder per conversion: a.docx and b/a.xlsx both make a.pdf, and the
  // first one's tab keeps reading its own.
  QTemporaryDir outputFolder(converted + QStringLiteral("/XXXXXX"));
  if (!outputFolder.isValid()) {
    emit errorMessage(failure);
    return;
  }
  outputFolder.setAutoRemove(false);
  const QString output = outputFolder.filePath(input.completeBaseName() + QStringLiteral(".pdf"));

  m_converting = true;
  emit convertingChanged();
  emit toast(tr("'%1'을(를) PDF로 바꾸는 중…").arg(name));

  auto* process = new QProcess(this);
  m_conversion = process;
  process->setProgram(program);
  process->setArguments({QStringLiteral("--headless"), QStringLiteral("--norestore"),
                         QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded),
                         QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"),
                         outputFolder.path(), input.absoluteFilePath()});
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  // Its own process group, so that a time-out also ends the office
  // program the wrapper starts.
  process->setChildProcessModifier([] { ::setsid(); });

  auto* limit = new QTimer(process);
  limit->setSingleShot(true);
  connect(limit, &QTimer::timeout, process, [process] {
    process->setProperty("timedOut", true);
    endProcessGroup(process);
  });
  connect(process, &QProcess::finished, this, [this, process, name, output] {
    finishConversion(process, name, output, process->property("timedOut").toBool());
  });
  connect(process, &QProcess::errorOccurred, this, [this, process, name, output](QProcess::ProcessError error) {
    // A program that never started reports no end.
    if (error == QProcess::FailedToStart)
      finishConversion(process, name, output, false);
  });
  limit->start(m_conversionTimeLimitMs);
  process->start();
}

void AppController::convertToPdfInTurn(const QStringList& paths) {
  m_conversionTurns += paths;
  if (!m_converting)
    convertNextInTurn();
}

void AppController::convertNextInTurn() {
  // A file that is refused at once starts nothing: the next one goes.
  while (!m_converting && !m_conversionTurns.isEmpty())
    convertToPdf(m_conversionTurns.takeFirst());
}

void AppController::finishConversion(QProcess* process, const QString& input, const QString& output, bool timedOut) {
  if (process != m_conversion)
    return;
  m_conversion = nullptr;
  process->deleteLater();
  const bool succeeded = !timedOut && process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0 &&
                         process->error() != QProcess::FailedToStart && QFileInfo(output).isFile();
  m_converting = false;
  emit convertingChanged();
  // A comparison waiting for this file's PDF waits no longer when there is
  // none: it would pair with whatever opens next.
  if (!succeeded) {
    m_compareBase = nullptr;
    emit errorMessage(conversionFailure(input));
  } else if (openPath(output)) {
    emit toast(tr("PDF로 바꿔서 열었습니다. 저장하면 원하는 위치에 보관할 수 있습니다."));
  } else {
    // openPath said itself why the converted file does not open.
    m_compareBase = nullptr;
  }
  convertNextInTurn();
}

void AppController::endProcessGroup(QProcess* process) {
  const qint64 leader = process->processId();
  if (leader > 0)
    ::kill(pid_t(-leader), SIGKILL);
}
