#include "clipboard_probe.h"

#include <QGuiApplication>
#include <QtEndian>

namespace {

bool hasXDisplay() {
  if (qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen")) ||
      QGuiApplication::platformName() == QLatin1String("offscreen"))
    return false;
  return !qEnvironmentVariableIsEmpty("DISPLAY");
}

}  // namespace

ClipboardProbe::ClipboardProbe(QObject* parent, int timeoutMs, QString xclip)
    : QObject(parent), m_timeoutMs(timeoutMs), m_xclip(std::move(xclip)) {
  m_deadline.setSingleShot(true);
  // A coarse timer may fire up to 5 % early; the bound is a promise.
  m_deadline.setTimerType(Qt::PreciseTimer);
  connect(&m_deadline, &QTimer::timeout, this, &ClipboardProbe::onTimeout);
}

ClipboardProbe::~ClipboardProbe() {
  // A probe dropped while xclip runs, or before a killed one was reaped,
  // ends and reaps it here, without calling back into this half-gone
  // object. A killed process is reaped at once.
  if (m_process && m_process->state() != QProcess::NotRunning) {
    m_process->disconnect(this);
    m_process->kill();
    m_process->waitForFinished(1000);
  }
}

void ClipboardProbe::start() {
  if (m_stage != Stage::Idle)
    return;
  if (!hasXDisplay()) {
    finish(QStringLiteral("skipped: no X display"));
    return;
  }
  m_deadline.start(m_timeoutMs);
  ask(Stage::Targets, QStringLiteral("TARGETS"));
}

void ClipboardProbe::ask(Stage stage, const QString& target) {
  if (m_process) {
    m_process->disconnect(this);
    m_process->deleteLater();
  }
  m_stage = stage;
  m_process = new QProcess(this);
  connect(m_process, &QProcess::finished, this, &ClipboardProbe::onFinished);
  connect(m_process, &QProcess::errorOccurred, this, &ClipboardProbe::onError);
  m_process->start(m_xclip, {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"), target,
                             QStringLiteral("-o")},
                   QIODevice::ReadOnly);
}

void ClipboardProbe::onFinished(int exitCode, QProcess::ExitStatus status) {
  if (m_stage == Stage::Done)
    return;
  // xclip ends with 1 when the clipboard has no owner or the type is not
  // offered.
  if (status != QProcess::NormalExit || exitCode != 0) {
    finish(QStringLiteral("none"));
    return;
  }
  const QByteArray output = m_process->readAllStandardOutput();
  if (m_stage == Stage::Image) {
    finish(pngSize(output));
    return;
  }
  for (const QByteArray& line : output.split('\n')) {
    if (line.trimmed() == "image/png") {
      ask(Stage::Image, QStringLiteral("image/png"));
      return;
    }
  }
  finish(QStringLiteral("none"));
}

void ClipboardProbe::onError(QProcess::ProcessError error) {
  // Any other error is followed by finished().
  if (error == QProcess::FailedToStart && m_stage != Stage::Done)
    finish(QStringLiteral("none (%1 did not start)").arg(m_xclip));
}

void ClipboardProbe::onTimeout() {
  if (m_stage == Stage::Done)
    return;
  // Done now: the killed process is reaped by its QProcess when the kernel
  // reports its end, whose finished() the stage Done ignores.
  m_process->kill();
  finish(QStringLiteral("none (timed out)"));
}

void ClipboardProbe::finish(const QString& result) {
  m_deadline.stop();
  m_stage = Stage::Done;
  m_done = true;
  m_result = result;
  // Queued, so that a caller connecting after start() hears an answer
  // given at once.
  QMetaObject::invokeMethod(
      this, [this] { emit finished(m_result); }, Qt::QueuedConnection);
}

QString ClipboardProbe::pngSize(const QByteArray& png) {
  // The signature, then the first chunk, which is IHDR: its length (13),
  // its type, then the width and height as 32-bit big-endian numbers.
  static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
  if (png.size() < 24 || !png.startsWith(signature) || png.mid(12, 4) != "IHDR")
    return QStringLiteral("none");
  const quint32 width = qFromBigEndian<quint32>(png.constData() + 16);
  const quint32 height = qFromBigEndian<quint32>(png.constData() + 20);
  return QStringLiteral("%1x%2").arg(width).arg(height);
}
