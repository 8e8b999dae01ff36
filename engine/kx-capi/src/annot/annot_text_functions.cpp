// Author, contents, dates, icon name, flags and the open state of one
// annotation.
#include "annot/annot_access.h"

using kx::AnnotId;
using kx::AnnotPage;

extern "C" {

using namespace kx::capi;

KX_API char* kx_annot_author(KxDocument* doc, int page, int id) {
  // In the annotation dictionary the author is kept under "T". Author and contents share one
  // helper and differ just in the key.
  return pointer_call([&](Frame& frame) { return annot_text_get(frame, doc, page, id, "T"); });
}

KX_API char* kx_annot_contents(KxDocument* doc, int page, int id) {
  return pointer_call([&](Frame& frame) { return annot_text_get(frame, doc, page, id, "Contents"); });
}

KX_API int64_t kx_annot_creation_date(KxDocument* doc, int page, int id) {
  // A failed call gives 0, the same number as a date of exactly 0 seconds, so 0 is not proof that
  // a date was read.
  return query_call<int64_t>(0, [&](Frame& frame) { return annot_date_get(frame, doc, page, id, "CreationDate"); });
}

KX_API int64_t kx_annot_modification_date(KxDocument* doc, int page, int id) {
  // "M" is the modification date's key. kx_annot_set_modification_date uses the same one, so what
  // it writes is what this reads.
  return query_call<int64_t>(0, [&](Frame& frame) { return annot_date_get(frame, doc, page, id, "M"); });
}

// The author is checked before the document, unlike the other texts.
KX_API int kx_annot_set_author(KxDocument* doc, int page, int id, const char* author) {
  return status_call([&](Frame& frame) -> kx::Status {
    KX_TRY(check_annot_id(id));
    KX_TRY_ASSIGN(const std::string_view text, required_text(author, "author"));
    // The id was checked at the top, so the plain open is enough here.
    KX_TRY_ASSIGN(AnnotCall call, AnnotCall::open(frame, doc, page));
    // False means no refresh: a change of author leaves the stored appearance alone.
    return call.edit(aid(id), false, [&](AnnotPage& p) { return p.set_author(aid(id), text); });
  });
}

KX_API int kx_annot_set_contents(KxDocument* doc, int page, int id, const char* text) {
  return status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    // The text is checked after the document, the reverse of the author setter. With both a bad
    // page and a null text, this call reports the page and kx_annot_set_author reports the text.
    KX_TRY_ASSIGN(const std::string_view t, required_text(text, "text"));
    // Contents can be part of what is drawn, as in a free text annotation, so this edit asks for a
    // refresh.
    return call.edit(aid(id), true, [&](AnnotPage& p) { return p.set_contents(aid(id), t); });
  });
}

KX_API int kx_annot_set_creation_date(KxDocument* doc, int page, int id, int64_t seconds) {
  return status_call([&](Frame& frame) { return annot_date_set(frame, doc, page, id, "CreationDate", seconds); });
}

KX_API int kx_annot_set_modification_date(KxDocument* doc, int page, int id, int64_t seconds) {
  return status_call([&](Frame& frame) { return annot_date_set(frame, doc, page, id, "M", seconds); });
}

KX_API char* kx_annot_icon_name(KxDocument* doc, int page, int id) {
  return pointer_call([&](Frame& frame) -> kx::Result<char*> {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    KX_TRY_ASSIGN(const std::string name, call.page().icon_name(aid(id)));
    // The name is a local string that ends with this lambda, so the caller gets its own C text
    // made from it.
    return to_c_text(name);
  });
}

KX_API int kx_annot_set_icon_name(KxDocument* doc, int page, int id, const char* name) {
  return status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    KX_TRY_ASSIGN(const std::string_view n, required_text(name, "name"));
    // The icon name decides which picture is drawn, hence the refresh.
    return call.edit(aid(id), true, [&](AnnotPage& p) { return p.set_icon_name(aid(id), n); });
  });
}

KX_API int kx_annot_flags(KxDocument* doc, int page, int id) {
  // Although it passes through count_call, the result is a set of bits and not a count: 4 on its
  // own is the Print flag.
  return count_call([&](Frame& frame) -> kx::Result<int32_t> {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    return call.page().flags(aid(id));
  });
}

KX_API int kx_annot_set_flags(KxDocument* doc, int page, int id, int flags) {
  return status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    // The value is passed on whole, without a mask. To add one bit, read the flags first and
    // combine them: 4 with 2 added is 6, while passing 2 alone would drop the 4.
    return call.edit(aid(id), false, [&](AnnotPage& p) { return p.set_flags(aid(id), flags); });
  });
}

KX_API int kx_annot_is_open(KxDocument* doc, int page, int id) {
  return count_call([&](Frame& frame) -> kx::Result<int> {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    KX_TRY_ASSIGN(const bool open, call.page().is_open(aid(id)));
    // A closed annotation gives 0 and an open one 1; a failed read leaves earlier as an error and
    // is not reported as closed.
    return open ? 1 : 0;
  });
}

KX_API int kx_annot_set_open(KxDocument* doc, int page, int id, int open) {
  return status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    // Any nonzero value opens the annotation. No refresh is asked for, so the stored appearance
    // stays as it is.
    return call.edit(aid(id), false, [&](AnnotPage& p) { return p.set_open(aid(id), open != 0); });
  });
}

}  // extern "C"
