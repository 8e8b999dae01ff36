#include "kx/writer/dedup.h"

#include <algorithm>
#include <cstring>
#include <string_view>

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

bool append_dedup_canonical_form(std::string& out, const OutputTable& table, const std::vector<size_t>& merge,
                                 size_t index) {
  const Object& object = *table.records[index].object;
  PositionMapper context{&table, &merge};
  const RefMapper mapper{&context, &map_by_position};
  const size_t start = out.size();
  bool written = false;
  if (const Stream* s = object.as_stream()) {
    out += 'S';
    Dict dict = s->dict;
    dict.remove("Length");
    written = write_dict(out, dict, mapper, 1);
  } else {
    out += 'O';
    written = write_object(out, object, mapper, 0);
  }
  if (!written) out.resize(start);
  return written;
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

namespace {

// The canonical forms of a pass, made on the pool a slice of candidates at
// a time, each slice's texts end to end in one string: a form costs its
// bytes and an offset, not a string of its own. An empty form is none
// (every form starts with its kind's letter).
class PassForms {
 public:
  PassForms(const OutputTable& table, const std::vector<size_t>& merge, const std::vector<DedupCandidate>& active)
      : slices_((active.size() + kSlice - 1) / kSlice) {
    // Counted as the items they hold, so that the pool takes them as it took the items.
    run_work_batch(slices_.size(), active.size() * kBatchItemCost, [&](size_t s) {
      Slice& slice = slices_[s];
      const size_t begin = s * kSlice, end = std::min(active.size(), begin + kSlice);
      slice.ends.reserve(end - begin);
      for (size_t i = begin; i < end; ++i) {
        append_dedup_canonical_form(slice.text, table, merge, active[i].index);
        slice.ends.push_back(slice.text.size());
      }
      slice.text.shrink_to_fit();
    });
  }
  std::string_view operator[](size_t i) const {
    const Slice& slice = slices_[i / kSlice];
    const size_t at = i % kSlice;
    const size_t begin = at == 0 ? 0 : slice.ends[at - 1];
    return std::string_view(slice.text).substr(begin, slice.ends[at] - begin);
  }

 private:
  static constexpr size_t kSlice = 64;
  struct Slice {
    std::string text;
    std::vector<size_t> ends;
  };
  std::vector<Slice> slices_;
};

}  // namespace

std::vector<size_t> merge_duplicate_objects(const OutputTable& table, const Document& doc, size_t excluded,
                                            const std::unordered_set<size_t>& never_merge) {
  const size_t n = table.records.size();
  std::vector<size_t> merge(n);
  for (size_t i = 0; i < n; ++i) merge[i] = i;
  std::vector<DedupCandidate> candidates;
  {
    auto found = map_work_batch(n, 0, [&](size_t i) { return dedup_candidate(table, excluded, never_merge, i); });
    for (auto& c : found) {
      if (c && *c) candidates.push_back(**c);
    }
  }
  // A stream whose data no other stream has can merge with nothing, in any
  // pass: its form is never made.
  {
    std::vector<uint64_t> stream_hashes;
    for (const DedupCandidate& c : candidates) {
      if (table.records[c.index].object->is_stream()) stream_hashes.push_back(c.content_hash);
    }
    std::sort(stream_hashes.begin(), stream_hashes.end());
    const auto shared_data = [&](uint64_t hash) {
      const auto [first, last] = std::equal_range(stream_hashes.begin(), stream_hashes.end(), hash);
      return last - first > 1;
    };
    std::erase_if(candidates, [&](const DedupCandidate& c) {
      return table.records[c.index].object->is_stream() && !shared_data(c.content_hash);
    });
  }
  // The first pass looks at every candidate, the later ones at those with references.
  std::vector<DedupCandidate> with_references;
  const std::vector<DedupCandidate>* active = &candidates;
  const uint64_t seed = grouping_seed();

  for (uint32_t pass = 0; pass < kMaxMergePasses && !active->empty(); ++pass) {
    const std::vector<DedupCandidate>& current = *active;
    std::optional<PassForms> forms(std::in_place, table, merge, current);
    // Grouped by a seeded hash of the text, sorted so that each group holds
    // its candidates in order; equal keys are told apart by the text itself.
    std::vector<std::pair<uint64_t, size_t>> keyed;
    keyed.reserve(current.size());
    for (size_t r = 0; r < current.size(); ++r) {
      const std::string_view text = (*forms)[r];
      if (!text.empty()) keyed.emplace_back(hash_bytes(as_bytes(text), seed) ^ current[r].content_hash, r);
    }
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::pair<size_t, size_t>> pairs;
    std::vector<size_t> earlier;
    for (size_t at = 0; at < keyed.size();) {
      size_t end = at + 1;
      while (end < keyed.size() && keyed[end].first == keyed[at].first) ++end;
      earlier.clear();
      for (size_t k = at; k < end; ++k) {
        const size_t r = keyed[k].second;
        const std::string_view text = (*forms)[r];
        const OutputRecord& rec = table.records[current[r].index];
        bool matched = false;
        for (size_t c : earlier) {
          if ((*forms)[c] != text) continue;
          const OutputRecord& other = table.records[current[c].index];
          const bool r_stream = rec.object->is_stream();
          if (r_stream != other.object->is_stream()) continue;
          if (r_stream && stream_data_equal(rec, other, doc) == 0) continue;
          pairs.emplace_back(current[r].index, current[c].index);
          matched = true;
          break;
        }
        if (!matched) earlier.push_back(r);
      }
      at = end;
    }
    forms.reset();
    keyed = {};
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
    if (active == &candidates) {
      for (const DedupCandidate& c : candidates) {
        if (c.has_references) with_references.push_back(c);
      }
      active = &with_references;
    }
  }
  return merge;
}

}  // namespace kx
