// Recalculation: after a value changes, every calculated field of the form
// computed again in the form's calculation order, each new value stored and
// its widgets redrawn, in one pass inside the caller's edit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kx/annot/doc_provider.h"
#include "kx/core/object.h"
#include "kx/result.h"

namespace kx {

inline constexpr std::string_view kRecalculateLabel = "Recalculate form";

// What one run may spend: expression nodes evaluated plus field values
// gathered plus the bytes of the values read, and script bytes read. Past
// either the run stops, keeps what it wrote and leaves one document warning.
struct RecalcBudget {
  size_t work = 1'000'000;
  size_t script_bytes = 16u << 20;
};

// One terminal field held as an object.
struct FormFieldEntry {
  std::string name;  // qualified
  ObjRef ref;
};

// The terminal fields of the form in walk order, with the first entry of
// each qualified name and the entries under each parent name.
class FormFieldIndex {
 public:
  explicit FormFieldIndex(const DocProvider& provider);

  const std::vector<FormFieldEntry>& entries() const { return entries_; }
  // The entry the name designates: the first of that name, else the first
  // below it (a parent's name); none when no field answers.
  std::optional<size_t> designated(std::string_view name) const;
  // The entries of that name and below it, in walk order.
  std::vector<size_t> members(std::string_view name) const;

 private:
  std::vector<FormFieldEntry> entries_;
  std::unordered_map<std::string, size_t> exact_;
  // Name -> the entries at and below it, in walk order.
  std::unordered_map<std::string, std::vector<size_t>> under_;
};

// The value text of the field the name designates, read anew; none when no
// field answers to it.
std::optional<std::string> lookup_field_value(const FormFieldIndex& index, const DocProvider& provider,
                                              std::string_view name);

// The number of fields whose value was written, or the first error of a
// write or a redraw.
Result<size_t> recalculate_form(const DocProvider& provider, const RecalcBudget& budget = {});

// The recalculation that ends a fill begun when the document's key was
// `before`: none when the form had nothing to calculate at the end of the
// previous fill and nothing changed the document since (filling adds no
// calculation); otherwise recalculate_form.
Result<size_t> recalculate_after_fill(const DocProvider& provider, const std::optional<CacheKey>& before);

}  // namespace kx
