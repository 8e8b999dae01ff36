#include "dialog_queue.h"

void DialogQueue::ask(QObject* dialog, const QJSValue& request, const QString& key) {
  if (dialog && !key.isEmpty() && dialog == m_current && key == m_currentKey)
    return;
  enqueue(dialog, request, key, false);
}

void DialogQueue::askNext(QObject* dialog, const QJSValue& request, const QString& key) {
  enqueue(dialog, request, key, true);
}

void DialogQueue::enqueue(QObject* dialog, const QJSValue& request, const QString& key, bool first) {
  if (!dialog)
    return;
  // A dialog destroyed while it shows a request or has some waiting must
  // not hold the screen or be shown.
  connect(dialog, &QObject::destroyed, this, &DialogQueue::forget, Qt::UniqueConnection);
  if (!m_current) {
    show({dialog, request, key});
    return;
  }
  if (!key.isEmpty())
    for (qsizetype i = 0; i < m_waiting.size(); ++i)
      if (m_waiting[i].dialog == dialog && m_waiting[i].key == key) {
        if (!first) {
          m_waiting[i].request = request;
          return;
        }
        m_waiting.removeAt(i);
        break;
      }
  m_waiting.insert(first ? 0 : m_waiting.size(), {dialog, request, key});
  emit countChanged();
}

void DialogQueue::opened(QObject* dialog) {
  if (dialog && !m_current) {
    connect(dialog, &QObject::destroyed, this, &DialogQueue::forget, Qt::UniqueConnection);
    m_current = dialog;
    m_currentKey.clear();
  }
}

void DialogQueue::closed(QObject* dialog) {
  if (!dialog || dialog != m_current)
    return;
  m_current = nullptr;
  m_currentKey.clear();
  showNext();
}

void DialogQueue::show(const Request& next) {
  m_current = next.dialog;
  m_currentKey = next.key;
  // The dialog may answer at once (a request that no longer applies) and
  // so start the next turn from inside this one.
  emit turn(next.dialog, next.request);
}

void DialogQueue::showNext() {
  if (m_waiting.isEmpty())
    return;
  const Request next = m_waiting.takeFirst();
  emit countChanged();
  show(next);
}

void DialogQueue::forget(QObject* dialog) {
  const qsizetype before = m_waiting.size();
  m_waiting.removeIf([dialog](const Request& request) { return request.dialog == dialog; });
  if (m_waiting.size() != before)
    emit countChanged();
  closed(dialog);
}
