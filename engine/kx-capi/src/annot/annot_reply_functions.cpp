// Replies and review states of one annotation.
#include <optional>
#include <string>

#include "annot/annot_access.h"

using kx::AnnotId;
using kx::AnnotPage;

extern "C" {

using namespace kx::capi;

KX_API int kx_annot_in_reply_to(KxDocument* doc, int page, int id) {
  return count_call([&](Frame& frame) -> kx::Result<AnnotId> {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    KX_TRY_ASSIGN(const std::optional<AnnotId> parent, call.page().in_reply_to(aid(id)));
    // An annotation that replies to nothing gives 0, so 0 means "no parent" and not an id.
    return parent.value_or(0);
  });
}

KX_API int kx_annot_replies(KxDocument* doc, int page, int id, uint32_t* out, int cap) {
  return count_call([&](Frame& frame) -> kx::Result<size_t> {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    KX_TRY_ASSIGN(const std::vector<AnnotId> replies, call.page().replies(aid(id)));
    // A null out or a cap of 0 or less skips the copy and still gives the count. With 4 replies
    // and a cap of 2, two ids are written and 4 is returned. The test also keeps a negative cap
    // from becoming a huge size_t.
    if (out != nullptr && cap > 0) {
      const size_t n = std::min(replies.size(), static_cast<size_t>(cap));
      std::copy_n(replies.begin(), n, out);
    }
    return replies.size();
  });
}

KX_API int kx_annot_reply_create(KxDocument* doc, int page, int id, const char* contents, const char* author) {
  return count_call([&](Frame& frame) -> kx::Result<AnnotId> {
    // The id and both texts are checked before the document is opened, so their errors come ahead
    // of a bad page. Nothing has been created by then, and a rejected text leaves no half-made
    // reply behind.
    KX_TRY(check_annot_id(id));
    KX_TRY_ASSIGN(const std::string_view text, nullable_text(contents, "contents"));
    KX_TRY_ASSIGN(const std::string_view who, nullable_text(author, "author"));
    KX_TRY_ASSIGN(AnnotCall call, AnnotCall::open(frame, doc, page));
    // Make hands back the id of the new reply, which becomes the return value.
    return call.make(true, [&](AnnotPage& p) { return p.create_reply(aid(id), text, who); });
  });
}

KX_API int kx_annot_is_state(KxDocument* doc, int page, int id) {
  return count_call([&](Frame& frame) -> kx::Result<int> {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    KX_TRY_ASSIGN(const bool state, call.page().is_state(aid(id)));
    return state ? 1 : 0;
  });
}

KX_API int kx_annot_state(KxDocument* doc, int page, int id, char** out_author) {
  return count_call([&](Frame& frame) -> kx::Result<int> {
    KX_TRY_ASSIGN(AnnotCall call, open_annot(frame, doc, page, id));
    KX_TRY_ASSIGN(const kx::ReviewStatus status, call.page().state(aid(id)));
    // The author is written after the state has been read, so a failed call leaves out_author as
    // it was. A missing author becomes empty text, not null.
    if (out_author != nullptr) *out_author = to_c_text(status.author.value_or(std::string()));
    return static_cast<int>(status.state);
  });
}

KX_API int kx_annot_set_state(KxDocument* doc, int page, int id, int state, const char* author) {
  return count_call([&](Frame& frame) -> kx::Result<AnnotId> {
    KX_TRY(check_annot_id(id));
    // States run from 0 to Completed, and the check comes before the cast below so that no other
    // number is turned into a ReviewState. A state added after Completed would be refused until
    // this bound is raised.
    if (state < 0 || state > static_cast<int>(kx::ReviewState::Completed)) {
      return kx::Error::invalid_argument("bad review state " + std::to_string(state));
    }
    KX_TRY_ASSIGN(const std::string_view who, nullable_text(author, "author"));
    KX_TRY_ASSIGN(AnnotCall call, AnnotCall::open(frame, doc, page));
    const auto review = static_cast<kx::ReviewState>(state);
    // Setting a state goes through make, as creating a reply does, and yields an annotation id.
    // Callers should expect an id on success and not a plain status of 0.
    return call.make(true, [&](AnnotPage& p) { return p.set_state(aid(id), review, who); });
  });
}

}  // extern "C"
