#pragma once
// Owning guards for the engine's handles and texts, so that every early return
// releases what the engine handed out.

#include <kxengine.h>

#include <QByteArray>
#include <QString>
#include <memory>

template <auto Release>
struct KxReleaser {
  template <class T>
  void operator()(T* handle) const {
    Release(handle);
  }
};

using KxDocumentPtr = std::unique_ptr<KxDocument, KxReleaser<kx_close>>;
using KxObjPtr = std::unique_ptr<KxObj, KxReleaser<kx_obj_free>>;
using KxTextPtr = std::unique_ptr<char, KxReleaser<kx_free_text>>;
using KxGraftMapPtr = std::unique_ptr<KxGraftMap, KxReleaser<kx_graft_map_free>>;

// Bytes the engine hands out into a record of the caller's: the engine
// fills `buffer`, the guard releases it.
struct KxBufferGuard {
  KxBuffer buffer{};

  KxBufferGuard() = default;
  Q_DISABLE_COPY_MOVE(KxBufferGuard)
  ~KxBufferGuard() { kx_free_buffer(&buffer); }

  // A copy of the bytes, which outlives the guard.
  QByteArray bytes() const { return QByteArray(reinterpret_cast<const char*>(buffer.data), qsizetype(buffer.len)); }
};

// Pixels the engine draws into a record of the caller's, released with the
// guard.
struct KxPixmapGuard {
  KxPixmap pixmap{};

  KxPixmapGuard() = default;
  Q_DISABLE_COPY_MOVE(KxPixmapGuard)
  ~KxPixmapGuard() { kx_free_pixmap(&pixmap); }
};

// An engine operation on a document, ended with the scope when it began, so
// that every edit inside joins one step.
class KxOperationScope {
public:
  KxOperationScope(KxDocument* doc, const char* label)
      : m_doc(doc), m_begun(kx_doc_begin_op(doc, label) == KX_OK) {}
  ~KxOperationScope() {
    if (m_begun)
      kx_doc_end_op(m_doc);
  }
  Q_DISABLE_COPY_MOVE(KxOperationScope)

  bool begun() const { return m_begun; }

private:
  KxDocument* m_doc;
  bool m_begun;
};

// Takes a text the engine handed out: the UTF-8 text, released; an empty text
// for NULL.
inline QString takeEngineText(char* text) {
  const KxTextPtr owned(text);
  return owned ? QString::fromUtf8(owned.get()) : QString();
}

// The calling thread's last engine error as text.
inline QString engineErrorText() { return QString::fromUtf8(kx_last_error()); }

// True for a successful engine status; otherwise *message (when given)
// receives the engine's reason.
inline bool engineStatusOk(int status, QString* message = nullptr) {
  if (status == KX_OK)
    return true;
  if (message)
    *message = engineErrorText();
  return false;
}
