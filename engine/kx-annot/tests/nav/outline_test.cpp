#include "kx/annot/outline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../annot/annot_fixture.h"
#include "kx/annot/destinations.h"
#include "kx/annot/pdf_values.h"
#include "kx/testing/corpus.h"
#include "nav_fixture.h"

namespace kx {
namespace {

using testing::NavDoc;

std::string text_of(const Object& value) {
  std::string out;
  EXPECT_TRUE(write_pdf_object(out, value).ok());
  return out;
}

std::vector<std::string> titles(const std::vector<OutlineEntry>& entries) {
  std::vector<std::string> out;
  for (const OutlineEntry& e : entries) out.push_back(e.title);
  return out;
}

std::vector<int32_t> levels(const std::vector<OutlineEntry>& entries) {
  std::vector<int32_t> out;
  for (const OutlineEntry& e : entries) out.push_back(e.level);
  return out;
}

OutlineEntry entry(int32_t level, std::string title, bool open = false) {
  OutlineEntry e;
  e.level = level;
  e.title = std::move(title);
  e.open = open;
  return e;
}

// The stored item under the number, as text.
std::string stored(const NavDoc& d, uint32_t num) {
  Result<Object> value = d.provider.object(num, 0);
  return value.ok() ? text_of(*value) : "error";
}

TEST(Outline, ReadsEachItemsEntries) {
  // 4: a parent with kids 5..9; 20 its next sibling.
  const NavDoc d(
      "/Outlines 3 0 R", {"", ""},
      "{{object 3 0}} << /Type /Outlines /First 4 0 R >> endobj\n"
      "{{object 4 0}} << /Title (Parent) /First 5 0 R /Next 20 0 R /Count 2.7 /F 7 /C [2 -1 0.5]"
      " /Dest [11 0 R /XYZ 0 692 2] >> endobj\n"
      "{{object 5 0}} << /Title /Named /Next 6 0 R /Count 0.5 /F -1 /C [1 0] /Dest (Nowhere)"
      " /A << /S /URI /URI (https://x.example) >> >> endobj\n"
      "{{object 6 0}} << /Title <FEFF00E9> /Next 7 0 R /Count -4 /F 2.9 /A << /S /Named /N /NextPage >> >> endobj\n"
      "{{object 7 0}} << /Title (uri) /Next 8 0 R /Count 0 /A << /S /URI /URI (https://x.example) >> >> endobj\n"
      "{{object 8 0}} << /Title (none) /Next 9 0 R /A << /S /GoToR /F (o.pdf) /D [1 /Fit] >> >> endobj\n"
      "{{object 9 0}} (not an item) endobj\n"
      "{{object 20 0}} << /Title (Last) /C [0 0.25 1] >> endobj\n");
  std::vector<uint32_t> sources;
  const std::vector<OutlineEntry> e = read_outline(d.provider, &sources);
  ASSERT_EQ(titles(e), (std::vector<std::string>{"Parent", "Named", "\xC3\xA9", "uri", "none", "Last"}));
  EXPECT_EQ(levels(e), (std::vector<int32_t>{0, 1, 1, 1, 1, 0}));
  EXPECT_EQ(sources, (std::vector<uint32_t>{4, 5, 6, 7, 8, 20}));
  EXPECT_TRUE(e[0].open);
  EXPECT_EQ(e[0].style, 3);
  EXPECT_EQ((std::vector<float>{e[0].r, e[0].g, e[0].b}), (std::vector<float>{1, 0, 0.5}));
  EXPECT_TRUE(e[0].target.is_page);
  EXPECT_EQ(e[0].target.page, 1u);
  EXPECT_EQ(e[0].target.x, 0);
  EXPECT_NEAR(e[0].target.y, 100, 0.01);
  EXPECT_EQ(e[0].target.zoom, 2);
  // A /Dest leading nowhere hides a good /A.
  EXPECT_FALSE(e[1].open);
  EXPECT_EQ(e[1].style, 0);
  EXPECT_EQ((std::vector<float>{e[1].r, e[1].g, e[1].b}), (std::vector<float>{0, 0, 0}));
  EXPECT_FALSE(e[1].target.is_page || e[1].target.uri);
  EXPECT_FALSE(e[2].open);
  EXPECT_EQ(e[2].style, 2);
  EXPECT_TRUE(e[2].target.is_page);
  EXPECT_EQ(e[2].target.page, 1u);
  EXPECT_EQ(e[3].target.uri, "https://x.example");
  EXPECT_EQ(e[4].target.uri, "file:o.pdf#page=2");
  EXPECT_EQ(d.warnings(), 0u);
}

TEST(Outline, NamedNextPageInAOnePageDocumentLeadsNowhere) {
  const NavDoc d("/Outlines << /First 4 0 R >>", {""},
                 "{{object 4 0}} << /Title (n) /A << /S /Named /N /NextPage >> >> endobj\n");
  const std::vector<OutlineEntry> e = read_outline(d.provider);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_FALSE(e[0].target.is_page);
}

TEST(Outline, LoopsReadEachItemOnceWithAWarning) {
  // The last item's /Next is the first again, and a child's /First is its parent.
  const NavDoc d("/Outlines << /First 4 0 R >>", {""},
                 "{{object 4 0}} << /Title (a) /Next 5 0 R >> endobj\n"
                 "{{object 5 0}} << /Title (b) /First 6 0 R /Next 4 0 R >> endobj\n"
                 "{{object 6 0}} << /Title (c) /First 5 0 R /Next 6 0 R >> endobj\n");
  const std::vector<OutlineEntry> e = read_outline(d.provider);
  EXPECT_EQ(titles(e), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(levels(e), (std::vector<int32_t>{0, 0, 1}));
  EXPECT_EQ(d.warnings(), 1u);
}

// A chain of 300 items, each the only child of the one before, at objects
// 20 to 319; the first item's dictionary holds `first_extra` too.
std::string three_hundred_levels(const std::string& first_extra = "") {
  std::string objects;
  for (int i = 0; i < 300; ++i) {
    objects += "{{object " + std::to_string(20 + i) + " 0}} << /Title (t" + std::to_string(i) + ")" +
               (i == 0 ? first_extra : std::string());
    if (i + 1 < 300) objects += " /First " + std::to_string(21 + i) + " 0 R";
    objects += " >> endobj\n";
  }
  return objects;
}

TEST(Outline, ThreeHundredLevelsStopAfterLevel256) {
  const NavDoc d("/Outlines << /First 20 0 R >>", {""}, three_hundred_levels());
  const std::vector<OutlineEntry> e = read_outline(d.provider);
  ASSERT_EQ(e.size(), 257u);
  EXPECT_EQ(e.back().level, 256);
  EXPECT_EQ(d.warnings(), 1u);
}

// The length cut with the limit made small: the read stops after the limit
// and one more entry, siblings or a chain alike, with one warning naming the
// limit, and keeps every entry when there is no more than that. The real
// limit, a million, stops a read at 1,000,001.
TEST(Outline, ALongOutlineStopsOneAfterTheLimit) {
  EXPECT_EQ(OutlineLimits{}.max_entries, 1'000'000u);
  EXPECT_EQ(OutlineLimits{}.max_level, 256);
  struct Case {
    const char* name;
    int items;
    bool chain;
    size_t read;
    size_t warnings;
  };
  const Case cases[] = {
      {"siblings up to one past the limit", 6, false, 6, 0},
      {"siblings two past the limit", 7, false, 6, 1},
      {"many siblings", 40, false, 6, 1},
      {"a chain two past the limit", 7, true, 6, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string objects;
    for (int i = 0; i < c.items; ++i) {
      objects += "{{object " + std::to_string(20 + i) + " 0}} << /Title (t" + std::to_string(i) + ")";
      if (i + 1 < c.items) objects += std::string(c.chain ? " /First " : " /Next ") + std::to_string(21 + i) + " 0 R";
      objects += " >> endobj\n";
    }
    const NavDoc d("/Outlines << /First 20 0 R >>", {""}, objects);
    const std::vector<OutlineEntry> e = read_outline(d.provider, nullptr, OutlineLimits{256, 5});
    ASSERT_EQ(e.size(), c.read);
    EXPECT_EQ(e.back().title, "t" + std::to_string(c.read - 1));
    EXPECT_EQ(e.back().level, c.chain ? int32_t(c.read - 1) : 0);
    ASSERT_EQ(d.warnings(), c.warnings);
    if (c.warnings > 0) {
      EXPECT_NE(d.doc->warnings().front().find("more than 5 items"), std::string::npos) << d.doc->warnings().front();
    }
  }
}

TEST(Outline, LevelsAreMendedAndCountsAreVisibleDescendants) {
  const NavDoc d("", {""}, "");
  // Levels 0 2 5 1 become 0 1 2 1; a first item at -3 or 4 goes to 0.
  for (const auto& [given, want] : std::vector<std::pair<std::vector<int32_t>, std::vector<int32_t>>>{
           {{0, 2, 5, 1}, {0, 1, 2, 1}}, {{-3, 1}, {0, 1}}, {{4, 4}, {0, 1}}}) {
    std::vector<OutlineEntry> list;
    for (const int32_t level : given) list.push_back(entry(level, "x", true));
    ASSERT_TRUE(write_outline(d.provider, list).ok());
    EXPECT_EQ(levels(read_outline(d.provider)), want);
  }
  // A with kids B (kids C D E) and F; the /Count of A and B by open states.
  struct Case {
    bool a_open;
    bool b_open;
    int64_t a_count;
    int64_t b_count;
    int64_t root_count;
  };
  const Case cases[] = {{false, false, -2, -3, 1}, {true, false, 2, -3, 3}, {false, true, -5, 3, 1}, {true, true, 5, 3, 6}};
  for (const Case& c : cases) {
    const std::vector<OutlineEntry> list = {entry(0, "A", c.a_open), entry(1, "B", c.b_open), entry(2, "C"),
                                            entry(2, "D"),           entry(2, "E"),           entry(1, "F")};
    ASSERT_TRUE(write_outline(d.provider, list).ok());
    const Dict catalog = d.provider.catalog().value();
    const Dict root = *d.provider.get_dict(catalog, "Outlines");
    EXPECT_EQ(root.get_int("Count"), c.root_count);
    const Dict a = *d.provider.get_dict(root, "First");
    const Dict b = *d.provider.get_dict(a, "First");
    EXPECT_EQ(a.get_int("Count"), c.a_count);
    EXPECT_EQ(b.get_int("Count"), c.b_count);
    const Dict f = *d.provider.get_dict(b, "Next");
    EXPECT_EQ(f.get("Count"), nullptr);
    EXPECT_EQ(f.get("First"), nullptr);
    EXPECT_EQ(*a.get("Last"), *b.get("Next"));
    const std::vector<OutlineEntry> back = read_outline(d.provider);
    EXPECT_EQ(titles(back), (std::vector<std::string>{"A", "B", "C", "D", "E", "F"}));
    EXPECT_EQ(back[0].open, c.a_open);
    EXPECT_EQ(back[1].open, c.b_open);
  }
}

TEST(Outline, WritingReusesOldItemsInOrder) {
  std::string objects = "{{object 3 0}} << /Type /Outlines /First 4 0 R /Last 8 0 R /Count 5 >> endobj\n";
  for (int i = 0; i < 5; ++i) {
    objects += "{{object " + std::to_string(4 + i) + " 0}} << /Title (old) /Parent 3 0 R";
    if (i + 1 < 5) objects += " /Next " + std::to_string(5 + i) + " 0 R";
    objects += " >> endobj\n";
  }
  const NavDoc d("/Outlines 3 0 R /PageMode /UseOutlines", {""}, objects);
  const std::vector<OutlineEntry> three = {entry(0, "a"), entry(0, "b"), entry(1, "c")};
  ASSERT_TRUE(write_outline(d.provider, three).ok());
  EXPECT_EQ(stored(d, 4), "<</Title(a)/Parent 3 0 R/Next 5 0 R>>");
  EXPECT_EQ(stored(d, 5), "<</Title(b)/Parent 3 0 R/Prev 4 0 R/First 6 0 R/Last 6 0 R/Count -1>>");
  EXPECT_EQ(stored(d, 6), "<</Title(c)/Parent 5 0 R>>");
  EXPECT_EQ(stored(d, 7), "null");
  EXPECT_EQ(stored(d, 8), "null");
  EXPECT_EQ(stored(d, 3), "<</Type/Outlines/Count 2/First 4 0 R/Last 5 0 R>>");

  std::vector<OutlineEntry> seven;
  for (int i = 0; i < 7; ++i) seven.push_back(entry(0, std::to_string(i)));
  const uint32_t before = d.doc->object_count();
  ASSERT_TRUE(write_outline(d.provider, seven).ok());
  EXPECT_EQ(d.doc->object_count(), before + 4);
  EXPECT_EQ(titles(read_outline(d.provider)), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(stored(d, 4), "<</Title(0)/Parent 3 0 R/Next 5 0 R>>");

  // The empty list removes the outline, its items and /PageMode /UseOutlines.
  ASSERT_TRUE(write_outline(d.provider, {}).ok());
  const Dict catalog = d.provider.catalog().value();
  EXPECT_EQ(catalog.get("Outlines"), nullptr);
  EXPECT_EQ(catalog.get("PageMode"), nullptr);
  for (const uint32_t num : {3u, 4u, 5u, 6u}) EXPECT_EQ(stored(d, num), "null") << num;
  EXPECT_TRUE(read_outline(d.provider).empty());
}

TEST(Outline, WritingLeavesObjectsThatAreNoItemsAlone) {
  // A broken outline whose links reach the catalog, the page and a stream:
  // each reads as an entry, but only the outline's own items are reused or
  // cleared.
  const NavDoc d("/Outlines 3 0 R", {"/Next 5 0 R"},
                 "{{object 3 0}} << /Type /Outlines /First 4 0 R /Count 1 >> endobj\n"
                 "{{object 4 0}} << /Title (a) /Parent 3 0 R /First 1 0 R /Next 10 0 R >> endobj\n"
                 "{{object 5 0}} << /Title (s) /Length 1 >> stream\nx\nendstream endobj\n");
  std::vector<uint32_t> sources;
  (void)read_outline(d.provider, &sources);
  ASSERT_EQ(sources, (std::vector<uint32_t>{4, 1, 10, 5}));
  const std::string catalog = stored(d, 1);
  const std::string page = stored(d, 10);
  const std::string stream = stored(d, 5);
  const std::vector<OutlineEntry> list = {entry(0, "x"), entry(1, "y"), entry(0, "z"), entry(0, "w")};
  for (const std::span<const uint32_t> given : {std::span<const uint32_t>(sources), std::span<const uint32_t>()}) {
    ASSERT_TRUE(write_outline(d.provider, list, given).ok());
    EXPECT_EQ(titles(read_outline(d.provider)), (std::vector<std::string>{"x", "y", "z", "w"}));
    EXPECT_EQ(stored(d, 1), catalog);
    EXPECT_EQ(stored(d, 10), page);
    EXPECT_EQ(stored(d, 5), stream);
    EXPECT_EQ(d.provider.page_count(), 1u);
  }
  ASSERT_TRUE(write_outline(d.provider, {}).ok());
  EXPECT_EQ(stored(d, 10), page);
  EXPECT_EQ(stored(d, 5), stream);
  EXPECT_EQ(d.provider.catalog().value().get("Outlines"), nullptr);
  EXPECT_EQ(d.provider.page_count(), 1u);

  // The catalog as its own outline root gets a root of its own.
  const NavDoc self("/Outlines 1 0 R /First 4 0 R", {""}, "{{object 4 0}} << /Title (a) >> endobj\n");
  ASSERT_EQ(titles(read_outline(self.provider)), (std::vector<std::string>{"a"}));
  const std::vector<OutlineEntry> one = {entry(0, "b")};
  ASSERT_TRUE(write_outline(self.provider, one).ok());
  EXPECT_EQ(titles(read_outline(self.provider)), (std::vector<std::string>{"b"}));
  EXPECT_EQ(self.provider.page_count(), 1u);
  ASSERT_TRUE(write_outline(self.provider, {}).ok());
  EXPECT_EQ(self.provider.page_count(), 1u);
  EXPECT_TRUE(read_outline(self.provider).empty());
}

TEST(Outline, EmptyListKeepsOtherPageModes) {
  const NavDoc d("/Outlines << /First 4 0 R >> /PageMode /UseThumbs", {""},
                 "{{object 4 0}} << /Title (a) >> endobj\n");
  ASSERT_TRUE(write_outline(d.provider, {}).ok());
  const Dict catalog = d.provider.catalog().value();
  EXPECT_EQ(catalog.get("Outlines"), nullptr);
  EXPECT_EQ(catalog.get_name("PageMode"), "UseThumbs");
  EXPECT_EQ(stored(d, 4), "null");
}

TEST(Outline, TargetsColoursAndStylesAreWritten) {
  const NavDoc d("", {"", "/Rotate 90"}, "");
  std::vector<OutlineEntry> list(5);
  list[0].title = "both";
  list[0].target.is_page = true;
  list[0].target.uri = "https://x.example";
  list[1].title = "page";
  list[1].target.is_page = true;
  list[1].target.page = 1;
  list[1].target.x = 30;
  list[1].target.y = 40;
  list[1].target.zoom = 1.5f;
  list[1].r = 0.123456f;
  list[1].b = std::numeric_limits<float>::infinity();
  list[1].style = 6;
  list[2].title = "beyond";
  list[2].target.is_page = true;
  list[2].target.page = 2;
  list[3].title = "\xEC\xB1\x85";
  list[4].title = "none";
  list[4].g = 1;
  ASSERT_TRUE(write_outline(d.provider, list).ok());
  const Dict catalog = d.provider.catalog().value();
  ASSERT_TRUE(catalog.get("Outlines")->is_ref());
  const uint32_t first = d.provider.get_dict(catalog, "Outlines")->get_ref("First")->num;
  const std::string both = stored(d, first);
  EXPECT_NE(both.find("/A<</S/URI/URI(https://x.example)>>"), std::string::npos) << both;
  EXPECT_EQ(both.find("/Dest"), std::string::npos);
  const std::vector<OutlineEntry> back = read_outline(d.provider);
  ASSERT_EQ(back.size(), 5u);
  EXPECT_EQ(back[0].target.uri, "https://x.example");
  EXPECT_TRUE(back[1].target.is_page);
  EXPECT_EQ(back[1].target.page, 1u);
  EXPECT_NEAR(back[1].target.x, 30, 0.01);
  EXPECT_NEAR(back[1].target.y, 40, 0.01);
  EXPECT_FLOAT_EQ(back[1].target.zoom, 1.5f);
  EXPECT_FLOAT_EQ(back[1].r, 0.1235f);
  EXPECT_EQ(back[1].b, 0);
  EXPECT_EQ(back[1].style, 2);
  EXPECT_FALSE(back[2].target.is_page || back[2].target.uri);
  EXPECT_EQ(back[3].title, "\xEC\xB1\x85");
  EXPECT_EQ(back[4].g, 1);
}

// An outline whose items' targets the list form cannot hold.
constexpr const char* kRichOutline =
    "{{object 3 0}} << /Type /Outlines /First 4 0 R /Last 8 0 R /Count 5 >> endobj\n"
    "{{object 4 0}} << /Title (named) /Parent 3 0 R /Next 5 0 R /A << /S /Named /N /NextPage >> >> endobj\n"
    "{{object 5 0}} << /Title (script) /Parent 3 0 R /Prev 4 0 R /Next 6 0 R /A 30 0 R >> endobj\n"
    "{{object 6 0}} << /Title (remote) /Parent 3 0 R /Prev 5 0 R /Next 7 0 R"
    " /A << /S /GoToR /F (o.pdf) /D [2 /Fit] >> >> endobj\n"
    "{{object 7 0}} << /Title (structure) /Parent 3 0 R /Prev 6 0 R /Next 8 0 R /Dest /Intro /SE 31 0 R >> endobj\n"
    "{{object 8 0}} << /Title (plain) /Parent 3 0 R /Prev 7 0 R /Dest [10 0 R /XYZ 0 792 0] >> endobj\n"
    "{{object 30 0}} << /S /JavaScript /JS (app.alert(1)) >> endobj\n"
    "{{object 31 0}} << /Type /StructElem >> endobj\n";

TEST(Outline, RenamingOneItemKeepsTheOthersTargetsAsStored) {
  const NavDoc d("/Outlines 3 0 R /Dests << /Intro [11 0 R /Fit] >>", {"", ""}, kRichOutline);
  std::vector<std::string> before;
  for (uint32_t num = 4; num <= 8; ++num) before.push_back(stored(d, num));
  std::vector<uint32_t> sources;
  std::vector<OutlineEntry> list = read_outline(d.provider, &sources);
  ASSERT_EQ(list.size(), 5u);
  list[4].title = "renamed";
  ASSERT_TRUE(write_outline(d.provider, list, sources).ok());
  for (uint32_t num = 4; num <= 7; ++num) EXPECT_EQ(stored(d, num), before[num - 4]) << num;
  EXPECT_EQ(stored(d, 8), "<</Title(renamed)/Parent 3 0 R/Prev 7 0 R/Dest[10 0 R/XYZ 0 792 0]>>");

  // Moved rows carry their sources; a changed target is written anew.
  std::vector<OutlineEntry> moved = {list[3], list[0]};
  std::vector<uint32_t> moved_sources = {sources[3], sources[0]};
  moved[1].target = LinkTarget{};
  moved[1].target.uri = "https://x.example";
  ASSERT_TRUE(write_outline(d.provider, moved, moved_sources).ok());
  EXPECT_EQ(stored(d, 4), "<</Title(structure)/Parent 3 0 R/Next 5 0 R/Dest/Intro/SE 31 0 R>>");
  EXPECT_EQ(stored(d, 5), "<</Title(named)/Parent 3 0 R/Prev 4 0 R/A<</S/URI/URI(https://x.example)>>>>");
}

TEST(Outline, WithoutSourcesTargetsTakeTheListForm) {
  const NavDoc d("/Outlines 3 0 R /Dests << /Intro [11 0 R /Fit] >>", {"", ""}, kRichOutline);
  ASSERT_TRUE(write_outline(d.provider, read_outline(d.provider)).ok());
  EXPECT_EQ(stored(d, 4), "<</Title(named)/Parent 3 0 R/Next 5 0 R/Dest[11 0 R/XYZ null null null]>>");
  EXPECT_EQ(stored(d, 5), "<</Title(script)/Parent 3 0 R/Prev 4 0 R/Next 6 0 R>>");
  EXPECT_EQ(stored(d, 6), "<</Title(remote)/Parent 3 0 R/Prev 5 0 R/Next 7 0 R/A<</S/URI/URI(file:o.pdf#page=3)>>>>");
}

TEST(Outline, FailedWriteChangesNothing) {
  // The second page sits directly in the page tree: no destination can name it.
  const std::string text =
      "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R /Outlines 3 0 R >> endobj\n"
      "{{object 2 0}} << /Type /Pages /Kids [10 0 R << /Type /Page /MediaBox [0 0 100 100] >>] /Count 2 >> endobj\n"
      "{{object 3 0}} << /Type /Outlines /First 4 0 R /Last 4 0 R /Count 1 >> endobj\n"
      "{{object 4 0}} << /Title (a) /Parent 3 0 R >> endobj\n"
      "{{object 10 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >> endobj\n"
      "{{xref}}\n{{trailer}}\n{{startxref}}\n";
  DocPtr doc = testing::document_of_bytes(testing::PdfFixture::from_template(text).bytes);
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  std::vector<OutlineEntry> list = {entry(0, "first"), entry(0, "second"), entry(0, "third")};
  list[1].target.is_page = true;
  list[1].target.page = 1;
  const uint32_t objects = doc->object_count();
  const Status written = write_outline(provider, list);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().message(), "page is not indirect");
  EXPECT_FALSE(doc->is_modified());
  EXPECT_EQ(doc->object_count(), objects);
  EXPECT_EQ(titles(read_outline(provider)), (std::vector<std::string>{"a"}));
}

// Rows written back from the items they were read from: an untouched item
// keeps its keys and its entries' stored forms (a PDFDocEncoding title, a
// leaf's /Count 0, /Type /Outline, /C and /F as written, keys of other
// programs); the renamed item keeps everything but its title.
TEST(Outline, UntouchedItemsAreWrittenAsStored) {
  const NavDoc d("/Outlines 3 0 R", {""},
                 "{{object 3 0}} << /Type /Outlines /First 4 0 R /Last 6 0 R /Count 3 >> endobj\n"
                 "{{object 4 0}} << /Type /Outline /Title (Caf\\351) /Parent 3 0 R /Next 5 0 R /Count 0"
                 " /C [1.0 0 0] /F 0 /X:Mine 7 >> endobj\n"
                 "{{object 5 0}} << /Parent 3 0 R /Prev 4 0 R /Next 6 0 R /Title (B) /Dest [10 0 R /Fit] /C [0 0.5 1] >>"
                 " endobj\n"
                 "{{object 6 0}} << /Title <FEFF00E9> /Parent 3 0 R /Prev 5 0 R /F 2 >> endobj\n");
  const std::vector<std::string> before = {stored(d, 4), stored(d, 5), stored(d, 6)};
  std::vector<uint32_t> sources;
  std::vector<OutlineEntry> list = read_outline(d.provider, &sources);
  ASSERT_EQ(titles(list), (std::vector<std::string>{"Caf\xC3\xA9", "B", "\xC3\xA9"}));
  ASSERT_TRUE(write_outline(d.provider, list, sources).ok());
  EXPECT_EQ((std::vector<std::string>{stored(d, 4), stored(d, 5), stored(d, 6)}), before);
  list[1].title = "Bee";
  ASSERT_TRUE(write_outline(d.provider, list, sources).ok());
  EXPECT_EQ(stored(d, 4), before[0]);
  EXPECT_EQ(stored(d, 5), "<</Parent 3 0 R/Prev 4 0 R/Next 6 0 R/Title(Bee)/Dest[10 0 R/Fit]/C[0 0.5 1]>>");
  EXPECT_EQ(stored(d, 6), before[2]);
  // A changed colour and style are written in the writer's form.
  list[0].r = 0;
  list[0].style = 1;
  list[2].style = 0;
  ASSERT_TRUE(write_outline(d.provider, list, sources).ok());
  EXPECT_EQ(stored(d, 4), "<</Type/Outline/Title(Caf\\351)/Parent 3 0 R/Next 5 0 R/Count 0/F 1/X:Mine 7>>");
  EXPECT_EQ(stored(d, 6), "<</Title<FEFF00E9>/Parent 3 0 R/Prev 5 0 R>>");
}

// An outline read in part for its depth or its length is not written over,
// whatever the list (the read itself, an edit of it, none at all): the items
// past the cut, and a sibling after it, would be lost. One whose loops were
// cut lost nothing and is written. The length cut runs with the limit made
// small (three items, so six are read as four).
TEST(Outline, AnOutlineReadInPartIsNotWritten) {
  struct Case {
    const char* name;
    std::string catalog;
    std::string objects;
    OutlineLimits limits;
    const char* why;  // the cut named by the refusal; none when written
  };
  const std::string sibling = "{{object 400 0}} << /Title (unread) >> endobj\n";
  std::string six_long = "{{object 3 0}} << /Type /Outlines /First 20 0 R /Last 400 0 R >> endobj\n";
  for (int i = 20; i < 25; ++i) {
    six_long += "{{object " + std::to_string(i) + " 0}} << /Title (i" + std::to_string(i) + ") /Next " +
                std::to_string(i + 1 < 25 ? i + 1 : 400) + " 0 R >> endobj\n";
  }
  six_long += sibling;
  const Case cases[] = {
      {"deep", "/Outlines 3 0 R",
       "{{object 3 0}} << /Type /Outlines /First 20 0 R /Last 400 0 R >> endobj\n" +
           three_hundred_levels(" /Next 400 0 R") + sibling,
       {}, "deeper than 256 levels"},
      {"deep under a direct item", "/Outlines << /First << /Title (direct) /First 20 0 R >> >>",
       three_hundred_levels(), {}, "deeper than 256 levels"},
      {"long", "/Outlines 3 0 R", six_long, OutlineLimits{kOutlineMaxLevel, 3}, "more than 3 items"},
      {"loop", "/Outlines << /First 4 0 R >>",
       "{{object 4 0}} << /Title (a) /Next 5 0 R >> endobj\n"
       "{{object 5 0}} << /Title (b) /First 4 0 R /Next 4 0 R >> endobj\n",
       {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool written = c.why == nullptr;
    const NavDoc d(c.catalog, {""}, c.objects);
    std::vector<uint32_t> sources;
    std::vector<OutlineEntry> read = read_outline(d.provider, &sources, c.limits);
    ASSERT_FALSE(read.empty());
    std::vector<OutlineEntry> renamed = read;
    renamed.front().title = "renamed";
    for (const std::vector<OutlineEntry>& list : {read, renamed, std::vector<OutlineEntry>{}}) {
      const NavDoc fresh(c.catalog, {""}, c.objects);
      std::vector<std::string> before;
      for (uint32_t num : {1u, 3u, 20u, 275u, 319u, 400u}) before.push_back(stored(fresh, num));
      const uint32_t count = fresh.doc->object_count();
      const Status status =
          write_outline(fresh.provider, list, list.empty() ? std::vector<uint32_t>{} : sources, c.limits);
      EXPECT_EQ(status.ok(), written) << list.size();
      if (written) continue;
      EXPECT_EQ(status.error().kind(), ErrorKind::LimitExceeded);
      EXPECT_EQ(status.error().message(),
                "the outline was read only in part (" + std::string(c.why) + "): changing it would drop the rest");
      EXPECT_FALSE(fresh.doc->is_modified());
      EXPECT_EQ(fresh.doc->object_count(), count);
      std::vector<std::string> after;
      for (uint32_t num : {1u, 3u, 20u, 275u, 319u, 400u}) after.push_back(stored(fresh, num));
      EXPECT_EQ(after, before);
      EXPECT_EQ(read_outline(fresh.provider, nullptr, c.limits).size(), read.size());
    }
  }
}

// 20,000 names in one flat /Names leaf, or in 2,000 kids of ten without
// /Limits, and an outline naming them in reverse order: each item's target
// is what a lookup of its name alone gives, and the read, like the rename
// after it, reads a bounded number of objects per item instead of scanning
// the tree once per item.
TEST(Outline, ManyNamedDestinationsAreEachFoundOnce) {
  constexpr int kNames = 20'000;
  constexpr int kPerKid = 10;
  auto name = [](int i) {
    const std::string digits = std::to_string(i);
    return "n" + std::string(5 - digits.size(), '0') + digits;
  };
  for (const bool kids : {false, true}) {
    SCOPED_TRACE(kids ? "kids" : "one leaf");
    // Before n00003, a name key that is no string; after the run, a second
    // n00007 that the first hides. Kids are objects 30000 on.
    std::string leaf;
    if (kids) {
      leaf = "{{object 4 0}} << /Kids [";
      for (int j = 0; j < kNames / kPerKid; ++j) leaf += std::to_string(30000 + j) + " 0 R ";
      leaf += "] >> endobj\n";
    }
    for (int i = 0; i < kNames; ++i) {
      if (i == 0 || (kids && i % kPerKid == 0)) {
        leaf += "{{object " + std::to_string(kids ? 30000 + i / kPerKid : 4) + " 0}} << /Names [";
        if (i == 0) leaf += "/n00003 [10 0 R /XYZ 0 1 null] ";
      }
      leaf += "(" + name(i) + ") [10 0 R /XYZ 0 " + std::to_string(i % 700) + " null] ";
      if (i + 1 == kNames) leaf += "(n00007) [10 0 R /XYZ 0 2 null] ";
      if (i + 1 == kNames || (kids && (i + 1) % kPerKid == 0)) leaf += "] >> endobj\n";
    }
    // Items 100.. in one chain, item k naming n(kNames - 1 - k); the last names nothing stored.
    std::string items;
    const int count = kNames + 1;
    for (int k = 0; k < count; ++k) {
      const std::string target = k < kNames ? name(kNames - 1 - k) : "missing";
      items += "{{object " + std::to_string(100 + k) + " 0}} << /Title (t) /Parent 3 0 R /Dest (" + target + ")";
      if (k + 1 < count) items += " /Next " + std::to_string(101 + k) + " 0 R";
      items += " >> endobj\n";
    }
    const NavDoc d("/Outlines 3 0 R /Names << /Dests 4 0 R >>", {""},
                   "{{object 3 0}} << /Type /Outlines /First 100 0 R /Last " + std::to_string(100 + count - 1) +
                       " 0 R /Count " + std::to_string(count) + " >> endobj\n" + leaf + items);
    testing::WrappedProvider counted(*d.doc);
    std::vector<uint32_t> sources;
    const std::vector<OutlineEntry> e = read_outline(counted, &sources);
    ASSERT_EQ(e.size(), static_cast<size_t>(count));
    // Scanning the tree per item would read 2 * 10^8 keys.
    EXPECT_LE(counted.reads, static_cast<size_t>(20 * count));
    for (int k = 0; k < kNames; k += 997) {
      const int i = kNames - 1 - k;
      SCOPED_TRACE(name(i));
      const std::optional<LinkTarget> alone = resolve_destination(d.provider, Object::new_string(name(i)));
      ASSERT_TRUE(alone.has_value());
      EXPECT_TRUE(e[k].target.is_page);
      EXPECT_EQ(e[k].target.page, alone->page);
      EXPECT_EQ(e[k].target.y, alone->y);
      EXPECT_EQ(e[k].target.y, 792 - i % 700);
    }
    // The string key, not the name key before it; the first n00007, not the second.
    EXPECT_EQ(e[kNames - 1 - 3].target.y, 792 - 3);
    EXPECT_EQ(e[kNames - 1 - 7].target.y, 792 - 7);
    EXPECT_FALSE(e[kNames].target.is_page);
    EXPECT_EQ(d.warnings(), 0u);

    // A rename keeps every other item's name as stored, reading as few objects.
    std::vector<OutlineEntry> renamed = e;
    renamed[5].title = "renamed";
    counted.reads = 0;
    ASSERT_TRUE(write_outline(counted, renamed, sources).ok());
    EXPECT_LE(counted.reads, static_cast<size_t>(20 * count));
    // Untouched, an item is stored as it was; the renamed one keeps its
    // keys in their order and gains the /Prev its chain lacked.
    EXPECT_EQ(stored(d, 100), "<</Title(t)/Parent 3 0 R/Dest(n19999)/Next 101 0 R>>");
    EXPECT_EQ(stored(d, 105), "<</Title(renamed)/Parent 3 0 R/Dest(n19994)/Next 106 0 R/Prev 104 0 R>>");
  }
}

TEST(Outline, CorpusOutlineWithLoops) {
  const std::filesystem::path file = testing::corpus_dir() / "qpdf/outlines-with-loop.pdf";
  DocPtr doc = testing::document_of_file(file);
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  const std::vector<OutlineEntry> e = read_outline(provider);
  struct Want {
    const char* title_start;
    int32_t level;
  };
  const Want want[] = {{"Potato", 0},         {"Mern", 1},     {"Biherbadem", 2},        {"Glarpenspliel", 3},
                       {"Hagoogamagoogle", 3}, {"Gawehwehweh", 2}, {"Jawarnianbvarwash", 3}, {"Salad", 0}};
  ASSERT_EQ(e.size(), std::size(want));
  for (size_t i = 0; i < e.size(); ++i) {
    EXPECT_TRUE(e[i].title.starts_with(want[i].title_start)) << i << ": " << e[i].title;
    EXPECT_EQ(e[i].level, want[i].level) << i;
  }
  EXPECT_TRUE(e[3].target.is_page);
  EXPECT_EQ(e[3].target.page, 18u);
}

}  // namespace
}  // namespace kx
