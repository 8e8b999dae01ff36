// Open a document and run every form query over it: the field walk with
// its counts, names and lookups, then each field and widget of the first
// pages read (kind, flags, value, label, options, button state, default
// appearance, actions, formatted value, typed values checked), the form
// made complete and a widget unlinked in one step, the queries again, the
// step undone and the queries a third time. Nothing may crash, hostile
// trees, kids and action chains must stay bounded, and the answers must
// agree with each other and with the form as it was before the undone step.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "fuzzed_document.h"
#include "kx/annot/annot_page.h"
#include "kx/annot/field_actions.h"
#include "kx/annot/field_queries.h"
#include "kx/annot/form_dictionary.h"
#include "kx/annot/form_tree.h"
#include "kx/annot/formatted_value.h"
#include "kx/annot/keystroke_check.h"

namespace {

// Fields and widgets read one by one in each pass, the fields typed into,
// and the names looked up: each read is linear in what the field holds.
constexpr size_t kMaxRead = 32;
constexpr size_t kMaxTyped = 8;
constexpr size_t kMaxLookups = 16;

constexpr std::string_view kTyped[] = {"12,345.6", "1.5", "abc", "2020-12-25", "123 45 6789"};

void check(bool holds) {
  if (!holds) __builtin_trap();
}

void read_dict(const kx::DocProvider& provider, const kx::Dict& dict, bool typed) {
  (void)kx::field_kind(provider, dict);
  const int32_t flags = kx::field_flags(provider, dict);
  (void)kx::field_value_text(provider, dict);
  (void)kx::field_label(provider, dict);
  (void)kx::choice_options(provider, dict);
  (void)kx::is_checked(provider, dict);
  (void)kx::on_state_name(provider, dict);
  const kx::DefaultAppearance da = kx::field_default_appearance(provider, dict);
  check(da.color.size() == 1 || da.color.size() == 3 || da.color.size() == 4);
  (void)kx::read_field_actions(provider, dict);
  (void)kx::field_formatted_value(provider, dict);
  check(kx::ensure_field_writable(provider, dict).ok() == !(flags & kx::kFieldReadOnly));
  if (!typed) return;
  for (const std::string_view text : kTyped) (void)kx::apply_keystroke(provider, dict, text);
}

struct FormState {
  std::vector<std::string> names;
  std::optional<kx::ObjRef> widget;  // the first widget of the pages read, else the first field
};

FormState read_form(const kx::DocProvider& provider) {
  FormState state;
  std::vector<kx::FieldNode> fields;
  std::unordered_set<uint32_t> numbers;
  size_t nodes = 0;
  size_t terminals = 0;
  kx::walk_fields(provider, [&](const kx::FieldNode& node) {
    ++nodes;
    terminals += node.terminal;
    if (node.ref) check(numbers.insert(node.ref->num).second);
    if (fields.size() < kMaxRead) fields.push_back(node);
    return true;
  });
  check(nodes <= kx::kMaxFieldNodes);
  check(kx::field_count(provider) == terminals);
  state.names = kx::field_names(provider);
  check(state.names.size() == terminals);

  for (size_t i = 0; i < state.names.size() && i < kMaxLookups; ++i) {
    const std::optional<kx::ObjRef> ref = kx::find_field_by_name(provider, state.names[i]);
    if (!ref) continue;
    const std::optional<kx::Dict> found = provider.object_dict(ref->num, ref->gen);
    check(found && kx::qualified_field_name(provider, *found) == state.names[i]);
  }

  size_t read = 0;
  for (const kx::FieldNode& node : fields) {
    read_dict(provider, node.dict, read++ < kMaxTyped);
    if (!node.ref) continue;
    if (!state.widget) state.widget = node.ref;
    const std::vector<kx::ObjRef> widgets = kx::field_widgets(provider, *node.ref);
    for (size_t w = 0; w < widgets.size() && w < kMaxRead; ++w) (void)kx::field_of_widget(provider, widgets[w]);
  }

  std::optional<kx::ObjRef> first_widget;
  size_t widgets_read = 0;
  kx::fuzz::for_each_annot_page(provider, [&](kx::AnnotPage& page) {
    for (const kx::AnnotId id : page.widget_ids()) {
      if (widgets_read++ == kMaxRead) return;
      const kx::ObjRef widget{id, 0};
      if (!first_widget) first_widget = widget;
      if (const std::optional<kx::Dict> dict = provider.object_dict(widget.num, widget.gen)) {
        read_dict(provider, *dict, widgets_read <= kMaxTyped);
      }
      const kx::ObjRef field = kx::field_of_widget(provider, widget);
      if (const std::optional<kx::Dict> dict = provider.object_dict(field.num, field.gen)) {
        read_dict(provider, *dict, false);
      }
    }
  });
  if (first_widget) state.widget = first_widget;
  return state;
}

// One pass of the queries whose answers are not compared: a repair of the
// file that a lookup sets off (an object the table misplaces) happens here,
// so that every compared pass reads the same objects.
void settle(const kx::DocProvider& provider) {
  kx::walk_fields(provider, [](const kx::FieldNode&) { return true; });
  (void)kx::field_count(provider);
  (void)kx::field_names(provider);
  kx::fuzz::for_each_annot_page(provider, [](kx::AnnotPage&) {});
}

// A form made complete has its fields, both default fonts, an appearance
// and the appearances flag.
void check_complete(const kx::DocProvider& provider) {
  const std::optional<kx::AcroForm> form = kx::acroform_dict(provider);
  if (!form) return;  // stored over an object the catalog no longer reaches it by
  check(provider.get_resolved(form->dict, "Fields").is_array());
  const std::optional<kx::Dict> resources = provider.get_dict(form->dict, "DR");
  const std::optional<kx::Dict> fonts = resources ? provider.get_dict(*resources, "Font") : std::nullopt;
  check(fonts && fonts->get("Helv") != nullptr && fonts->get("ZaDb") != nullptr);
  check(form->dict.get("DA") != nullptr && form->dict.get("NeedAppearances") != nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const kx::DocPtr doc = kx::fuzz::open_fuzzed_document(data, size);
  if (!doc) return 0;
  const kx::DocumentProvider provider(*doc);
  settle(provider);
  const FormState before = read_form(provider);

  const uint64_t steps = doc->history_len();
  {
    kx::ProviderOp op(provider, "fuzz form");
    const kx::Result<kx::AcroForm> form = kx::ensure_acroform(provider);
    if (form.ok()) check_complete(provider);
    const kx::Status removed =
        form.ok() && before.widget ? kx::remove_form_field(provider, *before.widget) : kx::ok_status();
    if (form.ok() && removed.ok()) op.commit();
  }
  check(doc->op_depth() == 0);
  check(doc->history_len() <= steps + 1);
  (void)read_form(provider);

  if (doc->history_len() > steps) check(doc->undo());
  kx::evict_annot_caches(provider.identity());
  const FormState after = read_form(provider);
  check(after.names == before.names);
  kx::evict_annot_caches(provider.identity());
  return 0;
}
