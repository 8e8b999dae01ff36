// Layers through the public header: the rows, the switch as qpdf, pdftoppm
// and our own pages read it afterwards, its undo, and its refusals.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <string>
#include <thread>
#include <vector>

#include "../support/owned_doc.h"
#include "../support/refusals.h"
#include "kx/testing/corpus.h"
#include "kx/testing/json_value.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/reference_render.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {
namespace {

using kx::testing::JsonParser;
using kx::testing::JsonValue;

// Groups g1..g4 at objects 11..14 under /OCProperties << /OCGs .. /D << config >> >>;
// the one page draws a blue box from 20 to 80 inside g2's marked content.
// `objects` holds further objects.
std::string layered_pdf(const std::string& config, const std::string& objects = "") {
  // The name /g2 in the stream is looked up in the page's /Properties, which points to object 12.
  // The box is therefore drawn only while that group is on.
  const std::string content = "/OC /g2 BDC 0 0 1 rg 20 20 60 60 re f EMC";
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [11 0 R 12 0 R 13 0 R 14 0 R]"
             " /D << " + config + " >> >> >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R"
             " /Resources << /Properties << /g2 12 0 R >> >> >> endobj\n"
             "{{object 4 0}} << /Length {{streamlen}} >>\nstream\n" + content + "\nendstream\nendobj\n"
             "{{object 11 0}} << /Type /OCG /Name (g1) >> endobj\n"
             "{{object 12 0}} << /Type /OCG /Name (g2) >> endobj\n"
             "{{object 13 0}} << /Type /OCG /Name (g3) >> endobj\n"
             "{{object 14 0}} << /Type /OCG /Name (g4) >> endobj\n" + objects +
             "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

// A copy of a library row that owns its text, so it stays valid after the array is freed and can
// be compared as a whole.
struct Row {
  std::string text;
  // As the cases below show, type is 0 for a text label, 1 for a group and 2 for a group listed in
  // /RBGroups. Label rows report selected 1.
  int depth, type, selected, locked;
  bool operator==(const Row&) const = default;
};

// Lets a failed comparison print the rows in readable form.
std::ostream& operator<<(std::ostream& out, const Row& r) {
  return out << "{" << r.text << " " << r.depth << " " << r.type << " " << r.selected << " " << r.locked << "}";
}

// Copies the rows and frees the library's array before returning. The count starts at -1, so if
// the call fails without writing it, the loop does not run and the list is empty.
std::vector<Row> rows_of(KxDocument* doc) {
  KxLayer* layers = nullptr;
  int count = -1;
  EXPECT_EQ(kx_doc_layers(doc, &layers, &count), 0) << kx_last_error();
  std::vector<Row> out;
  for (int i = 0; i < count; ++i) {
    out.push_back({layers[i].text, layers[i].depth, layers[i].type, layers[i].selected, layers[i].locked});
  }
  kx_free_layers(layers, count);
  return out;
}

TEST(Layers, RowsInDisplayOrder) {
  // An array that follows a group holds rows one level below it. If the array begins with a
  // string, that string becomes a label at the outer depth and the rest goes one deeper: [(Maps)
  // 14 0 R] gives "Maps" at 0 and g4 at 1. The last case has no /Order, so the groups follow /OCGs
  // at depth 0; the base state turns them off and /ON brings back g1 alone.
  const struct {
    std::string config;
    std::vector<Row> rows;
  } cases[] = {
      {"/Order [11 0 R [12 0 R 13 0 R] (Extra) [(Maps) 14 0 R]]",
       {{"g1", 0, 1, 1, 0}, {"g2", 1, 1, 1, 0}, {"g3", 1, 1, 1, 0}, {"Extra", 0, 0, 1, 0}, {"Maps", 0, 0, 1, 0},
        {"g4", 1, 1, 1, 0}}},
      {"/Order [(Maps) [11 0 R 12 0 R] 13 0 R [14 0 R]]",
       {{"Maps", 0, 0, 1, 0}, {"g1", 1, 1, 1, 0}, {"g2", 1, 1, 1, 0}, {"g3", 0, 1, 1, 0}, {"g4", 1, 1, 1, 0}}},
      {"/BaseState /OFF /ON [11 0 R] /Locked [12 0 R] /RBGroups [[12 0 R 13 0 R]]",
       {{"g1", 0, 1, 1, 0}, {"g2", 0, 2, 0, 1}, {"g3", 0, 2, 0, 0}, {"g4", 0, 1, 0, 0}}},
  };
  for (const auto& c : cases) {
    const OwnedDoc doc = open_bytes(layered_pdf(c.config));
    ASSERT_TRUE(doc);
    EXPECT_EQ(rows_of(doc.get()), c.rows) << c.config;
  }
}

// /D /ON and /OFF of a saved file as qpdf reads them: "ON [..] OFF [..]"
// with the object numbers.
std::string qpdf_states(const std::string& path) {
  // Object 1 is the catalog in `layered_pdf`, so asking for it alone is enough to reach the
  // configuration.
  const auto run = kx::testing::run_tool({"qpdf", "--json", "--json-key=qpdf", "--json-object=1", path});
  // Failures come back as text, so the caller's comparison fails and prints the reason.
  if (!run || run->exit_code != 0) return "qpdf failed";
  JsonValue json;
  if (!JsonParser(run->out).parse(json)) return "unreadable";
  const JsonValue* objects = json.get("qpdf");
  // In this JSON format "qpdf" is an array of two: a header first, then the map of objects.
  if (!objects || objects->items.size() < 2) return "no objects";
  const JsonValue* catalog = objects->items[1].get("obj:1 0 R");
  const JsonValue* value = catalog ? catalog->get("value") : nullptr;
  const JsonValue* properties = value ? value->get("/OCProperties") : nullptr;
  const JsonValue* config = properties ? properties->get("/D") : nullptr;
  if (!config) return "no /D";
  std::string out;
  for (const char* key : {"/ON", "/OFF"}) {
    // Adding 1 to the key skips its slash, so "/ON" is written as "ON".
    out += std::string(out.empty() ? "" : " ") + (key + 1) + " [";
    // A missing array prints as "[]", the same as an empty one, since both list no groups.
    if (const JsonValue* items = config->get(key)) {
      for (size_t i = 0; i < items->items.size(); ++i) {
        // A reference such as "12 0 R" is cut at its first space, which leaves the object number
        // 12.
        out += (i ? " " : "") + items->items[i].text.substr(0, items->items[i].text.find(' '));
      }
    }
    out += "]";
  }
  return out;
}

// The middle of the box: blue when g2 is drawn, white when not.
bool box_drawn(const kx::testing::Raster8& page) {
  // The box covers 20 to 80 of a page 100 wide and high, so the centre lies well inside it, away
  // from blended edge pixels.
  const uint8_t* px = page.at(page.width / 2, page.height / 2);
  // Low red together with high blue means blue. White has high blue too, so the red test is what
  // tells them apart.
  return px[0] < 64 && px[2] > 192;
}

// Draws the page with the library itself and applies the same test as for the reference image, so
// the two answers can be compared.
bool box_drawn(KxDocument* doc) {
  KxPixmap pix{};
  EXPECT_EQ(kx_render_page(doc, 0, 1.0f, 0, &pix), 0) << kx_last_error();
  // The data pointer is tested first, so a failed render counts as not drawn. The pixels are
  // copied, which lets the pixmap be freed afterwards.
  const bool drawn = pix.data && box_drawn(kx::testing::Raster8{static_cast<uint32_t>(pix.width), static_cast<uint32_t>(pix.height),
                                                   pix.channels, std::vector<uint8_t>(pix.data, pix.data + pix.len)});
  kx_free_pixmap(&pix);
  return drawn;
}

TEST(Layers, SwitchAsSavedFilesReadIt) {
  if (!kx::testing::have_tool("qpdf") || !kx::testing::have_tool("pdftoppm")) GTEST_SKIP() << "qpdf or pdftoppm missing";
  const struct {
    std::string config;
    // An index into the listed rows, not an object number. Without /Order the rows follow /OCGs,
    // so 1 is g2, object 12.
    int row;
    // Any nonzero value is meant to switch on, which the case with 7 checks.
    int on;
    // Switching on one member of an /RBGroups set turns the others off, hence OFF [11 13]. With
    // the default base state g2 only has to leave /OFF; under /BaseState /OFF it must be named in
    // /ON. Switching g2 off moves it from /ON to /OFF.
    std::string states;
    bool drawn;
  } cases[] = {
      {"/RBGroups [[11 0 R 12 0 R 13 0 R]] /OFF [12 0 R]", 1, 1, "ON [] OFF [11 13]", true},
      {"/BaseState /OFF /RBGroups [[11 0 R 12 0 R 13 0 R]]", 1, 1, "ON [12] OFF [11 13]", true},
      {"/ON [12 0 R]", 1, 0, "ON [] OFF [12]", false},
      // Locked groups switch.
      {"/Locked [12 0 R]", 1, 0, "ON [] OFF [12]", false},
      {"/Locked [12 0 R] /OFF [12 0 R 13 0 R]", 1, 7, "ON [] OFF [13]", true},
  };
  const kx::testing::TempDir dir;
  for (const auto& c : cases) {
    const OwnedDoc doc = open_bytes(layered_pdf(c.config));
    ASSERT_TRUE(doc);
    // Drawing before the switch also means that a page kept from this first rendering would show
    // up as stale in the check after it.
    const bool drawn_before = box_drawn(doc.get());
    ASSERT_EQ(kx_doc_set_layer(doc.get(), c.row, c.on), 0) << kx_last_error();
    EXPECT_EQ(rows_of(doc.get())[1].selected, c.drawn ? 1 : 0) << c.config;
    // The handle's pages are drawn afresh with the new state.
    EXPECT_NE(drawn_before, c.drawn) << c.config;
    EXPECT_EQ(box_drawn(doc.get()), c.drawn) << c.config;
    // The same name is used in each round, so a save replaces the file of the case before it.
    const std::string path = dir.file("switched.pdf").string();
    ASSERT_EQ(kx_doc_save(doc.get(), path.c_str(), nullptr), 0) << kx_last_error();
    const auto check = kx::testing::run_tool({"qpdf", "--check", path});
    ASSERT_TRUE(check);
    EXPECT_EQ(check->exit_code, 0) << check->out;
    // The saved arrays are compared exactly, because different /ON and /OFF lists can draw the
    // same page.
    EXPECT_EQ(qpdf_states(path), c.states) << c.config;
    const auto page = kx::testing::render_reference_page("pdftoppm", path, 1, 72, false, dir.path());
    ASSERT_TRUE(page) << c.config;
    // A second renderer has to agree with the library about the saved file.
    EXPECT_EQ(box_drawn(*page), c.drawn) << c.config;
  }
}

// Gives the whole /D dictionary as text, so a comparison notices a change to any entry and not
// just to /ON and /OFF. The three object handles belong to this function and are freed before it
// returns.
std::string config_text(KxDocument* doc) {
  KxObj* catalog = kx_doc_catalog(doc);
  KxObj* properties = kx_dict_get(catalog, "OCProperties");
  KxObj* config = kx_dict_get(properties, "D");
  char* text = kx_obj_to_string(config);
  const std::string out = text ? text : "(null)";
  kx_free_text(text);
  for (KxObj* obj : {config, properties, catalog}) kx_obj_free(obj);
  return out;
}

TEST(Layers, OneUndoStepRestoresTheConfiguration) {
  // /Name and /X have nothing to do with switching. They are there to show that undo brings back
  // the complete dictionary.
  const OwnedDoc doc = open_bytes(layered_pdf("/Name (Default) /RBGroups [[11 0 R 12 0 R 13 0 R]] /OFF [11 0 R] /X 1"));
  ASSERT_TRUE(doc);
  const std::string before = config_text(doc.get());
  // g2 shares a set with g1 and g3, so this call can change several states, yet it must count as
  // one step.
  ASSERT_EQ(kx_doc_set_layer(doc.get(), 1, 1), 0) << kx_last_error();
  EXPECT_NE(config_text(doc.get()), before);
  ASSERT_EQ(kx_doc_history_count(doc.get()), 1);
  EXPECT_EQ(take_text(kx_doc_history_label(doc.get(), -1)), "Switch layer");
  ASSERT_EQ(kx_doc_undo(doc.get()), 0) << kx_last_error();
  EXPECT_EQ(config_text(doc.get()), before);
  // Only g1 was in /OFF at first, so g2 is on again and its box must be drawn.
  EXPECT_TRUE(box_drawn(doc.get()));
}

TEST(Layers, Refusals) {
  const OwnedDoc plain = open_bytes(blank_pages_pdf(1));
  // /Order lists a label and g1, so row 0 cannot be switched, row 1 can, and index 2 is the first
  // one past the rows.
  const OwnedDoc layered = open_bytes(layered_pdf("/Order [(Maps) 11 0 R]"));
  ASSERT_TRUE(plain && layered);
  // Any pointer that is not null will do; its own address is handy and is never dereferenced.
  KxLayer* layers = reinterpret_cast<KxLayer*>(&layers);
  int count = -7;
  expect_refusals({
      {"no handle", [&] { return kx_doc_layers(nullptr, &layers, &count); }, 10,
       "invalid argument: document handle must not be NULL"},
      {"no array pointer", [&] { return kx_doc_layers(plain.get(), nullptr, &count); }, 10,
       "invalid argument: layers and count must not be NULL"},
      {"no count pointer", [&] { return kx_doc_layers(plain.get(), &layers, nullptr); }, 10,
       "invalid argument: layers and count must not be NULL"},
      {"no handle to switch", [&] { return kx_doc_set_layer(nullptr, 0, 1); }, 10,
       "invalid argument: document handle must not be NULL"},
      {"negative index", [&] { return kx_doc_set_layer(layered.get(), -1, 1); }, 10,
       "invalid argument: negative layer index"},
      {"a label", [&] { return kx_doc_set_layer(layered.get(), 0, 1); }, 10,
       "invalid argument: layer row is a label"},
      {"past the rows", [&] { return kx_doc_set_layer(layered.get(), 2, 0); }, 10,
       "invalid argument: layer 2 out of range"},
      {"no /OCProperties", [&] { return kx_doc_set_layer(plain.get(), 0, 1); }, 10,
       "invalid argument: layer 0 out of range"},
  });
  // Refused, the outputs are not written.
  EXPECT_EQ(layers, reinterpret_cast<KxLayer*>(&layers));
  // Unlike the page label call, which clears its outputs when refused, this one leaves them alone,
  // so the start value must survive.
  EXPECT_EQ(count, -7);
  EXPECT_EQ(kx_doc_history_count(layered.get()), 0);
  // No /OCProperties: no rows and no array.
  ASSERT_EQ(kx_doc_layers(plain.get(), &layers, &count), 0);
  // The call succeeds with nothing to list, and the pointer is now really overwritten, with null.
  EXPECT_EQ(layers, nullptr);
  EXPECT_EQ(count, 0);
}

// /Order [g1 L1], L1 = [g1 L2 g1 L2], ... 30 levels: walked as stored, the
// last level would be walked 2^30 times; each array once, it lists at once.
TEST(Layers, DoublingOrderListsOnce) {
  std::string objects;
  // Level k is object 40+k. Each level but the last names the next one twice, which is what
  // doubles the number of paths; object 69 ends the chain with g1 and g2.
  for (int k = 0; k < 30; ++k) {
    const std::string next = std::to_string(41 + k) + " 0 R";
    objects += "{{object " + std::to_string(40 + k) + " 0}} " +
               (k < 29 ? "[11 0 R " + next + " 11 0 R " + next + "]" : std::string("[11 0 R 12 0 R]")) + " endobj\n";
  }
  const OwnedDoc doc = open_bytes(layered_pdf("/Order [11 0 R 40 0 R]", objects));
  ASSERT_TRUE(doc);
  // g1 appears on each level but is listed once, where it is met first, at depth 0. Object 40 is
  // one level below /Order and object 69 is 29 further down, so g2 has depth 30.
  EXPECT_EQ(rows_of(doc.get()), (std::vector<Row>{{"g1", 0, 1, 1, 0}, {"g2", 30, 1, 1, 0}}));
  // Row 1 is g2 only if the switch numbers rows as the listing does, with the repeats left out.
  ASSERT_EQ(kx_doc_set_layer(doc.get(), 1, 0), 0) << kx_last_error();
  EXPECT_EQ(rows_of(doc.get())[1].selected, 0);
}

// Two threads switching two groups on one handle lose no switch: each
// reads, changes and stores the one configuration.
TEST(Layers, SwitchesFromTwoThreadsAllLand) {
  const OwnedDoc doc = open_bytes(layered_pdf(""));
  ASSERT_TRUE(doc);
  auto toggle = [&](int row) {
    // Rounds 0 to 199 alternate off and on and end with on. The groups start on, so each call is a
    // real change.
    for (int i = 0; i < 200; ++i) EXPECT_EQ(kx_doc_set_layer(doc.get(), row, i % 2), 0);
  };
  std::thread first(toggle, 0);
  // Rows 0 and 2 are different groups, so the threads never ask for opposite states of the same
  // one.
  std::thread second(toggle, 2);
  first.join();
  second.join();
  // If one thread stored a configuration it had read before the other's last switch, that group
  // could be left off here.
  EXPECT_EQ(rows_of(doc.get()), (std::vector<Row>{{"g1", 0, 1, 1, 0}, {"g2", 0, 1, 1, 0}, {"g3", 0, 1, 1, 0}, {"g4", 0, 1, 1, 0}}));
  // Twice 200 calls make 400 steps, so a lost or merged switch shows in the count even when the
  // final states look right.
  EXPECT_EQ(kx_doc_history_count(doc.get()), 400);
}

}  // namespace
}  // namespace kx::capi_test
