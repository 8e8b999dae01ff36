// Merging objects that would be written with identical content, so that
// each is written once and every reference points to the copy kept. Objects
// that differ only in references to duplicates become equal once those
// merge, so the work runs in passes (at most 16) until one changes nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "kx/writer/output_record.h"

namespace kx {

inline constexpr uint32_t kMaxMergePasses = 16;

// An object that may merge: its record, its content hash (streams) and
// whether it holds references (only those can merge in later passes).
struct DedupCandidate {
  size_t index = 0;
  uint64_t content_hash = 0;
  bool has_references = false;
};

// Nothing when the record may not merge: empty or null, the excluded
// record, one of `never_merge` (the /Annots arrays of pages: two pages
// sharing one would share their annotations), or a dictionary or stream of
// a structural type (pages, annotations, fields, signatures, structure
// elements, outlines, optional content...).
std::optional<DedupCandidate> dedup_candidate(const OutputTable& table, size_t excluded,
                                              const std::unordered_set<size_t>& never_merge, size_t index);

// Appends the text compared between candidates: "S" and a stream's
// dictionary without /Length, or "O" and the object, references printed as
// their representative's index plus one. False, `out` as it was, when the
// object nests too deep.
bool append_dedup_canonical_form(std::string& out, const OutputTable& table, const std::vector<size_t>& merge,
                                 size_t index);

// 1 when two streams' stored data are equal, 0 when not, 2 when the data
// is not at hand (to be loaded).
int stream_data_equal(const OutputRecord& a, const OutputRecord& b, const Document& doc);

// The merge table: for every record, the record that represents it.
std::vector<size_t> merge_duplicate_objects(const OutputTable& table, const Document& doc, size_t excluded,
                                            const std::unordered_set<size_t>& never_merge);

}  // namespace kx
