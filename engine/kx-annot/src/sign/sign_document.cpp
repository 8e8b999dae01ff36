// Signing: the edits of the step "Sign", then the update serialised once
// and patched twice in memory (/ByteRange, then /Contents) before the one
// write of the file.
#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>

#include "kx/annot/annot_page.h"
#include "kx/annot/annot_readers.h"
#include "kx/annot/annot_type.h"
#include "kx/annot/form_create.h"
#include "kx/annot/form_dictionary.h"
#include "kx/annot/form_tree.h"
#include "kx/annot/pdf_values.h"
#include "kx/annot/signature_guard.h"
#include "kx/annot/signing.h"
#include "kx/annot/stored_appearance.h"
#include "kx/core/document.h"
#include "kx/writer/incremental_check.h"
#include "kx/writer/incremental_save.h"
#include "signature_placeholders.h"

namespace kx {
namespace {

// Print and Locked.
constexpr int32_t kSignedWidgetFlags = 132;

Object name(std::string_view text) { return Object::from_name(Name::intern(text)); }

// /ByteRange and /Contents only hold room here. Their real values depend on where the serialised
// update puts them, so signed_file writes over them later without changing the file's length.
Dict signature_dictionary(const SignRequest& request, size_t reserved) {
  Dict sig;
  sig.set("Type", name("Sig"));
  sig.set("Filter", name("Adobe.PPKLite"));
  sig.set("SubFilter", name("adbe.pkcs7.detached"));
  // Ten digits, the width kept for each number still unknown. The first number stays 0, since the
  // covered bytes start with the file.
  constexpr int64_t kWide = 9999999999;
  sig.set("ByteRange", Object::from_array({Object::from_int(0), Object::from_int(kWide), Object::from_int(kWide),
                                           Object::from_int(kWide)}));
  // Each reserved byte takes two hexadecimal digits in the file, so 8192 reserved bytes leave a
  // gap of 16386 with the two angle brackets.
  sig.set("Contents", Object::new_string(std::string(reserved, '\0')));
  // std::time returns -1 on failure, which the lower bound turns into the epoch.
  sig.set("M", Object::new_string(pdf_date(std::max<int64_t>(std::time(nullptr), 0))));
  const std::pair<std::string_view, const std::string*> texts[] = {{"Name", &request.signer_name},
                                                                   {"Reason", &request.reason},
                                                                   {"Location", &request.location},
                                                                   {"ContactInfo", &request.contact}};
  // A text left empty in the request leaves its key out, rather than storing an empty string.
  for (const auto& [key, text] : texts) {
    if (!text->empty()) sig.set(key, encode_text_string(*text));
  }
  return sig;
}

// The signature widget: made on the page, or the caller's, which must be
// an unsigned signature field's.
Result<uint32_t> signature_widget(const DocProvider& provider, const SignRequest& request) {
  // Widget 0 asks for a new field; any other number must name an annotation of the requested page.
  if (request.widget == 0) {
    return create_widget(provider, request.page, FieldKind::Signature, request.rect, std::nullopt, {}, 0);
  }
  KX_TRY_ASSIGN(const AnnotPage page, AnnotPage::open(provider, request.page));
  KX_TRY_ASSIGN(const Dict widget, page.annot_dict(request.widget));
  if (field_kind(provider, widget) != FieldKind::Signature) {
    return Error::invalid_argument("the annotation is not a signature field");
  }
  // /V may sit on a parent field instead of the widget, so the lookup follows inheritance; the
  // widget's own dictionary alone could make a signed field look unsigned.
  if (!inherited_entry(provider, widget, "V").is_null()) {
    return Error::invalid_argument("the signature field is already signed");
  }
  return request.widget;
}

// The edits of "Sign": the field, the form's /SigFlags, the signature
// dictionary as the field's /V, the appearance and the widget's flags.
Result<ObjRef> store_signature(const DocProvider& provider, const SignRequest& request, size_t reserved) {
  KX_TRY_ASSIGN(const uint32_t widget, signature_widget(provider, request));
  // The form is read after the widget step, so writing it back keeps what that step stored in it.
  KX_TRY_ASSIGN(AcroForm form, ensure_acroform(provider));
  // Bit 1 says that signatures exist, bit 2 that the file may only be appended to; drop_signatures
  // clears the second again.
  form.dict.set("SigFlags", Object::from_int(3));
  KX_TRY(store_acroform(provider, form.ref, std::move(form.dict)));
  // The signature dictionary becomes an object of its own, so signed_file can find it in the
  // update by its number.
  KX_TRY_ASSIGN(const ObjRef sig, provider.add_object(Object::from_dict(signature_dictionary(request, reserved))));

  // The widget may be a kid of its field. /V belongs to the field, which is the same object only
  // when the two are merged.
  const ObjRef field_ref = field_of_widget(provider, ObjRef{widget, 0});
  std::optional<Dict> field = provider.object_dict(field_ref.num, field_ref.gen);
  if (!field) return Error::not_found("signature field");
  field->set("V", Object::from_ref(sig));
  KX_TRY(provider.set_dict(field_ref.num, field_ref.gen, std::move(*field)));

  // Opened after the field is written: if field and widget are one object, the edits below must
  // build on the dictionary that already has /V.
  KX_TRY_ASSIGN(AnnotPage page, AnnotPage::open(provider, request.page));
  if (request.appearance) {
    KX_TRY_ASSIGN(const Dict widget_dict, page.annot_dict(widget));
    // The appearance box starts at the origin and takes the widget's size. Corners in either order
    // work: (100, 700) to (300, 650) gives 200 by 50. A missing or empty rectangle gives 1 by 1,
    // so no side is ever zero.
    Rect box{0, 0, 1, 1};
    if (const std::optional<Rect> rect = read_rect(provider, widget_dict)) {
      box.x1 = std::max(std::fabs(rect->x1 - rect->x0), 1.0f);
      box.y1 = std::max(std::fabs(rect->y1 - rect->y0), 1.0f);
    }
    const std::string_view content(reinterpret_cast<const char*>(request.appearance->data()),
                                   request.appearance->size());
    KX_TRY(set_appearance_stream(page, widget, content, box, Matrix::identity(), request.appearance_resources));
  }
  KX_TRY(page.set_flags(widget, kSignedWidgetFlags));
  return sig;
}

// The signed file: the opened bytes and the update, /ByteRange filled in
// and the signer's signature in the /Contents placeholder.
Result<std::vector<uint8_t>> signed_file(const DocProvider& provider, const Document& doc, ObjRef sig, size_t reserved,
                                         const Signer& signer) {
  KX_TRY_ASSIGN(const IncrementalUpdate update, save_incremental(doc, IncrementalOptions{sig.num}));
  KX_TRY_ASSIGN(const Bytes source, provider.source_bytes());
  // The position recorded for the signature object tells where to look for the placeholders, so an
  // older signature elsewhere in the file is not picked up.
  const auto written = std::find_if(update.objects.begin(), update.objects.end(),
                                    [&](const WrittenObject& o) { return o.num == sig.num && o.gen == sig.gen; });
  if (written == update.objects.end()) return Error::other("signature dictionary was not written");
  std::vector<uint8_t> file;
  file.reserve(source.size() + update.bytes.size());
  file.insert(file.end(), source.begin(), source.end());
  file.insert(file.end(), update.bytes.begin(), update.bytes.end());

  // The recorded position counts from the start of the update. With 10000 opened bytes and
  // position 250, the search starts at 10250.
  KX_TRY_ASSIGN(const Placeholders at, find_placeholders(file, source.size() + written->position, reserved));
  // This has to come before the signer runs: the /ByteRange digits are themselves among the
  // covered bytes.
  KX_TRY(fill_byte_range(file, at));
  // The covered bytes are made contiguous in place, the tail moved over the
  // placeholder and back, rather than copied: a large file is held once.
  const auto gap_begin = file.begin() + static_cast<ptrdiff_t>(at.contents_begin);
  const auto gap_end = file.begin() + static_cast<ptrdiff_t>(at.contents_end);
  const size_t gap = at.contents_end - at.contents_begin;
  // In a file of 1000 bytes with the gap at 300 to 500, the last 500 bytes move down to 300, and
  // the signer sees the first 800 bytes as one span. The vector keeps its size, so the iterators
  // stay valid.
  std::move(gap_end, file.end(), gap_begin);
  Result<std::vector<uint8_t>> signed_by = signer(std::span<const uint8_t>(file.data(), file.size() - gap));
  // The tail and its destination can overlap, and it now moves towards the end, so it is copied
  // from the back.
  std::move_backward(gap_begin, file.end() - static_cast<ptrdiff_t>(gap), file.end());
  *gap_begin = '<';
  // The moves left tail bytes in the gap. Zero digits restore the placeholder, and those a shorter
  // signature does not reach remain as padding.
  std::fill(gap_begin + 1, gap_end - 1, '0');
  *(gap_end - 1) = '>';
  // The signer's error is looked at only now, once the file's bytes are back in place.
  KX_TRY_ASSIGN(const std::vector<uint8_t> signature, std::move(signed_by));
  if (signature.empty()) return Error::other("the signature callback failed");
  // A signature of exactly the reserved size still fits. A larger one cannot be given more room,
  // because that would shift bytes already signed.
  if (signature.size() > reserved) {
    return Error::limit("signature is " + std::to_string(signature.size()) + " bytes, only " +
                        std::to_string(reserved) + " reserved");
  }
  fill_contents(file, at, signature);
  return file;
}

}  // namespace

Status sign_document(const DocProvider& provider, const SignRequest& request, const Signer& signer,
                     const SignedFileWriter& write) {
  const Document* doc = provider.engine_document();
  if (doc == nullptr) return Error::unsupported("signing needs an engine document");
  // An update needs a section to chain to and the file's key: refused
  // before anything is changed.
  if (const std::optional<std::string_view> refusal = incremental_refusal(*doc)) {
    return Error::unsupported("cannot save incrementally: " + std::string(*refusal));
  }
  // Without a certification the permission is empty, which never equals 1; permissions 2 and 3
  // pass as well.
  if (!request.sign_certified && certification_permission(provider) == 1) {
    return Error::certification(
        "the document is certified to allow no changes, which a signature would break (certified=sign signs it "
        "anyway)");
  }
  const size_t reserved = std::clamp(request.contents_size, kMinSignatureSize, kMaxSignatureSize);
  // Taken before begin_op, so a failure abandons this step but leaves the operations the caller
  // already had open.
  const uint32_t depth = provider.op_depth();
  provider.begin_op("Sign");
  // The lambda catches the early returns of the KX_TRY macros, so every failure in it reaches the
  // abandon below.
  Status done = [&]() -> Status {
    KX_TRY_ASSIGN(const ObjRef sig, store_signature(provider, request, reserved));
    KX_TRY_ASSIGN(std::vector<uint8_t> file, signed_file(provider, *doc, sig, reserved, signer));
    // Writing is part of the step: if it fails, the edits are abandoned too, and the document does
    // not claim a signature that no file holds.
    return write(file);
  }();
  if (!done.ok()) {
    provider.abandon_ops_to(depth);
    return done;
  }
  provider.end_op();
  return ok_status();
}

}  // namespace kx
