/*
 * Checks the page object that names, reads and edits a page's annotations, along with the
 * per-document caches behind it. A provider wraps an open document, opening a page builds a table
 * of its /Annots, and edits go back to the document as history steps. Items written directly into
 * /Annots have no object number, so they get synthetic ids until an edit promotes them to objects.
 * The tests compare three views: the context that made the edit, a freshly opened one and the
 * document itself. Failed edits must leave all of them as they were.
 */
#include "kx/annot/annot_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "annot_fixture.h"
#include "kx/annot/pdf_values.h"

namespace kx {
namespace {

using testing::pages_document;

// A directly written item's id is this base plus its index in /Annots, so the item at index 3 is
// kFirstDirect + 3.
constexpr AnnotId kFirstDirect = kSyntheticIdBase;

// Page 1: [direct Square, 12 0 R, direct Popup of the square, direct Text].
DocPtr mixed_document(const Limits& limits = Limits{}) {
  // Page 2 holds note 13 and page 3 nothing. Pop-up 14 belongs to note 12 but stands in no /Annots
  // until a test appends it.
  return pages_document({"[<< /Subtype /Square /T (first) >> 12 0 R << /Subtype /Popup >> << /Subtype /Text /T (last) >>]",
                         "[13 0 R]", "[]"},
                        "{{object 12 0}} << /Subtype /Text /Popup 14 0 R >> endobj\n"
                        "{{object 13 0}} << /Subtype /Text >> endobj\n"
                        "{{object 14 0}} << /Subtype /Popup /Parent 12 0 R >> endobj\n",
                        limits);
}

TEST(AnnotPage, IdsNameDirectAndIndirectAnnotations) {
  DocPtr doc = mixed_document();
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  AnnotPage page = AnnotPage::open(provider, 0).value();
  // Indexes count every item: the pop-up at index 2 is left out of the list, yet the text after it
  // keeps base + 3 = 2130706435.
  EXPECT_EQ(page.annot_ids(), (std::vector<AnnotId>{2130706432, 12, 2130706435}));
  EXPECT_EQ(page.annot_type(kFirstDirect).value(), AnnotType::Square);
  EXPECT_EQ(page.text_entry(kFirstDirect + 3, "T").value(), "last");

  // A pop-up is never listed but stays addressable, directly written or not.
  EXPECT_EQ(page.annot_type(kFirstDirect + 2).value(), AnnotType::Popup);
  ASSERT_TRUE(page.store_dict(12, page.annot_dict(12).value()).ok());
  AnnotPage with_popup = AnnotPage::open(provider, 0).value();
  ASSERT_TRUE(with_popup.append_annot_ref(ObjRef{14, 0}).ok());
  // Appending a reference leaves direct items as they are; had they been promoted, the list would
  // show object numbers in place of the synthetic ids.
  EXPECT_EQ(with_popup.annot_ids(), (std::vector<AnnotId>{2130706432, 12, 2130706435}));
  EXPECT_EQ(with_popup.annot_type(14).value(), AnnotType::Popup);

  struct Case {
    uint64_t page;
    AnnotId id;
    Error error;
  };
  // Ids that name nothing on the page: an unused number, a note of another page, the index of an
  // item that is a reference and so goes by its object number, and an index past the end. Page
  // arguments count from 0 while messages count from 1.
  const Case cases[] = {
      {2, 77, Error::not_found("annotation 77 is not on page 3")},
      {0, 13, Error::not_found("annotation 13 is not on page 1")},
      {0, kFirstDirect + 1, Error::not_found("annotation 2130706433 is not on page 1")},
      {0, kFirstDirect + 9, Error::not_found("annotation 2130706441 is not on page 1")},
  };
  for (const Case& c : cases) {
    AnnotPage p = AnnotPage::open(provider, c.page).value();
    EXPECT_EQ(p.annot_dict(c.id).error(), c.error);
    EXPECT_EQ(p.lookup(c.id).kind, AnnotLookup::NotOnPage);
  }
  EXPECT_EQ(AnnotPage::open(provider, 3).error(), Error::invalid_argument("page 4 out of range (document has 3 pages)"));
}

TEST(AnnotPage, StoringADirectAnnotationPromotesThemAllInOneStep) {
  DocPtr doc = mixed_document();
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  AnnotPage page = AnnotPage::open(provider, 0).value();
  Dict first = page.annot_dict(kFirstDirect).value();
  first.set("T", encode_text_string("changed"));
  ASSERT_TRUE(page.store_dict(kFirstDirect, first).ok());

  // Promotion and edit are separate steps. Both direct items and the direct pop-up are promoted
  // together in the first one, although only one item was stored.
  ASSERT_EQ(doc->history_len(), 2u);
  EXPECT_EQ(doc->history_label(0), std::string(kPromoteAnnotsLabel));
  EXPECT_EQ(doc->history_label(1), std::string(kEditLabel));
  // Every item of /Annots is a reference now, and the synthetic ids handed
  // out before still name the same annotations, also in a new context.
  AnnotPage later = AnnotPage::open(provider, 0).value();
  for (const Object& item : later.annots_array()) EXPECT_TRUE(item.is_ref());
  EXPECT_EQ(later.text_entry(kFirstDirect, "T").value(), "changed");
  EXPECT_EQ(later.text_entry(kFirstDirect + 3, "T").value(), "last");
  const AnnotLookup found = later.lookup(kFirstDirect + 3);
  ASSERT_EQ(found.kind, AnnotLookup::Indirect);
  // The old synthetic id stays valid as an alias; current_id translates it to the object number
  // that a new context lists.
  EXPECT_EQ(later.current_id(kFirstDirect + 3), found.num);
  EXPECT_EQ(later.annot_ids(), (std::vector<AnnotId>{later.current_id(kFirstDirect), 12, found.num}));

  // A closed document's promotions are forgotten.
  evict_annot_caches(provider.identity());
  // The alias lives in a cache shared per document, not in the context, so even a context opened
  // earlier loses it.
  EXPECT_EQ(later.lookup(kFirstDirect).kind, AnnotLookup::NotOnPage);
}

TEST(AnnotPage, AFailedPromotionLeavesNoObjectAndNoStep) {
  // Room for exactly one more object number: the second promotion fails.
  Limits limits;
  limits.count_limit = 102;  // the pages are objects 100 and up
  DocPtr doc = pages_document({"[<< /Subtype /Text >> << /Subtype /Text >>]"}, "", limits);
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  AnnotPage page = AnnotPage::open(provider, 0).value();
  // Asking for an object number promotes every direct item of the page. The first takes 101, and
  // the second would need 102, which is over the limit.
  const Result<uint32_t> promoted = page.object_number(kFirstDirect);
  ASSERT_FALSE(promoted.ok());
  EXPECT_EQ(promoted.error().kind(), ErrorKind::LimitExceeded);
  EXPECT_EQ(doc->history_len(), 0u);
  // An operation left open would swallow later edits into the same step, so the failure path has
  // to close it.
  EXPECT_EQ(doc->op_depth(), 0u);
  EXPECT_FALSE(doc->is_modified());
  // The first promotion had already succeeded, so its object must be taken back too.
  EXPECT_TRUE(provider.object(101, 0).value().is_null());
  EXPECT_EQ(page.lookup(kFirstDirect).kind, AnnotLookup::Direct);
}

TEST(AnnotPage, AddingKeepsSharedAnnotsArraysPerPage) {
  // Both pages share one /Annots array object.
  DocPtr doc = pages_document({"20 0 R", "20 0 R"}, "{{object 20 0}} [13 0 R] endobj\n{{object 13 0}} << /Subtype /Text >> endobj\n");
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  AnnotPage page = AnnotPage::open(provider, 0).value();
  Dict note;
  note.set("Type", Object::new_name("Annot"));
  note.set("Subtype", Object::new_name("Text"));
  const AnnotId id = page.add_annot(note).value();
  // One step; the new note carries its page and the engine mark.
  ASSERT_EQ(doc->history_len(), 1u);
  EXPECT_EQ(page.annot_ids(), (std::vector<AnnotId>{13, id}));
  // The note was passed without /P; adding it filled in the page, object 100.
  EXPECT_EQ(page.annot_dict(id).value().get_ref("P"), (ObjRef{100, 0}));
  EXPECT_TRUE(has_engine_appearance(provider, id));
  EXPECT_EQ(AnnotPage::open(provider, 0).value().annot_ids(), (std::vector<AnnotId>{13, id}));
  EXPECT_EQ(AnnotPage::open(provider, 1).value().annot_ids(), (std::vector<AnnotId>{13}));
  // The page got an array of its own in place of the reference. Writing into object 20 would have
  // put the note on both pages.
  EXPECT_TRUE(provider.object_dict(100, 0)->get("Annots")->is_array());
  EXPECT_EQ(provider.object(20, 0).value(), Object::from_array({Object::from_ref(13, 0)}));
}

// Adds are one undo step each, whatever the page's /Annots was; undo and
// redo give back the exact list, the context and a fresh context agree
// with the document, and ids leave and rejoin the page with their items.
// Script: aN adds N, oN adds N in one caller operation, uN / rN undo / redo
// N steps, d drops the first item and x appends a direct dictionary (both
// through set_annots), U / R undo / redo everything.
TEST(AnnotPage, UndoAndRedoOfAddsRestoreTheExactAnnots) {
  struct Case {
    const char* name;
    const char* annots;
    const char* script;
  };
  // In "a6 u3 r2 a2" the history position goes 6, 3, 5, 7: the first new add discards the one step
  // that could still be redone. In "a2 o3 a1 u2" the position goes 2, 3, 4, 2, and the second undo
  // takes back three adds at once.
  const Case cases[] = {
      {"adds only", "[]", "a6"},
      {"adds then undo half", "[]", "a6 u3"},
      {"undo, redo, add past redo", "[]", "a6 u3 r2 a2 U R"},
      {"interleaved delete", "[10 0 R]", "a3 d a2 u3 r3 d a1 U R"},
      {"a directly written item", "[<< /Subtype /Square >> 10 0 R]", "a2 x a2 u3 r3 U R"},
      {"inside a caller's operation", "[]", "a2 o3 a1 u2 r2 U R"},
      {"a shared array object", "20 0 R", "a3 u2 a1 U R"},
      {"no /Annots", "", "a3 u1 a1 U R"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Page 2 always uses array object 20, so the shared case can show that edits to page 1 never
    // reach it.
    DocPtr doc = pages_document({c.annots, "20 0 R"},
                                "{{object 10 0}} << /Subtype /Text >> endobj\n{{object 20 0}} [10 0 R] endobj\n");
    ASSERT_TRUE(doc);
    const DocumentProvider provider(*doc);
    AnnotPage page = AnnotPage::open(provider, 0).value();
    // Reads the list from the document each time, past anything the page context holds.
    auto annots_now = [&] { return provider.page(0).value().annots; };
    std::vector<std::vector<Object>> states{annots_now()};  // by history position
    std::vector<AnnotId> added;
    auto committed = [&] {
      // Call this once after each new history step. The position is then the new state's index,
      // and cutting the list to that length drops states that can no longer be redone. After a6 u3
      // r2 and one add the position is 6: states 0 to 5 stay and the new one becomes number 6.
      states.resize(doc->history_position());
      states.push_back(annots_now());
    };
    auto add = [&] {
      Dict note;
      note.set("Subtype", Object::new_name("Square"));
      // Ids stay in this list after an undo, so the checks also cover annotations that are off the
      // page at the moment.
      added.push_back(page.add_annot(std::move(note)).value());
    };
    // After its own edits the context's table must be the page's; after
    // undo and redo it may be older (lookups then consult the cache).
    auto check = [&](const std::string& step, bool own_edit) {
      SCOPED_TRACE(step);
      const std::vector<Object> now = annots_now();
      // Guards the index below; ASSERT_LT leaves only this lambda, so the script goes on.
      ASSERT_LT(doc->history_position(), states.size());
      EXPECT_EQ(now, states[doc->history_position()]);
      // This must hold after undo and redo as well, unlike the table comparison further down,
      // which is made only after the context's own edits.
      EXPECT_EQ(page.annots_array(), now);
      const AnnotPage fresh = AnnotPage::open(provider, 0).value();
      EXPECT_EQ(fresh.table().annots(), now);
      if (own_edit) {
        EXPECT_EQ(page.table().annots(), now);
        EXPECT_EQ(page.annot_ids(), fresh.annot_ids());
      }
      for (const AnnotId id : added) {
        const bool listed =
            std::any_of(now.begin(), now.end(), [&](const Object& o) { return o.as_ref() == ObjRef{id, 0}; });
        // An undone add must read as not on the page, and after a redo the same id must be found
        // again.
        const AnnotLookup::Kind expected = listed ? AnnotLookup::Indirect : AnnotLookup::NotOnPage;
        EXPECT_EQ(fresh.lookup(id).kind, expected) << id;
        if (own_edit) {
          EXPECT_EQ(page.lookup(id).kind, expected) << id;
        }
      }
      // Page 2 still shows just annotation 10, also when page 1 started from the same array
      // object.
      EXPECT_EQ(provider.page(1).value().annots, std::vector<Object>{Object::from_ref(10, 0)});
    };
    std::istringstream script(c.script);
    for (std::string step; script >> step;) {
      const char what = step[0];
      const int n = step.size() > 1 ? std::stoi(step.substr(1)) : 0;
      if (what == 'a') {
        for (int i = 0; i < n; ++i) {
          add();
          committed();
          check(step, true);
        }
      } else if (what == 'o') {
        // The adds nest in the caller's operation and make one history step, so the state is
        // recorded once, after end_op.
        doc->begin_op("caller");
        for (int i = 0; i < n; ++i) add();
        doc->end_op();
        committed();
        check(step, true);
      } else if (what == 'u' || what == 'r' || what == 'U' || what == 'R') {
        const bool back = what == 'u' || what == 'U';
        // U and R have no count and run until the document has nothing more to undo or redo. Each
        // position on the way is checked, not just the last.
        for (int i = 0; what == 'U' || what == 'R' || i < n; ++i) {
          if (!(back ? doc->undo() : doc->redo())) break;
          check(step, false);
        }
      } else {
        // Both d and x replace the whole list. The d step needs at least one item, which the
        // scripts ensure.
        std::vector<Object> items = page.annots_array();
        if (what == 'd') {
          items.erase(items.begin());
        } else {
          Dict direct;
          direct.set("Subtype", Object::new_name("Circle"));
          items.push_back(Object::from_dict(std::move(direct)));
        }
        ASSERT_TRUE(page.set_annots(std::move(items)).ok());
        committed();
        check(step, true);
      }
    }
  }
}

TEST(AnnotPage, AFailedAddLeavesNoOrphanAndNoStep) {
  DocPtr doc = pages_document({"[]"});
  ASSERT_TRUE(doc);
  testing::WrappedProvider provider(*doc);
  provider.fail_set_dict = true;
  AnnotPage page = AnnotPage::open(provider, 0).value();
  // Numbers are handed out in order, so taking one here tells which number the failing add will
  // use.
  const uint32_t next = doc->allocate_object_number() + 1;
  const Result<AnnotId> added = page.add_annot(Dict());
  ASSERT_FALSE(added.ok());
  EXPECT_EQ(added.error(), Error::internal("refused for the test"));
  EXPECT_EQ(doc->history_len(), 0u);
  EXPECT_FALSE(doc->is_modified());
  // Refusing the page's dictionary makes the add fail as a whole: the note's object must be gone,
  // and so must its appearance mark.
  EXPECT_TRUE(provider.object(next, 0).value().is_null());
  EXPECT_FALSE(has_engine_appearance(provider, next));
}

TEST(AnnotPage, EntriesAndDates) {
  DocPtr doc = pages_document({"[10 0 R]"}, "{{object 10 0}} << /Subtype /Text /M (D:20240101000000+01'00') /N null "
                                            "/C 11 0 R /Name /Note >> endobj\n{{object 11 0}} (\\376\\377\\000\\351) endobj\n");
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  AnnotPage page = AnnotPage::open(provider, 0).value();
  // Midnight on 1 January at one hour ahead of UTC is 23:00 UTC the day before: 1704067200 - 3600
  // = 1704063600.
  EXPECT_EQ(page.date_entry(10, "M").value(), 1704063600);
  // Text that is no date reads as 0 instead of failing.
  EXPECT_EQ(page.date_entry(10, "C").value(), 0);
  // The reference is followed and the UTF-16 string, marked by its first two bytes, comes back as
  // UTF-8.
  EXPECT_EQ(page.text_entry(10, "C").value(), "\xC3\xA9");
  EXPECT_EQ(page.text_entry(10, "Name").value(), "Note");
  EXPECT_EQ(page.text_entry(10, "Missing").value(), "");
  // An entry whose value is null counts as absent.
  EXPECT_FALSE(page.has_entry(10, "N").value());
  EXPECT_TRUE(page.has_entry(10, "M").value());

  // A time of -1 means now; the check allows five seconds for a slow run. Zero is a real time, the
  // start of 1970, as the next write shows.
  ASSERT_TRUE(page.set_date_entry(10, "M", -1).ok());
  EXPECT_GE(page.date_entry(10, "M").value(), now_seconds() - 5);
  ASSERT_TRUE(page.set_date_entry(10, "CreationDate", 0).ok());
  EXPECT_EQ(page.annot_dict(10).value().get("CreationDate")->as_string(), "D:19700101000000Z");
  ASSERT_TRUE(page.set_text_entry(10, "T", "Kim \xC3\xA9", true).ok());
  EXPECT_EQ(page.text_entry(10, "T").value(), "Kim \xC3\xA9");
  EXPECT_TRUE(has_engine_appearance(provider, 10));
}

TEST(AnnotPage, MarksBelongToOneOpenDocument) {
  DocPtr doc = pages_document({"[]"});
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  mark_engine_appearance(provider, 5);
  mark_caller_appearance(provider, 5);
  // Clearing a mark that was never set does nothing and leaves annotation 5 alone.
  clear_caller_appearance(provider, 6);
  EXPECT_TRUE(has_engine_appearance(provider, 5));
  // Engine and caller marks are independent, so one annotation can carry both.
  EXPECT_TRUE(has_caller_appearance(provider, 5));
  clear_caller_appearance(provider, 5);
  EXPECT_FALSE(has_caller_appearance(provider, 5));

  // A document freed without being closed hands nothing to the next one,
  // wherever that one lives.
  doc.reset();
  DocPtr next = pages_document({"[]"});
  const DocumentProvider next_provider(*next);
  // The new document may be allocated at the freed one's address, so marks tied to the address
  // alone would turn up here.
  EXPECT_FALSE(has_engine_appearance(next_provider, 5));
  mark_engine_appearance(next_provider, 7);
  evict_annot_caches(next_provider.identity());
  EXPECT_FALSE(has_engine_appearance(next_provider, 7));
}

// A million items, most of them repeats and junk, a reference cycle and
// NaN numbers: listing reads each object once and reading falls back.
TEST(AnnotPage, HostileAnnotsListInBoundedWork) {
  std::string items = "[";
  // Odd steps add the reference and even ones null, half a million of each.
  for (int i = 0; i < 1000000; ++i) items += i % 2 ? "10 0 R " : "null ";
  items += "11 0 R 12 0 R]";
  DocPtr doc = pages_document({items}, "{{object 10 0}} << /Subtype /Square /Rect [0 0 NaN 5] /CA 11 0 R >> endobj\n"
                                       "{{object 11 0}} 12 0 R endobj\n{{object 12 0}} 11 0 R endobj\n");
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  AnnotPage page = AnnotPage::open(provider, 0).value();
  // The three ids are 10, 11 and 12: repeats collapse into one and nulls get none.
  EXPECT_EQ(page.table().id_count(), 3u);
  // Objects 11 and 12 only point at each other and never lead to a dictionary, so they keep an id
  // but are not listed.
  EXPECT_EQ(page.annot_ids(), (std::vector<AnnotId>{10}));
  // /CA runs into the same cycle, so opacity falls back to fully opaque. One bad number likewise
  // makes the whole rectangle zero, not just that side.
  EXPECT_EQ(page.opacity(10).value(), 1.0f);
  EXPECT_EQ(page.rect(10).value(), Rect::zero());
  // The message differs from "not on page" because 11 is in /Annots but has no dictionary to give.
  EXPECT_EQ(page.annot_dict(11).error(), Error::not_found("annotation 11 is not a dictionary"));
}

TEST(AnnotTypes, CodesNamesAndReaders) {
  EXPECT_EQ(AnnotType::from_code(10), AnnotType::Squiggly);
  EXPECT_EQ(AnnotType::from_code(27).name(), "Projection");
  // The known codes end at 27; anything outside the range becomes Unknown instead of being cast.
  EXPECT_EQ(AnnotType::from_code(28), AnnotType::Unknown);
  EXPECT_EQ(AnnotType::from_code(-1), AnnotType::Unknown);
  EXPECT_EQ(AnnotType::from_name("3D"), AnnotType::ThreeD);
  EXPECT_EQ(AnnotType::from_name("text"), AnnotType::Unknown);
  EXPECT_EQ(AnnotType(AnnotType::Unknown).name(), "");

  // A chain of 33 dictionaries: the key 31 parents up is found, 32 up not.
  std::string chain;
  // Objects 10 to 40 each name the next as parent. From 10, object 41 with /Near is 31 steps up
  // and 42 with /Far is 32. The fixed limit also ends the search when parents form a loop.
  for (int i = 10; i < 41; ++i) {
    chain += "{{object " + std::to_string(i) + " 0}} << /Parent " + std::to_string(i + 1) + " 0 R >> endobj\n";
  }
  chain += "{{object 42 0}} << /Far true >> endobj\n{{object 41 0}} << /Near true /Parent 42 0 R >> endobj\n";
  chain += "{{object 43 0}} << /N [1 (2) 3.5 44 0 R] /S 45 0 R >> endobj\n{{object 44 0}} 4 endobj\n"
           "{{object 45 0}} /Square endobj\n";
  DocPtr doc = pages_document({"[]"}, chain);
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  const Dict start = *provider.object_dict(10, 0);
  EXPECT_EQ(inherited_entry(provider, start, "Near"), Object::from_bool(true));
  EXPECT_TRUE(inherited_entry(provider, start, "Far").is_null());
  const Dict numbers = *provider.object_dict(43, 0);
  // The string is skipped and the reference resolved to 4, so positions in the result need not
  // match the array. The raw array below keeps all four items.
  EXPECT_EQ(number_array(provider, numbers, "N"), (std::vector<float>{1, 3.5f, 4}));
  EXPECT_EQ(dict_array(provider, numbers, "N").size(), 4u);
  // /S refers to a name, not an array, and reads as an empty list.
  EXPECT_TRUE(dict_array(provider, numbers, "S").empty());
  Dict typed;
  typed.set("Subtype", Object::from_ref(45, 0));
  // The subtype may itself be a reference and is resolved before its name is matched.
  EXPECT_EQ(annot_subtype(provider, typed), AnnotType::Square);
}

}  // namespace
}  // namespace kx
