#include "stress_step_order.h"

#include <QStringList>

QList<int> stressStepOrder(const QString& choice, int stepCount) {
  const QStringList parts = choice.split(QLatin1Char(','), Qt::SkipEmptyParts);
  QList<int> order;
  if (parts.isEmpty()) {
    for (int i = 0; i < stepCount; ++i)
      order.append(i);
    return order;
  }
  order.append(0);
  for (const QString& part : parts) {
    const int index = part.toInt();
    if (index >= 1 && index < stepCount)
      order.append(index);
  }
  return order;
}
