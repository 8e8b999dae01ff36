#include "kx/annot/form_recalc.h"

#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "kx/annot/annot_page.h"
#include "kx/annot/annot_type.h"
#include "kx/annot/calc_evaluate.h"
#include "kx/annot/calc_script.h"
#include "kx/annot/field_actions.h"
#include "kx/annot/field_queries.h"
#include "kx/annot/field_scripts.h"
#include "kx/annot/form_dictionary.h"
#include "kx/annot/form_tree.h"
#include "kx/annot/number_format.h"
#include "kx/annot/pdf_values.h"
#include "kx/annot/widget_appearance.h"

namespace kx {

namespace {

bool calculated_kind(FieldKind kind) {
  return kind == FieldKind::ComboBox || kind == FieldKind::ListBox || kind == FieldKind::Text;
}

// The form's calculation order: /CO first (a widget standing for its
// field), then every other field with a calculate trigger, in walk order;
// each field once.
std::vector<ObjRef> calculation_order(const DocProvider& provider, const AcroForm& form,
                                      const FormFieldIndex& index) {
  std::vector<ObjRef> order;
  std::unordered_set<uint32_t> listed;
  for (const Object& item : dict_array(provider, form.dict, "CO")) {
    const std::optional<ObjRef> ref = item.as_ref();
    if (!ref) continue;
    const ObjRef field = field_of_widget(provider, *ref);
    if (listed.insert(field.num).second) order.push_back(field);
  }
  for (const FormFieldEntry& entry : index.entries()) {
    if (listed.contains(entry.ref.num)) continue;
    const std::optional<Dict> dict = provider.object_dict(entry.ref.num, entry.ref.gen);
    if (!dict) continue;
    for (const Dict& actions : field_action_dicts(provider, *dict)) {
      if (actions.get("C") == nullptr) continue;
      listed.insert(entry.ref.num);
      order.push_back(entry.ref);
      break;
    }
  }
  return order;
}

// The decimals of the field's number format, when its format is one.
std::optional<int> format_decimals(const DocProvider& provider, const std::vector<Dict>& dicts) {
  const std::optional<std::string> script = field_trigger_script(provider, dicts, "F");
  if (!script) return std::nullopt;
  const std::optional<FormatAction> format = format_action_of(find_af_calls(tokenize_script(*script)));
  const NumberFormat* number = format ? std::get_if<NumberFormat>(&*format) : nullptr;
  if (number == nullptr) return std::nullopt;
  return int(number->decimals);
}

// The page each redrawn widget lies on, as find_annot_page answers it (the
// page /P names when it lists the widget, else the first page listing it),
// with each page's /Annots read once a run: reading the page again for
// every widget made a run quadratic in the widgets a page holds. A page's
// list is read again when what it was read from changed.
class WidgetPages {
 public:
  explicit WidgetPages(const DocProvider& provider) : provider_(provider) {}

  std::optional<uint64_t> page_of(ObjRef widget) {
    if (const std::optional<Dict> dict = provider_.object_dict(widget.num, widget.gen)) {
      if (const auto page_ref = dict->get_ref("P")) {
        if (const auto index = provider_.page_index_of(page_ref->num, page_ref->gen)) {
          if (lists(*index, widget)) return index;
        }
      }
    }
    const uint64_t count = provider_.page_count();
    for (uint64_t i = 0; i < count; ++i) {
      if (lists(i, widget)) return i;
    }
    return std::nullopt;
  }

 private:
  struct Listed {
    std::optional<PageSources> sources;  // none: read again next time
    std::unordered_set<uint64_t> refs;
  };

  static uint64_t key(ObjRef ref) { return uint64_t{ref.num} << 16 | ref.gen; }

  bool lists(uint64_t index, ObjRef widget) {
    Listed& listed = pages_[index];
    if (!listed.sources || !provider_.sources_current(*listed.sources)) {
      listed.refs.clear();
      Result<Page> page = provider_.page_with_sources(index, listed.sources);
      if (!page.ok()) {
        listed.sources.reset();
        return false;
      }
      for (const Object& item : page->annots) {
        if (const std::optional<ObjRef> ref = item.as_ref()) listed.refs.insert(key(*ref));
      }
    }
    return listed.refs.contains(key(widget));
  }

  const DocProvider& provider_;
  std::unordered_map<uint64_t, Listed> pages_;
};

size_t expression_nodes(const Calculation& calculation) {
  size_t nodes = 0;
  if (const auto* statements = std::get_if<std::vector<CalcStatement>>(&calculation)) {
    for (const CalcStatement& s : *statements) nodes += s.expression.nodes.size();
  }
  return nodes;
}

}  // namespace

FormFieldIndex::FormFieldIndex(const DocProvider& provider) {
  walk_fields(provider, [&](const FieldNode& node) {
    if (node.terminal && node.ref) entries_.push_back({qualified_field_name(provider, node.dict), *node.ref});
    return true;
  });
  for (size_t i = 0; i < entries_.size(); ++i) {
    const std::string& name = entries_[i].name;
    exact_.try_emplace(name, i);
    under_[name].push_back(i);
    for (size_t dot = name.find('.'); dot != std::string::npos; dot = name.find('.', dot + 1)) {
      under_[name.substr(0, dot)].push_back(i);
    }
  }
}

std::optional<size_t> FormFieldIndex::designated(std::string_view name) const {
  const std::string key(name);
  if (const auto found = exact_.find(key); found != exact_.end()) return found->second;
  if (const auto found = under_.find(key); found != under_.end()) return found->second.front();
  return std::nullopt;
}

std::vector<size_t> FormFieldIndex::members(std::string_view name) const {
  const auto found = under_.find(std::string(name));
  return found == under_.end() ? std::vector<size_t>{} : found->second;
}

std::optional<std::string> lookup_field_value(const FormFieldIndex& index, const DocProvider& provider,
                                              std::string_view name) {
  const std::optional<size_t> at = index.designated(name);
  if (!at) return std::nullopt;
  const ObjRef ref = index.entries()[*at].ref;
  const std::optional<Dict> dict = provider.object_dict(ref.num, ref.gen);
  return dict ? field_value_text(provider, *dict) : std::string();
}

namespace {

// Documents whose form had nothing to calculate when a fill last ended, by
// id, with their revision then. Filling adds no calculation, so a fill that
// begins at that revision (nothing changed in between) has nothing to
// calculate either, and need not read every field again to find that out.
class CalculationFreeForms {
 public:
  bool holds(const CacheKey& key) {
    const std::lock_guard lock(mutex_);
    const auto it = revisions_.find(key.doc_id);
    return it != revisions_.end() && it->second == key.revision;
  }
  void set(const CacheKey& key, bool calculation_free) {
    const std::lock_guard lock(mutex_);
    if (calculation_free) {
      revisions_[key.doc_id] = key.revision;
    } else {
      revisions_.erase(key.doc_id);
    }
  }
  void forget(uint64_t doc_id) {
    const std::lock_guard lock(mutex_);
    revisions_.erase(doc_id);
  }

 private:
  std::mutex mutex_;
  std::unordered_map<uint64_t, uint64_t> revisions_;
};

CalculationFreeForms& calculation_free_forms() {
  static CalculationFreeForms forms;
  static std::once_flag once;
  std::call_once(once, [] { add_annot_cache_evictor([](uint64_t id) { calculation_free_forms().forget(id); }); });
  return forms;
}

// `calculated` tells whether the form has any calculated field.
Result<size_t> recalculate(const DocProvider& provider, const RecalcBudget& budget, bool& calculated) {
  calculated = false;
  const std::optional<AcroForm> form = acroform_dict(provider);
  if (!form) return size_t{0};
  const FormFieldIndex index(provider);
  size_t work = 0;
  // The bytes of every value read count as work: values may all refer to
  // one long string, read again by each lookup. Past the budget a lookup
  // gives nothing, so the script it serves yields no value.
  const auto read_value = [&](const Dict& dict) {
    std::string text = field_value_text(provider, dict);
    work += text.size();
    return text;
  };
  const FieldValueLookup lookup = [&](std::string_view name) -> std::optional<std::string> {
    if (work > budget.work) return std::nullopt;
    std::optional<std::string> text = lookup_field_value(index, provider, name);
    if (text) work += text->size();
    return text;
  };
  size_t script_bytes = 0;
  bool stopped = false;
  size_t changed = 0;
  WidgetPages pages(provider);
  const WidgetPageLookup page_of = [&pages](ObjRef widget) { return pages.page_of(widget); };
  const std::vector<ObjRef> order = calculation_order(provider, *form, index);
  calculated = !order.empty();
  for (const ObjRef ref : order) {
    std::optional<Dict> field = provider.object_dict(ref.num, ref.gen);
    if (!field || !calculated_kind(field_kind(provider, *field))) continue;
    const std::vector<Dict> dicts = field_action_dicts(provider, *field);
    const std::optional<std::string> script = field_trigger_script(provider, dicts, "C");
    if (!script) continue;
    script_bytes += script->size();
    if (script_bytes > budget.script_bytes) {
      stopped = true;
      break;
    }
    const Calculation calculation = compile_calculation(*script);
    std::optional<double> result;
    if (const auto* simple = std::get_if<SimpleCalc>(&calculation)) {
      std::vector<double> numbers;
      std::unordered_set<uint32_t> counted;
      for (size_t i = 0; i < simple->fields.size() && work <= budget.work; ++i) {
        for (const size_t member : index.members(simple->fields[i])) {
          // Members counted before count again: a script may name one large
          // parent thousands of times.
          if (++work > budget.work) break;
          const ObjRef m = index.entries()[member].ref;
          if (!counted.insert(m.num).second) continue;
          const std::optional<Dict> dict = provider.object_dict(m.num, m.gen);
          numbers.push_back(dict ? parse_af_number(read_value(*dict), false).value_or(0) : 0);
        }
      }
      if (work > budget.work) {
        stopped = true;
        break;
      }
      result = evaluate_calculation(calculation, lookup, numbers);
    } else if (std::holds_alternative<std::vector<CalcStatement>>(calculation)) {
      work += expression_nodes(calculation);
      if (work > budget.work) {
        stopped = true;
        break;
      }
      result = evaluate_calculation(calculation, lookup);
      if (work > budget.work) {
        stopped = true;
        break;
      }
    }
    if (!result) continue;
    const std::string text = calculated_value_text(*result, format_decimals(provider, dicts));
    if (text == read_value(*field)) continue;
    field->set("V", encode_text_string(text));
    KX_TRY(provider.set_dict(ref.num, ref.gen, std::move(*field)));
    KX_TRY(refresh_field_appearances(provider, ref, page_of));
    ++changed;
  }
  if (stopped) provider.warn("form calculation stopped early");
  return changed;
}

}  // namespace

Result<size_t> recalculate_form(const DocProvider& provider, const RecalcBudget& budget) {
  bool calculated = false;
  return recalculate(provider, budget, calculated);
}

Result<size_t> recalculate_after_fill(const DocProvider& provider, const std::optional<CacheKey>& before) {
  CalculationFreeForms& known = calculation_free_forms();
  if (before && known.holds(*before)) {
    if (const std::optional<CacheKey> now = provider.cache_key()) known.set(*now, true);
    return size_t{0};
  }
  bool calculated = false;
  KX_TRY_ASSIGN(const size_t changed, recalculate(provider, {}, calculated));
  if (const std::optional<CacheKey> now = provider.cache_key()) known.set(*now, !calculated);
  return changed;
}

}  // namespace kx
