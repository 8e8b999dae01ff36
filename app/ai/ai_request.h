#pragma once
// What makeRequest gives: the request, or why it may not be sent.

#include <QNetworkRequest>
#include <QString>

#include "ai_service.h"

struct AiService::Request {
  QNetworkRequest request;
  QString refusal;  // not empty: send nothing, report this
};
