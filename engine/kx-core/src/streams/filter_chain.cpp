// Reading the filter chain of a stream dictionary.
#include "kx/core/filter_pipeline.h"

namespace kx {
namespace {

// A parameter dictionary with its references replaced by the objects they
// name, one level deep; streams stay references (decoders want
// JBIG2Globals as a stream), and a lookup that fails leaves the reference.
Dict with_references_loaded(const FilterContext& ctx, const Dict& parms) {
  bool has_reference = false;
  for (const DictEntry& e : parms) has_reference = has_reference || e.value.is_ref();
  if (!has_reference) return parms;
  Dict out = Dict::with_capacity(parms.size());
  for (const DictEntry& e : parms) {
    std::optional<ObjRef> ref = e.value.as_ref();
    if (!ref) {
      out.insert_name(e.key, e.value);
      continue;
    }
    Result<Object> target = ctx.object(ref->num);
    if (!target.ok() || target->is_stream()) {
      out.insert_name(e.key, e.value);
    } else {
      out.insert_name(e.key, std::move(target).value());
    }
  }
  return out;
}

}  // namespace

Result<FilterChain> read_filter_chain(const FilterContext& ctx, const Dict& dict) {
  FilterChain chain;
  const Object* filter = dict.get_first({"Filter", "F"});
  if (!filter) return chain;
  KX_TRY_ASSIGN(Object names, ctx.resolve(*filter));
  if (const Name* one = names.is_name() ? names.bytes_payload() : nullptr) {
    chain.push_back({*one, std::nullopt});
  } else if (const Array* list = names.as_array()) {
    for (const Object& item : *list) {
      Result<Object> name = ctx.resolve(item);
      if (name.ok() && name->is_name()) chain.push_back({*name->bytes_payload(), std::nullopt});
      // Checked in the loop: a hostile array may hold millions of names.
      if (chain.size() > kMaxStreamFilters) return Error::limit("too many stream filters");
    }
  }
  if (chain.size() > kMaxStreamFilters) return Error::limit("too many stream filters");

  Object parms;
  if (const Object* p = dict.get_first({"DecodeParms", "DP"})) {
    KX_TRY_ASSIGN(parms, ctx.resolve(*p));
  }
  const Array* parms_list = parms.as_array();
  for (size_t i = 0; i < chain.size(); ++i) {
    Object entry;
    if (parms_list) {
      if (i < parms_list->size()) {
        KX_TRY_ASSIGN(entry, ctx.resolve((*parms_list)[i]));
      }
    } else if (i == 0) {
      entry = parms;
    }
    if (const Dict* d = entry.as_dict()) chain[i].parms = with_references_loaded(ctx, *d);
  }
  return chain;
}

}  // namespace kx
