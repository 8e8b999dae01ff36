// Where destinations, actions and target texts lead, in the page's display
// space (origin at the crop box's top-left, y down, rotation and user unit
// applied), and the /XYZ destinations the engine writes.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "kx/annot/name_tree.h"
#include "kx/core/object.h"
#include "kx/geometry.h"
#include "kx/result.h"

namespace kx {

class DocProvider;

// A page (with an optional point and zoom) or a URI, or neither. A NaN
// coordinate is one the target leaves as the viewer has it; zoom 0 likewise.
struct LinkTarget {
  bool is_page = false;
  uint64_t page = 0;
  std::optional<std::string> uri;
  float x = std::numeric_limits<float>::quiet_NaN();
  float y = std::numeric_limits<float>::quiet_NaN();
  float zoom = 0;
};

// What a target needs of each page it lands on, read once for a run of
// resolutions over a document that does not change meanwhile (an outline or
// a page's links): reading a page record resolves its inherited attributes
// and copies its dictionary, which would otherwise be done per target.
class PageFrames {
 public:
  struct Frame {
    // Page space to display space at scale 1.
    Matrix to_display;
    // The crop box's top-left corner in page space: the point a target
    // that gives no left or top falls back on.
    Point top_left;
    // Turned 90 or 270 degrees: page x runs along display y.
    bool quarter = false;
  };

  // None when the page cannot be read.
  const Frame* get(const DocProvider& provider, uint64_t index);

 private:
  std::unordered_map<uint64_t, std::optional<Frame>> frames_;
};

// The named destinations of a run of resolutions like PageFrames' pages:
// the catalog's /Dests and /Names /Dests read once, each name's answer kept,
// and the name tree indexed, so that N names cost N lookups of one step
// rather than N scans of the tree.
class NamedDestinations {
 public:
  // lookup_named_destination's answer, kept for the next time.
  const std::optional<Object>& get(const DocProvider& provider, std::string_view name);

 private:
  bool read_catalog_ = false;
  std::optional<Dict> dests_;
  std::optional<Object> tree_;
  NameTreeIndex index_;
  std::unordered_map<std::string, std::optional<Object>> answers_;
};

// What one run of resolutions keeps from one to the next; used by one
// thread at a time.
struct TargetCache {
  PageFrames pages;
  NamedDestinations names;
};

// The page target of an explicit destination, a named one, or a dictionary
// with /D (a chain of at most eight objects); none when it leads to no page.
// `cache`, when given, keeps the pages and names read for the next resolution.
std::optional<LinkTarget> resolve_destination(const DocProvider& provider, const Object& dest,
                                              TargetCache* cache = nullptr);

// The destination the catalog's /Dests dictionary or /Names /Dests tree
// gives the name (resolved), the dictionary first; none when neither does.
std::optional<Object> lookup_named_destination(const DocProvider& provider, std::string_view name);

// A target text: "#" then "&"-separated page, zoom, x, y and nameddest
// parts, or a bare destination name. A text naming another file or a URI
// gives none.
std::optional<LinkTarget> resolve_target_text(const DocProvider& provider, std::string_view text);

// The target of an action dictionary, `current_page` being the page that
// holds it (for the relative named actions); the empty target when none.
LinkTarget action_target(const DocProvider& provider, const Dict& action, uint64_t current_page,
                         TargetCache* cache = nullptr);

// The file name a /F entry gives (a string, or /UF, /F, /DOS, /Unix,
// /Mac of a dictionary); empty when it has none.
std::string linked_file_name(const DocProvider& provider, const Object& file);

// [page /XYZ left top zoom] for a display-space point, null for what is not
// given (a NaN coordinate, a zoom that is not positive). Fails when the
// page cannot be loaded or its dictionary is not an object of its own.
Result<Object> build_xyz_destination(const DocProvider& provider, uint64_t page, float x, float y, float zoom);

}  // namespace kx
