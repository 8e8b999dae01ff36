#pragma once
// What the X server and the window manager say about a window, and xdotool
// steps, for the window tests that run under Xvfb and openbox.

#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWindow>

inline QString commandOutput(const QString& program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
  process.waitForFinished();
  return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// Each xdotool step, then the program's event loop handles what it caused.
inline void xdotool(const QStringList& args) {
  commandOutput(QStringLiteral("xdotool"), args);
  QTest::qWait(150);
}

inline QString xprop(const QWindow* window, const QString& property) {
  return commandOutput(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window->winId()), property});
}

inline QString xWindowInfo(const QWindow* window) {
  return commandOutput(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window->winId())});
}

// The window's place on the screen as the X server has it.
inline QRect xGeometry(const QWindow* window) {
  const QString info = xWindowInfo(window);
  auto field = [&info](const char* name) {
    return QRegularExpression(QStringLiteral("%1:\\s+(-?\\d+)").arg(QLatin1String(name)))
        .match(info)
        .captured(1)
        .toInt();
  };
  return {field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height")};
}

inline bool xViewable(const QWindow* window) { return xWindowInfo(window).contains(QLatin1String("IsViewable")); }

// The title the window manager shows: _NET_WM_NAME's UTF-8 text.
inline QString xTitle(const QWindow* window) {
  const QString line = xprop(window, QStringLiteral("_NET_WM_NAME"));
  const qsizetype open = line.indexOf(QLatin1Char('"'));
  const qsizetype close = line.lastIndexOf(QLatin1Char('"'));
  return open >= 0 && close > open ? line.mid(open + 1, close - open - 1) : QString();
}
