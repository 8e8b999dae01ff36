/*
 * Turns PDF destinations, link actions and typed target texts into a LinkTarget: a page with a
 * display position and zoom, or a URI text. Names, strings and /D dictionaries are followed until
 * an explicit array is reached, whose coordinates are then mapped through the page's matrix. A
 * TargetCache lets many lookups share page frames and name answers; without one each lookup reads
 * the catalog again. build_xyz_destination goes the other way, from a display point to an /XYZ
 * array. In page targets read from destinations or text, NaN marks a coordinate that was not given
 * and zoom 0 a missing zoom.
 */
#include "kx/annot/destinations.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "kx/annot/doc_provider.h"
#include "kx/annot/name_tree.h"
#include "kx/annot/pdf_values.h"
#include "kx/core/page.h"
#include "kx/core/text_string.h"

namespace kx {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The given object and seven more reached through names and /D entries.
constexpr int kMaxDestinationChain = 8;

// Which elements of an explicit destination hold left, top and zoom.
struct FitLayout {
  // -1 means that the fit type has no such element; coordinate() turns it into none.
  int left = -1;
  int top = -1;
  int zoom = -1;
};

// Indices count from the page element at 0, so /XYZ has left, top and zoom at 2, 3 and 4. /FitR
// lists left, bottom, right, top, which puts top at 5. Other names give no position, only the
// page.
FitLayout fit_layout(const Array& dest) {
  if (dest.size() < 2) return {};
  const std::optional<std::string_view> fit = dest[1].as_name();
  if (!fit) return {};
  if (*fit == "XYZ") return {2, 3, 4};
  if (*fit == "FitH" || *fit == "FitBH") return {-1, 2, -1};
  if (*fit == "FitV" || *fit == "FitBV") return {2, -1, -1};
  if (*fit == "FitR") return {2, 5, -1};
  return {};
}

// The element as a finite float, or none.
std::optional<float> coordinate(const DocProvider& provider, const Array& dest, int index) {
  // Covers both the -1 of FitLayout and arrays cut short, such as /XYZ with no zoom. A null
  // element ends as none too, since it is no number.
  if (index < 0 || static_cast<size_t>(index) >= dest.size()) return std::nullopt;
  Result<Object> value = provider.resolve(dest[static_cast<size_t>(index)]);
  if (!value.ok()) return std::nullopt;
  const std::optional<double> number = value->as_number();
  if (!number || !std::isfinite(*number)) return std::nullopt;
  const auto f = static_cast<float>(*number);
  // Checked again after the cast: 1e300 is finite as a double but not as a float.
  if (!std::isfinite(f)) return std::nullopt;
  return f;
}

std::optional<uint64_t> destination_page(const DocProvider& provider, const Object& element) {
  // An integer is a page index from 0, a reference names the page object itself.
  if (const std::optional<int64_t> n = element.as_int()) {
    if (*n >= 0 && static_cast<uint64_t>(*n) < provider.page_count()) return static_cast<uint64_t>(*n);
    return std::nullopt;
  }
  if (const std::optional<ObjRef> ref = element.as_ref()) return provider.page_index_of(ref->num, ref->gen);
  return std::nullopt;
}

std::optional<LinkTarget> explicit_target(const DocProvider& provider, const Array& dest, PageFrames& frames) {
  if (dest.empty()) return std::nullopt;
  const std::optional<uint64_t> index = destination_page(provider, dest[0]);
  if (!index) return std::nullopt;
  const FitLayout layout = fit_layout(dest);
  const std::optional<float> left = coordinate(provider, dest, layout.left);
  const std::optional<float> top = coordinate(provider, dest, layout.top);
  const std::optional<float> zoom = coordinate(provider, dest, layout.zoom);
  const PageFrames::Frame* frame = frames.get(provider, *index);
  if (frame == nullptr) return std::nullopt;
  // A point needs both coordinates to be mapped, so a missing one is filled in from the crop box's
  // top left corner. Which results count is settled next.
  const Point mapped = frame->to_display.transform_point({left.value_or(frame->top_left.x), top.value_or(frame->top_left.y)});
  // On a page turned by 90 or 270 degrees the display x comes from the user-space y. /FitH 700 on
  // such a page gives only top, so the target has an x, and its y is NaN.
  const bool x_given = frame->quarter ? top.has_value() : left.has_value();
  const bool y_given = frame->quarter ? left.has_value() : top.has_value();
  LinkTarget target;
  target.is_page = true;
  target.page = *index;
  target.x = x_given ? mapped.x : kNaN;
  target.y = y_given ? mapped.y : kNaN;
  target.zoom = std::max(zoom.value_or(0.0f), 0.0f);
  return target;
}

std::optional<std::string_view> name_or_string(const Object& value) {
  if (const std::optional<std::string_view> s = value.as_string()) return s;
  return value.as_name();
}

bool is_unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The text without leading and trailing Unicode white space.
std::string_view trim_unicode_space(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size()) {
    size_t next = begin;
    if (!is_unicode_space(next_utf8_scalar(text, next))) break;
    begin = next;
  }
  // The end is found by a forward scan, moving past each scalar that is no space. For "a b " it
  // goes to 1, then 3, and the last space leaves it there.
  size_t end = begin;
  for (size_t pos = begin; pos < text.size();) {
    if (!is_unicode_space(next_utf8_scalar(text, pos))) end = pos;
  }
  return text.substr(begin, end - begin);
}

// A decimal floating-point literal making up the whole trimmed value.
std::optional<double> read_number(std::string_view value) {
  std::string_view text = trim_unicode_space(value);
  // from_chars takes no leading plus, so it is removed here. "+-5" must then be refused by hand,
  // or it would read as -5.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  double out = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out, std::chars_format::general);
  // The number must use up the whole text: "12pt" is refused, not read as 12. "inf" and "nan" do
  // pass here, and finite_number drops them.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return out;
}

std::optional<double> finite_number(std::string_view value) {
  const std::optional<double> n = read_number(value);
  if (!n || !std::isfinite(*n)) return std::nullopt;
  return n;
}

// The 1-based page number of a "page" part; none clears the page.
std::optional<uint64_t> read_page_number(std::string_view value) {
  std::string_view text = trim_unicode_space(value);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  uint64_t n = 0;
  // Parsing into an unsigned type refuses a minus sign, and a number too large for 64 bits comes
  // back as an error, hence as none.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

float finite_float_or_nan(std::optional<double> value) {
  if (!value) return kNaN;
  const auto f = static_cast<float>(*value);
  return std::isfinite(f) ? f : kNaN;
}

}  // namespace

const PageFrames::Frame* PageFrames::get(const DocProvider& provider, uint64_t index) {
  auto [at, added] = frames_.try_emplace(index);
  // A page that cannot be read leaves its entry empty, so later calls get null without trying the
  // page again.
  if (added) {
    Result<Page> page = provider.page(index);
    if (page.ok()) {
      at->second = Frame{page->device_matrix(1), {page->crop_box.x0, page->crop_box.y1},
                         page->rotation == 90 || page->rotation == 270};
    }
  }
  return at->second ? &*at->second : nullptr;
}

namespace {

// Where the catalog keeps named destinations: the /Dests dictionary and the
// /Names /Dests tree's root, as stored.
struct DestinationSources {
  std::optional<Dict> dests;
  std::optional<Object> tree;
};

DestinationSources destination_sources(const DocProvider& provider) {
  Result<Dict> catalog = provider.catalog();
  if (!catalog.ok()) return {};
  DestinationSources out;
  out.dests = provider.get_dict(*catalog, "Dests");
  if (const std::optional<Dict> names = provider.get_dict(*catalog, "Names")) {
    if (const Object* tree = names->get("Dests")) out.tree = *tree;
  }
  return out;
}

std::optional<Object> named_destination(const DocProvider& provider, const std::optional<Dict>& dests,
                                        const std::optional<Object>& tree, std::string_view name,
                                        NameTreeIndex* index) {
  // /Dests is asked first; a name that is missing or null there falls through to the name tree.
  if (dests) {
    Object value = provider.get_resolved(*dests, name);
    if (!value.is_null()) return value;
  }
  if (!tree) return std::nullopt;
  return name_tree_lookup(provider, *tree, name, index);
}

}  // namespace

std::optional<Object> lookup_named_destination(const DocProvider& provider, std::string_view name) {
  const DestinationSources sources = destination_sources(provider);
  return named_destination(provider, sources.dests, sources.tree, name, nullptr);
}

const std::optional<Object>& NamedDestinations::get(const DocProvider& provider, std::string_view name) {
  // The catalog is read once, at the first name, and answers are kept from then on. An instance
  // used across an edit of the destinations would go on giving the old ones.
  if (!read_catalog_) {
    DestinationSources sources = destination_sources(provider);
    dests_ = std::move(sources.dests);
    tree_ = std::move(sources.tree);
    read_catalog_ = true;
  }
  auto [at, added] = answers_.try_emplace(std::string(name));
  // A name that was not found is stored as well, so a repeated miss costs no second lookup.
  if (added) at->second = named_destination(provider, dests_, tree_, name, &index_);
  return at->second;
}

std::optional<LinkTarget> resolve_destination(const DocProvider& provider, const Object& dest, TargetCache* cache) {
  // Without a cache a name is looked up alone: an index would read the
  // whole name tree for the one name.
  PageFrames own_pages;
  PageFrames& pages = cache != nullptr ? cache->pages : own_pages;
  Result<Object> first = provider.resolve(dest);
  if (!first.ok()) return std::nullopt;
  Object current = std::move(first).value();
  for (int step = 0; step < kMaxDestinationChain; ++step) {
    if (const Array* items = current.as_array()) return explicit_target(provider, *items, pages);
    // The last object allowed counts only if it is an array, as tested above. This bound also ends
    // names that lead to each other in a circle.
    if (step + 1 == kMaxDestinationChain) break;
    if (const std::optional<std::string_view> name = name_or_string(current)) {
      const std::optional<Object> found =
          cache != nullptr ? cache->names.get(provider, *name) : lookup_named_destination(provider, *name);
      if (!found) return std::nullopt;
      Result<Object> next = provider.resolve(*found);
      if (!next.ok()) return std::nullopt;
      current = std::move(next).value();
    } else if (const Dict* dict = current.as_dict()) {
      // A dictionary without /D yields null, which the next step turns into none.
      Result<Object> next = provider.resolve(provider.get_resolved(*dict, "D"));
      if (!next.ok()) return std::nullopt;
      current = std::move(next).value();
    } else {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// Reads "#page=3&zoom=150,20,40" as page index 2, zoom 1.5, x 20, y 40. The leading '#' may be
// left out, but a '#' further on, or a ':' in a text without '#', means the text points outside
// this document and gives none.
std::optional<LinkTarget> resolve_target_text(const DocProvider& provider, std::string_view text) {
  std::string_view fragment = text;
  if (const size_t hash = text.find('#'); hash != std::string_view::npos) {
    if (hash != 0) return std::nullopt;
    fragment = text.substr(1);
  } else if (text.find(':') != std::string_view::npos) {
    return std::nullopt;
  }
  std::optional<uint64_t> page;
  std::optional<std::string_view> name;
  float x = kNaN;
  float y = kNaN;
  float zoom = 0;
  size_t start = 0;
  // `start` ends one past the size, so the last part is read even without a closing '&'; empty
  // parts are skipped.
  while (start <= fragment.size()) {
    size_t stop = fragment.find('&', start);
    if (stop == std::string_view::npos) stop = fragment.size();
    const std::string_view part = fragment.substr(start, stop - start);
    start = stop + 1;
    if (part.empty()) continue;
    const size_t eq = part.find('=');
    const std::string_view key = part.substr(0, eq);
    const std::string_view value = eq == std::string_view::npos ? std::string_view() : part.substr(eq + 1);
    if (key == "x") {
      x = finite_float_or_nan(finite_number(value));
    } else if (key == "y") {
      y = finite_float_or_nan(finite_number(value));
    } else if (key == "page") {
      const std::optional<uint64_t> n = read_page_number(value);
      // Page numbers in the text start at 1. "page=0" or an unreadable number clears a page set by
      // an earlier part.
      page = n && *n >= 1 ? std::optional<uint64_t>(*n - 1) : std::nullopt;
    } else if (key == "zoom") {
      std::vector<std::string_view> fields;
      for (size_t from = 0;;) {
        const size_t comma = value.find(',', from);
        fields.push_back(value.substr(from, comma == std::string_view::npos ? value.npos : comma - from));
        if (comma == std::string_view::npos) break;
        from = comma + 1;
      }
      if (const std::optional<double> z = finite_number(fields[0])) {
        // Values above 10 are taken as percent, others as a factor: 150 becomes 1.5, while 2 stays
        // 2.
        zoom = static_cast<float>(*z > 10 ? *z / 100 : *z);
      }
      // Left and top are taken only as a pair, and then replace any earlier x and y; "zoom=150,20"
      // sets the zoom alone.
      if (fields.size() >= 3) {
        const std::optional<double> left = finite_number(fields[1]);
        const std::optional<double> top = finite_number(fields[2]);
        if (left && top) {
          x = finite_float_or_nan(left);
          y = finite_float_or_nan(top);
        }
      }
    } else if (key == "nameddest") {
      name = value;
    } else if (!key.empty() && value.empty() && !name && !page) {
      // A bare word such as "#Chapter1" is a destination name, unless a page or name came before
      // it.
      name = key;
    }
  }
  // A page wins over a name, and one past the end gives none without trying the name. x, y and
  // zoom serve only this branch; a named destination brings its own position.
  if (page) {
    if (*page >= provider.page_count()) return std::nullopt;
    LinkTarget target;
    target.is_page = true;
    target.page = *page;
    target.x = x;
    target.y = y;
    // The cast to float may have overflowed to infinity, which counts as no zoom.
    target.zoom = std::isfinite(zoom) ? std::max(zoom, 0.0f) : 0.0f;
    return target;
  }
  if (name) {
    const std::optional<Object> found = lookup_named_destination(provider, *name);
    if (!found) return std::nullopt;
    return resolve_destination(provider, *found);
  }
  return std::nullopt;
}

std::string linked_file_name(const DocProvider& provider, const Object& file) {
  Result<Object> value = provider.resolve(file);
  if (!value.ok()) return {};
  if (const std::optional<std::string_view> s = value->as_string()) return decode_text_string(*s);
  if (const Dict* dict = value->as_dict()) {
    // The first key that holds a string wins, so the Unicode name in /UF goes before /F and the
    // platform keys.
    for (const std::string_view key : {"UF", "F", "DOS", "Unix", "Mac"}) {
      const Object entry = provider.get_resolved(*dict, key);
      if (const std::optional<std::string_view> s = entry.as_string()) return decode_text_string(*s);
    }
  }
  return {};
}

// A default LinkTarget means that the action leads nowhere this code can express: an unknown kind,
// a missing entry or an unresolved destination.
LinkTarget action_target(const DocProvider& provider, const Dict& action, uint64_t current_page,
                         TargetCache* cache) {
  const Object kind = provider.get_resolved(action, "S");
  const std::optional<std::string_view> s = kind.as_name();
  if (!s) return {};
  if (*s == "URI") {
    const Object uri = provider.get_resolved(action, "URI");
    const std::optional<std::string_view> bytes = uri.as_string();
    if (!bytes || bytes->empty()) return {};
    LinkTarget target;
    target.uri = utf8_lossy(*bytes);
    return target;
  }
  if (*s == "GoTo") {
    return resolve_destination(provider, provider.get_resolved(action, "D"), cache).value_or(LinkTarget{});
  }
  if (*s == "Named") {
    const Object named = provider.get_resolved(action, "N");
    const std::optional<std::string_view> n = named.as_name();
    if (!n) return {};
    const uint64_t count = provider.page_count();
    std::optional<uint64_t> page;
    if (*n == "FirstPage" && count > 0) page = 0;
    if (*n == "LastPage" && count > 0) page = count - 1;
    if (*n == "PrevPage" && current_page > 0) page = current_page - 1;
    // Written as a sum because count - 1 would wrap around for a document with no pages. On the
    // last page NextPage gives no target, as PrevPage does on the first.
    if (*n == "NextPage" && current_page + 1 < count) page = current_page + 1;
    if (!page) return {};
    LinkTarget target;
    target.is_page = true;
    target.page = *page;
    return target;
  }
  // Targets in other files become text: /F (b.pdf) with /D [2 /Fit] gives "file:b.pdf#page=3", the
  // index from 0 turned into a number from 1. Fit type and coordinates are not carried over.
  // Without a file name the text is the fragment alone.
  if (*s == "GoToR" || *s == "GoToE" || *s == "Launch") {
    std::string text;
    const Object* file = action.get("F");
    if (file != nullptr) {
      if (std::string name = linked_file_name(provider, *file); !name.empty()) text = "file:" + name;
    }
    const Object dest = provider.get_resolved(action, "D");
    const Array* items = dest.as_array();
    if (items != nullptr && !items->empty() && (*items)[0].is_int()) {
      text += "#page=" + std::to_string(*(*items)[0].as_int() + 1);
    } else if (const std::optional<std::string_view> str = dest.as_string()) {
      text += "#nameddest=" + utf8_lossy(*str);
    } else if (const std::optional<std::string_view> name = dest.as_name()) {
      text += "#nameddest=" + std::string(*name);
    }
    if (text.empty()) return {};
    LinkTarget target;
    target.uri = std::move(text);
    return target;
  }
  return {};
}

Result<Object> build_xyz_destination(const DocProvider& provider, uint64_t page_index, float x, float y,
                                     float zoom) {
  KX_TRY_ASSIGN(const Page page, provider.page(page_index));
  // The array's first element is a reference to the page, so a page without one cannot be a
  // target.
  if (!page.reference) return Error::not_found("page is not indirect");
  const Matrix inverse = page.device_matrix(1).invert().value_or(Matrix{});
  const bool x_usable = std::isfinite(x);
  const bool y_usable = std::isfinite(y);
  // 0 only fills the gap so that the point can be mapped; the value it leads to is written as null
  // below.
  const Point user = inverse.transform_point({x_usable ? x : 0.0f, y_usable ? y : 0.0f});
  const bool quarter = page.rotation == 90 || page.rotation == 270;
  // The same swap as in explicit_target: on a quarter-turned page a display x alone gives a top
  // and leaves left null.
  const bool has_left = quarter ? y_usable : x_usable;
  const bool has_top = quarter ? x_usable : y_usable;
  // number_object rounds to four decimals and writes 0 for what is not finite.
  Array dest;
  dest.push_back(Object::from_ref(*page.reference));
  dest.push_back(Object::new_name("XYZ"));
  dest.push_back(has_left ? number_object(user.x) : Object::null());
  dest.push_back(has_top ? number_object(user.y) : Object::null());
  // Null tells a reader to keep its present zoom; explicit_target reads it back as 0.
  dest.push_back(std::isfinite(zoom) && zoom > 0 ? number_object(zoom) : Object::null());
  return Object::from_array(std::move(dest));
}

}  // namespace kx
