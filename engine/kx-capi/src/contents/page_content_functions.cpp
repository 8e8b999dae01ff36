// Page contents: reading a page's decoded content as one byte string,
// replacing it, and adding a content stream after (optionally wrapped in
// q/Q, so that the old content cannot leak its graphics state into the new)
// or before it. New content streams are new objects; streams another page
// shares are never changed. Each edit is one undo step under its label, or
// part of the caller's open operation; a failure takes back only its own
// changes.
#include <optional>
#include <string_view>
#include <vector>

#include "common/frame.h"
#include "contents/content_entries.h"
#include "kx/core/document.h"
#include "kx/core/page.h"
#include "kx/core/page_ops.h"
#include "kx/edit/page_content.h"

namespace {

using kx::Error;
using kx::Result;
using kx::Status;
using kx::capi::Frame;

// A NULL pointer stands for no bytes whatever the length says; the bytes
// are copied before anything else.
std::vector<uint8_t> copy_bytes(const uint8_t* data, size_t len) {
  if (!data || len == 0) return {};
  return std::vector<uint8_t>(data, data + len);
}

kx::Bytes text_bytes(std::string_view text) { return {reinterpret_cast<const uint8_t*>(text.data()), text.size()}; }

enum class Placement { Append, AppendWrapped, Prepend };

// Inside the page edit's operation: the new /Contents list and its streams.
Result<std::vector<kx::Object>> new_entries(const kx::Document& doc, const kx::Dict& page, Placement placement,
                                            const std::vector<uint8_t>& bytes) {
  std::vector<kx::Object> entries = kx::capi::page_content_entries(doc, page);
  switch (placement) {
    case Placement::Append:
    case Placement::AppendWrapped: {
      if (placement == Placement::AppendWrapped && !entries.empty()) {
        KX_TRY_ASSIGN(kx::ObjRef open, doc.add_stream(kx::Dict(), text_bytes("q\n"), false));
        KX_TRY_ASSIGN(kx::ObjRef close, doc.add_stream(kx::Dict(), text_bytes("\nQ\n"), false));
        entries.insert(entries.begin(), kx::Object::from_ref(open));
        entries.push_back(kx::Object::from_ref(close));
      }
      std::vector<uint8_t> added{'\n'};
      added.insert(added.end(), bytes.begin(), bytes.end());
      KX_TRY_ASSIGN(kx::ObjRef stream, doc.add_stream(kx::Dict(), added, true));
      entries.push_back(kx::Object::from_ref(stream));
      return entries;
    }
    case Placement::Prepend: {
      std::vector<uint8_t> added = bytes;
      added.push_back('\n');
      KX_TRY_ASSIGN(kx::ObjRef stream, doc.add_stream(kx::Dict(), added, true));
      entries.insert(entries.begin(), kx::Object::from_ref(stream));
      return entries;
    }
  }
  return entries;
}

Status edit_contents(Frame& frame, KxDocument* doc, int page, std::string_view label, Placement placement,
                     const std::vector<uint8_t>& bytes) {
  KX_TRY_ASSIGN(kx::capi::DocPage p, frame.doc_page(doc, page));
  const kx::Document& d = *p.doc;
  KX_TRY_ASSIGN(kx::PageDict found, kx::page_dict_at(d, p.index));
  kx::EditOpScope op(d, label);
  KX_TRY_ASSIGN(std::vector<kx::Object> entries, new_entries(d, found.dict, placement, bytes));
  found.dict.set("Contents", kx::capi::contents_value(std::move(entries)));
  KX_TRY(d.set_object(found.ref.num, found.ref.gen, kx::Object::from_dict(std::move(found.dict))));
  op.commit();
  return kx::ok_status();
}

}  // namespace

extern "C" {

KX_API int kx_doc_page_contents(KxDocument* doc, int page, KxBuffer* out) {
  return kx::capi::status_call([&](Frame& frame) -> Status {
    KX_TRY(kx::capi::check_out(out));
    KX_TRY_ASSIGN(kx::capi::DocPage p, frame.doc_page(doc, page));
    KX_TRY_ASSIGN(kx::Page record, p.doc->page(p.index));
    KX_TRY_ASSIGN(std::vector<uint8_t> bytes, p.doc->page_content_bytes(record));
    kx::capi::hand_out(out, bytes);
    return kx::ok_status();
  });
}

KX_API int kx_doc_page_set_contents(KxDocument* doc, int page, const uint8_t* data, size_t len) {
  return kx::capi::status_call([&](Frame& frame) -> Status {
    const std::vector<uint8_t> bytes = copy_bytes(data, len);
    KX_TRY_ASSIGN(kx::capi::DocPage p, frame.doc_page(doc, page));
    return kx::set_page_content(*p.doc, p.index, bytes, std::nullopt, "set page contents");
  });
}

KX_API int kx_doc_page_append_contents(KxDocument* doc, int page, const uint8_t* data, size_t len, int wrap) {
  return kx::capi::status_call([&](Frame& frame) -> Status {
    const std::vector<uint8_t> bytes = copy_bytes(data, len);
    return edit_contents(frame, doc, page, "append page contents",
                         wrap != 0 ? Placement::AppendWrapped : Placement::Append, bytes);
  });
}

KX_API int kx_doc_page_prepend_contents(KxDocument* doc, int page, const uint8_t* data, size_t len) {
  return kx::capi::status_call([&](Frame& frame) -> Status {
    const std::vector<uint8_t> bytes = copy_bytes(data, len);
    return edit_contents(frame, doc, page, "prepend page contents", Placement::Prepend, bytes);
  });
}

}  // extern "C"
