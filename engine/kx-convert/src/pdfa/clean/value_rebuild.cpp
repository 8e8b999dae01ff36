#include "value_rebuild_p.h"

#include <utility>
#include <vector>

namespace kx::conversion::detail {
namespace {

// One open container. `node` keeps the value as it was met alive, so the
// children read from it stay valid while the walk is below them.
struct Frame {
  Object node;
  bool stream_dict = false;
  uint32_t context = 0;  // arrays: what elements get; dictionaries: `inner`
  size_t slot = 0;       // position in the container above
  size_t next = 0;       // the next child to look at
  std::optional<Array> items;  // arrays: the copy, once an element changed
  std::optional<Dict> dict;    // dictionaries and streams: the copy, once changed
};

bool is_container(const Object& obj) { return obj.is_array() || obj.dict_like() != nullptr; }

Frame open(Object node, bool stream_dict, uint32_t context, size_t slot, RebuildPass& pass) {
  Frame frame;
  frame.node = std::move(node);
  frame.stream_dict = stream_dict;
  frame.context = context;
  frame.slot = slot;
  if (const Dict* dict = frame.node.dict_like()) {
    uint32_t inner = 0;
    frame.dict = pass.edit(*dict, frame.stream_dict, context, inner);
    frame.context = inner;
  }
  return frame;
}

// Entries are walked in the edited dictionary, whose removals come before
// any child is entered, so a slot stays the same position in the copy.
const Dict& current_dict(const Frame& frame) { return frame.dict ? *frame.dict : *frame.node.dict_like(); }

// The next child to enter with its context; the frame's cursor moves past it.
std::optional<std::pair<Object, uint32_t>> next_child(Frame& frame, RebuildPass& pass) {
  if (const Array* items = frame.node.as_array()) {
    for (; frame.next < items->size(); ++frame.next) {
      const Object& element = (*items)[frame.next];
      if (is_container(element)) return std::pair{element, pass.element_context(element, frame.context)};
    }
    return std::nullopt;
  }
  const Dict& dict = current_dict(frame);
  for (; frame.next < dict.size(); ++frame.next) {
    const DictEntry& entry = dict.entries()[frame.next];
    if (!entry.value.is_array() && !entry.value.is_dict()) continue;
    if (std::optional<uint32_t> context = pass.entry_context(entry.key.view(), frame.context)) {
      return std::pair{entry.value, *context};
    }
  }
  return std::nullopt;
}

void replace_child(Frame& frame, size_t slot, Object value) {
  if (const Array* items = frame.node.as_array()) {
    if (!frame.items) frame.items = *items;
    (*frame.items)[slot] = std::move(value);
    return;
  }
  if (!frame.dict) frame.dict = *frame.node.dict_like();
  const Name key = frame.dict->entries()[slot].key;
  *frame.dict->get_mut(key.view()) = std::move(value);
}

std::optional<Object> close(Frame& frame) {
  if (frame.node.is_array()) {
    if (!frame.items) return std::nullopt;
    return Object::from_array(std::move(*frame.items));
  }
  if (!frame.dict) return std::nullopt;
  if (const Stream* stream = frame.node.as_stream()) {
    return Object::from_stream(stream->with_dict(std::move(*frame.dict)));
  }
  return Object::from_dict(std::move(*frame.dict));
}

}  // namespace

std::optional<Object> rebuild(const Object& root, bool root_is_stream_dict, RebuildPass& pass) {
  if (!is_container(root)) return std::nullopt;
  std::vector<Frame> stack;
  stack.push_back(open(root, root_is_stream_dict || root.is_stream(), 0, 0, pass));
  while (true) {
    Frame& top = stack.back();
    if (std::optional<std::pair<Object, uint32_t>> child = next_child(top, pass)) {
      const size_t slot = top.next++;
      const bool stream = child->first.is_stream();
      // `top` may move with the push; it is not used again before the pop.
      stack.push_back(open(std::move(child->first), stream, child->second, slot, pass));
      continue;
    }
    std::optional<Object> done = close(top);
    const size_t slot = top.slot;
    stack.pop_back();
    if (stack.empty()) return done;
    if (done) replace_child(stack.back(), slot, std::move(*done));
  }
}

}  // namespace kx::conversion::detail
