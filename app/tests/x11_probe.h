#pragma once
// What the X server and the window manager say about a window, and xdotool
// steps, for the window tests that run under Xvfb and openbox.

#include <QPoint>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWindow>

#include "tests/test_time.h"

inline QString commandOutput(const QString& program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
  process.waitForFinished(TestTime::ms(30000));
  return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// Each xdotool step, then the program's event loop handles what it caused
// for a moment: a pace between steps, not a wait for their outcome, which
// the callers wait for as a condition.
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

// Whether the window manager holds the window as the active one (its
// _NET_ACTIVE_WINDOW on the root), which may come after Qt's own focus-in.
inline bool xActive(const QWindow* window) {
  const QString line = commandOutput(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
  const qsizetype hash = line.indexOf(QLatin1Char('#'));
  bool ok = false;
  const qulonglong id = hash >= 0 ? line.mid(hash + 1).trimmed().toULongLong(&ok, 0) : 0;
  return ok && id == window->winId();
}

inline QString netState(const QWindow* window) { return xprop(window, QStringLiteral("_NET_WM_STATE")); }

inline bool xMaximized(const QWindow* window) {
  const QString state = netState(window);
  return state.contains(QLatin1String("_NET_WM_STATE_MAXIMIZED_VERT")) &&
         state.contains(QLatin1String("_NET_WM_STATE_MAXIMIZED_HORZ"));
}

inline bool xFullScreen(const QWindow* window) {
  return netState(window).contains(QLatin1String("_NET_WM_STATE_FULLSCREEN"));
}

inline bool xIconic(const QWindow* window) {
  return xprop(window, QStringLiteral("WM_STATE")).contains(QLatin1String("Iconic"));
}

inline QPoint onScreen(const QWindow* window, QPoint local) { return xGeometry(window).topLeft() + local; }

inline QStringList at(QPoint p) { return {QString::number(p.x()), QString::number(p.y())}; }

// Presses at the point and drags by the offset in two equal steps.
inline void drag(QPoint from, QPoint by) {
  xdotool(QStringList{QStringLiteral("mousemove"), QStringLiteral("--sync")} + at(from));
  xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
  xdotool(QStringList{QStringLiteral("mousemove"), QStringLiteral("--sync")} + at(from + by / 2));
  xdotool(QStringList{QStringLiteral("mousemove"), QStringLiteral("--sync")} + at(from + by));
  xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

// Clicks the point of the window, times in a row (2: a double click).
inline void click(const QWindow* window, QPoint local, int times = 1) {
  xdotool(QStringList{QStringLiteral("mousemove"), QStringLiteral("--sync")} + at(onScreen(window, local)));
  xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(times), QStringLiteral("--delay"),
           QStringLiteral("80"), QStringLiteral("1")});
}

// The item of that object name in the window's scene, and its centre.
inline const QQuickItem* findItem(const QQuickItem* item, const QString& name) {
  if (item->objectName() == name)
    return item;
  for (const QQuickItem* child : item->childItems()) {
    if (const QQuickItem* found = findItem(child, name))
      return found;
  }
  return nullptr;
}

inline QPoint centreOf(const QQuickWindow* window, const char* name) {
  const QQuickItem* item = findItem(window->contentItem(), QLatin1String(name));
  return item ? item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint() : QPoint(-1, -1);
}
