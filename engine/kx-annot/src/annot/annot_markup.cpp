// Markup properties: measurement settings and values, the cloudy border
// effect, replies and review states.
#include <algorithm>
#include <cmath>
#include <limits>

#include "annot_edit.h"
#include "kx/annot/annot_page.h"
#include "kx/annot/annot_readers.h"
#include "kx/annot/pdf_values.h"

namespace kx {
namespace {

// Hidden, NoZoom and NoRotate: replies show in the comment list, not on the page.
constexpr int64_t kReplyFlags = 26;
// Side of the square that a reply occupies, in PDF units.
constexpr float kReplySize = 20;
// Used when the parent has no colour to pass on.
constexpr float kDefaultReplyColour[] = {1, 0.82f, 0};
// Added to the length unit to label areas.
constexpr std::string_view kSuperscriptTwo = "\xC2\xB2";

// The order must match ReviewState: state_name indexes the table by the enum value and state_of
// casts an index back to it.
constexpr std::string_view kStateNames[] = {"None", "Accepted", "Rejected", "Cancelled", "Completed"};

std::string_view state_name(ReviewState s) { return kStateNames[static_cast<size_t>(s)]; }

ReviewState state_of(const Object& value) {
  const auto name = value.as_name();
  // The search starts at 1 because None is also the result for a value that is unknown or not a
  // name.
  for (size_t i = 1; name && i < std::size(kStateNames); ++i) {
    if (*name == kStateNames[i]) return static_cast<ReviewState>(i);
  }
  return ReviewState::None;
}

// Doubles as the test for what can be measured: set_measure refuses a type that has no intent
// here.
std::optional<std::string_view> intent_of(AnnotType type) {
  if (type == AnnotType::Line) return "LineDimension";
  if (type == AnnotType::Polygon) return "PolygonDimension";
  if (type == AnnotType::PolyLine) return "PolyLineDimension";
  return std::nullopt;
}

// A reply's /RT is absent, not a name, or R; another name (a group) is not a reply.
bool is_reply_type(const DocProvider& provider, const Dict& dict) {
  const Object rt = provider.get_resolved(dict, "RT");
  return !rt.is_name() || rt.is_name("R");
}

// The presence of either key is enough, whatever its value. This splits replies into comments and
// states, so one reply cannot turn up in both lists.
bool has_state(const Dict& dict) { return dict.get("State") != nullptr || dict.get("StateModel") != nullptr; }

// A /StateModel other than Review (for example Marked) is another kind of state.
bool is_review(const DocProvider& provider, const Dict& dict) {
  const Object model = provider.get_resolved(dict, "StateModel");
  return !model.is_name() || model.is_name("Review");
}

// A date entry's seconds, when it is a string holding a date.
std::optional<int64_t> date_of(const Dict& dict, std::string_view key) {
  const Object* value = dict.get(key);
  const auto text = value ? value->as_string() : std::nullopt;
  return text ? parse_pdf_date(*text) : std::nullopt;
}

bool takes_replies(AnnotType type) {
  return type != AnnotType::Link && type != AnnotType::Popup && type != AnnotType::Widget;
}

// Widening to double before the subtraction keeps digits that a float difference could lose.
double distance(Point a, Point b) { return std::hypot(double{a.x} - b.x, double{a.y} - b.y); }

double path_length(const std::vector<Point>& points, bool closed) {
  double sum = 0;
  for (size_t i = 1; i < points.size(); ++i) sum += distance(points[i - 1], points[i]);
  // Two points have no closing side, as it would count the same segment twice. For (0,0), (3,0),
  // (3,4) the open path is 3 + 4 = 7 and the closed one 12.
  if (closed && points.size() > 2) sum += distance(points.back(), points.front());
  return sum;
}

}  // namespace

// Type and factor are checked before the edit, so a refused call changes nothing. Empty settings
// remove the measurement and its intent together, leaving an ordinary shape.
Status AnnotPage::set_measure(AnnotId id, const std::optional<MeasureSettings>& settings) {
  KX_TRY_ASSIGN(const AnnotType type, annot_type(id));
  const std::optional<std::string_view> intent = intent_of(type);
  if (!intent) return Error::invalid_argument("measurements are Line, PolyLine or Polygon annotations");
  if (settings && !(std::isfinite(settings->factor) && settings->factor > 0)) {
    return Error::invalid_argument("measurement factor must be positive");
  }
  return plain_edit(id, true, [&](Dict& d) {
    if (!settings) {
      d.remove("Measure");
      d.remove("IT");
      return;
    }
    const std::string unit = settings->unit.value_or("");
    // The factor belongs in /X alone, since /D and /A start from values already converted by it
    // and so carry 1. With a factor of 0.5 and the unit m, a line of 100 PDF units reads as 50 m;
    // repeating the factor in /D would make it 25.
    d.set("Measure", dict_object_from_entries({
                         {"Type", Object::new_name("Measure")},
                         {"Subtype", Object::new_name("RL")},
                         {"R", encode_text_string(settings->ratio)},
                         {"X", Object::from_array({number_format_dict(unit, settings->factor)})},
                         {"D", Object::from_array({number_format_dict(unit, 1)})},
                         {"A", Object::from_array({number_format_dict(unit + std::string(kSuperscriptTwo), 1)})},
                     }));
    d.set("IT", Object::new_name(*intent));
  });
}

// An annotation without /Measure gives an empty optional, not an error. If /X has no readable
// first format, unit and factor keep the defaults of MeasureSettings.
Result<std::optional<MeasureSettings>> AnnotPage::measure(AnnotId id) const {
  KX_TRY_ASSIGN(const Dict dict, annot_dict(id));
  const std::optional<Dict> m = provider_->get_dict(dict, "Measure");
  if (!m) return std::optional<MeasureSettings>();
  MeasureSettings out;
  out.ratio = object_text(provider_->get_resolved(*m, "R"));
  const Array formats = dict_array(*provider_, *m, "X");
  // /X may list several formats for finer units; just the first is read, which is also the one
  // that set_measure writes.
  if (!formats.empty()) {
    Result<Object> first = provider_->resolve(formats.front());
    if (first.ok() && first->dict_like() != nullptr) {
      const Dict& format = *first->dict_like();
      out.unit = object_text(provider_->get_resolved(format, "U"));
      const std::optional<double> c = provider_->get_resolved(format, "C").as_number();
      // The range is tested before the cast, because converting a double beyond the float range is
      // undefined. A missing or unusable factor becomes 1.
      out.factor = c && std::isfinite(*c) && std::fabs(*c) <= std::numeric_limits<float>::max()
                       ? static_cast<float>(*c)
                       : 1.0f;
    }
  }
  return std::optional<MeasureSettings>(std::move(out));
}

// Works on the stored PDF coordinates, not on display ones, so page rotation has no influence. The
// result is a length for Line and PolyLine and an area for Polygon.
Result<double> AnnotPage::measure_value(AnnotId id) const {
  KX_TRY_ASSIGN(const Dict dict, annot_dict(id));
  KX_TRY_ASSIGN(const std::optional<MeasureSettings> settings, measure(id));
  // Without settings the result is in plain PDF units.
  const double f = settings ? settings->factor : 1.0;
  const AnnotType type = annot_subtype(*provider_, dict);
  if (type == AnnotType::Line) {
    const std::vector<float> l = number_array(*provider_, dict, "L");
    if (l.size() < 4) return Error::not_found("annotation has no /L");
    return f * distance({l[0], l[1]}, {l[2], l[3]});
  }
  const std::vector<Point> v = kx::vertices(*provider_, dict);
  if (type == AnnotType::PolyLine) return f * path_length(v, false);
  if (type != AnnotType::Polygon) return Error::invalid_argument("not a measurement annotation");
  if (v.size() < 3) return 0.0;
  // The shoelace sum, where the modulo joins the last vertex to the first. For the rectangle
  // (0,0), (10,0), (10,5), (0,5) the terms are 0, 50, 50 and 0, so twice is 100.
  double twice = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    const Point& a = v[i];
    const Point& b = v[(i + 1) % v.size()];
    twice += double{a.x} * b.y - double{b.x} * a.y;
  }
  // The sign of the sum depends on the drawing direction and is dropped. The factor applies once
  // for each dimension: an area of 50 with a factor of 0.5 gives 12.5.
  return std::fabs(twice) / 2 * f * f;
}

// Gives the perimeter for a Polygon, where measure_value gives the area. Other types are measured
// as open paths over /Vertices.
Result<double> AnnotPage::measure_path_length(AnnotId id) const {
  KX_TRY_ASSIGN(const Dict dict, annot_dict(id));
  KX_TRY_ASSIGN(const std::optional<MeasureSettings> settings, measure(id));
  const double f = settings ? settings->factor : 1.0;
  return f * path_length(kx::vertices(*provider_, dict), annot_subtype(*provider_, dict) == AnnotType::Polygon);
}

Status AnnotPage::set_border_effect(AnnotId id, float intensity) {
  KX_TRY_ASSIGN(const AnnotType type, annot_type(id));
  if (type != AnnotType::Square && type != AnnotType::Circle && type != AnnotType::Polygon &&
      type != AnnotType::FreeText) {
    return Error::invalid_argument("a cloudy border is for Square, Circle, Polygon and FreeText annotations");
  }
  // Clamping would let NaN through, so finiteness is tested first. An intensity of 3.5 becomes 2,
  // while -1 and NaN become 0.
  const float i = std::isfinite(intensity) ? std::clamp(intensity, 0.0f, 2.0f) : 0.0f;
  return redraw_edit(id, [&](Dict& d) {
    // Zero is stored as the absence of /BE, so a plain border leaves no effect dictionary behind.
    if (i == 0) {
      d.remove("BE");
    } else {
      d.set("BE", dict_object_from_entries({{"S", Object::new_name("C")}, {"I", number_object(i)}}));
    }
  });
}

Result<float> AnnotPage::border_effect(AnnotId id) const {
  KX_TRY_ASSIGN(const Dict dict, annot_dict(id));
  return cloud_intensity(*provider_, dict);
}

// An annotation that points at another through /IRT merely to be grouped with it yields no parent
// here.
Result<std::optional<AnnotId>> AnnotPage::in_reply_to(AnnotId id) const {
  KX_TRY_ASSIGN(const Dict dict, annot_dict(id));
  const std::optional<ObjRef> parent = dict.get_ref("IRT");
  if (!parent || !is_reply_type(*provider_, dict)) return std::optional<AnnotId>();
  return std::optional<AnnotId>(parent->num);
}

Result<bool> AnnotPage::is_state(AnnotId id) const {
  KX_TRY_ASSIGN(const Dict dict, annot_dict(id));
  return has_state(dict);
}

Result<std::vector<AnnotId>> AnnotPage::replies(AnnotId id) const { return replies_of_kind(id, false); }

// Finds candidates in the table's reply index, then tests each against its present dictionary and
// orders the survivors by date. Comments and states share this path and differ by state_replies
// alone.
Result<std::vector<AnnotId>> AnnotPage::replies_of_kind(AnnotId id, bool state_replies) const {
  // Called for its error: an id that is not on the page must fail instead of looking like an
  // annotation without replies.
  KX_TRY(annot_dict(id));
  // /IRT names an object number, so a synthetic id has to be turned into its promoted number
  // before the index is searched.
  const AnnotId parent = current_id(id);
  KX_TRY_ASSIGN(const PageAnnotsPtr table, current_table());
  const std::shared_ptr<const PageAnnots::ReplyIndex> index = table->replies(*provider_);
  const auto listed = index->find(parent);
  if (listed == index->end()) return std::vector<AnnotId>();
  std::vector<std::pair<int64_t, AnnotId>> kept;
  for (const uint32_t num : listed->second) {
    const std::optional<Dict> dict = provider_->object_dict(num, 0);
    if (!dict) continue;
    const std::optional<ObjRef> irt = dict->get_ref("IRT");
    if (!irt || irt->num != parent || has_state(*dict) != state_replies || !is_reply_type(*provider_, *dict)) continue;
    // The creation date comes first, then the modification date. A reply with neither sorts as 0,
    // ahead of the dated ones.
    kept.emplace_back(date_of(*dict, "CreationDate").value_or(date_of(*dict, "M").value_or(0)), num);
  }
  // Replies with the same second keep the order of the index.
  std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<AnnotId> out;
  out.reserve(kept.size());
  for (const auto& [date, num] : kept) out.push_back(num);
  return out;
}

// Shared by text replies and review states; the caller adds the state entries. A parent that
// cannot be read leaves the default box and colour.
Dict build_reply_dict(const DocProvider& provider, uint32_t parent, std::string_view contents,
                      std::string_view author) {
  const Dict dict = provider.object_dict(parent, 0).value_or(Dict());
  Rect box{0, -kReplySize, kReplySize, 0};
  // The icon sits in the parent's upper left corner, where y1 is the top in PDF space. A parent at
  // 100, 200, 300, 400 gives 100, 380, 120, 400.
  if (const std::optional<Rect> r = read_rect(provider, dict)) box = Rect{r->x0, r->y1 - kReplySize, r->x0 + kReplySize, r->y1};
  const Object date = encode_text_string(pdf_date(now_seconds()));
  std::vector<float> colour = color_entry(provider, dict, "C");
  if (colour.empty()) colour.assign(std::begin(kDefaultReplyColour), std::end(kDefaultReplyColour));
  return dict_from_entries({
      {"Type", Object::new_name("Annot")},
      {"Subtype", Object::new_name("Text")},
      {"Rect", rect_to_array(box)},
      {"F", Object::from_int(kReplyFlags)},
      {"IRT", Object::from_ref(parent, 0)},
      {"RT", Object::new_name("R")},
      {"Contents", encode_text_string(contents)},
      {"T", encode_text_string(author)},
      {"M", date},
      {"CreationDate", date},
      {"Name", Object::new_name("Comment")},
      {"Open", Object::from_bool(false)},
      {"C", floats_to_array(colour)},
  });
}

Result<AnnotId> AnnotPage::create_reply(AnnotId parent, std::string_view contents, std::string_view author) {
  KX_TRY_ASSIGN(const AnnotType type, annot_type(parent));
  if (!takes_replies(type)) return Error::invalid_argument("only markup annotations take replies");
  // The parent's promotion and the reply are one edit: nothing stays when
  // the reply cannot be added.
  ProviderOp op(*provider_, kEditLabel);
  // /IRT must be a reference, so a parent that is still a direct dictionary is made an object
  // first.
  KX_TRY_ASSIGN(const uint32_t num, object_number(parent));
  KX_TRY_ASSIGN(const AnnotId reply, add_annot(build_reply_dict(*provider_, num, contents, author)));
  op.commit();
  return reply;
}

// Keeps one review state per author on each annotation by rewriting that author's earlier reply
// when there is one. States by other authors stay untouched.
Result<AnnotId> AnnotPage::set_state(AnnotId parent, ReviewState state, std::string_view author) {
  KX_TRY_ASSIGN(const AnnotType type, annot_type(parent));
  if (!takes_replies(type)) return Error::invalid_argument("only markup annotations have a review state");
  ProviderOp op(*provider_, kEditLabel);
  KX_TRY_ASSIGN(const uint32_t num, object_number(parent));
  const std::string_view name = state_name(state);
  const std::string text = std::string(name) + " set by " + std::string(author);
  // Searches by the promoted number, inside the operation, so it sees the page as the promotion
  // left it.
  KX_TRY_ASSIGN(const std::vector<AnnotId> existing, replies_of_kind(num, true));
  for (const AnnotId reply : existing) {
    std::optional<Dict> dict = provider_->object_dict(reply, 0);
    // A state of another model, such as Marked, must not be overwritten with a review.
    if (!dict || !is_review(*provider_, *dict)) continue;
    if (object_text(provider_->get_resolved(*dict, "T")) != author) continue;
    dict->set("State", Object::new_name(name));
    dict->set("StateModel", Object::new_name("Review"));
    dict->set("Contents", encode_text_string(text));
    // Refreshing /M makes this state count as recent, since state() picks by that date.
    dict->set("M", encode_text_string(pdf_date(now_seconds())));
    KX_TRY(store_dict(reply, std::move(*dict)));
    op.commit();
    return reply;
  }
  // No earlier state by this author was found, so a new reply is added with the state entries on
  // top.
  Dict dict = build_reply_dict(*provider_, num, text, author);
  dict.set("State", Object::new_name(name));
  dict.set("StateModel", Object::new_name("Review"));
  KX_TRY_ASSIGN(const AnnotId reply, add_annot(std::move(dict)));
  op.commit();
  return reply;
}

// The most recent review wins, whoever set it. Without any the default ReviewStatus is returned.
Result<ReviewStatus> AnnotPage::state(AnnotId id) const {
  KX_TRY_ASSIGN(const std::vector<AnnotId> candidates, replies_of_kind(id, true));
  std::optional<std::pair<int64_t, AnnotId>> best;
  ReviewStatus out;
  for (const AnnotId reply : candidates) {
    const std::optional<Dict> dict = provider_->object_dict(reply, 0);
    if (!dict || !is_review(*provider_, *dict)) continue;
    const std::pair<int64_t, AnnotId> key{date_of(*dict, "M").value_or(0), reply};
    // Pairs compare by date, then by id, so reply 9 beats reply 7 when both carry the same second.
    if (best && key < *best) continue;
    best = key;
    out.state = state_of(provider_->get_resolved(*dict, "State"));
    out.author = object_text(provider_->get_resolved(*dict, "T"));
  }
  return out;
}

}  // namespace kx
