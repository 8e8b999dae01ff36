/*
 * Turns a document and its save options into a RewritePlan: the table of objects to write, the
 * output number of each, the trailer's references and the PDF version. build_rewrite_plan seeds
 * the table with the catalog, the pages, a new page tree and the Info and Encrypt dictionaries;
 * walk_references then loads placeholders and claims what they refer to. Merging and numbering
 * come after that, because they work on record indices and need a table that has stopped growing.
 * With the plan finished, map_reference translates a source or writer-made reference into its
 * output number.
 */
#include "kx/writer/rewrite_plan.h"

#include <atomic>
#include <unordered_set>

#include "kx/core/encrypt_for_save.h"
#include "kx/core/page.h"
#include "kx/writer/work_batch.h"
#include "kx/writer/dedup.h"
#include "kx/writer/file_id.h"
#include "kx/writer/prepare_object.h"
#include "kx/writer/text_format.h"

namespace kx {
namespace {

// Has the untyped signature a RefMapper stores; the context must point to a RewritePlan, since the
// cast is not checked.
std::optional<ObjRef> map_through_plan(const void* context, ObjRef ref) {
  return map_reference(*static_cast<const RewritePlan*>(context), ref);
}

Object ref_object(ObjRef r) { return Object::from_ref(r); }

// A value outside the three enumerators leaves the switch as well and is treated as Aes256.
SaveCryptMethod save_method(EncryptMethod m) {
  switch (m) {
    case EncryptMethod::Rc4_128:
      return SaveCryptMethod::Rc4Key128;
    case EncryptMethod::Aes128:
      return SaveCryptMethod::Aes128;
    case EncryptMethod::Aes256:
      break;
  }
  return SaveCryptMethod::Aes256;
}

// The lowest version a new encryption method belongs to.
PdfVersion version_for(EncryptMethod m) {
  switch (m) {
    case EncryptMethod::Rc4_128:
      return {1, 4};
    case EncryptMethod::Aes128:
      return {1, 6};
    case EncryptMethod::Aes256:
      break;
  }
  return {2, 0};
}

// Major decides, minor counts only on a tie: {1, 7} with floor {2, 0} gives {2, 0}, while {1, 7}
// with floor {1, 4} stays {1, 7}.
PdfVersion at_least(PdfVersion v, PdfVersion floor) {
  if (v.major < floor.major || (v.major == floor.major && v.minor < floor.minor)) return floor;
  return v;
}

// The outcome of set_up_encryption. security and encrypt_dict are either both set or both empty,
// and empty means the output is not encrypted. new_method is set in Encrypt mode alone, where it
// later raises the output version.
struct EncryptionSetup {
  std::shared_ptr<const Security> security;
  std::optional<Dict> encrypt_dict;
  std::array<std::string, 2> id;
  std::optional<EncryptMethod> new_method;
};

Result<EncryptionSetup> set_up_encryption(const Document& doc, const SaveOptions& options, const Dict& trailer) {
  EncryptionSetup setup;
  // /ID[1] is new on every rewrite; /ID[0] stays the file's own.
  KX_TRY_ASSIGN(setup.id[1], new_id_half());
  const std::optional<std::string> source_id = first_id_string(trailer);
  switch (options.encryption.mode) {
    case EncryptionChoice::Mode::Remove: {
      KX_TRY_ASSIGN(setup.id[0], own_or_fingerprint_id(doc, source_id));
      return setup;
    }
    case EncryptionChoice::Mode::Encrypt: {
      // Both strings fresh: two saves with one password never share a key stream.
      KX_TRY_ASSIGN(setup.id[0], new_id_half());
      // A copy, because the options are const and the owner password may be filled in below.
      EncryptSettings s = options.encryption.settings;
      if (s.owner_password.empty() && s.permissions_given) {
        // Else the user password would also lift every restriction.
        KX_TRY_ASSIGN(s.owner_password, random_hex(24));
      }
      // for_writing takes id[0], so that half must be settled before this call, and the same
      // string has to reach the trailer.
      KX_TRY_ASSIGN(SaveEncryption made, Security::for_writing(save_method(s.method), s.user_password, s.owner_password,
                                                               s.permissions.p_value(), setup.id[0]));
      setup.security = std::make_shared<const Security>(std::move(made.security));
      setup.encrypt_dict = std::move(made.encrypt);
      setup.new_method = s.method;
      return setup;
    }
    case EncryptionChoice::Mode::Keep:
      break;
  }
  const Security* security = doc.security();
  // Keep on a document without encryption ends up the same as Remove.
  if (security == nullptr || !doc.is_encrypted()) {
    KX_TRY_ASSIGN(setup.id[0], own_or_fingerprint_id(doc, source_id));
    return setup;
  }
  if (doc.needs_password()) {
    return Error::unsupported("the document's encryption key is not available: save with encrypt=none or new passwords");
  }
  const Object* encrypt_value = trailer.get("Encrypt");
  // A missing /Encrypt becomes a null object, which fails the is_dict test below and shares its
  // syntax error.
  Result<Object> encrypt = encrypt_value ? doc.resolve(*encrypt_value) : Result<Object>(Object());
  // An I/O failure is passed on as itself, so that a read problem is not reported as a malformed
  // dictionary.
  if (!encrypt.ok() && encrypt.error().kind() == ErrorKind::Io) return std::move(encrypt).error();
  if (!encrypt.ok() || !encrypt->is_dict()) return Error::syntax("the /Encrypt dictionary cannot be read");
  // Revisions 2 to 4 derive the key from /ID[0]: the file's own must stay.
  if (security->revision <= 4 && !source_id) {
    return Error::unsupported("the document's /ID is missing, so its encryption cannot be kept: save with "
                              "encrypt=none or new passwords");
  }
  if (source_id) {
    setup.id[0] = *source_id;
  } else {
    // Reached only with a revision above 4, whose key does not depend on the ID, so a fresh half
    // can stand in for the missing one.
    KX_TRY_ASSIGN(setup.id[0], new_id_half());
  }
  Dict kept = Dict::with_capacity(encrypt->as_dict()->size());
  for (const DictEntry& e : *encrypt->as_dict()) {
    // Values are resolved so that the kept dictionary holds them directly instead of pointing at
    // source objects. An entry that cannot be read becomes null, except that an I/O failure ends
    // the save.
    Result<Object> value = doc.resolve(e.value);
    if (!value.ok() && value.error().kind() == ErrorKind::Io) return std::move(value).error();
    kept.insert_name(e.key, value.ok() ? drop_reserved_references(*value) : Object());
  }
  setup.encrypt_dict = std::move(kept);
  // Copied, so that the plan shares ownership of its own object and does not depend on the
  // document's.
  setup.security = std::make_shared<const Security>(*security);
  return setup;
}

// Returns 0-based page indices, in output order; a selection may reorder or repeat pages.
// all_in_order is true only for the complete list 0, 1, 2 and so on: of three pages, {0, 1, 2}
// qualifies, {0, 2, 1} and {0, 1} do not.
Result<std::vector<uint64_t>> pages_to_write(const Document& doc, const SaveOptions& options, bool& all_in_order) {
  const uint64_t count = doc.page_count();
  std::vector<uint64_t> pages;
  if (!options.pages) {
    pages.resize(count);
    for (uint64_t i = 0; i < count; ++i) pages[i] = i;
    all_in_order = true;
    return pages;
  }
  // An explicit empty selection is an error, whereas a document with no pages and no selection
  // passes with an empty list and gets an empty page tree.
  if (options.pages->empty()) return Error::invalid_argument("no pages selected");
  for (uint64_t p : *options.pages) {
    if (p >= count) {
      return Error::invalid_argument("page " + std::to_string(p + 1) + " does not exist (the document has " +
                                     std::to_string(count) + " pages)");
    }
  }
  pages = *options.pages;
  // The sizes are compared first, which keeps pages[i] within bounds in the loop below.
  all_in_order = pages.size() == count;
  for (uint64_t i = 0; all_in_order && i < count; ++i) all_in_order = pages[i] == i;
  return pages;
}

// A node waiting for its parent: record is an index into the table's records, count the number of
// pages at or below it, so 1 for a page.
struct Kid {
  size_t record;
  int64_t count;
};

// Builds the page tree over the kids in runs of kPageTreeFanout; returns the root's record.
size_t build_page_tree(OutputTable& table, std::vector<Kid> level) {
  if (level.empty()) {
    Dict node;
    node.set("Type", Object::from_name(Name::intern("Pages")));
    node.set("Kids", Object::from_array({}));
    node.set("Count", Object::from_int(0));
    return table.add_created(Object::from_dict(std::move(node)));
  }
  // Each round replaces the level by its parents until one is left. The body runs at least once,
  // so a single page still gets a Pages node above it. With a fan-out of F, F + 1 pages give nodes
  // counting F and 1, then a root counting F + 1. The fan-out must be at least 2, or a level would
  // never shrink.
  do {
    std::vector<Kid> next;
    for (size_t at = 0; at < level.size(); at += kPageTreeFanout) {
      const size_t end = std::min(level.size(), at + kPageTreeFanout);
      Array kids;
      int64_t count = 0;
      for (size_t i = at; i < end; ++i) {
        kids.push_back(ref_object(table.reference_of(level[i].record)));
        count += level[i].count;
      }
      Dict node;
      node.set("Type", Object::from_name(Name::intern("Pages")));
      node.set("Kids", Object::from_array(std::move(kids)));
      node.set("Count", Object::from_int(count));
      // The node is added before its kids are completed, because their Parent entry needs its
      // reference.
      const size_t node_record = table.add_created(Object::from_dict(std::move(node)));
      const ObjRef parent = table.reference_of(node_record);
      for (size_t i = at; i < end; ++i) {
        // Taken after add_created, which can move the records as the table grows. The kid's object
        // must already be filled in; a Parent carried over from the source page is replaced here.
        Object& kid = *table.records[level[i].record].object;
        kid.dict_mut()->set("Parent", ref_object(parent));
      }
      next.push_back({node_record, count});
    }
    level = std::move(next);
  } while (level.size() > 1);
  return level[0].record;
}

// Loads every placeholder of the records from `first` on, then claims what
// they refer to, wave after wave, until a wave claims nothing.
Status walk_references(const Document& doc, const SaveOptions& options, const RewriteTuning& tuning,
                       RewritePlan& plan, size_t first) {
  // One counter for the whole walk, shared by the loaders of all waves through ctx, hence atomic.
  std::atomic<uint64_t> held{0};
  LoadContext ctx{doc, tuning.memory_budget, tuning.large_stream, tuning.raw_copy, options.garbage, options.dedup,
                  &held};
  OutputTable& table = plan.table;
  const uint64_t count_limit = doc.limits().count_limit;
  size_t wave_begin = first;
  while (wave_begin < table.records.size()) {
    // Fixed before anything is claimed: records found during this wave land behind wave_end and
    // form the next one. If 5 seeds refer to 3 new objects, the waves cover 0 to 4, then 5 to 7,
    // and the walk ends if the second claims nothing.
    const size_t wave_end = table.records.size();
    std::atomic<bool> stop{false};
    std::optional<Error> failure;
    std::mutex error_lock;
    run_work_batch(
        wave_end - wave_begin, 0,
        [&](size_t i) {
          // Each call works on its own record and the table does not grow during the batch, so the
          // reference stays valid and needs no lock.
          OutputRecord& r = table.records[wave_begin + i];
          if (!r.is_placeholder()) {
            // Writer-made and filled-in objects: measured as they are.
            if (r.object->is_stream() && options.dedup) r.content_hash = content_hash_of(r.object->as_stream()->data.span());
            if (const Stream* s = r.object->as_stream()) r.data_length = s->data.size();
            return;
          }
          // The key of a source record is its object number, so the cast loses nothing.
          Result<LoadedRecord> loaded = load_source_object(static_cast<uint32_t>(r.key), ctx);
          if (!loaded.ok()) {
            // The first error to get the lock is the one returned; later ones are dropped, and
            // stop lets the batch end early.
            std::lock_guard lock(error_lock);
            if (!failure) failure = std::move(loaded).error();
            stop.store(true);
            return;
          }
          // An unreadable object does not end the save: it is counted for the warning at the end,
          // and the record the loader made for it is stored like the others.
          if (loaded->failed) {
            std::lock_guard lock(error_lock);
            ++plan.dropped_objects;
          }
          r = std::move(loaded->record);
        },
        &stop);
    if (failure) return *failure;
    // References are gathered in the batch but claimed below in a plain loop, since adding records
    // changes the table that the workers read.
    auto refs = map_work_batch(wave_end - wave_begin, 0, [&](size_t i) {
      std::vector<ObjRef> out;
      gather_object_references(*table.records[wave_begin + i].object, out);
      return out;
    });
    for (auto& list : refs) {
      for (const ObjRef r : *list) {
        // Number 0 is never a usable object, and a reference with kCreatedGeneration names a
        // record the writer made, which is in the table already.
        if (r.num == 0 || r.gen == kCreatedGeneration) continue;
        // nullopt leaves a placeholder for the next wave to load.
        table.add_source(r.num, std::nullopt);
      }
    }
    // Checked after each wave, so a long chain of references cannot grow the table without bound.
    if (table.records.size() > count_limit) return Error::limit("too many objects to write");
    wave_begin = wave_end;
  }
  return {};
}

}  // namespace

// Goes from reference to key, record index, representative and number, so merged duplicates share
// one number: with representative[9] = 4 and numbers[4] = 3, references to records 4 and 9 both
// become 3 0. Returns nullopt for an object that is not in the table or is not written. Needs
// representative and numbers filled in, so it is of use only on a finished plan.
std::optional<ObjRef> map_reference(const RewritePlan& plan, ObjRef ref) {
  const std::optional<uint64_t> key = reference_key(ref);
  if (!key) return std::nullopt;
  const std::optional<size_t> index = plan.table.find(*key);
  if (!index) return std::nullopt;
  const uint32_t num = plan.numbers[plan.representative[*index]];
  if (num == 0) return std::nullopt;
  return ObjRef{num, 0};
}

// The mapper keeps a pointer to the plan, which must outlive it and not be moved meanwhile.
RefMapper plan_mapper(const RewritePlan& plan) { return RefMapper{&plan, &map_through_plan}; }

Result<RewritePlan> build_rewrite_plan(const Document& doc, const SaveOptions& options, const RewriteTuning& tuning) {
  // Every road to a whole file passes here. The content a redaction removed
  // is left unreferenced, so only collecting keeps it out of the file.
  if (!options.garbage && doc.holds_applied_redactions()) {
    return Error::invalid_argument(
        "garbage=no cannot be used on a document that holds applied redactions: the objects no longer referenced "
        "would keep the content they removed");
  }
  RewritePlan plan;
  // At least 1, so that a tuning value of 0 cannot give an empty batch.
  plan.batch_bytes = std::max<uint64_t>(tuning.batch_bytes, 1);
  plan.compression = options.compression;
  if (doc.was_repaired()) plan.damaged_deflate = DamagedDeflate::Recover;
  OutputTable& table = plan.table;

  const Dict trailer = doc.trailer();
  // Only an Encrypt dictionary the file was opened with is left out: an
  // unusable /Encrypt may name an object the edits have since made.
  if (const std::optional<ObjRef> e = trailer.get_ref("Encrypt"); e && doc.is_encrypted()) table.excluded = e->num;
  if (doc.needs_password()) return Error::password();
  KX_TRY_ASSIGN(EncryptionSetup setup, set_up_encryption(doc, options, trailer));
  plan.encryption = setup.security;
  plan.trailer.id = setup.id;

  // The catalog: its own number when /Root names one, filled in below.
  Dict catalog;
  bool catalog_found = true;
  if (Result<Dict> found = doc.catalog(); found.ok()) {
    catalog = drop_reserved_references(*found);
    // A root typed otherwise (a repair can find a page there) would be read
    // back as that: the written catalog says what it is.
    catalog.set("Type", Object::from_name(Name::intern("Catalog")));
  } else if (found.error().ends_reading()) {
    return std::move(found).error();
  } else {
    // An unreadable catalog does not end the save unless reading itself is over: a new one holding
    // just Type and Pages goes into a created record instead of the number /Root names.
    catalog_found = false;
    catalog.set("Type", Object::from_name(Name::intern("Catalog")));
  }
  const std::optional<ObjRef> root = trailer.get_ref("Root");
  if (root && root->num == 0 && root->gen == kCreatedGeneration) return Error::syntax("bad /Root reference");
  std::optional<size_t> catalog_record;
  // Object() makes a filled-in null, not a placeholder, so the walk will not load the source
  // catalog over the edited one stored here later.
  if (catalog_found && root && root->num != 0) catalog_record = table.add_source(root->num, Object());
  // Also covers a trailer without a usable /Root and a number the table did not take.
  if (!catalog_record) catalog_record = table.add_created(Object());

  bool all_in_order = true;
  KX_TRY_ASSIGN(std::vector<uint64_t> selection, pages_to_write(doc, options, all_in_order));
  KX_TRY_ASSIGN(std::vector<Page> pages, collect_pages(doc, selection));

  // Output pages: inherited attributes made explicit. Records that must
  // keep their own number whatever their content are kept apart from merging.
  std::unordered_set<size_t> unmergeable;
  std::vector<Kid> kids;
  kids.reserve(pages.size());
  std::optional<Dict> shared_resources;
  std::optional<size_t> shared_resources_record;
  for (const Page& page : pages) {
    Dict dict = drop_reserved_references(page.dict);
    dict.set("Type", Object::from_name(Name::intern("Page")));
    // The new tree nodes carry no page attributes, so whatever a page inherited must be written on
    // the page itself or it would be lost.
    if (dict.get("MediaBox") == nullptr) dict.set("MediaBox", Object::from_rect(page.media_box));
    // Left out when equal to the media box, which is what a reader assumes for a missing CropBox.
    if (dict.get("CropBox") == nullptr && !(page.crop_box == page.media_box)) {
      dict.set("CropBox", Object::from_rect(page.crop_box));
    }
    if (dict.get("Rotate") == nullptr && page.rotation != 0) dict.set("Rotate", Object::from_int(page.rotation));
    if (dict.get("Resources") == nullptr) {
      // Compares with the latest inherited dictionary only: pages with resources A, A, B, A
      // produce three records, not two.
      if (!shared_resources || !(*shared_resources == page.resources)) {
        shared_resources = page.resources;
        shared_resources_record = table.add_created(Object::from_dict(drop_reserved_references(page.resources)));
      }
      dict.set("Resources", ref_object(table.reference_of(*shared_resources_record)));
    }
    std::optional<size_t> record;
    // A page keeps its source number the first time it is selected. A repeat finds the number
    // taken and gets a created record, so that each copy has its own Parent; references from
    // elsewhere lead to the first copy.
    if (page.reference && page.reference->num != 0 && page.reference->gen != kCreatedGeneration &&
        !table.find(page.reference->num)) {
      // Copied rather than moved: add_source may return nothing, and the created record below then
      // still needs the dictionary.
      record = table.add_source(page.reference->num, Object::from_dict(dict));
    }
    if (!record) record = table.add_created(Object::from_dict(std::move(dict)));
    // Two pages must never end up sharing one /Annots array.
    if (const std::optional<ObjRef> annots = table.records[*record].object->as_dict()->get_ref("Annots")) {
      if (std::optional<size_t> a = table.add_source(annots->num, std::nullopt)) unmergeable.insert(*a);
    }
    kids.push_back({*record, 1});
  }
  const size_t tree_root = build_page_tree(table, std::move(kids));

  // Each page left out gets a filled-in null record. A link or outline entry that still names it
  // then maps to nothing, and the walk does not load the page and its contents back in.
  if (!all_in_order) {
    std::unordered_set<uint64_t> chosen(selection.begin(), selection.end());
    std::vector<uint64_t> dropped;
    for (uint64_t i = 0, n = doc.page_count(); i < n; ++i) {
      if (!chosen.count(i)) dropped.push_back(i);
    }
    auto refs = map_work_batch(dropped.size(), 0, [&](size_t i) -> std::optional<ObjRef> {
      Result<ObjRef> r = doc.page_ref(dropped[i]);
      return r.ok() ? std::optional<ObjRef>(*r) : std::nullopt;
    });
    for (auto& r : refs) {
      if (*r) table.add_source((*r)->num, Object());
    }
    // Page labels are keyed by page index, which no longer fits once pages are dropped or moved.
    catalog.remove("PageLabels");
  }
  catalog.set("Pages", ref_object(table.reference_of(tree_root)));
  table.records[*catalog_record].object = Object::from_dict(std::move(catalog));

  std::optional<size_t> info_record;
  if (const Object* info = trailer.get("Info")) {
    if (const Dict* direct = info->as_dict()) {
      // The plan's trailer refers to Info by number, so a dictionary written directly in the
      // source trailer becomes an object of its own.
      info_record = table.add_created(Object::from_dict(drop_reserved_references(*direct)));
    } else if (const std::optional<ObjRef> r = info->as_ref(); r && r->num != 0 && r->gen != kCreatedGeneration) {
      info_record = table.add_source(r->num, std::nullopt);
    }
  }
  std::optional<size_t> encrypt_record;
  if (setup.encrypt_dict) encrypt_record = table.add_created(Object::from_dict(std::move(*setup.encrypt_dict)));
  // Without garbage collection the live objects are claimed whether or not anything refers to
  // them. This comes after the seeds, whose edited contents are already in place.
  if (!options.garbage) {
    for (const ObjRef r : doc.live_object_numbers()) table.add_source(r.num, std::nullopt);
  }
  // Starts at 0, so that the created and filled-in records are searched for references too.
  KX_TRY(walk_references(doc, options, tuning, plan, 0));
  // No record is added from here on: the room its growth left goes back.
  table.records.shrink_to_fit();

  const size_t n = table.records.size();
  // The trailer names the Encrypt dictionary itself: it must not merge away.
  if (encrypt_record) unmergeable.insert(*encrypt_record);
  if (options.dedup) {
    plan.representative = merge_duplicate_objects(table, doc, *catalog_record, unmergeable);
  } else {
    plan.representative.resize(n);
    // Each record stands for itself, which spares the numbering and map_reference a special case.
    for (size_t i = 0; i < n; ++i) plan.representative[i] = i;
  }
  // 0 marks a record that is not written. The others are numbered from 1 without gaps: of four
  // records with the third merged into the first, the numbers are 1, 2, 0, 3.
  plan.numbers.assign(n, 0);
  for (size_t i = 0; i < n; ++i) {
    OutputRecord& r = table.records[i];
    if (plan.representative[i] != i || !r.object || r.object->is_null()) {
      // Merged into another or empty: never written, so not held while the others are.
      if (i != *catalog_record) r.object.reset();
      continue;
    }
    plan.order.push_back(i);
    plan.numbers[i] = static_cast<uint32_t>(plan.order.size());
  }
  plan.trailer.root = plan.numbers[*catalog_record];
  if (info_record) {
    // Info may have merged into an equal object, so it is looked up through its representative;
    // Encrypt was kept out of merging and needs no such step. An empty Info has number 0 and is
    // left out of the trailer.
    const uint32_t num = plan.numbers[plan.representative[*info_record]];
    if (num != 0) plan.trailer.info = num;
  }
  if (encrypt_record) plan.trailer.encrypt = plan.numbers[*encrypt_record];
  // Reads the catalog's object, which is why the loop above never releases that one.
  plan.version = output_version(doc, *table.records[*catalog_record].object);
  if (setup.new_method) plan.version = at_least(plan.version, version_for(*setup.new_method));
  if (plan.dropped_objects > 0) {
    doc.warn(std::to_string(plan.dropped_objects) + " object" + (plan.dropped_objects == 1 ? "" : "s") +
             " could not be read and " + (plan.dropped_objects == 1 ? "was" : "were") + " left out of the saved file");
  }
  return plan;
}

}  // namespace kx
