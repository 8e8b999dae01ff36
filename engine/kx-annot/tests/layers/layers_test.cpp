#include "kx/annot/layers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../annot/annot_fixture.h"
#include "kx/annot/doc_provider.h"
#include "kx/render/optional_content.h"
#include "layers_fixture.h"

namespace kx {
namespace {

using testing::four_groups;
using testing::layered_doc;
using testing::layout_of;
using testing::pdf_text;
using testing::states_of;
using testing::WrappedProvider;

TEST(Layers, OrderGivesRowsDepthsAndLabels) {
  const struct {
    const char* config;
    const char* objects;
    const char* rows;
  } cases[] = {
      {"/Order [11 0 R [12 0 R 13 0 R] (Extra) [(Maps) 14 0 R]]", "", "g1:0 g2:1 g3:1 (Extra):0 (Maps):0 g4:1"},
      {"/Order [(Maps) [11 0 R 12 0 R] 13 0 R [14 0 R]]", "", "(Maps):0 g1:1 g2:1 g3:0 g4:1"},
      // Children led by a string: the label sits among the children.
      {"/Order [11 0 R [(Sub) 12 0 R]]", "", "g1:0 (Sub):1 g2:1"},
      // A group once, at its first place; groups outside /Order are left out.
      {"/Order [12 0 R [11 0 R 12 0 R] 11 0 R]", "", "g2:0 g1:1"},
      // Without /Order, or with an empty one, /OCGs in order.
      {"", "", "g1:0 g2:0 g3:0 g4:0"},
      {"/Order []", "", "g1:0 g2:0 g3:0 g4:0"},
      {"/Order 7", "", "g1:0 g2:0 g3:0 g4:0"},
      // Arrays by reference: the children after a group, and a level.
      {"/Order 20 0 R", "{{object 20 0}} [11 0 R 21 0 R 22 0 R] endobj\n{{object 21 0}} [12 0 R] endobj\n"
       "{{object 22 0}} [(L) 13 0 R] endobj\n",
       "g1:0 g2:1 (L):0 g3:1"},
      // Other items and references to no dictionary give no row; an array
      // after such a reference is still its children.
      {"/Order [11 0 R /N 5 true 99 0 R [12 0 R] 23 0 R 13 0 R]", "{{object 23 0}} (text) endobj\n",
       "g1:0 g2:1 g3:0"},
      // /Name as a name, as UTF-16, missing: the group's text.
      {"/Order [24 0 R 25 0 R 26 0 R]",
       "{{object 24 0}} << /Name /Nom >> endobj\n{{object 25 0}} << /Name <FEFFD55C00410042> >> endobj\n"
       "{{object 26 0}} << /Type /OCG >> endobj\n",
       "Nom:0 \xED\x95\x9C" "AB:0 :0"},
      // Radio-button members, by reference: a direct array and one stored apart.
      {"/Order [11 0 R 12 0 R 13 0 R] /RBGroups [[11 0 R] 27 0 R [/X]]", "{{object 27 0}} [13 0 R] endobj\n",
       "g1:0r g2:0 g3:0r"},
  };
  for (const auto& c : cases) {
    const DocPtr doc = layered_doc(four_groups(c.config), c.objects);
    const DocumentProvider provider(*doc);
    EXPECT_EQ(layout_of(list_layers(provider)), c.rows) << c.config;
    EXPECT_TRUE(doc->warnings().empty()) << c.config;
  }
}

// A group is on exactly when the renderer draws it, whether the provider
// has an engine document or reads through its own operations.
TEST(Layers, StatesAreTheRenderersOwn) {
  const struct {
    const char* config;
    const char* states;
  } cases[] = {
      {"/BaseState /OFF /ON [11 0 R]", "g1+ g2- g3- g4-"},
      {"/OFF [12 0 R]", "g1+ g2- g3+ g4+"},
      {"/BaseState /ON /OFF [12 0 R]", "g1+ g2- g3+ g4+"},
      {"/BaseState /Unchanged /OFF [12 0 R]", "g1+ g2- g3+ g4+"},
      {"/ON [11 0 R] /OFF [11 0 R]", "g1- g2+ g3+ g4+"},
      {"/BaseState /OFF /ON 20 0 R", "g1- g2+ g3- g4-"},
      // Another generation is another object.
      {"/OFF [11 1 R 12 0 R] /Locked [11 1 R 13 0 R]", "g1+ g2- g3+L g4+"},
      {"/Locked 21 0 R", "g1+L g2+ g3+ g4+L"},
  };
  for (const auto& c : cases) {
    const DocPtr doc = layered_doc(four_groups(c.config),
                                   "{{object 20 0}} [12 0 R] endobj\n{{object 21 0}} [11 0 R 14 0 R] endobj\n");
    const DocumentProvider provider(*doc);
    const std::vector<LayerRow> rows = list_layers(provider);
    EXPECT_EQ(states_of(rows), c.states) << c.config;
    const OffSet off = oc_off_set(*doc);
    for (const LayerRow& row : rows) EXPECT_EQ(row.on, !off.contains(row.ref)) << c.config << " " << row.text;
    WrappedProvider bare(*doc);
    bare.hide_document = true;
    EXPECT_EQ(list_layers(bare), rows) << c.config;
  }
  // A label reads on and unlocked.
  const DocPtr doc = layered_doc(four_groups("/BaseState /OFF /Order [(Maps) 11 0 R] /Locked [11 0 R]"));
  const std::vector<LayerRow> rows = list_layers(DocumentProvider(*doc));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[0].on);
  EXPECT_FALSE(rows[0].locked);
  EXPECT_EQ(rows[0].control, 0);
}

TEST(Layers, NoConfigurationGivesNoRows) {
  for (const char* properties : {"", "(nonsense)", "<< /D << /Order [] >> /OCGs 5 >>", "<< /OCGs [] >>"}) {
    const DocPtr doc = layered_doc(properties);
    const DocumentProvider provider(*doc);
    EXPECT_TRUE(list_layers(provider).empty()) << properties;
    EXPECT_EQ(read_layer_config(provider).has_value(), properties[0] == '<') << properties;
  }
  // /D that is no dictionary reads as empty: /OCGs in order, all on.
  const DocPtr doc = layered_doc("<< /OCGs [11 0 R 12 0 R] /D [/OFF 11 0 R] >>");
  EXPECT_EQ(states_of(list_layers(DocumentProvider(*doc))), "g1+ g2+");
}

// The switch's new /D /ON and /OFF as written, for a row and a state.
TEST(Layers, SwitchRewritesOnAndOff) {
  const struct {
    const char* config;
    size_t row;
    bool on;
    const char* new_on;
    const char* new_off;
    const char* states;
  } cases[] = {
      {"/RBGroups [[11 0 R 12 0 R 13 0 R]] /OFF [12 0 R 14 0 R]", 1, true, "[]", "[14 0 R 11 0 R 13 0 R]",
       "g1- g2+ g3- g4-"},
      {"/BaseState /OFF /RBGroups [[11 0 R 12 0 R 13 0 R]] /ON [11 0 R]", 1, true, "[12 0 R]", "[11 0 R 13 0 R]",
       "g1- g2+ g3- g4-"},
      // A member of two groups turns both groups' others off, once for each.
      {"/RBGroups [[11 0 R 12 0 R] [12 0 R 13 0 R] [14 0 R]]", 1, true, "[]", "[11 0 R 13 0 R]", "g1- g2+ g3- g4+"},
      // Off: out of /ON, into /OFF; radio partners stay as they are.
      {"/RBGroups [[11 0 R 12 0 R]] /ON [11 0 R 12 0 R]", 0, false, "[12 0 R]", "[11 0 R]", "g1- g2+ g3+ g4+"},
      // On, no radio group: only the group itself changes.
      {"/OFF [11 0 R 12 0 R /X]", 0, true, "[]", "[12 0 R/X]", "g1+ g2- g3+ g4+"},
      // Locked groups switch like any other.
      {"/Locked [13 0 R]", 2, false, "[]", "[13 0 R]", "g1+ g2+ g3-L g4+"},
      // /ON and /OFF stored apart are read and written direct.
      {"/BaseState /OFF /ON 20 0 R /OFF 21 0 R", 3, true, "[12 0 R 14 0 R]", "[13 0 R]", "g1- g2+ g3- g4+"},
  };
  for (const auto& c : cases) {
    const DocPtr doc = layered_doc(four_groups(c.config),
                                   "{{object 20 0}} [12 0 R] endobj\n{{object 21 0}} [13 0 R] endobj\n", 3);
    const DocumentProvider provider(*doc);
    const uint64_t revision = doc->page_revision(2);
    const std::string before = pdf_text(*doc->object(1));
    ASSERT_TRUE(set_layer(provider, c.row, c.on).ok()) << c.config;
    const std::optional<LayerConfig> config = read_layer_config(provider);
    ASSERT_TRUE(config);
    EXPECT_EQ(pdf_text(*config->config.get("ON")), c.new_on) << c.config;
    EXPECT_EQ(pdf_text(*config->config.get("OFF")), c.new_off) << c.config;
    EXPECT_EQ(states_of(list_layers(provider)), c.states) << c.config;
    EXPECT_NE(doc->page_revision(2), revision) << c.config;
    ASSERT_EQ(doc->history_len(), 1u) << c.config;
    EXPECT_EQ(doc->history_label(0), "Switch layer");
    ASSERT_TRUE(doc->undo());
    EXPECT_EQ(pdf_text(*doc->object(1)), before) << c.config;
  }
}

// The new /D goes where the old one was; nothing else is stored.
TEST(Layers, SwitchStoresTheConfigurationWhereItWas) {
  const struct {
    const char* properties;
    uint32_t changed;
    const char* states;
  } cases[] = {
      {"<< /OCGs [11 0 R 12 0 R] /D << /OFF [12 0 R] >> >>", 1, "g1- g2-"},
      {"30 0 R", 30, "g1- g2-"},
      {"<< /OCGs [11 0 R 12 0 R] /D 31 0 R >>", 31, "g1- g2-"},
      // A reference to no dictionary: the new /D is written in its place.
      {"<< /OCGs [11 0 R 12 0 R] /D 32 0 R >>", 1, "g1- g2+"},
  };
  for (const auto& c : cases) {
    const DocPtr doc = layered_doc(c.properties,
                                   "{{object 30 0}} << /OCGs [11 0 R 12 0 R] /D << /OFF [12 0 R] >> >> endobj\n"
                                   "{{object 31 0}} << /OFF [12 0 R] /Name (Default) >> endobj\n"
                                   "{{object 32 0}} [12 0 R] endobj\n");
    const DocumentProvider provider(*doc);
    std::vector<std::string> before;
    for (const uint32_t num : {1u, 30u, 31u, 32u}) before.push_back(pdf_text(*doc->object(num)));
    ASSERT_TRUE(set_layer(provider, 0, false).ok()) << c.properties;
    size_t i = 0;
    for (const uint32_t num : {1u, 30u, 31u, 32u}) {
      EXPECT_EQ(pdf_text(*doc->object(num)) != before[i++], num == c.changed) << c.properties << " object " << num;
    }
    EXPECT_EQ(states_of(list_layers(provider)), c.states) << c.properties;
  }
  // /Name and the other entries of a /D stored apart stay.
  const DocPtr doc = layered_doc("<< /OCGs [11 0 R 12 0 R] /D 31 0 R >>",
                                 "{{object 31 0}} << /OFF [12 0 R] /Name (Default) >> endobj\n");
  ASSERT_TRUE(set_layer(DocumentProvider(*doc), 1, true).ok());
  EXPECT_EQ(pdf_text(*doc->object(31)), "<</OFF[]/Name(Default)/ON[]>>");
}

TEST(Layers, SwitchRefusals) {
  const struct {
    std::string properties;
    size_t row;
    ErrorKind kind;
    const char* message;
  } cases[] = {
      {"", 0, ErrorKind::InvalidArgument, "layer 0 out of range"},
      {"(nonsense)", 0, ErrorKind::InvalidArgument, "layer 0 out of range"},
      {four_groups("/Order [(Maps) 11 0 R]"), 2, ErrorKind::InvalidArgument, "layer 2 out of range"},
      {four_groups("/Order [(Maps) 11 0 R]"), 0, ErrorKind::InvalidArgument, "layer row is a label"},
  };
  for (const auto& c : cases) {
    const DocPtr doc = layered_doc(c.properties);
    const Status status = set_layer(DocumentProvider(*doc), c.row, true);
    ASSERT_FALSE(status.ok()) << c.message;
    EXPECT_EQ(status.error().kind(), c.kind) << c.message;
    EXPECT_EQ(status.error().message(), c.message);
    EXPECT_EQ(doc->history_len(), 0u) << c.message;
  }
}

}  // namespace
}  // namespace kx
