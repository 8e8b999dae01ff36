// Images and forms under redaction: wholly covered images go (boxed when
// asked), partly covered ones are drawn from a copy with the covered pixels
// blanked, and a form that loses something is drawn from a rewritten copy
// for that one use. New objects come in under new resource names, so the
// originals stay what other uses and pages draw.
#include <cstring>

#include "content_rewrite.h"
#include "kx/annot/pdf_values.h"
#include "kx/render/render_interpreter.h"
#include "kx/writer/object_writer.h"

namespace kx {
namespace {

std::array<float, 6> matrix_key(const Matrix& m) { return {m.a, m.b, m.c, m.d, m.e, m.f}; }

Error unreadable_content_error() { return Error::syntax("content that cannot be read whole cannot be redacted"); }

bool is_direct_only(const Object& value) {
  if (value.is_ref()) return false;
  if (const Array* items = value.as_array()) {
    for (const Object& item : *items) {
      if (!is_direct_only(item)) return false;
    }
  } else if (const Dict* dict = value.as_dict()) {
    for (const DictEntry& entry : *dict) {
      if (!is_direct_only(entry.value)) return false;
    }
  }
  return true;
}

}  // namespace

Result<std::string> ContentRewriter::add_resource(std::string_view category, std::string_view base, Object value) {
  if (!new_resources_) new_resources_ = resources_;
  Object* slot = new_resources_->get_mut(category);
  if (slot == nullptr || slot->as_dict() == nullptr) {
    // Made direct once, then edited in place: a copy of the category for
    // every name added would grow with the names a page adds.
    Dict entries = context_.provider.get_dict(*new_resources_, category).value_or(Dict());
    new_resources_->set(category, Object::from_dict(std::move(entries)));
    slot = new_resources_->get_mut(category);
  }
  Dict& entries = *slot->dict_mut();
  std::string name(base);
  for (int n = 2; entries.get(name) != nullptr; ++n) name = std::string(base) + "_" + std::to_string(n);
  entries.set(name, std::move(value));
  return name;
}

Object ContentRewriter::xobject_entry(std::string_view name) const {
  // The category shared, not copied: it holds every copy added so far.
  const Object xobjects = context_.provider.get_resolved(resources(), "XObject");
  const Dict* entries = xobjects.as_dict();
  const Object* entry = entries ? entries->get(name) : nullptr;
  return entry ? *entry : Object();
}

Status ContentRewriter::draw_replacement(std::string_view base, ObjRef ref) {
  // A copy drawn again here is named as before: a new name for every draw
  // would make each search for a free name walk all the earlier ones.
  auto named = replacement_names_.find(ref.num);
  if (named == replacement_names_.end()) {
    const std::string wanted = std::string(base) + "_r" + std::to_string(ref.num);
    KX_TRY_ASSIGN(std::string name, add_resource("XObject", wanted, Object::from_ref(ref)));
    named = replacement_names_.emplace(ref.num, std::move(name)).first;
  }
  const std::string& name = named->second;
  write_name(out_, name);
  out_ += " Do\n";
  return ok_status();
}

Result<Object> ContentRewriter::properties_operand(const Object& original, Dict cleaned) {
  Object value = Object::from_dict(std::move(cleaned));
  if (original.is_dict() || is_direct_only(value)) return value;
  // Properties naming objects (an optional content group) cannot stand
  // inline in content; they become a resource of their own.
  KX_TRY_ASSIGN(const ObjRef ref, context_.provider.add_object(std::move(value)));
  const std::string wanted = std::string(original.as_name().value_or("MC")) + "_r" + std::to_string(ref.num);
  KX_TRY_ASSIGN(const std::string name, add_resource("Properties", wanted, Object::from_ref(ref)));
  return Object::new_name(name);
}

Status ContentRewriter::draw_xobject(const std::vector<Object>& operands) {
  const std::optional<std::string_view> name = operands.empty() ? std::nullopt : operands[0].as_name();
  if (!name) return write_operator(out_, operands, "Do");
  const Object entry = xobject_entry(*name);
  if (entry.is_null()) return write_operator(out_, operands, "Do");
  Result<Object> resolved = context_.provider.resolve(entry);
  if (!resolved.ok() || !resolved->is_stream()) return write_operator(out_, operands, "Do");
  const Stream& stream = *resolved->as_stream();
  const Object subtype = context_.provider.get_resolved(stream.dict, "Subtype");
  if (subtype.is_name("Image")) return draw_image(*name, entry, stream, operands);
  if (subtype.is_name("Form")) return draw_form(*name, entry, stream, operands);
  return write_operator(out_, operands, "Do");
}

Status ContentRewriter::keep_use(std::string_view name, const std::vector<Object>& operands) {
  used_names_.emplace("XObject", name);
  return write_operator(out_, operands, "Do");
}

void ContentRewriter::prune_dropped() {
  for (const ResourceName& dropped : dropped_names_) {
    if (used_names_.contains(dropped)) continue;
    // A form without resources of its own names this content's fonts and
    // patterns as it finds them.
    if (forms_inherit_resources_ && (dropped.first == "Font" || dropped.first == "Pattern")) continue;
    if (!new_resources_) new_resources_ = resources_;
    std::optional<Dict> entries = context_.provider.get_dict(*new_resources_, dropped.first);
    if (!entries || !entries->remove(dropped.second)) continue;
    new_resources_->set(dropped.first, Object::from_dict(std::move(*entries)));
  }
}

Status ContentRewriter::draw_image(std::string_view name, const Object& entry, const Stream& image,
                                   const std::vector<Object>& operands) {
  const Coverage coverage =
      context_.text_only() ? context_.whole_images(state_.ctm) : context_.areas.coverage(state_.ctm);
  if (coverage == Coverage::Clear) return keep_use(name, operands);
  drop_use(name);
  if (coverage == Coverage::Full) {
    if (context_.boxes_images()) out_ += image_box_content(context_);
    ++context_.counts.images_removed;
    return ok_status();
  }
  ImageRedaction redaction;
  const std::optional<ObjRef> ref = entry.as_ref();
  const auto key = std::make_pair(ref ? ref->num : 0, matrix_key(state_.ctm));
  if (auto cached = ref ? context_.images.find(key) : context_.images.end(); cached != context_.images.end()) {
    redaction = cached->second;
  } else {
    const PixelRedaction job{context_.provider, context_.areas, context_.fill};
    KX_TRY_ASSIGN(redaction, redact_image_pixels(job, image, state_.ctm));
    if (ref) context_.images.emplace(key, redaction);
  }
  switch (redaction.outcome) {
    case ImageRedaction::Replaced:
      ++context_.counts.images_replaced;
      return draw_replacement(name, redaction.replacement);
    case ImageRedaction::Unchanged:
      return keep_use(name, operands);
    case ImageRedaction::Undecodable:
      break;
  }
  // Pixels that cannot be edited cannot stay: the image goes, its place boxed.
  if ((context_.flags & redact_flags::kNoBoxes) == 0) out_ += image_box_content(context_);
  ++context_.counts.images_removed;
  return ok_status();
}

Status ContentRewriter::draw_form(std::string_view name, const Object& entry, const Stream& form,
                                  const std::vector<Object>& operands) {
  const DocProvider& provider = context_.provider;
  const Matrix matrix = provider.get_resolved(form.dict, "Matrix").as_matrix().value_or(Matrix::identity());
  const Matrix form_ctm = Matrix::concat(matrix, state_.ctm);
  if (const std::optional<Rect> bbox = provider.get_resolved(form.dict, "BBox").as_rect()) {
    if (!context_.areas.touches_rect(form_ctm.transform_rect(*bbox))) return keep_use(name, operands);
  }
  const std::optional<ObjRef> ref = entry.as_ref();
  const uint32_t number = ref ? ref->num : 0;
  if (number != 0 && std::find(context_.forms.begin(), context_.forms.end(), number) != context_.forms.end()) {
    // The renderer draws a form inside itself not at all; the use goes, so
    // that no rewritten copy leads back to the content it lost.
    drop_use(name);
    return ok_status();
  }
  // Where the renderer would stop, what lies deeper might still be drawn by
  // another reader: refuse rather than keep it.
  if (context_.forms.size() > RenderInterpreter::kMaxNestingDepth ||
      context_.saved_states >= RenderInterpreter::kMaxSavedStates) {
    return content_too_complex_error();
  }
  const std::optional<Dict> own_resources = provider.get_dict(form.dict, "Resources");
  // What the content draws depends on the matrix alone when the form names
  // its own resources.
  const auto key = std::make_pair(number, matrix_key(form_ctm));
  const bool memo = number != 0 && own_resources.has_value();
  if (memo) {
    if (const auto done = context_.forms_done.find(key); done != context_.forms_done.end()) {
      if (!done->second) return keep_use(name, operands);
      ++context_.reused_copies;
      drop_use(name);
      return draw_replacement(name, *done->second);
    }
  }
  Result<std::vector<uint8_t>> data = provider.stream_data_whole(form);
  if (!data.ok()) return unreadable_content_error();
  const Dict& form_resources = own_resources ? *own_resources : resources();

  const uint64_t removed_before = context_.removed_total();
  context_.forms.push_back(number);
  ++context_.saved_states;
  Result<ContentRewrite> rewritten = [&] {
    ContentRewriter nested(context_, form_resources, form_ctm);
    return nested.run(*data);
  }();
  --context_.saved_states;
  context_.forms.pop_back();
  if (!rewritten.ok()) return std::move(rewritten).error();
  if (context_.removed_total() == removed_before) {
    if (memo) context_.forms_done.emplace(key, std::nullopt);
    return keep_use(name, operands);
  }
  if (++context_.form_copies > kMaxRedactedFormCopies) return content_too_complex_error();
  drop_use(name);

  Dict copy = form.dict;
  for (std::string_view key : {"Filter", "DecodeParms", "Length"}) copy.remove(key);
  if (rewritten->resources) copy.set("Resources", Object::from_dict(std::move(*rewritten->resources)));
  KX_TRY_ASSIGN(const ObjRef added, provider.add_stream(std::move(copy), as_bytes(rewritten->bytes), true));
  if (memo) context_.forms_done.emplace(key, added);
  return draw_replacement(name, added);
}

Status ContentRewriter::write_inline_image(const InlineImage& original) {
  const InlineImage image = ContentParser::for_writing(original);
  out_ += "BI\n";
  for (const DictEntry& entry : image.dict) {
    write_name(out_, entry.key.view());
    out_.push_back(' ');
    KX_TRY(write_pdf_object(out_, entry.value));
    out_.push_back('\n');
  }
  out_ += "ID ";
  out_.append(reinterpret_cast<const char*>(image.data.data()), image.data.size());
  out_ += "\nEI\n";
  return ok_status();
}

Status ContentRewriter::inline_image(const InlineImage& image) {
  const Coverage coverage =
      context_.text_only() ? context_.whole_images(state_.ctm) : context_.areas.coverage(state_.ctm);
  if (coverage == Coverage::Clear) return write_inline_image(image);
  if (coverage == Coverage::Partial) {
    const PixelRedaction job{context_.provider, context_.areas, context_.fill};
    KX_TRY_ASSIGN(const ImageRedaction redaction, redact_inline_image_pixels(job, image, resources(), state_.ctm));
    if (redaction.outcome == ImageRedaction::Unchanged) return write_inline_image(image);
    if (redaction.outcome == ImageRedaction::Replaced) {
      ++context_.counts.images_replaced;
      return draw_replacement("KxInline", redaction.replacement);
    }
    if ((context_.flags & redact_flags::kNoBoxes) == 0) out_ += image_box_content(context_);
    ++context_.counts.images_removed;
    return ok_status();
  }
  if (context_.boxes_images()) out_ += image_box_content(context_);
  ++context_.counts.images_removed;
  return ok_status();
}

}  // namespace kx
