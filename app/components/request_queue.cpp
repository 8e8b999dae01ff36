/*
 * Keeps keyed requests in arrival order, replacing a waiting one in its place without a
 * countChanged signal, since the number waiting stays the same.
 */
#include "request_queue.h"

void RequestQueue::push(const QVariant& request, const QString& key) {
  if (!key.isEmpty())
    for (auto& waiting : m_requests)
      if (waiting.first == key) {
        waiting.second = request;
        return;
      }
  m_requests.append({key, request});
  emit countChanged();
}

QVariant RequestQueue::take() {
  if (m_requests.isEmpty())
    return {};
  const QVariant oldest = m_requests.takeFirst().second;
  emit countChanged();
  return oldest;
}
