#pragma once
// The four wire formats of the chat services as pure functions: request
// paths and bodies, one stream line read, error texts and model lists.
// The service, its tests and the benchmark call them alike.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

enum class AiWire {
  Anthropic,  // Messages, SSE
  Gemini,     // streamGenerateContent, SSE
  Ollama,     // /api/chat, NDJSON
  OpenAi,     // /v1/chat/completions, SSE (OpenAI, LM Studio, custom)
};

AiWire aiWireOf(const QString& providerId);

struct AiTurn {
  bool user = false;  // else the assistant's turn
  QString text;
};

QString aiChatPath(AiWire wire, const QString& model);
// The request body, compact JSON; `turns` are the earlier conversation.
QByteArray aiChatBody(AiWire wire, const QString& model, const QString& system, const QList<AiTurn>& turns,
                      const QString& user);

// What one stream line says.
struct AiStreamLine {
  QString text;     // new answer text
  bool error = false;  // an error event of the service, shown in the answer
  QString warning;     // its message
  bool last = false;  // the protocol's last event
  // The service ended the answer at its length limit (the protocol's own
  // reason for the end: "length", "max_tokens", "MAX_TOKENS").
  bool lengthCut = false;
  // A line that should have carried an event and is no JSON object.
  bool unreadable = false;
};
// One line without its line feed; framing lines ("event:", "id:", "retry:",
// ":" comments, blanks) give nothing, any other line that is no JSON object
// is unreadable.
AiStreamLine aiParseStreamLine(AiWire wire, QByteArrayView line);

// The error text of a reply body: its JSON message, else its first 300
// bytes with white space simplified.
QString aiReplyErrorText(const QByteArray& body);

// The model names of a list reply, in reply order, unsorted; OpenAI's
// list keeps only its chat models.
QStringList aiModelNames(const QString& providerId, const QByteArray& body);
// Whether an OpenAI model id names a chat model.
bool aiIsOpenAiChatModel(const QString& id);
QString aiModelListPath(const QString& providerId);
