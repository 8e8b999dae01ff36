// Every annotation of the corpus files that carry annotations, read through
// the annotation families and compared with qpdf's JSON of the same file.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kx/testing/json_value.h"
#include "annot_doc.h"
#include "kx/testing/corpus.h"

namespace kx::capi_test {
namespace {

using kx::testing::JsonParser;
using kx::testing::JsonValue;

// Takes qpdf's JSON of a file as the truth and checks the engine's reads against it. The test at
// the end picks the files, parses the JSON and works out which ids each page should list;
// QpdfObjects looks up values in the parsed tree, and check_annotation compares them one
// annotation at a time. A Checker carries what these comparisons share for a page: the document,
// the matrix from PDF to display space, a label for messages and a running count. QpdfObjects
// keeps pointers into the tree, so the parsed JSON must outlive it.
constexpr unsigned kSyntheticBase = 0x7F000000;

// qpdf's objects by number, with references followed one level at a time.
class QpdfObjects {
 public:
  // Keys look like "obj:12 0 R"; a key without both numbers, such as the trailer's, is passed
  // over. A plain object is found under "value", and for a stream its dictionary is kept, so
  // callers look up entries the same way in both.
  explicit QpdfObjects(const JsonValue& all) {
    for (const auto& [key, value] : all.members) {
      int num = 0, gen = 0;
      if (std::sscanf(key.c_str(), "obj:%d %d", &num, &gen) != 2) continue;
      if (const JsonValue* v = value.get("value")) {
        objects_[num] = v;
      } else if (const JsonValue* s = value.get("stream")) {
        objects_[num] = s->get("dict");
      }
    }
  }

  // "12 0 R" gives 12. Text strings cannot be taken for references, because qpdf writes them with
  // a prefix, as in "u:12 0 R", and the scan then fails at the first character.
  static std::optional<int> ref_number(const JsonValue& v) {
    int num = 0, gen = 0;
    char r = 0;
    if (v.kind == JsonValue::String && std::sscanf(v.text.c_str(), "%d %d %c", &num, &gen, &r) == 3 && r == 'R') {
      return num;
    }
    return std::nullopt;
  }

  // Gives null for a null input, for a reference to an object that is not in the table, and for a
  // chain still unresolved after eight steps. The limit ends the walk when two objects refer to
  // each other.
  const JsonValue* resolve(const JsonValue* v) const {
    for (int hops = 0; v && hops < 8; ++hops) {
      const std::optional<int> num = ref_number(*v);
      if (!num) return v;
      const auto it = objects_.find(*num);
      v = it == objects_.end() ? nullptr : it->second;
    }
    return v && ref_number(*v) ? nullptr : v;
  }

  const JsonValue* object(int num) const {
    const auto it = objects_.find(num);
    return it == objects_.end() ? nullptr : it->second;
  }

  const JsonValue* entry(const JsonValue& dict, const char* key) const { return resolve(dict.get(key)); }

  // Entries that are no finite numbers are dropped, so the result can be shorter than the array:
  // [0 /X 1] gives two values. A caller that cares about positions has to compare the sizes, as
  // the /C check does. A missing key or another type gives an empty list.
  std::vector<float> numbers(const JsonValue& dict, const char* key) const {
    std::vector<float> out;
    const JsonValue* a = entry(dict, key);
    if (!a || a->kind != JsonValue::Array) return out;
    for (const JsonValue& item : a->items) {
      const JsonValue* n = resolve(&item);
      if (n && n->kind == JsonValue::Number) {
        const float f = std::strtof(n->text.c_str(), nullptr);
        if (std::isfinite(f)) out.push_back(f);
      }
    }
    return out;
  }

  std::string name(const JsonValue& dict, const char* key) const {
    const JsonValue* n = entry(dict, key);
    // Names start with a slash in the JSON and are returned without it; a text string, with its
    // prefix, gives an empty result.
    return n && n->kind == JsonValue::String && n->text.rfind('/', 0) == 0 ? n->text.substr(1) : "";
  }

 private:
  std::map<int, const JsonValue*> objects_;
};

struct Checker {
  KxDocument* doc;
  int page;
  KxMatrix to_display;
  std::string where;
  int values = 0;

  KxPoint display(float x, float y) const { return kx_transform_point(&to_display, KxPoint{x, y}); }

  void near(float got, float want, const std::string& what) {
    ++values;
    // The tolerance grows with the value, as float rounding does: 0.01 near zero and 0.02 at 1000.
    EXPECT_NEAR(got, want, 0.01 + 1e-5 * std::fabs(want)) << where << " " << what;
  }

  void points(const std::vector<float>& pdf, const std::vector<KxPoint>& got, const std::string& what) {
    // A failed size check leaves only this function, before the loop could read past the shorter
    // list. The caller goes on with its next entry.
    ASSERT_EQ(got.size(), pdf.size() / 2) << where << " " << what;
    for (size_t i = 0; i < got.size(); ++i) {
      const KxPoint want = display(pdf[2 * i], pdf[2 * i + 1]);
      near(got[i].x, want.x, what);
      near(got[i].y, want.y, what);
    }
  }
};

std::vector<KxPoint> vertices(KxDocument* doc, int page, int id) {
  // The first call has no buffer and asks for the count alone; an error value below zero becomes
  // an empty list.
  std::vector<KxPoint> out(static_cast<size_t>(std::max(0, kx_annot_vertices(doc, page, id, nullptr, 0))));
  kx_annot_vertices(doc, page, id, out.data(), static_cast<int>(out.size()));
  return out;
}

// Entries are compared only where qpdf shows them in a form with one clear reading, so a missing
// or malformed /Rect, text or /F is skipped. Colours, quads and vertices are checked even when
// absent, and the engine must then report none. A failed ASSERT ends the work on this annotation,
// not on the page.
void check_annotation(Checker& c, const QpdfObjects& q, const JsonValue& dict, int id) {
  const std::string subtype = q.name(dict, "/Subtype");
  EXPECT_STREQ(kx_annot_type_string(kx_annot_type(c.doc, c.page, id)), subtype.c_str()) << c.where;
  ++c.values;

  const std::vector<float> rect = q.numbers(dict, "/Rect");
  if (rect.size() == 4) {
    KxRect got{};
    ASSERT_EQ(kx_annot_rect(c.doc, c.page, id, &got), 0) << c.where << kx_last_error();
    // /Rect may name any two opposite corners, so they are sorted first: [200 100 100 50] becomes
    // 100, 50, 200, 100.
    const KxRect pdf{std::min(rect[0], rect[2]), std::min(rect[1], rect[3]), std::max(rect[0], rect[2]),
                     std::max(rect[1], rect[3])};
    const KxRect want = kx_transform_rect(&c.to_display, &pdf);
    c.near(got.x0, want.x0, "Rect");
    c.near(got.y0, want.y0, "Rect");
    c.near(got.x1, want.x1, "Rect");
    c.near(got.y1, want.y1, "Rect");
  }
  for (const auto& [key, read] : {std::pair{"/T", &kx_annot_author}, std::pair{"/Contents", &kx_annot_contents}}) {
    const JsonValue* text = q.entry(dict, key);
    // Only strings that qpdf gives as Unicode, marked "u:", can be compared as text; binary ones
    // are passed over.
    if (!text || text->kind != JsonValue::String || text->text.rfind("u:", 0) != 0) continue;
    std::string want = text->text.substr(2);
    // A zero character would end the C string early, so the engine is expected to return a space
    // in its place.
    for (char& ch : want) ch = ch == '\0' ? ' ' : ch;
    EXPECT_EQ(take_text(read(c.doc, c.page, id)), want) << c.where << " " << key;
    ++c.values;
  }
  const std::vector<float> color = q.numbers(dict, "/C");
  int n = -1;
  float got[4] = {};
  ASSERT_EQ(kx_annot_color(c.doc, c.page, id, &n, got), 0);
  const JsonValue* c_entry = q.entry(dict, "/C");
  const size_t listed = c_entry && c_entry->kind == JsonValue::Array ? c_entry->items.size() : 0;
  // A colour counts only with 1, 3 or 4 entries that are all numbers. With two entries, or three
  // of which one is a name, the engine must report 0 components.
  const bool counts = color.size() == listed && (listed == 1 || listed == 3 || listed == 4);
  EXPECT_EQ(n, counts ? static_cast<int>(listed) : 0) << c.where << " /C";
  for (int i = 0; counts && i < n; ++i) c.near(got[i], std::clamp(color[i], 0.0f, 1.0f), "/C");

  const JsonValue* f = q.entry(dict, "/F");
  // A /F written as a real number is left out, since stoll would stop at the point.
  if (f && f->kind == JsonValue::Number && f->text.find_first_of(".eE") == std::string::npos) {
    const long long flags = std::stoll(f->text);
    // The expected value is held to the range of a non-negative int: -4 reads as 0 and 4294967295
    // as 2147483647.
    EXPECT_EQ(kx_annot_flags(c.doc, c.page, id), std::clamp<long long>(flags, 0, 2147483647)) << c.where;
    ++c.values;
  }

  const std::vector<float> quads = q.numbers(dict, "/QuadPoints");
  const int quad_count = kx_annot_quad_count(c.doc, c.page, id);
  // Eight numbers make a quad and a remainder is ignored: 20 numbers are two quads.
  EXPECT_EQ(quad_count, static_cast<int>(quads.size() / 8)) << c.where;
  // The counts are compared again because the EXPECT above does not stop the function, and the
  // copy below must not run past the numbers there are.
  if (quad_count > 0 && quads.size() / 8 == static_cast<size_t>(quad_count)) {
    std::vector<KxQuad> got_quads(static_cast<size_t>(quad_count));
    kx_annot_quads(c.doc, c.page, id, got_quads.data(), quad_count);
    std::vector<KxPoint> flat;
    for (const KxQuad& g : got_quads) flat.insert(flat.end(), {g.p1, g.p2, g.p3, g.p4});
    c.points(std::vector<float>(quads.begin(), quads.begin() + quad_count * 8), flat, "QuadPoints");
  }

  if (const JsonValue* ink = q.entry(dict, "/InkList"); ink && ink->kind == JsonValue::Array) {
    // Every entry of the list counts as a stroke, even one that is no array; such a stroke has no
    // points.
    EXPECT_EQ(kx_annot_ink_stroke_count(c.doc, c.page, id), static_cast<int>(ink->items.size())) << c.where;
    for (size_t s = 0; s < ink->items.size(); ++s) {
      const JsonValue* stroke = q.resolve(&ink->items[s]);
      std::vector<float> pdf;
      if (stroke && stroke->kind == JsonValue::Array) {
        for (const JsonValue& item : stroke->items) {
          const JsonValue* num = q.resolve(&item);
          if (num && num->kind == JsonValue::Number) pdf.push_back(std::strtof(num->text.c_str(), nullptr));
        }
      }
      // A last x without its y is dropped: five numbers make two points.
      pdf.resize(pdf.size() / 2 * 2);
      std::vector<KxPoint> got_points(pdf.size() / 2);
      kx_annot_ink_stroke(c.doc, c.page, id, static_cast<int>(s), got_points.data(),
                          static_cast<int>(got_points.size()));
      c.points(pdf, got_points, "InkList");
    }
  }
  std::vector<float> vs = q.numbers(dict, "/Vertices");
  vs.resize(vs.size() / 2 * 2);
  c.points(vs, vertices(c.doc, c.page, id), "Vertices");

  const std::vector<float> line = q.numbers(dict, "/L");
  if (line.size() >= 4) {
    KxPoint a{}, b{};
    ASSERT_EQ(kx_annot_line(c.doc, c.page, id, &a, &b), 0) << c.where;
    c.points({line[0], line[1], line[2], line[3]}, {a, b}, "L");
  }
}

TEST(AnnotCorpus, EveryAnnotationReadsAsQpdfHasIt) {
  if (!kx::testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf not installed";
  int files = 0, annots = 0, values = 0;
  for (const auto& f : kx::testing::corpus_manifest()) {
    if (!f.has_tag("annot") || f.encrypted || f.has_tag("damaged") || f.has_tag("repaired")) continue;
    auto run = kx::testing::run_tool({"qpdf", "--json=2", "--decode-level=none", f.full_path().string()});
    // qpdf also ends with a code other than 0 when it only has warnings; such files are not
    // compared.
    if (!run || run->exit_code != 0) continue;
    JsonValue root;
    ASSERT_TRUE(JsonParser(run->out).parse(root)) << f.path;
    const JsonValue* all = root.get("qpdf");
    const JsonValue* pages = root.get("pages");
    // The "qpdf" entry is an array of two: a header, then the map of objects that the next line
    // uses.
    ASSERT_TRUE(all && all->items.size() == 2 && pages) << f.path;
    const QpdfObjects q(all->items[1]);
    OwnedDoc doc = open_corpus(f.path);
    ASSERT_TRUE(doc);
    for (size_t p = 0; p < pages->items.size(); ++p) {
      const JsonValue* ref = pages->items[p].get("object");
      const std::optional<int> num = ref ? QpdfObjects::ref_number(*ref) : std::nullopt;
      const JsonValue* page_dict = num ? q.object(*num) : nullptr;
      if (!page_dict) continue;
      const JsonValue* list = q.entry(*page_dict, "/Annots");
      if (!list || list->kind != JsonValue::Array) continue;
      const int page = static_cast<int>(p);
      KxMatrix from_display{};
      ASSERT_EQ(kx_doc_page_ctm(doc.get(), page, &from_display), 0);
      // The engine's page matrix is inverted here to lead from PDF to display space, the direction
      // in which qpdf's values are converted.
      Checker c{doc.get(), page, kx_matrix_invert(&from_display), ""};
      // The ids the listing rules give: repeats and pop-ups left out.
      std::vector<unsigned> want;
      std::map<unsigned, const JsonValue*> dicts;
      for (size_t i = 0; i < list->items.size(); ++i) {
        const JsonValue& item = list->items[i];
        const std::optional<int> inum = QpdfObjects::ref_number(item);
        const JsonValue* dict = q.resolve(&item);
        if (!dict || dict->kind != JsonValue::Object || q.name(*dict, "/Subtype") == "Popup") continue;
        // An indirect annotation goes by its object number. A direct one gets the base plus its
        // index in the raw array, with repeats and pop-ups counted, so index 2 gives 0x7F000002.
        const unsigned id = inum ? static_cast<unsigned>(*inum) : kSyntheticBase + static_cast<unsigned>(i);
        // The insertion fails for an id already seen, so a repeat keeps its first place in the
        // expected order.
        if (dicts.emplace(id, dict).second) want.push_back(id);
      }
      // One slot more than expected, so that an extra id from the engine shows up in the
      // comparison.
      std::vector<unsigned> got(want.size() + 1);
      got.resize(static_cast<size_t>(std::max(0, kx_page_annots(doc.get(), page, got.data(), static_cast<int>(got.size())))));
      ASSERT_EQ(got, want) << f.path << " page " << p;
      for (unsigned id : want) {
        c.where = f.path + " page " + std::to_string(p) + " annotation " + std::to_string(id);
        check_annotation(c, q, *dicts[id], static_cast<int>(id));
        ++annots;
      }
      values += c.values;
    }
    ++files;
  }
  // Many conditions above skip a file quietly; this lower bound fails the test if nearly all of
  // them were skipped.
  EXPECT_GE(files, 20);
  std::printf("compared %d values of %d annotations in %d files\n", values, annots, files);
}

}  // namespace
}  // namespace kx::capi_test
