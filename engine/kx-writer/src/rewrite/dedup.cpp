#include "kx/writer/dedup.h"

#include <cstring>
#include <unordered_map>

#include "kx/core/document.h"
#include "kx/core/random.h"
#include "kx/writer/work_batch.h"
#include "kx/writer/file_fingerprint.h"
#include "kx/writer/object_writer.h"
#include "kx/writer/prepare_object.h"

namespace kx {
namespace {

constexpr std::string_view kStructuralTypes[] = {"Sig",     "OCG",      "MCR",       "OBJR",       "Page",
                                                 "Annot",   "Pages",    "Catalog",   "Outlines",   "StructElem",
                                                 "StructTreeRoot"};

struct PositionMapper {
  const OutputTable* table;
  const std::vector<size_t>* merge;
};

std::optional<ObjRef> map_by_position(const void* context, ObjRef ref) {
  const auto* m = static_cast<const PositionMapper*>(context);
  const std::optional<uint64_t> key = reference_key(ref);
  if (!key) return std::nullopt;
  const std::optional<size_t> index = m->table->find(*key);
  if (!index) return std::nullopt;
  const size_t e = (*m->merge)[*index];
  if (e >= UINT32_MAX - 1) return std::nullopt;
  return ObjRef{static_cast<uint32_t>(e + 1), 0};
}

// The data of a record that is at hand without loading: held, or in the file.
std::optional<Bytes> data_at_hand(const OutputRecord& r, const Document& doc) {
  if (r.data_kind == DataKind::Held) return r.object->as_stream()->data.span();
  if (r.data_kind == DataKind::FileRange) {
    const FileData& file = doc.source().file();
    if (r.range_end < r.range_begin || r.range_end > file.size()) return std::nullopt;
    Result<Bytes> bytes = file.range(r.range_begin, r.range_end - r.range_begin);
    if (bytes.ok()) return *bytes;
  }
  return std::nullopt;
}

bool confirm_pair(const OutputTable& table, const Document& doc, size_t i, size_t j) {
  const OutputRecord& a = table.records[i];
  const OutputRecord& b = table.records[j];
  const int quick = stream_data_equal(a, b, doc);
  if (quick != 2) return quick == 1;
  const std::optional<SharedBytes> da = record_stream_bytes(a, doc);
  const std::optional<SharedBytes> db = record_stream_bytes(b, doc);
  return da && db && da->size() == db->size() && da->size() == a.data_length && da->view() == db->view();
}

// A seed per save, so that no crafted file can make every key collide.
uint64_t grouping_seed() {
  uint64_t seed = 0x9E3779B97F4A7C15ull;
  uint8_t bytes[8];
  if (random_bytes(bytes).ok()) std::memcpy(&seed, bytes, 8);
  return seed;
}

}  // namespace

std::optional<DedupCandidate> dedup_candidate(const OutputTable& table, size_t excluded,
                                              const std::unordered_set<size_t>& never_merge, size_t index) {
  const OutputRecord& r = table.records[index];
  if (!r.object || r.object->is_null() || index == excluded || never_merge.count(index)) return std::nullopt;
  if (const Dict* d = r.object->dict_like()) {
    if (const std::optional<std::string_view> type = d->get_type()) {
      for (std::string_view t : kStructuralTypes) {
        if (*type == t) return std::nullopt;
      }
    }
    for (std::string_view key : {"Parent", "Kids", "P", "FT"}) {
      if (d->get(key) != nullptr) return std::nullopt;
    }
    if (d->get("Subtype") != nullptr && d->get("Rect") != nullptr) return std::nullopt;
  }
  std::vector<ObjRef> refs;
  gather_object_references(*r.object, refs);
  return DedupCandidate{index, r.object->is_stream() ? r.content_hash : 0, !refs.empty()};
}

std::optional<std::string> dedup_canonical_form(const OutputTable& table, const std::vector<size_t>& merge,
                                                size_t index) {
  const Object& object = *table.records[index].object;
  PositionMapper context{&table, &merge};
  const RefMapper mapper{&context, &map_by_position};
  std::string text;
  text.reserve(64);
  if (const Stream* s = object.as_stream()) {
    text += 'S';
    Dict dict = s->dict;
    dict.remove("Length");
    if (!write_dict(text, dict, mapper, 1)) return std::nullopt;
  } else {
    text += 'O';
    if (!write_object(text, object, mapper, 0)) return std::nullopt;
  }
  return text;
}

int stream_data_equal(const OutputRecord& a, const OutputRecord& b, const Document& doc) {
  const bool a_stream = a.object && a.object->is_stream();
  const bool b_stream = b.object && b.object->is_stream();
  if (!a_stream) return b_stream ? 0 : 1;
  if (!b_stream) return 0;
  if (a.data_length != b.data_length) return 0;
  const std::optional<Bytes> da = data_at_hand(a, doc);
  const std::optional<Bytes> db = data_at_hand(b, doc);
  if (!da || !db) return 2;
  if (da->size() != db->size()) return 0;
  // Empty data may have no address at all (memcmp takes none, even for 0 bytes).
  if (da->empty() || da->data() == db->data()) return 1;
  return std::memcmp(da->data(), db->data(), da->size()) == 0 ? 1 : 0;
}

std::vector<size_t> merge_duplicate_objects(const OutputTable& table, const Document& doc, size_t excluded,
                                            const std::unordered_set<size_t>& never_merge) {
  const size_t n = table.records.size();
  std::vector<size_t> merge(n);
  for (size_t i = 0; i < n; ++i) merge[i] = i;
  auto found = map_work_batch(n, 0, [&](size_t i) { return dedup_candidate(table, excluded, never_merge, i); });
  std::vector<DedupCandidate> candidates;
  for (auto& c : found) {
    if (c && *c) candidates.push_back(**c);
  }
  std::vector<DedupCandidate> active = candidates;
  const uint64_t seed = grouping_seed();

  for (uint32_t pass = 0; pass < kMaxMergePasses && !active.empty(); ++pass) {
    auto forms = map_work_batch(active.size(), 0, [&](size_t i) { return dedup_canonical_form(table, merge, active[i].index); });
    // Group by a seeded hash of the text; equal keys are told apart by the text itself.
    std::unordered_map<uint64_t, std::vector<size_t>> groups(active.size());
    std::vector<std::pair<size_t, size_t>> pairs;
    for (size_t r = 0; r < active.size(); ++r) {
      if (!forms[r] || !*forms[r]) continue;
      const std::string& text = **forms[r];
      const uint64_t key = hash_bytes(as_bytes(text), seed) ^ active[r].content_hash;
      std::vector<size_t>& earlier = groups[key];
      const OutputRecord& rec = table.records[active[r].index];
      bool matched = false;
      for (size_t c : earlier) {
        if (**forms[c] != text) continue;
        const OutputRecord& other = table.records[active[c].index];
        const bool r_stream = rec.object->is_stream();
        if (r_stream != other.object->is_stream()) continue;
        if (r_stream && stream_data_equal(rec, other, doc) == 0) continue;
        pairs.emplace_back(active[r].index, active[c].index);
        matched = true;
        break;
      }
      if (!matched) earlier.push_back(r);
    }
    auto confirmed = map_work_batch(pairs.size(), 0, [&](size_t i) { return confirm_pair(table, doc, pairs[i].first, pairs[i].second); });
    bool changed = false;
    for (size_t i = 0; i < pairs.size(); ++i) {
      if (!confirmed[i] || !*confirmed[i]) continue;
      const size_t target = merge[pairs[i].second];
      if (merge[pairs[i].first] != target) {
        merge[pairs[i].first] = target;
        changed = true;
      }
    }
    // A pass that merges nothing new cannot make later passes find more.
    if (!changed) break;
    for (size_t i = 0; i < n; ++i) merge[i] = merge[merge[i]];
    std::vector<DedupCandidate> next;
    for (const DedupCandidate& c : candidates) {
      if (c.has_references) next.push_back(c);
    }
    active = std::move(next);
  }
  return merge;
}

}  // namespace kx
