// A standalone one-page copy of a page and of every object it draws from,
// so that a display list can be drawn long after it was made, on other
// threads, while the source document goes on being edited. Objects keep
// their numbers (references inside copies stay valid); what leads away from
// the page (parents, other pages, outlines, structure, metadata) is not
// copied.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/object.h"
#include "kx/core/page.h"
#include "kx/core/page_sources.h"
#include "kx/render/appearance_synthesiser.h"
#include "kx/result.h"

namespace kx {

struct ObjRefHash {
  size_t operator()(const ObjRef& r) const { return std::hash<uint64_t>{}(uint64_t{r.num} << 16 | r.gen); }
};

// The walk that collects what a page needs: references are followed
// transitively (iteratively, each once) except under the keys that lead
// away from the page. Those keys are keys of PDF dictionaries; in the
// dictionaries whose keys are names the file chose (the categories of a
// resource dictionary, a Type 3 font's /CharProcs, an appearance's state
// dictionaries) every entry is followed, so that a form named /A or a
// glyph named /P is not lost.
class SnapshotWalk {
 public:
  static constexpr uint32_t kMaxDepth = 64;
  static constexpr size_t kMaxObjects = 400000;

  // How a value's dictionary is read: with the skipped keys, as a
  // resource dictionary (each category a name map), or as a name map.
  enum class Context : uint8_t { Plain, Resources, Names, Appearances };

  explicit SnapshotWalk(const Document& source) : source_(source) {}

  // Queues the references found in a value (not deeper than 64 levels),
  // but none to object 0 or at or past the source's count limit.
  void visit_value(const Object& value, uint32_t depth, Context context = Context::Plain);
  void visit_dict(const Dict& dict, uint32_t depth, Context context = Context::Plain);
  // Copies everything queued, transitively. Fails past 400,000 objects;
  // an object that cannot be loaded is copied as null.
  Status copy_pending();

  const std::vector<std::pair<ObjRef, Object>>& copied() const { return copied_; }
  // Copied dictionaries typed /Font.
  const std::vector<ObjRef>& fonts() const { return fonts_; }
  // The edit stamp of every copied image stream (0 when never edited).
  const std::unordered_map<ObjRef, uint64_t, ObjRefHash>& images() const { return images_; }

  // Whether references under this dictionary key are left behind.
  static bool skipped_key(std::string_view key);
  // The references in a value as a plain walk follows them (none under the
  // skipped keys), from `depth` down to kMaxDepth levels.
  static void collect_references(const Object& value, uint32_t depth, std::vector<ObjRef>& out);

 private:
  std::vector<std::pair<ObjRef, Object>> copied_;
  std::vector<std::pair<ObjRef, Context>> pending_;
  std::vector<ObjRef> fonts_;
  const Document& source_;
  std::unordered_set<ObjRef, ObjRefHash> seen_;
  std::unordered_map<ObjRef, uint64_t, ObjRefHash> images_;
};

struct PageSnapshot {
  DocPtr document;  // one page (index 0), its Pages node and Catalog
  Page page;        // the source page as read before copying
  uint64_t page_revision = 0;
  // Edit stamp of every copied image by (number, generation) in the source.
  std::unordered_map<ObjRef, uint64_t, ObjRefHash> image_stamps;
  // A stamp of every copied font's object graph, by object number; all 0
  // when the source has no edits.
  std::unordered_map<uint32_t, uint64_t> font_stamps;
  uint64_t copied_objects = 0;
  // What the copy's own objects hold beyond the copied ones: 256 bytes an
  // annotation, and the content of every made-up appearance.
  uint64_t made_bytes = 0;
  // What the copy was read from: the page record's sources, every object
  // copied, each annotation's reference chain and the catalog, with their
  // edit stamps as they were when the copy was made. Empty when the source
  // changed while the copy was made (such a copy is never reused).
  std::optional<PageSources> sources;
  uint64_t document_revision = 0;  // the source's revision the copy shows
  uint64_t source_serial = 0;
  // The copy's /Annots, and those of them that are not widgets, as a
  // display list draws them (filled by the list that makes the copy).
  std::vector<Object> annotations;
  std::vector<Object> annotations_no_widgets;
};

// Copies page `index` of `source`, with its annotations when asked (those
// without an appearance get one from `synthesiser` when given).
Result<PageSnapshot> build_page_snapshot(const Document& source, uint64_t index, bool copy_annotations,
                                         const AppearanceSynthesiser* synthesiser);

// Whether the copy still shows page `index` of `source`: the same source,
// the same page revision, and, unless the document has not changed at all
// since, none of the objects it was read from stored again. Cheap when
// nothing changed; one pass over its sources under the read lock when
// something did.
bool page_snapshot_current(const Document& source, uint64_t index, const PageSnapshot& snapshot);

// A copy of the value in which every reference has generation 0 and one to
// object 0, which never exists, is null (down to 64 levels; deeper parts
// are kept as they are).
Object with_generations_zeroed(const Object& value);

// The Form XObject stream of a made-up appearance as a page copy stores it:
// its form dictionary, its resources with generations zeroed, its content
// stored as is.
Object synthesised_form_stream(const SynthesisedAppearance& appearance);

}  // namespace kx
