#pragma once
// The assistant's back end (QML's singleton Ai): the fixed table of chat
// services, their settings and sealed keys, the one question in flight with
// its streamed answer, retries and model switch, model lists, the local
// servers found running and the connection test. GUI thread only, except
// that a question's preparation on the pool reads `stopped`.
//
// A key leaves the program only over https or to this PC (a loopback
// host); any other address refuses the request before anything is sent.

#include <QByteArray>
#include <QElapsedTimer>
#include <QFuture>
#include <QHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <atomic>
#include <memory>

#include "ai/ai_stream.h"
#include "base/secret_store.h"

class EditorDocument;
class QNetworkReply;
class QNetworkRequest;
struct AiPrepared;

class AiService : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(AiService)
  Q_PROPERTY(QString provider READ provider WRITE setProvider NOTIFY settingsChanged FINAL)
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged FINAL)
  Q_PROPERTY(QString status READ status NOTIFY statusChanged FINAL)
  Q_PROPERTY(bool maskPersonal READ maskPersonal WRITE setMaskPersonal NOTIFY settingsChanged FINAL)
  Q_PROPERTY(bool configured READ configured NOTIFY settingsChanged FINAL)
  Q_PROPERTY(int revision READ revision NOTIFY settingsChanged FINAL)

public:
  static constexpr int kTransferTimeoutMs = 180000;
  static constexpr int kProbeTimeoutMs = 1500;
  // An answer is cut here and the question ends; the text so far stays.
  static constexpr qsizetype kMaxAnswerChars = 262144;
  // Of an error reply only this much is read.
  static constexpr qsizetype kMaxErrorBodyBytes = 64 * 1024;
  // The shortest time between two `chunk` signals.
  static constexpr int kChunkIntervalMs = 50;

  // scripted: a scripted run, whose KESTREL_AI_BASE (read once, here)
  // points every provider at its mock server; the variable means nothing
  // otherwise.
  explicit AiService(bool scripted = false, QObject* parent = nullptr);
  ~AiService() override;

  QString provider() const { return m_provider; }
  void setProvider(const QString& id);
  bool busy() const;
  QString status() const { return m_status; }
  bool maskPersonal() const { return m_maskPersonal; }
  void setMaskPersonal(bool on);
  bool configured() const;
  int revision() const { return m_revision; }

  Q_INVOKABLE QVariantList providers() const;
  // Whether a provider was ever chosen (saved); the settings dialog's first
  // opening otherwise takes a local server found running.
  Q_INVOKABLE bool providerStored() const;
  Q_INVOKABLE QString providerName(const QString& id) const;
  Q_INVOKABLE bool isLocal(const QString& id) const;
  Q_INVOKABLE bool hasKey(const QString& id) const;
  // False when the key could not be sealed; nothing is stored then.
  Q_INVOKABLE bool setApiKey(const QString& id, const QString& key);
  // Why the last key could not be stored; empty after a stored one.
  Q_INVOKABLE QString keyError() const { return m_keyError; }
  Q_INVOKABLE QString modelFor(const QString& id) const;
  Q_INVOKABLE void setModelFor(const QString& id, const QString& model);
  Q_INVOKABLE QString baseUrl(const QString& id) const;
  // A scripted run's mock server as every provider's address (GUI thread);
  // empty goes back to the settings. Nothing for a normal run.
  void setScriptedBase(const QString& base);
  // A scripted run's key for a provider held in memory only, before the
  // stored one, so that a run that dies leaves it nowhere; empty wipes it.
  // Nothing for a normal run.
  void setSessionKey(const QString& id, const QString& key);
  Q_INVOKABLE void setBaseUrl(const QString& id, const QString& url);
  Q_INVOKABLE void fetchModels(const QString& id);
  Q_INVOKABLE void testConnection(const QString& id);
  Q_INVOKABLE void detectLocal();
  Q_INVOKABLE void ask(EditorDocument* doc, const QString& task, const QString& question, int currentPage,
                       const QVariantList& history, const QString& language = QString());
  Q_INVOKABLE void stop();
  Q_INVOKABLE QString bestModel(const QString& provider, const QStringList& models) const;

  // Steps 1-6 of accepting a question (checks, state reset, requestId);
  // returns the question's number, or 0 when refused (refusals emit as
  // described).
  int acceptQuestion(EditorDocument* doc);
  // The chat request of a prepared question (public: the preparation's
  // continuation and the tests start it).
  void sendChat(const QString& system, const QVariantList& history, const QString& user);
  // Whether questions go to this PC: the provider's row is local AND its
  // base address's host is loopback. Budget, masking and consent follow
  // this, never the row alone.
  Q_INVOKABLE bool sendsLocally(const QString& id) const;

signals:
  void settingsChanged();
  void busyChanged();
  void statusChanged();
  void chunk(const QString& text);
  // error: why the answer failed or is not whole; empty on success. notice:
  // what the reader of an answer must know at its end (the service cut it
  // at its length limit, part of the reply could not be read), one line
  // each; empty for none.
  void finished(const QString& answer, const QString& error, const QString& notice);
  void modelsFetched(const QString& provider, const QStringList& models, const QString& error);
  void testResult(const QString& provider, bool ok, const QString& message);
  void localFound(const QString& provider, const QStringList& models);

private:
  // A request for a provider, or why it may not be sent (a key bound for
  // an address that is neither https nor this PC).
  struct Request;
  Request makeRequest(const QString& id, const QString& path) const;
  // The sealed key's plain bytes; the caller wipes them (wipeSecret).
  QByteArray storedKey(const QString& id) const;
  void changed();
  bool masksFor(const QString& id) const;

  void setStatus(const QString& text);
  // The preparation's result, back on the GUI thread: the chat starts
  // unless the question was stopped, failed or replaced meanwhile.
  void prepared(int number, const QVariantList& history, const AiPrepared& result);
  // Ends the question: busy off, status cleared, the last chunk, finished.
  void endQuestion(const QString& answer, const QString& error);
  void readStream(QNetworkReply* reply);
  void chatFinished(QNetworkReply* reply);
  QString chatErrorText(QNetworkReply* reply, const QString& id, int status) const;
  // An error status with the service's own message from the reply body.
  QString statusErrorText(const QString& id, int status, const QByteArray& body) const;
  bool tryNewModel(const QString& id, int status, const QByteArray& body);
  void retryLater(const QString& id, int status);
  void answerGrew();
  void emitChunk();
  void abortTooLong(QNetworkReply* reply);
  void modelsReply(QNetworkReply* reply, const QString& id);

  QNetworkAccessManager m_network;
  QPointer<QNetworkReply> m_reply;
  QByteArray m_streamBuffer;
  QString m_answer;
  QString m_provider;
  QString m_status;
  bool m_maskPersonal = true;
  bool m_preparing = false;
  std::atomic_bool m_stopped{false};
  int m_requestId = 0;
  int m_revision = 0;
  QString m_lastSystem;
  QString m_lastUser;
  QVariantList m_lastHistory;
  bool m_fallbackTried = false;
  int m_retryCount = 0;

  const bool m_scripted;
  QString m_scriptedBase;
  SecretStore m_secrets;
  // The running reply's stream: its lines and whether the last event came.
  std::unique_ptr<AiStreamReader> m_stream;
  bool m_tooLong = false;
  QElapsedTimer m_chunkClock;
  QTimer m_chunkTimer;
  // The preparation `ask` runs on the pool; the destructor stops it and
  // waits, so it never outlives what it reads.
  QFuture<void> m_preparation;
  QString m_keyError;
  QHash<QString, QByteArray> m_sessionKeys;
};
