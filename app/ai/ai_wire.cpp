#include "ai_wire.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>

AiWire aiWireOf(const QString& providerId) {
  if (providerId == QLatin1String("anthropic"))
    return AiWire::Anthropic;
  if (providerId == QLatin1String("gemini"))
    return AiWire::Gemini;
  if (providerId == QLatin1String("ollama"))
    return AiWire::Ollama;
  return AiWire::OpenAi;
}

QString aiChatPath(AiWire wire, const QString& model) {
  switch (wire) {
  case AiWire::Anthropic:
    return QStringLiteral("/v1/messages");
  case AiWire::Gemini:
    return QStringLiteral("/v1beta/models/%1:streamGenerateContent?alt=sse").arg(model);
  case AiWire::Ollama:
    return QStringLiteral("/api/chat");
  case AiWire::OpenAi:
    break;
  }
  return QStringLiteral("/v1/chat/completions");
}

namespace {

// Long answers are cut by the program, not by the model's default limit
// (which some servers set near infinity).
constexpr int kMaxAnswerTokens = 4096;

QJsonObject message(const QString& role, const QString& text) {
  return QJsonObject{{QStringLiteral("role"), role}, {QStringLiteral("content"), text}};
}

QJsonObject geminiContent(const QString& role, const QString& text) {
  return QJsonObject{{QStringLiteral("role"), role},
                     {QStringLiteral("parts"), QJsonArray{QJsonObject{{QStringLiteral("text"), text}}}}};
}

}  // namespace

QByteArray aiChatBody(AiWire wire, const QString& model, const QString& system, const QList<AiTurn>& turns,
                      const QString& user) {
  QJsonObject body;
  QJsonArray messages;
  const QString userRole = QStringLiteral("user");
  if (wire == AiWire::Gemini) {
    for (const AiTurn& turn : turns)
      messages.append(geminiContent(turn.user ? userRole : QStringLiteral("model"), turn.text));
    messages.append(geminiContent(userRole, user));
    body.insert(QStringLiteral("contents"), messages);
    body.insert(QStringLiteral("systemInstruction"),
                QJsonObject{{QStringLiteral("parts"), QJsonArray{QJsonObject{{QStringLiteral("text"), system}}}}});
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
  }
  if (wire != AiWire::Anthropic)
    messages.append(message(QStringLiteral("system"), system));
  for (const AiTurn& turn : turns)
    messages.append(message(turn.user ? userRole : QStringLiteral("assistant"), turn.text));
  messages.append(message(userRole, user));
  body.insert(QStringLiteral("model"), model);
  if (wire == AiWire::Anthropic) {
    body.insert(QStringLiteral("max_tokens"), kMaxAnswerTokens);
    body.insert(QStringLiteral("system"), system);
  } else if (wire == AiWire::Ollama) {
    body.insert(QStringLiteral("options"), QJsonObject{{QStringLiteral("num_predict"), kMaxAnswerTokens}});
  } else {
    body.insert(QStringLiteral("max_tokens"), kMaxAnswerTokens);
  }
  body.insert(QStringLiteral("messages"), messages);
  body.insert(QStringLiteral("stream"), true);
  return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

namespace {

QString partsText(const QJsonArray& parts) {
  QString text;
  for (const QJsonValue& part : parts)
    text += part.toObject().value(QLatin1String("text")).toString();
  return text;
}

}  // namespace

AiStreamLine aiParseStreamLine(AiWire wire, QByteArrayView line) {
  AiStreamLine result;
  line = line.trimmed();
  if (line.isEmpty() || line.startsWith("event:") || line.startsWith("id:") || line.startsWith("retry:") ||
      line.startsWith(":"))
    return result;
  if (line.startsWith("data:")) {
    line = line.sliced(5).trimmed();
    if (line.isEmpty())
      return result;
  }
  if (line == "[DONE]") {
    result.last = wire == AiWire::OpenAi;
    return result;
  }
  // Every event is an object; what cannot be one skips the parser.
  const QJsonDocument json = line.startsWith("{") ? QJsonDocument::fromJson(line.toByteArray()) : QJsonDocument();
  if (!json.isObject()) {
    result.unreadable = true;
    return result;
  }
  const QJsonObject object = json.object();
  switch (wire) {
  case AiWire::Anthropic: {
    const QString type = object.value(QLatin1String("type")).toString();
    if (type == QLatin1String("content_block_delta")) {
      result.text = object.value(QLatin1String("delta")).toObject().value(QLatin1String("text")).toString();
    } else if (type == QLatin1String("error")) {
      result.error = true;
      result.warning = object.value(QLatin1String("error")).toObject().value(QLatin1String("message")).toString();
    } else if (type == QLatin1String("message_delta")) {
      result.lengthCut = object.value(QLatin1String("delta")).toObject().value(QLatin1String("stop_reason")).toString() ==
                         QLatin1String("max_tokens");
    } else if (type == QLatin1String("message_stop")) {
      result.last = true;
    }
    break;
  }
  case AiWire::Gemini:
    for (const QJsonValue& candidate : object.value(QLatin1String("candidates")).toArray()) {
      const QJsonObject entry = candidate.toObject();
      result.text += partsText(entry.value(QLatin1String("content")).toObject().value(QLatin1String("parts")).toArray());
      const QString reason = entry.value(QLatin1String("finishReason")).toString();
      if (!reason.isEmpty())
        result.last = true;
      result.lengthCut |= reason == QLatin1String("MAX_TOKENS");
    }
    break;
  case AiWire::Ollama:
    result.text = object.value(QLatin1String("message")).toObject().value(QLatin1String("content")).toString();
    result.last = object.value(QLatin1String("done")).toBool();
    result.lengthCut = object.value(QLatin1String("done_reason")).toString() == QLatin1String("length");
    break;
  case AiWire::OpenAi:
    for (const QJsonValue& choice : object.value(QLatin1String("choices")).toArray()) {
      const QJsonObject entry = choice.toObject();
      result.text += entry.value(QLatin1String("delta")).toObject().value(QLatin1String("content")).toString();
      result.lengthCut |= entry.value(QLatin1String("finish_reason")).toString() == QLatin1String("length");
    }
    break;
  }
  return result;
}

QString aiReplyErrorText(const QByteArray& body) {
  const QJsonObject object = QJsonDocument::fromJson(body).object();
  const QJsonValue error = object.value(QLatin1String("error"));
  QString text;
  if (error.isObject())
    text = error.toObject().value(QLatin1String("message")).toVariant().toString();
  else if (error.isString())
    text = error.toString();
  else if (object.contains(QLatin1String("message")))
    text = object.value(QLatin1String("message")).toVariant().toString();
  if (text.isEmpty())
    text = QString::fromUtf8(body.left(300)).simplified();
  return text;
}

bool aiIsOpenAiChatModel(const QString& id) {
  static const QRegularExpression chat(QStringLiteral("^(gpt|o\\d|chatgpt)"));
  static const QRegularExpression other(
      QStringLiteral("(audio|realtime|tts|transcribe|image|embedding|search|instruct)"));
  return chat.match(id).hasMatch() && !other.match(id).hasMatch();
}

QString aiModelListPath(const QString& providerId) {
  if (providerId == QLatin1String("gemini"))
    return QStringLiteral("/v1beta/models?pageSize=200");
  if (providerId == QLatin1String("ollama"))
    return QStringLiteral("/api/tags");
  return QStringLiteral("/v1/models");
}

QStringList aiModelNames(const QString& providerId, const QByteArray& body) {
  const QJsonObject object = QJsonDocument::fromJson(body).object();
  QStringList names;
  if (providerId == QLatin1String("gemini")) {
    for (const QJsonValue& value : object.value(QLatin1String("models")).toArray()) {
      const QJsonObject model = value.toObject();
      if (!model.value(QLatin1String("supportedGenerationMethods")).toArray().contains(QStringLiteral("generateContent")))
        continue;
      const QString name = model.value(QLatin1String("name")).toString().remove(QStringLiteral("models/"));
      if (!name.isEmpty())
        names.append(name);
    }
  } else if (providerId == QLatin1String("ollama")) {
    for (const QJsonValue& value : object.value(QLatin1String("models")).toArray()) {
      const QString name = value.toObject().value(QLatin1String("name")).toString();
      if (!name.isEmpty())
        names.append(name);
    }
  } else {
    const bool openAi = providerId == QLatin1String("openai");
    for (const QJsonValue& value : object.value(QLatin1String("data")).toArray()) {
      const QString id = value.toObject().value(QLatin1String("id")).toString();
      if (!id.isEmpty() && (!openAi || aiIsOpenAiChatModel(id)))
        names.append(id);
    }
  }
  return names;
}
