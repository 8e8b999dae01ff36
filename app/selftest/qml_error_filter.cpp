#include "qml_error_filter.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <atomic>

namespace {

constexpr qsizetype kKeptChars = 200;

struct NotedErrors {
  QMutex mutex;
  QStringList inOrder;
  // Kept distinct as they come: a message repeated every frame for an hour
  // stays one entry.
  QSet<QString> seen;
};

NotedErrors& noted() {
  // Never destroyed: threads may still log while the program exits.
  static NotedErrors* const errors = new NotedErrors;
  return *errors;
}

std::atomic<QtMessageHandler> previousHandler{nullptr};

bool namesScriptError(const QString& message) {
  return message.contains(QLatin1String("TypeError")) || message.contains(QLatin1String("ReferenceError")) ||
         message.contains(QLatin1String("is not a function"));
}

}  // namespace

void installQmlErrorFilter() {
  {
    NotedErrors& errors = noted();
    QMutexLocker lock(&errors.mutex);
    errors.inOrder.clear();
    errors.seen.clear();
  }
  const QtMessageHandler before = qInstallMessageHandler(qmlErrorFilter);
  // Installed twice, the filter would otherwise pass every message to
  // itself.
  if (before != qmlErrorFilter)
    previousHandler.store(before);
}

void qmlErrorFilter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (namesScriptError(message)) {
    const QString kept = message.left(kKeptChars);
    NotedErrors& errors = noted();
    QMutexLocker lock(&errors.mutex);
    if (!errors.seen.contains(kept)) {
      errors.seen.insert(kept);
      errors.inOrder.append(kept);
    }
  }
  if (const QtMessageHandler next = previousHandler.load())
    next(type, context, message);
}

QStringList qmlErrors() {
  NotedErrors& errors = noted();
  QMutexLocker lock(&errors.mutex);
  return errors.inOrder;
}
