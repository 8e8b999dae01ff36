// Open a document and fill in its form: every calculated field's script
// (and the input itself as a script) compiled and evaluated over the
// document's values, the form recalculated with the default budget and a
// small one, the widgets of the first pages given texts, choices and states
// and the form reset, each widget's appearances built and stored anew, a
// field of each kind created on the first page (a radio button joining a
// group), and every step undone. Nothing may crash, a failed edit must
// leave no step and no open operation, the content of every appearance must
// stay bounded, and the undone document must name the fields it named at
// first.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fuzzed_document.h"
#include "kx/annot/annot_page.h"
#include "kx/annot/calc_evaluate.h"
#include "kx/annot/calc_script.h"
#include "kx/annot/field_queries.h"
#include "kx/annot/field_scripts.h"
#include "kx/annot/field_tools.h"
#include "kx/annot/form_create.h"
#include "kx/annot/form_dictionary.h"
#include "kx/annot/form_fill.h"
#include "kx/annot/form_recalc.h"
#include "kx/annot/form_services.h"
#include "kx/annot/form_tree.h"
#include "kx/annot/number_format.h"
#include "kx/annot/widget_appearance.h"

namespace {

// Fields whose calculation is compiled, widgets whose appearances are made,
// and widgets filled in: each fill recalculates the whole form.
constexpr size_t kMaxCalculated = 32;
constexpr size_t kMaxWidgets = 16;
constexpr size_t kMaxFilled = 8;
// The content of one appearance: a comb of 2^31 cells or a list of a
// million rows must not come near it.
constexpr size_t kMaxContent = 4u << 20;
// The value bytes one evaluation may read through its lookup.
constexpr size_t kMaxLookupBytes = 1u << 20;

const std::string kLong(300, 'x');
const std::string_view kTexts[] = {"12,345.6", "a\r\nb", kLong};
// Korean text embeds a font subset at each redraw: the first widgets only.
constexpr std::string_view kKorean = "\xED\x99\x8D\xEA\xB8\xB8\xEB\x8F\x99";
constexpr size_t kMaxKorean = 2;

void check(bool holds) {
  if (!holds) __builtin_trap();
}

void check_appearance(const std::optional<kx::WidgetAppearance>& made) {
  if (made) check(made->content.size() <= kMaxContent);
}

// The calculation evaluated as recalculation would: a simple one over the
// numbers of the fields it names.
void evaluate(const kx::Calculation& calculation, const kx::FormFieldIndex* index, const kx::DocProvider* provider) {
  if (const auto* statements = std::get_if<std::vector<kx::CalcStatement>>(&calculation)) {
    check(!statements->empty() && statements->size() <= kx::kMaxCalcStatements);
  }
  // The lookup is the caller's to bound, as recalculation bounds its own:
  // values may all refer to one long string.
  size_t bytes = 0;
  const kx::FieldValueLookup lookup = [&](std::string_view name) -> std::optional<std::string> {
    if (index == nullptr) return name.empty() ? std::nullopt : std::optional<std::string>("1.5");
    if (bytes > kMaxLookupBytes) return std::nullopt;
    std::optional<std::string> text = kx::lookup_field_value(*index, *provider, name);
    if (text) bytes += text->size();
    return text;
  };
  std::vector<double> numbers;
  if (const auto* simple = std::get_if<kx::SimpleCalc>(&calculation); simple && index) {
    for (size_t i = 0; i < simple->fields.size() && i < kMaxCalculated; ++i) {
      for (const size_t member : index->members(simple->fields[i])) {
        if (numbers.size() == kMaxCalculated) break;
        const std::optional<std::string> text = lookup(index->entries()[member].name);
        numbers.push_back(text ? kx::parse_af_number(*text, false).value_or(0) : 0);
      }
    }
  }
  const std::optional<double> result = kx::evaluate_calculation(calculation, lookup, numbers);
  if (!result) return;
  for (const std::optional<int> decimals : {std::optional<int>(), std::optional<int>(2), std::optional<int>(99)}) {
    const std::string text = kx::calculated_value_text(*result, decimals);
    check(text.size() <= 400);
    check(text.empty() == !std::isfinite(*result));
  }
}

void compile_fields(const kx::DocProvider& provider) {
  const kx::FormFieldIndex index(provider);
  for (size_t i = 0; i < index.entries().size() && i < kMaxCalculated; ++i) {
    const kx::FormFieldEntry& entry = index.entries()[i];
    check(index.designated(entry.name).has_value());
    const std::optional<kx::Dict> field = provider.object_dict(entry.ref.num, entry.ref.gen);
    if (!field) continue;
    const std::optional<std::string> script =
        kx::field_trigger_script(provider, kx::field_action_dicts(provider, *field), "C");
    if (script) evaluate(kx::compile_calculation(*script), &index, &provider);
  }
}

// One edit: it leaves no operation open, makes at most one step, and none
// when it fails.
template <class Edit>
void edit(const kx::Document& doc, Edit&& run) {
  const uint64_t position = doc.history_position();
  const bool ok = run();
  check(doc.op_depth() == 0);
  check(doc.history_position() <= position + 1);
  if (!ok) check(doc.history_position() == position);
}

void recalculate(const kx::Document& doc, const kx::DocProvider& provider, const kx::RecalcBudget& budget) {
  edit(doc, [&] {
    kx::ProviderOp op(provider, kx::kRecalculateLabel);
    const kx::Result<size_t> changed = kx::recalculate_form(provider, budget);
    if (!changed.ok()) return false;
    op.commit();
    return true;
  });
}

void check_stored(const kx::DocProvider& provider, kx::ObjRef widget) {
  const std::optional<kx::Dict> dict = provider.object_dict(widget.num, widget.gen);
  const std::optional<kx::Dict> ap = dict ? provider.get_dict(*dict, "AP") : std::nullopt;
  if (!ap) return;
  const kx::Object normal = provider.get_resolved(*ap, "N");
  std::vector<kx::Object> streams = {normal};
  if (const kx::Dict* states = normal.as_dict()) {
    for (const kx::DictEntry& entry : *states) streams.push_back(entry.value);
  }
  for (const kx::Object& stream : streams) {
    const std::optional<std::vector<uint8_t>> data = provider.resolve_stream_data(stream);
    if (data) check(data->size() <= kMaxContent);
  }
}

void draw_widgets(const kx::Document& doc, const kx::DocProvider& provider, const std::vector<kx::ObjRef>& widgets) {
  for (const kx::ObjRef widget : widgets) {
    const std::optional<kx::Dict> dict = provider.object_dict(widget.num, widget.gen);
    if (!dict) continue;
    check_appearance(kx::widget_appearance(provider, *dict));
    check_appearance(kx::build_widget_appearance(provider, *dict));
    check_appearance(kx::build_button_state_appearance(provider, *dict, true));
    check_appearance(kx::build_button_state_appearance(provider, *dict, false));
    edit(doc, [&] {
      kx::ProviderOp op(provider, "fuzz refresh");
      if (!kx::refresh_widget_appearance(provider, widget).ok()) return false;
      op.commit();
      return true;
    });
    check_stored(provider, widget);
    edit(doc, [&] {
      kx::ProviderOp op(provider, "fuzz refresh field");
      if (!kx::refresh_field_appearances(provider, kx::field_of_widget(provider, widget)).ok()) return false;
      op.commit();
      return true;
    });
    check_stored(provider, widget);
  }
}

void fill_widgets(const kx::Document& doc, const kx::DocProvider& provider, const std::vector<kx::ObjRef>& widgets) {
  for (size_t i = 0; i < widgets.size() && i < kMaxFilled; ++i) {
    const kx::ObjRef widget = widgets[i];
    const std::optional<kx::Dict> dict = provider.object_dict(widget.num, widget.gen);
    if (!dict) continue;
    const kx::FieldKind kind = kx::field_kind(provider, *dict);
    if (kind == kx::FieldKind::CheckBox || kind == kx::FieldKind::RadioGroup) {
      for (const bool on : {true, false}) {
        edit(doc, [&] { return kx::set_widget_checked(provider, widget, on).ok(); });
      }
      edit(doc, [&] { return kx::toggle_widget(provider, widget).ok(); });
      continue;
    }
    for (const std::string_view text : kTexts) {
      edit(doc, [&] { return kx::set_widget_text(provider, widget, text).ok(); });
    }
    if (i < kMaxKorean) edit(doc, [&] { return kx::set_widget_text(provider, widget, kKorean).ok(); });
    std::vector<std::string> choices = {"free"};
    const std::vector<kx::ChoiceOption> options = kx::choice_options(provider, *dict);
    if (!options.empty()) {
      choices.push_back(options.back().export_value);
      choices.push_back(options.front().display_text);
    }
    for (const std::string& choice : choices) {
      edit(doc, [&] { return kx::set_widget_choice(provider, widget, choice).ok(); });
    }
  }
  edit(doc, [&] { return kx::reset_form(provider).ok(); });
}

void create_fields(const kx::Document& doc, const kx::DocProvider& provider, const std::vector<std::string>& names,
                   std::string_view input) {
  if (provider.page_count() == 0) return;
  // A radio group of the form to join, else a name taken from the input.
  std::optional<std::string> group;
  kx::walk_fields(provider, [&](const kx::FieldNode& node) {
    if (!node.ref || kx::field_kind(provider, node.dict) != kx::FieldKind::RadioGroup) return true;
    group = kx::qualified_field_name(provider, node.dict);
    return false;
  });
  const std::string from_input(input.substr(0, 24));
  const std::vector<std::string> options = {"one", "two", "three"};
  for (int32_t k = 1; k <= 7; ++k) {
    const auto kind = kx::FieldKind(k);
    std::optional<std::string> name;
    if (kind == kx::FieldKind::RadioGroup && group) {
      name = group;
    } else if (k % 3 == 1 && !names.empty()) {
      name = names.front();
    } else if (k % 3 == 2) {
      name = from_input;
    }
    std::optional<uint32_t> made;
    edit(doc, [&] {
      const kx::Result<uint32_t> id =
          kx::create_widget(provider, 0, kind, kx::Rect{20, 20, 120, 44}, name, options, 0);
      if (id.ok()) made = *id;
      return id.ok();
    });
    if (!made) continue;
    const std::optional<kx::Dict> widget = provider.object_dict(*made, 0);
    check(widget.has_value());
    check(kx::field_kind(provider, *widget) == kind);
    check_stored(provider, kx::ObjRef{*made, 0});
  }
}

// Renames, copies and reorders the first widgets of each page: every step
// all or nothing, the tree walks bounded however the form loops.
void rearrange_fields(const kx::Document& doc, const kx::DocProvider& provider, std::string_view input) {
  const std::string from_input(input.substr(0, 24));
  kx::fuzz::for_each_annot_page(provider, [&](kx::AnnotPage& page) {
    std::vector<kx::AnnotId> ids = page.widget_ids();
    if (ids.size() > kMaxFilled) ids.resize(kMaxFilled);
    const uint64_t index = page.page_index();
    for (const kx::AnnotId id : ids) {
      const kx::ObjRef widget{id, 0};
      for (const std::string_view name : {std::string_view(from_input), std::string_view("renamed")}) {
        edit(doc, [&] { return kx::rename_field(provider, widget, name).ok(); });
      }
      edit(doc, [&] { return kx::duplicate_widget(provider, index, widget, 0).ok(); });
    }
    std::vector<uint32_t> order(ids.rbegin(), ids.rend());
    if (!order.empty()) order.push_back(order.front());
    edit(doc, [&] { return kx::set_widget_order(provider, index, order).ok(); });
  });
}

std::vector<kx::ObjRef> page_widgets(const kx::DocProvider& provider) {
  std::vector<kx::ObjRef> widgets;
  kx::fuzz::for_each_annot_page(provider, [&](kx::AnnotPage& page) {
    for (const kx::AnnotId id : page.widget_ids()) {
      if (widgets.size() == kMaxWidgets) return;
      widgets.push_back(kx::ObjRef{id, 0});
    }
  });
  return widgets;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = (kx::install_form_services(), true);
  (void)installed;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const kx::Calculation raw = kx::compile_calculation(input);
  const kx::DocPtr doc = kx::fuzz::open_fuzzed_document(data, size);
  if (!doc) {
    evaluate(raw, nullptr, nullptr);
    return 0;
  }
  const kx::DocumentProvider provider(*doc);
  const std::vector<std::string> names = kx::field_names(provider);
  {
    const kx::FormFieldIndex index(provider);
    evaluate(raw, &index, &provider);
  }
  compile_fields(provider);
  recalculate(*doc, provider, {});
  recalculate(*doc, provider, kx::RecalcBudget{64, 4096});

  const std::vector<kx::ObjRef> widgets = page_widgets(provider);
  draw_widgets(*doc, provider, widgets);
  fill_widgets(*doc, provider, widgets);
  compile_fields(provider);
  create_fields(*doc, provider, names, input);
  rearrange_fields(*doc, provider, input);
  draw_widgets(*doc, provider, page_widgets(provider));

  while (doc->can_undo()) check(doc->undo());
  kx::evict_annot_caches(provider.identity());
  check(kx::field_names(provider) == names);
  kx::evict_annot_caches(provider.identity());
  return 0;
}
