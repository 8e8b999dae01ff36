#include "graft/graft_copy.h"

#include "kx/core/document.h"

namespace kx::capi {

const ObjRef* GraftTable::find(GraftKey key) const {
  auto it = copied_.find(key);
  return it == copied_.end() ? nullptr : &it->second;
}

void GraftTable::add(GraftKey key, ObjRef copy) {
  copied_.emplace(key, copy);
  added_.push_back(key);
}

void GraftTable::roll_back(size_t mark) {
  while (added_.size() > mark) {
    copied_.erase(added_.back());
    added_.pop_back();
  }
}

namespace {

struct Pending {
  GraftKey source;
  ObjRef copy;
};

// Pages, page-tree nodes and the catalog are never copied: the users place
// the copy in the destination's own tree.
bool is_page_tree_object(const Object& value) {
  const Dict* dict = value.dict_like();
  if (!dict) return false;
  auto type = dict->get_type();
  return type && (*type == "Page" || *type == "Pages" || *type == "Catalog");
}

class Grafter {
 public:
  Grafter(const Document& dst, const Document& src, GraftTable& table) : dst_(dst), src_(src), table_(table) {}

  Result<Object> run(const Object& value) {
    KX_TRY_ASSIGN(Object top, copy_value(value, 0));
    while (!pending_.empty()) {
      const Pending next = pending_.back();
      pending_.pop_back();
      if (++written_ > kMaxGraftObjects) return Error::limit("too many objects to copy");
      auto source = src_.object(next.source.num);
      Object original = source.ok() ? std::move(*source) : Object::null();
      KX_TRY_ASSIGN(Object copy, copy_value(original, 0));
      KX_TRY(dst_.set_object(next.copy.num, next.copy.gen, std::move(copy)));
    }
    return top;
  }

 private:
  Result<Object> copy_value(const Object& value, uint32_t depth) {
    if (depth > kMaxGraftDepth) return Object::null();
    switch (value.kind()) {
      case ObjKind::Array: {
        Array items;
        items.reserve(value.as_array()->size());
        for (const Object& item : *value.as_array()) {
          KX_TRY_ASSIGN(Object copy, copy_value(item, depth + 1));
          items.push_back(std::move(copy));
        }
        return Object::from_array(std::move(items));
      }
      case ObjKind::Dict: {
        KX_TRY_ASSIGN(Dict dict, copy_entries(*value.as_dict(), depth));
        return Object::from_dict(std::move(dict));
      }
      case ObjKind::Stream: {
        const Stream& stream = *value.as_stream();
        KX_TRY_ASSIGN(Dict dict, copy_entries(stream.dict, depth));
        // The stored bytes are shared as they are: filters and Length
        // travel with the dictionary, nothing is decoded or encoded.
        return Object::from_stream(stream.with_dict(std::move(dict)));
      }
      case ObjKind::Ref:
        return copy_reference(*value.as_ref());
      default:
        return value;
    }
  }

  Result<Dict> copy_entries(const Dict& dict, uint32_t depth) {
    Dict out = Dict::with_capacity(dict.size());
    for (const DictEntry& entry : dict) {
      KX_TRY_ASSIGN(Object copy, copy_value(entry.value, depth + 1));
      // A null copy (a missing object, a page-tree link, a value cut off
      // by depth) leaves the key out, as a null entry means none.
      if (!copy.is_null()) out.insert_name(entry.key, std::move(copy));
    }
    return out;
  }

  Result<Object> copy_reference(ObjRef ref) {
    const GraftKey key{ref.num, ref.gen};
    if (const ObjRef* known = table_.find(key)) return Object::from_ref(*known);
    auto source = src_.object(ref.num);
    if (!source.ok() || source->is_null() || is_page_tree_object(*source)) return Object::null();
    // Recorded before the object is copied, so that a cycle ends at the
    // second meeting of an object.
    const ObjRef copy{dst_.allocate_object_number(), 0};
    table_.add(key, copy);
    pending_.push_back(Pending{key, copy});
    return Object::from_ref(copy);
  }

  const Document& dst_;
  const Document& src_;
  GraftTable& table_;
  std::vector<Pending> pending_;
  uint64_t written_ = 0;
};

}  // namespace

Result<Object> graft_object(const Document& dst, const Document& src, GraftTable& table, const Object& value) {
  if (&dst == &src) return value;
  return Grafter(dst, src, table).run(value);
}

}  // namespace kx::capi
