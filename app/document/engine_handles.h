#pragma once
// Owning guards for the engine's handles and texts, so that every early return
// releases what the engine handed out.

#include <kxengine.h>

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
