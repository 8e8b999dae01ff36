/*
 * Sets the variable only when absent; even an empty one stays.
 */
#include "input_method_mode.h"

#include <QByteArray>
#include <QtGlobal>

void keepInputMethodKeysInOrder() {
  if (!qEnvironmentVariableIsSet("IBUS_ENABLE_SYNC_MODE"))
    qputenv("IBUS_ENABLE_SYNC_MODE", QByteArrayLiteral("1"));
}
