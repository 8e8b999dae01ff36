/*
 * Works out which optional content groups are off in a document's default configuration and
 * condenses that set into a 64-bit stamp. The Document overload of oc_off_set finds OCProperties
 * in the catalog and passes it, with a resolver, to the dictionary overload, which applies the
 * base state and then the ON and OFF lists. oc_state_stamp sorts the set before hashing, so the
 * stamp depends on the members alone. A missing catalog, properties or configuration gives an
 * empty set, not an error.
 */
#include "kx/render/optional_content.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <random>

#include "kx/core/document.h"

namespace kx {

namespace {

// The reference items of the key's resolved array; nothing for any other value.
std::vector<ObjRef> reference_items(const Dict& dict, std::string_view key, const OcResolve& resolve) {
  std::vector<ObjRef> out;
  const Object* stored = dict.get(key);
  if (stored == nullptr) return out;
  const Object value = resolve(*stored);
  const Array* items = value.as_array();
  if (items == nullptr) return out;
  for (const Object& item : *items) {
    // The item itself is not resolved, because a group is identified by its reference.
    if (const std::optional<ObjRef> ref = item.as_ref()) out.push_back(*ref);
  }
  return out;
}

// SipHash-2-4 over 64-bit words, keyed once per process: stamps are only
// compared within the process, and a fixed key would let crafted layer
// sets collide on purpose.
class WordHasher {
 public:
  WordHasher() {
    const auto& [k0, k1] = keys();
    v0_ = k0 ^ 0x736f6d6570736575ull;
    v1_ = k1 ^ 0x646f72616e646f6dull;
    v2_ = k0 ^ 0x6c7967656e657261ull;
    v3_ = k1 ^ 0x7465646279746573ull;
  }
  void add(uint64_t word) {
    v3_ ^= word;
    round();
    round();
    v0_ ^= word;
    ++words_;
  }
  uint64_t finish() {
    // Only whole words are added, so the final block is just the byte count modulo 256 in its top
    // byte: three words give 24 << 56. The steps below change the state, so a second call would
    // return another value.
    const uint64_t last = (words_ * 8) << 56;
    v3_ ^= last;
    round();
    round();
    v0_ ^= last;
    v2_ ^= 0xff;
    for (int i = 0; i < 4; ++i) round();
    return v0_ ^ v1_ ^ v2_ ^ v3_;
  }

 private:
  static const std::pair<uint64_t, uint64_t>& keys() {
    // A function-local static is initialised once even when several threads arrive together, so
    // all hashers in the process share one key.
    static const std::pair<uint64_t, uint64_t> k = [] {
      std::random_device device;
      const auto now = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
      const uint64_t a = (uint64_t{device()} << 32 | device()) ^ now;
      const uint64_t b = (uint64_t{device()} << 32 | device()) ^ std::rotl(now, 29);
      return std::pair<uint64_t, uint64_t>{a, b};
    }();
    return k;
  }
  void round() {
    v0_ += v1_;
    v1_ = std::rotl(v1_, 13) ^ v0_;
    v0_ = std::rotl(v0_, 32);
    v2_ += v3_;
    v3_ = std::rotl(v3_, 16) ^ v2_;
    v0_ += v3_;
    v3_ = std::rotl(v3_, 21) ^ v0_;
    v2_ += v1_;
    v1_ = std::rotl(v1_, 17) ^ v2_;
    v2_ = std::rotl(v2_, 32);
  }
  uint64_t v0_, v1_, v2_, v3_;
  uint64_t words_ = 0;
};

}  // namespace

std::vector<ObjRef> RefSet::sorted() const {
  std::vector<ObjRef> out;
  out.reserve(refs_.size());
  // A stored key holds the object number above 16 bits of generation: 12 and 3 are kept as 12 *
  // 65536 + 3 = 786435, and the shift and the narrowing cast take them apart again.
  for (const uint64_t k : refs_) out.push_back(ObjRef{static_cast<uint32_t>(k >> 16), static_cast<uint16_t>(k)});
  std::sort(out.begin(), out.end(), [](ObjRef a, ObjRef b) { return a.num != b.num ? a.num < b.num : a.gen < b.gen; });
  return out;
}

OffSet oc_off_set(const Dict& properties, const OcResolve& resolve) {
  OffSet off;
  const Object* stored_config = properties.get("D");
  if (stored_config == nullptr) return off;
  const Object config_value = resolve(*stored_config);
  const Dict* config = config_value.dict_like();
  if (config == nullptr) return off;
  const Object* base_state = config->get("BaseState");
  // Under this base state the listed groups start off and ON makes exceptions: with OCGs 5, 6, 7
  // and ON 6, the set is 5 and 7. Under another base state ON is not read, and only OFF adds
  // groups.
  if (base_state != nullptr && resolve(*base_state).is_name("OFF")) {
    OffSet on;
    for (const ObjRef ref : reference_items(*config, "ON", resolve)) on.insert(ref);
    for (const ObjRef ref : reference_items(properties, "OCGs", resolve)) {
      if (!on.contains(ref)) off.insert(ref);
    }
  }
  // Listed under both /ON and /OFF is off.
  for (const ObjRef ref : reference_items(*config, "OFF", resolve)) off.insert(ref);
  return off;
}

OffSet oc_off_set(const Document& doc) {
  Result<Dict> catalog = doc.catalog();
  if (!catalog) return {};
  const std::optional<Dict> properties = doc.get_dict(*catalog, "OCProperties");
  if (!properties) return {};
  return oc_off_set(*properties, [&doc](const Object& value) {
    // A reference that fails to resolve becomes null, so one bad entry does not fail the whole
    // lookup.
    Result<Object> resolved = doc.resolve(value);
    return resolved ? std::move(resolved).value() : Object::null();
  });
}

uint64_t oc_state_stamp(const Document& doc) {
  const std::vector<ObjRef> refs = oc_off_set(doc).sorted();
  WordHasher hasher;
  // The count goes first, so sets of different sizes already differ in their first word and an
  // empty set still hashes one word.
  hasher.add(refs.size());
  for (const ObjRef ref : refs) {
    hasher.add(ref.num);
    hasher.add(ref.gen);
  }
  return hasher.finish();
}

}  // namespace kx
