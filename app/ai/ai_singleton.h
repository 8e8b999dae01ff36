#pragma once
// QML's singleton Ai: the AiService that main made.

#include <QtQml/qqmlregistration.h>

#include "ai/ai_service.h"
#include "base/program_object.h"

struct AiSingleton {
  Q_GADGET
  QML_FOREIGN(AiService)
  QML_NAMED_ELEMENT(Ai)
  QML_SINGLETON

public:
  static AiService* create(QQmlEngine* qml, QJSEngine* js) { return ProgramObject<AiService>::create(qml, js); }
};
