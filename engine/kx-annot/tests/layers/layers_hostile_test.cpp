// Hostile configurations list in bounded time: each array is walked once,
// the walk stops at its bounds with one warning.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kx/annot/doc_provider.h"
#include "kx/annot/layers.h"
#include "kx/annot/pdf_values.h"
#include "layers_fixture.h"

namespace kx {
namespace {

using testing::four_groups;
using testing::layered_doc;
using testing::layout_of;

// The cases below repeat items up to 1,200,000 times, so the room is reserved in one go.
std::string repeated(std::string_view item, size_t n) {
  std::string out;
  out.reserve(item.size() * n);
  for (size_t i = 0; i < n; ++i) out += item;
  return out;
}

// Arrays 40.. each naming the next twice after g1: walked as stored, level
// k would be walked 2^k times.
std::string doubling_levels(int levels) {
  std::string objects;
  // With 30 levels these are objects 40 to 69. Object 40 stands at depth 1 below /Order, so object
  // 69 stands at depth 30, which is where g2 is expected.
  for (int k = 0; k < levels; ++k) {
    const std::string next = std::to_string(41 + k) + " 0 R";
    // The last array closes the chain with g2 instead of naming a further object, so g2 appears in
    // the rows only if the walk reaches the bottom.
    objects += "{{object " + std::to_string(40 + k) + " 0}} " +
               (k + 1 < levels ? "[11 0 R " + next + " 11 0 R " + next + "]" : std::string("[11 0 R 12 0 R]")) +
               " endobj\n";
  }
  return objects;
}

// Used as the whole /Order, the outermost bracket is /Order itself, so `inner` stands at depth
// levels - 1: 33 brackets put g1 at depth 32.
std::string nested(int levels, std::string_view inner) {
  return repeated("[", levels) + std::string(inner) + repeated("]", levels);
}

// No clock is read here: an unbounded walk would show as a test that does not end, while the rows
// and warnings pin where each walk stops.
TEST(LayersHostile, ListsInBoundedTime) {
  const struct {
    std::string what;
    std::string config;
    std::string objects;
    std::string rows;
    std::string warning;  // empty: none
  } cases[] = {
      {"2^30 walks as stored", "/Order [11 0 R 40 0 R]", doubling_levels(30), "g1:0 g2:30", ""},
      {"a cycle through references", "/Order [11 0 R 40 0 R]",
       "{{object 40 0}} [12 0 R 40 0 R 41 0 R] endobj\n{{object 41 0}} [40 0 R 13 0 R 41 0 R] endobj\n",
       "g1:0 g2:1 g3:2", ""},
      {"/Order naming itself", "/Order 40 0 R", "{{object 40 0}} [11 0 R 40 0 R [40 0 R 12 0 R]] endobj\n",
       "g1:0 g2:1", ""},
      {"32 levels below /Order", "/Order " + nested(33, "11 0 R"), "", "g1:32", ""},
      {"40 levels", "/Order [12 0 R " + nested(40, "11 0 R") + "]", "", "g2:0",
       "layers read in part: nested deeper than 32 levels"},
      {"40 levels of children", "/Order [11 0 R 40 0 R]", [] {
         // Objects 40 to 79 hold g2 and g1 in turn, each followed by a reference to the next
         // array, so every level has a group for the next one to hang from.
         std::string objects;
         for (int k = 0; k < 40; ++k) {
           objects += "{{object " + std::to_string(40 + k) + " 0}} [" + std::to_string(k % 2 ? 11 : 12) + " 0 R " +
                      std::to_string(41 + k) + " 0 R] endobj\n";
         }
         // g3 stands only at depth 41, past the limit of 32, so its absence from the rows shows
         // that the walk stopped.
         return objects + "{{object 80 0}} [13 0 R] endobj\n";
       }(),
       "g1:0 g2:1", "layers read in part: nested deeper than 32 levels"},
      {"1,200,000 items before a group", "/Order [" + repeated("0 ", 1'200'000) + "11 0 R]", "", "",
       "layers read in part: more than 1000000 items"},
      {"100,005 labels", "/Order [" + repeated("() ", 100'005) + "]", "", [] {
         std::string rows = repeated("():0 ", 100'000);
         // layout_of puts spaces between rows only, so the last one goes.
         rows.pop_back();
         return rows;
       }(),
       "layers read in part: more than 100000 rows"},
      {"an array of 300,000 mentioned 5 times", "/Order [12 0 R 40 0 R 40 0 R 40 0 R 40 0 R 40 0 R]",
       "{{object 40 0}} [" + repeated("11 0 R ", 300'000) + "] endobj\n", "g2:0 g1:1", ""},
      {"/RBGroups naming one array 200,000 times", "/Order [11 0 R] /RBGroups [" + repeated("40 0 R ", 200'000) + "]",
       "{{object 40 0}} [" + repeated("12 0 R ", 10) + "11 0 R] endobj\n", "g1:0r", ""},
      {"/RBGroups of 1,100,000 items", "/Order [11 0 R 12 0 R] /RBGroups [[11 0 R] " + repeated("[] ", 1'100'000) + "[12 0 R]]",
       "", "g1:0r g2:0", "layers read in part: /RBGroups of more than 1000000 items"},
  };
  for (const auto& c : cases) {
    const DocPtr doc = layered_doc(four_groups(c.config), c.objects);
    const DocumentProvider provider(*doc);
    // Where a limit is hit before the first group, as with 1,200,000 items, the rows must be
    // empty: /OCGs is not listed instead, as it is for an empty /Order.
    EXPECT_EQ(layout_of(list_layers(provider)), c.rows) << c.what;
    // The whole list is compared after a single listing, so a warning given twice fails just as a
    // missing one does.
    EXPECT_EQ(doc->warnings(), c.warning.empty() ? std::vector<std::string>() : std::vector<std::string>{c.warning})
        << c.what;
  }
}

// Switched on, g1 of one radio group named 200,000 times turns its
// partner off once, not once per mention.
TEST(LayersHostile, SwitchReadsEachRadioGroupOnce) {
  const DocPtr doc = layered_doc(four_groups("/Order [11 0 R] /RBGroups [" + repeated("40 0 R ", 200'000) + "]"),
                                 "{{object 40 0}} [11 0 R 12 0 R] endobj\n");
  const DocumentProvider provider(*doc);
  // Row 0 is g1, the only entry of /Order.
  ASSERT_TRUE(set_layer(provider, 0, true).ok());
  const std::optional<LayerConfig> config = read_layer_config(provider);
  ASSERT_TRUE(config);
  // /D had no /OFF before the switch, so its one entry is g2, the only partner of g1 in object 40.
  EXPECT_EQ(config->config.get("OFF")->as_array()->size(), 1u);
}

}  // namespace
}  // namespace kx
