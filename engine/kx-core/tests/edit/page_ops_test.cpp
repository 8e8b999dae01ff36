// Page insertion, deletion, rearrangement and promotion: the tree they
// leave, their errors, their undo steps, and agreement with a plain list
// over long random sequences.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "kx/core/page.h"
#include "kx/core/page_ops.h"
#include "page_ops_test_support.h"

namespace kx {
namespace {
namespace page_ops_test {

using test::doc_with_pages;
using test::dump;
using test::obj;
using test::page_labels;
using test::parse;

Dict node(const Document& doc, uint32_t num) {
  auto d = doc.page_node_dict(num);
  EXPECT_TRUE(d.ok());
  return d.ok() ? *d : Dict{};
}

template <class T>
Status status_of(Result<T> r) {
  if (r.ok()) return ok_status();
  return std::move(r).error();
}

Object new_page(std::string_view label) {
  return parse("<< /Type /Page /Label (" + std::string(label) + ") >>");
}

// Every node's /Count, resolved, equals the pages below it, and every kid
// names its node in /Parent.
void expect_consistent_tree(const Document& doc, ObjRef root) {
  std::vector<ObjRef> stack{root};
  size_t visits = 0;
  while (!stack.empty() && ++visits < 10000) {
    ObjRef n = stack.back();
    stack.pop_back();
    Dict d = node(doc, n.num);
    const Array* kids = d.get_array("Kids");
    if (!kids) continue;
    uint64_t pages = 0;
    std::vector<ObjRef> inner{n};
    while (!inner.empty()) {
      Dict x = node(doc, inner.back().num);
      inner.pop_back();
      if (const Array* k = x.get_array("Kids")) {
        for (const Object& kid : *k) inner.push_back(*kid.as_ref());
      } else {
        ++pages;
      }
    }
    EXPECT_EQ(resolved_page_count(doc, d.get("Count")), static_cast<int64_t>(pages)) << "node " << n.num;
    for (const Object& kid : *kids) {
      ASSERT_TRUE(kid.is_ref());
      EXPECT_EQ(node(doc, kid.as_ref()->num).get_ref("Parent"), std::optional<ObjRef>(n)) << "kid " << kid.as_ref()->num;
      stack.push_back(*kid.as_ref());
    }
  }
}

TEST(PageOps, InsertPlacesPagesAndKeepsOneStepEach) {
  struct Case {
    const char* name;
    std::optional<uint64_t> position;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {"front", 0, {"N", "P1", "P2", "P3"}},
      {"middle", 1, {"P1", "N", "P2", "P3"}},
      {"at the count", 3, {"P1", "P2", "P3", "N"}},
      {"no position appends", std::nullopt, {"P1", "P2", "P3", "N"}},
  };
  for (const Case& c : cases) {
    auto doc = doc_with_pages(3);
    const auto before = dump(*doc);
    auto ref = doc->insert_page(c.position, new_page("N"));
    ASSERT_TRUE(ref.ok()) << c.name << ": " << ref.error().to_string();
    EXPECT_EQ(page_labels(*doc), c.labels) << c.name;
    EXPECT_EQ(doc->page_count(), 4u) << c.name;
    EXPECT_EQ(node(*doc, ref->num).get_ref("Parent"), std::optional<ObjRef>(ObjRef{2, 0})) << c.name;
    EXPECT_EQ(doc->history_len(), 1u) << c.name;
    EXPECT_EQ(doc->history_label(0), std::optional<std::string>("insert page")) << c.name;
    const auto after = dump(*doc);
    ASSERT_TRUE(doc->undo()) << c.name;
    EXPECT_EQ(dump(*doc), before) << c.name;
    EXPECT_EQ(doc->page_count(), 3u) << c.name;
    ASSERT_TRUE(doc->redo()) << c.name;
    EXPECT_EQ(dump(*doc), after) << c.name;
  }
}

TEST(PageOps, InsertIntoCatalogWithoutPagesCreatesTheRoot) {
  auto doc = test::open_objects(obj(1, "<< /Type /Catalog >>"));
  ASSERT_EQ(doc->page_count(), 0u);
  auto ref = doc->insert_page(std::nullopt, new_page("N"));
  ASSERT_TRUE(ref.ok()) << ref.error().to_string();
  auto root = doc->catalog()->get_ref("Pages");
  ASSERT_TRUE(root);
  Dict r = node(*doc, root->num);
  EXPECT_EQ(r.get_type(), std::optional<std::string_view>("Pages"));
  EXPECT_EQ(r.get_int("Count"), std::optional<int64_t>(1));
  EXPECT_EQ(page_labels(*doc), std::vector<std::string>{"N"});
  ASSERT_TRUE(doc->undo());
  EXPECT_FALSE(doc->is_modified());
  EXPECT_EQ(doc->page_count(), 0u);
}

TEST(PageOps, IndirectCountIsResolvedBeforeAdjusting) {
  // Root /Count 3 given through object 9: the new count must be 4 and 2,
  // never max(delta, 0).
  std::string pages;
  for (uint32_t n = 3; n <= 5; ++n) pages += obj(n, "<< /Type /Page /Parent 2 0 R >>");
  const std::string text = obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                           obj(2, "<< /Type /Pages /Count 9 0 R /Kids [3 0 R 4 0 R 5 0 R] >>") + pages +
                           obj(9, "3");
  auto doc = test::open_objects(text);
  ASSERT_TRUE(doc->insert_page(0, new_page("N")).ok());
  EXPECT_EQ(node(*doc, 2).get("Count")->as_int(), std::optional<int64_t>(4));
  EXPECT_EQ(doc->page_count(), 4u);
  auto doc2 = test::open_objects(text);
  ASSERT_TRUE(doc2->delete_page(0).ok());
  EXPECT_EQ(node(*doc2, 2).get("Count")->as_int(), std::optional<int64_t>(2));
  EXPECT_EQ(doc2->page_count(), 2u);
}

TEST(PageOps, The33rdKidSplitsRootThenInnerNodes) {
  auto doc = doc_with_pages(32);
  ASSERT_TRUE(doc->insert_page(std::nullopt, new_page("N")).ok());
  Dict root = node(*doc, 2);
  const Array* kids = root.get_array("Kids");
  ASSERT_TRUE(kids && kids->size() == 2);
  EXPECT_EQ(node(*doc, kids->at(0).as_ref()->num).get_array("Kids")->size(), 16u);
  EXPECT_EQ(node(*doc, kids->at(1).as_ref()->num).get_array("Kids")->size(), 17u);
  EXPECT_EQ(root.get_int("Count"), std::optional<int64_t>(33));
  EXPECT_EQ(doc->page_count(), 33u);
  expect_consistent_tree(*doc, {2, 0});

  // Fill the second node to 33 kids: it splits off a sibling of 17 kids.
  for (int i = 0; i < 16; ++i) ASSERT_TRUE(doc->insert_page(std::nullopt, new_page("M")).ok());
  root = node(*doc, 2);
  kids = root.get_array("Kids");
  ASSERT_EQ(kids->size(), 3u);
  EXPECT_EQ(node(*doc, kids->at(1).as_ref()->num).get_array("Kids")->size(), 16u);
  EXPECT_EQ(node(*doc, kids->at(2).as_ref()->num).get_array("Kids")->size(), 17u);
  EXPECT_EQ(doc->page_count(), 49u);
  EXPECT_EQ(doc->page_list()->size(), 49u);
  expect_consistent_tree(*doc, {2, 0});
}

TEST(PageOps, DeleteLeavesEmptiedNodes) {
  auto doc = test::open_objects(obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                                obj(2, "<< /Type /Pages /Count 2 /Kids [3 0 R 4 0 R] >>") +
                                obj(3, "<< /Type /Pages /Parent 2 0 R /Count 1 /Kids [5 0 R] >>") +
                                obj(4, "<< /Type /Page /Parent 2 0 R /Label (P2) >>") +
                                obj(5, "<< /Type /Page /Parent 3 0 R /Label (P1) >>"));
  ASSERT_TRUE(doc->delete_page(0).ok());
  EXPECT_EQ(page_labels(*doc), std::vector<std::string>{"P2"});
  EXPECT_EQ(node(*doc, 3).get_int("Count"), std::optional<int64_t>(0));
  EXPECT_EQ(node(*doc, 3).get_array("Kids")->size(), 0u);
  EXPECT_EQ(node(*doc, 2).get_int("Count"), std::optional<int64_t>(1));
  EXPECT_EQ(doc->history_label(0), std::optional<std::string>("delete page"));
}

TEST(PageOps, DeletingEveryPageLeavesNoPagesUntilUndone) {
  auto doc = test::open_objects(obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                                obj(2, "<< /Type /Pages /Count 2 /Kids [3 0 R 4 0 R] >>") +
                                obj(3, "<< /Type /Page /Parent 2 0 R /Label (P1) >>") +
                                obj(4, "<< /Type /Page /Parent 2 0 R /Label (P2) >>"));
  ASSERT_TRUE(doc->delete_page(1).ok());
  ASSERT_TRUE(doc->delete_page(0).ok());
  // The page objects are still in the file; they must not come back.
  EXPECT_EQ(doc->page_count(), 0u);
  EXPECT_TRUE(page_labels(*doc).empty());
  ASSERT_TRUE(doc->undo());
  EXPECT_EQ(page_labels(*doc), std::vector<std::string>{"P1"});
}

TEST(PageOps, RearrangeKeepsDropsAndCopies) {
  auto doc = test::open_objects(
      obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
      obj(2, "<< /Type /Pages /Count 3 /Kids [3 0 R 4 0 R 5 0 R] /MediaBox [0 0 200 300] /Rotate 90 >>") +
      obj(3, "<< /Type /Page /Parent 2 0 R /Label (P1) /Annots [6 0 R 7 0 R] >>") +
      obj(4, "<< /Type /Page /Parent 2 0 R /Label (P2) >>") +
      obj(5, "<< /Type /Page /Parent 2 0 R /Label (P3) /CropBox [0 0 200 300] >>") +
      obj(6, "<< /Type /Annot /Subtype /Text /P 3 0 R /Popup 7 0 R >>") +
      obj(7, "<< /Type /Annot /Subtype /Popup /P 3 0 R /Parent 6 0 R >>"));
  const uint64_t order[] = {2, 0, 0};
  ASSERT_TRUE(doc->rearrange_pages(order).ok());
  EXPECT_EQ(page_labels(*doc), (std::vector<std::string>{"P3", "P1", "P1"}));
  Dict root = node(*doc, 2);
  EXPECT_EQ(root.get_int("Count"), std::optional<int64_t>(3));
  EXPECT_FALSE(root.get("Parent"));
  const Array& kids = *root.get_array("Kids");
  ASSERT_EQ(kids.size(), 3u);
  EXPECT_EQ(kids[0].as_ref()->num, 5u);
  EXPECT_EQ(kids[1].as_ref()->num, 3u);
  const uint32_t copy = kids[2].as_ref()->num;
  EXPECT_GT(copy, 7u);

  // Inherited attributes are written down; a crop box equal to the media box is not.
  Dict first = node(*doc, 3);
  EXPECT_EQ(first.get("MediaBox")->as_rect(), std::optional<Rect>(Rect{0, 0, 200, 300}));
  EXPECT_EQ(first.get_int("Rotate"), std::optional<int64_t>(90));
  EXPECT_FALSE(first.get("CropBox"));

  // The copy has annotations of its own, naming it, linked among themselves.
  Dict copied = node(*doc, copy);
  const Array& annots = *copied.get_array("Annots");
  ASSERT_EQ(annots.size(), 2u);
  const ObjRef text = *annots[0].as_ref();
  const ObjRef popup = *annots[1].as_ref();
  EXPECT_NE(text.num, 6u);
  EXPECT_NE(popup.num, 7u);
  EXPECT_EQ(node(*doc, text.num).get_ref("P"), std::optional<ObjRef>(ObjRef{copy, 0}));
  EXPECT_EQ(node(*doc, text.num).get_ref("Popup"), std::optional<ObjRef>(popup));
  EXPECT_EQ(node(*doc, popup.num).get_ref("Parent"), std::optional<ObjRef>(text));
  EXPECT_EQ(node(*doc, 6).get_ref("P"), std::optional<ObjRef>(ObjRef{3, 0}));
  EXPECT_EQ(doc->history_label(0), std::optional<std::string>("rearrange pages"));
  EXPECT_EQ(doc->page_count(), 3u);
}

TEST(PageOps, ErrorsChangeNothing) {
  struct Case {
    const char* name;
    std::function<Status(const Document&)> call;
    ErrorKind kind;
    std::string message;
  };
  const Case cases[] = {
      {"insert beyond the end", [](const Document& d) { return status_of(d.insert_page(4, new_page("N"))); },
       ErrorKind::InvalidArgument, "insert position 4 beyond the last page (3 pages)"},
      {"insert a number", [](const Document& d) { return status_of(d.insert_page(0, Object::from_int(3))); },
       ErrorKind::Syntax, "expected page dictionary, found integer"},
      {"insert a reference to a non-dictionary",
       [](const Document& d) { return status_of(d.insert_page(1, Object::from_ref(9, 0))); }, ErrorKind::Syntax,
       "expected page tree node dictionary, found integer"},
      {"delete beyond the end", [](const Document& d) { return d.delete_page(3); }, ErrorKind::InvalidArgument,
       "page 4 out of range (document has 3 pages)"},
      {"rearrange beyond the end",
       [](const Document& d) {
         const uint64_t order[] = {0, 3};
         return d.rearrange_pages(order);
       },
       ErrorKind::InvalidArgument, "page 4 does not exist (the document has 3 pages)"},
      {"promote beyond the end", [](const Document& d) { return status_of(d.promote_page(5)); },
       ErrorKind::InvalidArgument, "page 6 out of range (document has 3 pages)"},
  };
  for (const Case& c : cases) {
    auto doc = test::open_objects(obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                                  obj(2, "<< /Type /Pages /Count 3 /Kids [3 0 R 4 0 R 5 0 R] >>") +
                                  obj(3, "<< /Type /Page /Parent 2 0 R >>") + obj(4, "<< /Type /Page /Parent 2 0 R >>") +
                                  obj(5, "<< /Type /Page /Parent 2 0 R >>") + obj(9, "17"));
    Status s = c.call(*doc);
    ASSERT_FALSE(s.ok()) << c.name;
    EXPECT_EQ(s.error().kind(), c.kind) << c.name;
    EXPECT_EQ(s.error().message(), c.message) << c.name;
    EXPECT_FALSE(doc->is_modified()) << c.name;
    EXPECT_EQ(doc->history_len(), 0u) << c.name;
    EXPECT_EQ(doc->op_depth(), 0u) << c.name;
    EXPECT_EQ(doc->page_count(), 3u) << c.name;
  }
}

TEST(PageOps, FailureInsideCallersOperationTakesBackOnlyItsOwnStores) {
  auto doc = doc_with_pages(3);
  doc->begin_op("outer");
  ASSERT_TRUE(doc->set_object(3, 0, parse("<< /Type /Page /Parent 2 0 R /Label (X) >>")).ok());
  ASSERT_TRUE(doc->insert_page(0, new_page("N")).ok());
  const auto before = dump(*doc);
  // Fails after the parent's /Kids was stored: object 9 is no dictionary.
  ASSERT_TRUE(doc->set_object(9, 0, Object::from_int(1)).ok());
  const auto with_nine = dump(*doc);
  auto r = doc->insert_page(1, Object::from_ref(9, 0));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(doc->op_depth(), 1u);
  EXPECT_EQ(dump(*doc), with_nine);
  EXPECT_EQ(page_labels(*doc), (std::vector<std::string>{"N", "X", "P2", "P3"}));
  doc->end_op();
  EXPECT_EQ(doc->history_len(), 1u);
  EXPECT_EQ(doc->history_label(0), std::optional<std::string>("outer"));
  ASSERT_TRUE(doc->undo());
  EXPECT_FALSE(doc->is_modified());
  EXPECT_EQ(page_labels(*doc), (std::vector<std::string>{"P1", "P2", "P3"}));
  (void)before;
}

TEST(PageOps, InternalFailureGuardCancelsOnlyThePageOperation) {
  auto doc = doc_with_pages(2);
  doc->begin_op("outer");
  ASSERT_TRUE(doc->set_object(3, 0, parse("<< /Type /Page /Parent 2 0 R /Label (X) >>")).ok());
  const auto before = dump(*doc);
  const uint32_t depth = doc->op_depth();
  {
    // A page operation interrupted half-way, as by a contained failure.
    EditOpScope op(*doc, kInsertPageLabel);
    ASSERT_TRUE(doc->set_object(2, 0, parse("<< /Type /Pages /Count 0 /Kids [] >>")).ok());
    doc->abandon_ops_to(depth);
  }
  EXPECT_EQ(doc->op_depth(), depth);
  EXPECT_EQ(dump(*doc), before);
  doc->end_op();
  EXPECT_EQ(page_labels(*doc), (std::vector<std::string>{"X", "P2"}));
}

TEST(PageOps, PromoteStoresDirectPages) {
  auto doc = test::open_objects(obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                                obj(2, "<< /Type /Pages /Count 2 /Kids [3 0 R << /Label (D) >>] >>") +
                                obj(3, "<< /Type /Page /Parent 2 0 R /Label (P1) >>"));
  auto same = doc->promote_page(0);
  ASSERT_TRUE(same.ok());
  EXPECT_EQ(*same, (ObjRef{3, 0}));
  EXPECT_EQ(doc->history_len(), 0u);
  const uint64_t order[] = {1, 0};
  EXPECT_EQ(doc->rearrange_pages(order).error().message(), "page 2 is not an indirect object");
  auto promoted = doc->promote_page(1);
  ASSERT_TRUE(promoted.ok()) << promoted.error().to_string();
  EXPECT_GT(promoted->num, 3u);
  Dict page = node(*doc, promoted->num);
  EXPECT_EQ(page.get_type(), std::optional<std::string_view>("Page"));
  EXPECT_EQ(page.get_ref("Parent"), std::optional<ObjRef>(ObjRef{2, 0}));
  EXPECT_EQ(doc->history_label(0), std::optional<std::string>("Promote pages"));
  EXPECT_EQ(page_labels(*doc), (std::vector<std::string>{"P1", "D"}));
  ASSERT_TRUE(doc->rearrange_pages(order).ok());
  EXPECT_EQ(page_labels(*doc), (std::vector<std::string>{"D", "P1"}));
}

// Random inserts, deletes, rearrangements, undos and redos against a list.
TEST(PageOps, RandomSequencesAgreeWithAListModel) {
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    std::mt19937 rng(seed);
    auto doc = doc_with_pages(5 + seed * 4);
    std::vector<std::vector<std::string>> states{page_labels(*doc)};
    size_t position = 0;  // index into states of the current state
    int next_label = 0;
    for (int step = 0; step < 120; ++step) {
      const auto& current = states[position];
      const uint64_t n = current.size();
      std::vector<std::string> model = current;
      bool changed = true;
      switch (rng() % 6) {
        case 0:
        case 1: {
          const uint64_t at = rng() % (n + 1);
          const std::string label = "N" + std::to_string(next_label++);
          ASSERT_TRUE(doc->insert_page(at, new_page(label)).ok()) << seed << "/" << step;
          model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), label);
          break;
        }
        case 2: {
          if (n == 0) {
            changed = false;
            break;
          }
          const uint64_t at = rng() % n;
          ASSERT_TRUE(doc->delete_page(at).ok()) << seed << "/" << step;
          model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
          break;
        }
        case 3: {
          std::vector<uint64_t> order;
          const size_t len = n == 0 ? 0 : rng() % (n + 3);
          for (size_t i = 0; i < len; ++i) order.push_back(rng() % n);
          if (order.empty()) {
            changed = false;
            break;
          }
          ASSERT_TRUE(doc->rearrange_pages(order).ok()) << seed << "/" << step;
          model.clear();
          for (uint64_t e : order) model.push_back(current[e]);
          break;
        }
        case 4:
          changed = false;
          if (position > 0) {
            ASSERT_TRUE(doc->undo());
            --position;
          }
          break;
        default:
          changed = false;
          if (position + 1 < states.size()) {
            ASSERT_TRUE(doc->redo());
            ++position;
          }
          break;
      }
      if (changed) {
        states.resize(position + 1);
        states.push_back(model);
        ++position;
      }
      const auto& expected = states[position];
      ASSERT_EQ(page_labels(*doc), expected) << "seed " << seed << " step " << step;
      ASSERT_EQ(doc->page_count(), expected.size()) << "seed " << seed << " step " << step;
      ASSERT_EQ(doc->history_position(), position) << "seed " << seed << " step " << step;
      auto root = doc->catalog()->get_ref("Pages");
      ASSERT_TRUE(root);
      EXPECT_EQ(resolved_page_count(*doc, node(*doc, root->num).get("Count")),
                static_cast<int64_t>(expected.size()))
          << "seed " << seed << " step " << step;
    }
    // Undo everything: back to the file as it was.
    while (doc->undo()) {
    }
    EXPECT_FALSE(doc->is_modified()) << seed;
    EXPECT_EQ(page_labels(*doc), states[0]) << seed;
  }
}

}  // namespace page_ops_test
}  // namespace
}  // namespace kx

namespace kx {
namespace {
namespace page_ops_test {

TEST(PageOps, CyclesAreWalkedOnceAndParentLoopsStop) {
  // Node 3 lists its ancestor 2; nodes 3 and 4 name each other as /Parent.
  Limits limits;
  limits.nesting_limit = 4;
  auto doc = test::open_objects(test::obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                                    test::obj(2, "<< /Type /Pages /Count 1 /Kids [3 0 R] >>") +
                                    test::obj(3, "<< /Type /Pages /Parent 4 0 R /Count 1 /Kids [2 0 R 5 0 R] >>") +
                                    test::obj(4, "<< /Type /Pages /Parent 3 0 R /Count 0 /Kids [] >>") +
                                    test::obj(5, "<< /Type /Page /Parent 3 0 R >>"),
                                limits);
  auto found = doc->find_page_parent(5);
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(found->first, (ObjRef{3, 0}));
  EXPECT_EQ(found->second, 1u);
  auto missing = doc->find_page_parent(9);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message(), "page object 9 is not in the page tree");

  Status s = doc->adjust_page_counts({3, 0}, 1);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().kind(), ErrorKind::LimitExceeded);
  EXPECT_EQ(s.error().message(), "page tree nested too deeply");

  limits.nesting_limit = 0;
  auto flat = test::doc_with_pages(1);
  auto zero = test::open_objects(test::obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                                     test::obj(2, "<< /Type /Pages /Count 0 /Kids [] >>"),
                                 limits);
  EXPECT_FALSE(zero->adjust_page_counts({2, 0}, 1).ok());
  EXPECT_TRUE(flat->adjust_page_counts({2, 0}, 1).ok());
  EXPECT_EQ(flat->page_node_dict(2)->get_int("Count"), std::optional<int64_t>(2));
}

}  // namespace page_ops_test
}  // namespace
}  // namespace kx
