#pragma once
// The fixed table of chat services the assistant can ask.

#include <QList>
#include <QString>

struct AiProviderInfo {
  QString id;            // also the suffix of the provider's settings keys
  const char* name;      // translated in the context "AiService"
  bool local;            // a server on the user's own machine
  QString defaultBaseUrl;
  QString defaultModel;  // empty for the local and custom rows
  QString keyUrl;        // where a key or the server program is found
};

// The six rows in their fixed order.
const QList<AiProviderInfo>& aiProviders();
// The row of `id` (exact comparison); any other id gives the first row.
const AiProviderInfo& aiFindProvider(const QString& id);
