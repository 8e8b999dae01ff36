/*
 * Brings the objects of a document within PDF/A rules, one at a time, and stores back those that
 * changed. Each object passes through a chain of steps that work on one copy, so a later step sees
 * what the earlier ones made of it: general cleaning, dropped keys, LZW streams, LZW inline
 * images, then numbers in the object and in its content. What was done is gathered in one change
 * set and added to the report at the end. An LZW stream that cannot be decoded ends the stage with
 * an error.
 */
#include "catalog_stage_p.h"
#include "kx/convert/pdfa/pdfa_check.h"
#include "kx/core/filter_pipeline.h"

namespace kx::conversion::pdfa_pass {
namespace {

// Shared by the object step and the content step, so both report the same words.
constexpr std::string_view kHeldNumbersToLimits = "held numbers beyond the implementation limits to them";

// The stream decoded up to any image codec filter and deflated again, that
// filter kept after Flate.
Result<Object> without_lzw(const Document& doc, uint32_t num, const Stream& stream) {
  Result<DecodedStream> decoded = doc.decode_stream(stream);
  if (!decoded.ok()) {
    return Error::unsupported("an LZW stream (object " + std::to_string(num) +
                              ") cannot be decoded: " + decoded.error().to_string());
  }
  Dict dict = stream.dict;
  for (std::string_view key : {"Filter", "DecodeParms", "DP"}) dict.remove(key);
  Object result = Object::new_stream(std::move(dict), decoded.value().data.span(), true);
  if (const std::optional<ImageFilterStop>& codec = decoded.value().image_filter) {
    Stream* out = result.stream_mut();
    out->dict.set("Filter", Object::from_array({Object::new_name("FlateDecode"), Object::from_name(codec->name)}));
    out->dict.set("DecodeParms",
                  Object::from_array({Object(), codec->parms ? Object::from_dict(*codec->parms) : Object()}));
  }
  return result;
}

// Returns whether a key was really removed, so that an object without these keys is not stored
// again for nothing.
bool drop_page_and_descriptor_keys(Object& copy) {
  Dict* dict = copy.is_stream() ? &copy.stream_mut()->dict : copy.dict_mut();
  if (!dict) return false;
  const std::optional<std::string_view> type = dict->get_name("Type");
  if (type == "Page") return dict->remove("PresSteps").has_value();
  if (type == "FontDescriptor") {
    // Both removals run before the results are joined: with the calls inside the ||, a removed
    // CIDSet would leave CharSet in place.
    const bool cid_set = dict->remove("CIDSet").has_value();
    const bool char_set = dict->remove("CharSet").has_value();
    return cid_set || char_set;
  }
  return false;
}

}  // namespace

Status object_stage(const Document& doc, PdfaReport& report) {
  PdfaChangeSet changes;
  for (const ObjRef& ref : doc.live_object_numbers()) {
    // A repaired file may hold an object 0 (its catalog, say, moved by the
    // catalog stage): no reference can lead there, and it cannot be stored.
    if (ref.num == 0) continue;
    const Result<Object> loaded = doc.object(ref.num);
    // An object that cannot be loaded is left alone and does not stop the others.
    if (!loaded.ok()) continue;
    Object copy = loaded.value();
    bool changed = false;
    if (std::optional<Object> cleaned = clean_object(doc, copy, 0, changes)) {
      copy = std::move(*cleaned);
      changed = true;
    }
    if (copy.dict_like() && drop_page_and_descriptor_keys(copy)) changed = true;
    // The stream is taken from copy anew in each step, since the step before may have replaced
    // copy and left an older pointer dangling.
    if (const Stream* stream = copy.as_stream(); stream && stream_uses_lzw(stream->dict)) {
      KX_TRY_ASSIGN(copy, without_lzw(doc, ref.num, *stream));
      changes.insert("re-compressed LZW streams with Flate");
      changed = true;
    }
    if (const Stream* stream = copy.as_stream(); stream && may_hold_content(stream->dict)) {
      KX_TRY_ASSIGN(std::optional<Object> rewritten, without_lzw_inline_images(doc, ref.num, *stream));
      if (rewritten) {
        copy = std::move(*rewritten);
        changes.insert("re-compressed LZW inline images with Flate");
        changed = true;
      }
    }
    if (std::optional<Object> held = numbers_within_limits(copy)) {
      copy = std::move(*held);
      changes.insert(std::string(kHeldNumbersToLimits));
      changed = true;
    }
    // Runs after the inline images, so it reads the content they were rewritten into and its
    // result keeps their changes.
    if (const Stream* stream = copy.as_stream(); stream && may_hold_content(stream->dict)) {
      KX_TRY_ASSIGN(std::optional<Object> rewritten, content_numbers_within_limits(doc, *stream));
      if (rewritten) {
        copy = std::move(*rewritten);
        changes.insert(std::string(kHeldNumbersToLimits));
        changed = true;
      }
    }
    // The number and generation stay the same, so references to the object still lead to it.
    if (changed) KX_TRY(doc.set_object(ref.num, ref.gen, std::move(copy)));
  }
  report.changes.insert(report.changes.end(), changes.begin(), changes.end());
  return ok_status();
}

}  // namespace kx::conversion::pdfa_pass
