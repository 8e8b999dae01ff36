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

// The page target of an explicit destination, a named one, or a dictionary
// with /D (a chain of at most eight objects); none when it leads to no page.
// `frames`, when given, keeps the pages read for the next resolution.
std::optional<LinkTarget> resolve_destination(const DocProvider& provider, const Object& dest,
                                              PageFrames* frames = nullptr);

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
                         PageFrames* frames = nullptr);

// The file name a /F entry gives (a string, or /UF, /F, /DOS, /Unix,
// /Mac of a dictionary); empty when it has none.
std::string linked_file_name(const DocProvider& provider, const Object& file);

// [page /XYZ left top zoom] for a display-space point, null for what is not
// given (a NaN coordinate, a zoom that is not positive). Fails when the
// page cannot be loaded or its dictionary is not an object of its own.
Result<Object> build_xyz_destination(const DocProvider& provider, uint64_t page, float x, float y, float zoom);

}  // namespace kx
