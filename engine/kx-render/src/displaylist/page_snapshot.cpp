#include "kx/render/page_snapshot.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "kx/core/document.h"
#include "kx/core/page.h"
#include "kx/core/page_sources.h"
#include "kx/core/source.h"
#include "kx/core/source_serial.h"

namespace kx {

namespace {

constexpr size_t kMaxAnnotations = 65536;
constexpr size_t kMaxFontGraph = 4096;

Object name(std::string_view n) { return Object::from_name(Name::intern(n)); }

// Whether a copy may keep a reference as it is. Number 0 and numbers at or
// past `limit` (the source's count limit) are never loaded from the file,
// so the page drawn from it reads them as null; the copy stores null in
// their place, since a number past the limit could otherwise name one of
// the objects the copy makes above it.
bool kept_as_is(ObjRef ref, uint32_t limit) { return ref.gen == 0 && ref.num != 0 && ref.num < limit; }

bool needs_rewrite(const Object& value, uint32_t limit, uint32_t depth) {
  if (depth > SnapshotWalk::kMaxDepth) return false;
  if (const std::optional<ObjRef> ref = value.as_ref()) return !kept_as_is(*ref, limit);
  if (const Array* items = value.as_array()) {
    for (const Object& item : *items) {
      if (needs_rewrite(item, limit, depth + 1)) return true;
    }
    return false;
  }
  if (const Dict* dict = value.dict_like()) {
    for (const DictEntry& e : *dict) {
      if (needs_rewrite(e.value, limit, depth + 1)) return true;
    }
  }
  return false;
}

Object rewritten(const Object& value, uint32_t limit, uint32_t depth) {
  if (depth > SnapshotWalk::kMaxDepth) return value;
  if (const std::optional<ObjRef> ref = value.as_ref()) {
    return ref->num != 0 && ref->num < limit ? Object::from_ref(ref->num, 0) : Object::null();
  }
  if (const Array* items = value.as_array()) {
    Array out;
    out.reserve(items->size());
    for (const Object& item : *items) out.push_back(rewritten(item, limit, depth + 1));
    return Object::from_array(std::move(out));
  }
  const auto rewrite_dict = [&](const Dict& dict) {
    Dict out = Dict::with_capacity(dict.size());
    for (const DictEntry& e : dict) out.insert_name(e.key, rewritten(e.value, limit, depth + 1));
    return out;
  };
  if (const Dict* dict = value.as_dict()) return Object::from_dict(rewrite_dict(*dict));
  if (const Stream* stream = value.as_stream()) return Object::from_stream(Stream{rewrite_dict(stream->dict), stream->data});
  return value;
}

// The value as a page copy stores it: generations zeroed, references to
// numbers the source cannot hold made null.
Object copy_value(const Object& value, uint32_t limit) {
  return needs_rewrite(value, limit, 0) ? rewritten(value, limit, 0) : value;
}

bool is_hidden(const Document& doc, const Dict& annot) {
  const Object* f = annot.get("F");
  if (!f) return false;
  Result<Object> resolved = doc.resolve(*f);
  if (!resolved) return false;
  std::optional<int64_t> flags = resolved->as_int();
  if (!flags) {
    const std::optional<double> real = resolved->as_real();
    if (!real || !std::isfinite(*real)) return false;
    flags = *real >= 9.2e18 ? INT64_MAX : *real <= -9.2e18 ? INT64_MIN : static_cast<int64_t>(*real);
  }
  return (*flags & 2) != 0;
}

uint64_t mix64(uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ull;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebull;
  x ^= x >> 31;
  return x;
}

// A stamp of the edits among the objects a font reaches: every visited
// object with a non-zero edit stamp is folded in, in visit order.
uint64_t font_graph_stamp(const Document& source, ObjRef font,
                          const std::unordered_map<ObjRef, const Object*, ObjRefHash>& copied) {
  uint64_t stamp = 0;
  std::vector<ObjRef> stack{font};
  std::unordered_set<ObjRef, ObjRefHash> visited;
  while (!stack.empty() && visited.size() < kMaxFontGraph) {
    const ObjRef ref = stack.back();
    stack.pop_back();
    const auto it = copied.find(ref);
    if (it == copied.end() || !visited.insert(ref).second) continue;
    if (const uint64_t s = source.edit_stamp(ref.num, ref.gen); s != 0) {
      stamp = mix64(stamp ^ mix64(s + (uint64_t{ref.num} << 20)));
    }
    std::vector<ObjRef> next;
    SnapshotWalk::collect_references(*it->second, 0, next);
    for (auto r = next.rbegin(); r != next.rend(); ++r) stack.push_back(*r);
  }
  return stamp;
}

// The value with references followed, as Document::resolve follows them,
// noting the number of every object on the way.
Result<Object> resolve_noting(const Document& source, const Object& value, std::vector<uint32_t>& noted) {
  Object current = value;
  for (uint32_t hops = 0; hops <= Source::kMaxReferenceChain; ++hops) {
    const std::optional<ObjRef> ref = current.as_ref();
    if (!ref) return current;
    noted.push_back(ref->num);
    Result<Object> next = source.object(ref->num);
    if (!next) return std::move(next).error();
    current = std::move(next).value();
  }
  return source.resolve(current);
}

struct AnnotationRecord {
  Dict annotation;
  std::optional<SynthesisedAppearance> appearance;
  std::optional<ObjRef> reference;
};

// The source's limits, so that the copy decodes and draws as the page
// would; the copied objects keep their numbers and those the snapshot makes
// (a page, its tree node, a catalog, and per annotation a number and a
// made-up appearance) come after the highest, so they get room above the
// source's number limit: a page drawn straight from the file needs none.
Limits snapshot_limits(const Limits& source, size_t annotations) {
  Limits limits = source;
  const uint64_t made = 3 + 2 * uint64_t{annotations};
  limits.count_limit = static_cast<uint32_t>(std::min<uint64_t>(UINT32_MAX, limits.count_limit + made));
  return limits;
}

Dict new_page_dict(const Page& page) {
  Dict dict;
  dict.set("Type", name("Page"));
  dict.set("MediaBox", Object::from_rect(page.media_box));
  dict.set("CropBox", Object::from_rect(page.crop_box));
  dict.set("Rotate", Object::from_int(page.rotation));
  if (page.user_unit != 1.0f) dict.set("UserUnit", Object::from_f32(page.user_unit));
  dict.set("Resources", Object::from_dict(page.resources));
  if (const Object* contents = page.dict.get("Contents")) dict.set("Contents", *contents);
  if (const Object* group = page.dict.get("Group")) dict.set("Group", *group);
  return dict;
}

}  // namespace

Object with_generations_zeroed(const Object& value) { return copy_value(value, UINT32_MAX); }

bool page_snapshot_current(const Document& source, uint64_t index, const PageSnapshot& snapshot) {
  if (!snapshot.sources || snapshot.source_serial != source_serial(source.source())) return false;
  if (source.page_revision(index) != snapshot.page_revision) return false;
  return source.revision() == snapshot.document_revision || sources_current(source, *snapshot.sources);
}

Object synthesised_form_stream(const SynthesisedAppearance& ap) {
  Dict form = synthesised_form_dict(ap);
  if (ap.resources) form.set("Resources", with_generations_zeroed(Object::from_dict(*ap.resources)));
  return Object::new_stream(std::move(form), Bytes(ap.content.data(), ap.content.size()), false);
}

Result<PageSnapshot> build_page_snapshot(const Document& source, uint64_t index, bool copy_annotations,
                                         const AppearanceSynthesiser* synthesiser) {
  // Stores raise the revision: unchanged at the end, it tells that every
  // stamp taken below belongs to the value that was copied.
  const uint64_t revision_before = source.revision();
  PageSnapshot snap;
  snap.page_revision = source.page_revision(index);
  std::optional<PageSources> sources;
  KX_TRY_ASSIGN(Page page, page_with_sources(source, index, sources));
  // Objects read besides those copied: annotation reference chains, the catalog.
  std::vector<uint32_t> noted;

  Dict page_dict = new_page_dict(page);
  SnapshotWalk walk(source);
  walk.visit_dict(page_dict, 0);
  // The layers of the document, so that optional content evaluates alike.
  std::optional<Object> oc_properties;
  const Dict trailer = source.trailer();
  if (const Object* root = trailer.get("Root"); root && root->as_ref()) noted.push_back(root->as_ref()->num);
  if (Result<Dict> catalog = source.catalog()) {
    if (const Object* oc = catalog->get("OCProperties")) {
      oc_properties = *oc;
      walk.visit_value(*oc, 0);
    }
  }
  KX_TRY(walk.copy_pending());

  std::vector<AnnotationRecord> annotations;
  if (copy_annotations) {
    const size_t count = std::min(page.annots.size(), kMaxAnnotations);
    for (size_t i = 0; i < count; ++i) {
      const Object& entry = page.annots[i];
      Result<Object> resolved = resolve_noting(source, entry, noted);
      if (!resolved || !resolved->is_dict()) continue;
      const Dict& dict = *resolved->as_dict();
      if (const Object* subtype = dict.get("Subtype")) {
        Result<Object> s = resolve_noting(source, *subtype, noted);
        if (s && s->is_name("Popup")) continue;
      }
      AnnotationRecord record{dict.clone(), std::nullopt, entry.as_ref()};
      if (synthesiser && *synthesiser && !has_normal_appearance(source, dict) && !is_hidden(source, dict)) {
        record.appearance = (*synthesiser)(source, AppearanceAsk{index, snap.page_revision, record.reference}, dict);
        if (record.appearance) {
          record.annotation.remove("AS");
          // Drawn where the appearance lies, unscaled, as the direct render draws it.
          record.annotation.set("Rect", Object::from_rect(synthesised_rect(*record.appearance)));
          if (record.appearance->resources) {
            walk.visit_dict(*record.appearance->resources, 0, SnapshotWalk::Context::Resources);
          }
        }
      }
      // The dictionary as stored: what the synthesiser read (an indirect
      // /Rect it replaced included) is among what the copy depends on.
      walk.visit_dict(dict, 0);
      annotations.push_back(std::move(record));
    }
    KX_TRY(walk.copy_pending());
  }

  if (source.is_modified()) {
    std::unordered_map<ObjRef, const Object*, ObjRefHash> by_ref;
    by_ref.reserve(walk.copied().size());
    for (const auto& [ref, object] : walk.copied()) by_ref.emplace(ref, &object);
    for (const ObjRef font : walk.fonts()) snap.font_stamps[font.num] = font_graph_stamp(source, font, by_ref);
  } else {
    for (const ObjRef font : walk.fonts()) snap.font_stamps[font.num] = 0;
  }
  snap.image_stamps = walk.images();
  snap.copied_objects = walk.copied().size();
  snap.document_revision = revision_before;
  snap.source_serial = source_serial(source.source());
  if (sources) {
    std::vector<uint32_t>& objects = sources->objects;
    objects.reserve(objects.size() + noted.size() + walk.copied().size());
    objects.insert(objects.end(), noted.begin(), noted.end());
    for (const auto& [ref, object] : walk.copied()) objects.push_back(ref.num);
    std::sort(objects.begin(), objects.end());
    objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
    PageSources stamped = restamp(source, std::move(*sources));
    if (source.revision() == revision_before) snap.sources = std::move(stamped);
  }

  const uint32_t limit = source.limits().count_limit;
  KX_TRY_ASSIGN(DocPtr doc, Document::new_empty(snapshot_limits(source.limits(), annotations.size())));
  // The copy is filled unrecorded (nobody else sees it yet); the page tree
  // and /Root go in last, through the ordinary stores.
  doc->begin_op("snapshot");
  // Closes the operation on every exit, so that a refused store leaves no
  // operation open on a document nobody else sees.
  struct OpGuard {
    const Document& d;
    bool open = true;
    ~OpGuard() {
      if (open) d.abandon_op();
    }
  } guard{*doc};

  for (const auto& [ref, object] : walk.copied()) {
    KX_TRY(doc->fill_object(ref.num, copy_value(object, limit)));
  }
  // Annotations that keep their numbers are stored first, so that no new
  // number (a direct annotation, a made-up appearance) can take the number
  // of one stored later.
  for (const AnnotationRecord& record : annotations) {
    if (record.reference) KX_TRY(doc->fill_object(record.reference->num, Object::null()));
  }
  Array annot_refs;
  // What comes from the source is rewritten before references to the
  // numbers made here, which may lie past the source's limit, go in.
  for (AnnotationRecord& record : annotations) {
    snap.made_bytes += 256;
    Object value = copy_value(Object::from_dict(std::move(record.annotation)), limit);
    if (record.appearance) {
      const SynthesisedAppearance& ap = *record.appearance;
      snap.made_bytes += ap.content.size();
      const ObjRef stream{doc->allocate_object_number(), 0};
      KX_TRY(doc->fill_object(stream.num,
                              copy_value(ap.form.is_stream() ? ap.form : synthesised_form_stream(ap), limit)));
      Dict ap_dict;
      ap_dict.set("N", Object::from_ref(stream));
      value.dict_mut()->set("AP", Object::from_dict(std::move(ap_dict)));
    }
    if (record.reference) {
      KX_TRY(doc->fill_object(record.reference->num, std::move(value)));
      annot_refs.push_back(Object::from_ref(record.reference->num, 0));
    } else {
      const uint32_t added = doc->allocate_object_number();
      KX_TRY(doc->fill_object(added, std::move(value)));
      annot_refs.push_back(Object::from_ref(added, 0));
    }
  }

  const uint32_t page_num = doc->allocate_object_number();
  const uint32_t pages_num = doc->allocate_object_number();
  const uint32_t catalog_num = doc->allocate_object_number();
  Object page_value = copy_value(Object::from_dict(std::move(page_dict)), limit);
  page_value.dict_mut()->set("Parent", Object::from_ref(pages_num, 0));
  if (!annot_refs.empty()) page_value.dict_mut()->set("Annots", Object::from_array(std::move(annot_refs)));
  KX_TRY(doc->set_object(page_num, 0, std::move(page_value)));
  Dict pages;
  pages.set("Type", name("Pages"));
  pages.set("Kids", Object::from_array(Array{Object::from_ref(page_num, 0)}));
  pages.set("Count", Object::from_int(1));
  KX_TRY(doc->set_object(pages_num, 0, Object::from_dict(std::move(pages))));
  Dict catalog;
  catalog.set("Type", name("Catalog"));
  catalog.set("Pages", Object::from_ref(pages_num, 0));
  if (oc_properties) catalog.set("OCProperties", copy_value(*oc_properties, limit));
  KX_TRY(doc->set_object(catalog_num, 0, Object::from_dict(std::move(catalog))));
  doc->set_trailer_entry("Root", Object::from_ref(catalog_num, 0));
  guard.open = false;
  doc->end_op();
  doc->clear_history();
  if (doc->page_count() != 1) return Error::render("page snapshot has no page");

  snap.document = std::move(doc);
  snap.page = std::move(page);
  return snap;
}

}  // namespace kx
