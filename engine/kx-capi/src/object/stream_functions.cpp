// The kx_stream_ family: decoded and stored data, the dictionary handle,
// and replacing the data (encoded by the engine or already encoded).
#include <string>

#include "common/frame.h"
#include "kx/core/filter_pipeline.h"
#include "object/obj_edit.h"
#include "object/obj_handle.h"
#include "object/value_args.h"

using kx::Dict;
using kx::Object;
using kx::capi::Frame;

namespace {

// Streams of unbound handles decode against one empty document with the
// default limits and no encryption, made once.
kx::Result<kx::DocPtr> detached_document() {
  // A function-local static is initialized once even when threads race for it. A failure is kept
  // as well, so later calls return the same error.
  static const kx::Result<kx::DocPtr> empty = kx::Document::new_empty();
  return empty;
}

kx::Bytes caller_bytes(const void* data, size_t len) {
  // NULL data means no bytes, whatever length is given.
  if (!data) return {};
  return kx::Bytes(static_cast<const uint8_t*>(data), len);
}

// The stream (or dictionary, which becomes a stream) at the target, with
// its new dictionary and data.
kx::Status replace_stream(Object& target, const std::function<void(Dict&)>& adjust, const kx::SharedBytes& data) {
  const Dict* old = target.dict_like();
  if (!old) return Object::type_error(target, "stream");
  // Copied because the old dictionary lives inside the target, which is overwritten below. Keys
  // that adjust does not touch carry over to the new stream.
  Dict dict = *old;
  adjust(dict);
  target = Object::from_stream(kx::Stream{std::move(dict), data});
  return kx::ok_status();
}

}  // namespace

extern "C" {

KX_API int kx_stream_data(KxObj* stream, KxBuffer* out) {
  return kx::capi::status_call([&](Frame&) -> kx::Status {
    KX_TRY(kx::capi::check_out(out));
    KX_TRY_ASSIGN(KxObj * handle, kx::capi::check_handle(stream));
    KX_TRY_ASSIGN(kx::Stream value, kx::capi::handle_stream(*handle));
    KX_TRY_ASSIGN(const kx::Document* doc, kx::capi::handle_document(*handle));
    // Declared outside the branch so that its share is held until decoding ends; doc is only a raw
    // pointer.
    kx::DocPtr detached;
    if (!doc) {
      KX_TRY_ASSIGN(detached, detached_document());
      doc = detached.get();
    }
    KX_TRY_ASSIGN(kx::DecodedStream decoded, doc->decode_stream(value));
    kx::capi::hand_out(out, decoded.data.span());
    return kx::ok_status();
  });
}

// Hands out the bytes as stored, with their filters still applied. Nothing is decoded, so unlike
// kx_stream_data it needs no document.
KX_API int kx_stream_raw(KxObj* stream, KxBuffer* out) {
  return kx::capi::status_call([&](Frame&) -> kx::Status {
    KX_TRY(kx::capi::check_out(out));
    KX_TRY_ASSIGN(KxObj * handle, kx::capi::check_handle(stream));
    KX_TRY_ASSIGN(kx::Stream value, kx::capi::handle_stream(*handle));
    kx::capi::hand_out(out, value.data.span());
    return kx::ok_status();
  });
}

// The view is a second handle on the same place, not a copy of the dictionary, so edits through it
// reach the stream. The caller owns it.
KX_API KxObj* kx_stream_dict(KxObj* stream) {
  return kx::capi::pointer_call([&](Frame&) -> kx::Result<KxObj*> {
    KX_TRY_ASSIGN(KxObj * handle, kx::capi::check_handle(stream));
    kx::capi::ObjPtr view = kx::capi::copy_handle(*handle);
    view->dict_view = true;
    return view.release();
  });
}

KX_API int kx_stream_set_data(KxObj* stream, const void* data, size_t len, int compress) {
  return kx::capi::status_call([&](Frame&) -> kx::Status {
    // Checked ahead of the encoding so that a bad handle fails before that work is done.
    KX_TRY(kx::capi::check_handle(stream));
    // Encoded before the document is touched: the store holds its lock.
    const Object prepared = Object::new_stream(Dict(), caller_bytes(data, len), compress != 0);
    const kx::Stream& made = *prepared.as_stream();
    // Read from the dictionary that was made, not from the compress argument, so that /Filter
    // states what was done to the data.
    const bool deflated = made.dict.get("Filter") != nullptr;
    return kx::capi::edit_handle(stream, [&](Object& target) -> kx::Status {
      return replace_stream(
          target,
          [&](Dict& dict) {
            if (deflated) {
              dict.set("Filter", Object::from_name(kx::Name::intern("FlateDecode")));
            } else {
              // A filter left from the old data would make readers try to decode plain bytes.
              dict.remove("Filter");
            }
            // The parameters belonged to the old filter; a predictor kept here, for example, would
            // be applied to the new data.
            dict.remove("DecodeParms");
            // /Length counts the bytes as stored: 1000 bytes deflated to 200 give 200.
            dict.set("Length", Object::from_int(static_cast<int64_t>(made.data.size())));
          },
          made.data);
    });
  });
}

// Stores bytes that the caller has already encoded; filter and decode_parms only describe them. A
// NULL filter marks the data as unencoded and removes /Filter.
KX_API int kx_stream_set_raw(KxObj* stream, const void* data, size_t len, const char* filter, KxObj* decode_parms) {
  return kx::capi::status_call([&](Frame&) -> kx::Status {
    KX_TRY(kx::capi::check_handle(stream));
    const kx::SharedBytes bytes = kx::SharedBytes::copy_of(caller_bytes(data, len));
    std::optional<kx::Name> filter_name;
    if (filter) {
      KX_TRY_ASSIGN(std::string_view text, kx::capi::required_text(filter, "filter"));
      // Every leading slash goes: "//DCTDecode" names DCTDecode.
      while (text.starts_with('/')) text.remove_prefix(1);
      filter_name = kx::Name::intern(text);
    }
    Object parms;
    if (decode_parms) {
      // Taken before the edit starts, so the edit callback reads no other handle. A bare indirect
      // handle is stored as a reference, and references of another document than the stream's are
      // refused.
      KX_TRY_ASSIGN(parms, kx::capi::storable_value_in(decode_parms, stream));
    }
    return kx::capi::edit_handle(stream, [&](Object& target) -> kx::Status {
      return replace_stream(
          target,
          [&](Dict& dict) {
            if (filter_name) {
              dict.set("Filter", Object::from_name(*filter_name));
            } else {
              dict.remove("Filter");
            }
            // Both a NULL decode_parms and a handle whose value is null remove the key, so no
            // parameters of the old filter stay behind.
            if (parms.is_null()) {
              dict.remove("DecodeParms");
            } else {
              dict.set("DecodeParms", parms);
            }
            // In PDF this key gives the decoded length. The old figure described the replaced
            // data, and the new one is unknown because nothing is decoded here.
            dict.remove("DL");
            dict.set("Length", Object::from_int(static_cast<int64_t>(bytes.size())));
          },
          bytes);
    });
  });
}

}  // extern "C"
