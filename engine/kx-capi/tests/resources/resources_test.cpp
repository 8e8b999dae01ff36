// Resource dictionaries: the names chosen (F1, X2, GS1 ...), given names,
// categories by reference or of the wrong kind, a page's own, inherited and
// shared resources, concurrent additions that never share a name, and the
// checks with their codes and texts.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../pagetree/page_tool_checks.h"
#include "../support/owned_doc.h"
#include "../support/owned_obj.h"
#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"

namespace kx::capi_test {
namespace {

// Page 3 has its own resources: /Font by reference (7), /XObject with X1
// and X3, /ExtGState an integer. Pages 4 and 5 inherit theirs from the
// tree; pages 5 and 6 share object 8.
std::string resources_file() {
  // Objects 3 to 6 are the pages 0 to 3 of the calls below. Object 8 starts empty, so names
  // generated there begin at 1, and object 9 is the font that most additions use.
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n"
             "{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R] /Count 4 /MediaBox [0 0 200 100] "
             "/Resources << /Font << /F9 9 0 R >> >> >> endobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /Resources << /Font 7 0 R /XObject << /X1 9 0 R "
             "/X3 9 0 R >> /ExtGState 5 >> >> endobj\n"
             "{{object 4 0}} << /Type /Page /Parent 2 0 R >> endobj\n"
             "{{object 5 0}} << /Type /Page /Parent 2 0 R /Resources 8 0 R >> endobj\n"
             "{{object 6 0}} << /Type /Page /Parent 2 0 R /Resources 8 0 R >> endobj\n"
             "{{object 7 0}} << /F1 9 0 R /F3 9 0 R >> endobj\n"
             "{{object 8 0}} << >> endobj\n"
             "{{object 9 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj\n"
             "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

// Returns the name used, or the error in brackets, so a failed addition shows its reason in the
// comparison with the expected name.
std::string add(KxDocument* doc, int page, const char* category, const char* name, KxObj* obj) {
  char* used = kx_doc_page_add_resource(doc, page, category, name, obj);
  if (!used) return std::string("(failed: ") + kx_last_error() + ")";
  return take_text(used);
}

// Each call is kept as a function and run in the loop, since the error text has to be read
// straight after its own call, before another one replaces it.
TEST(ResourceChecks, EachCheckReportsItsCodeAndText) {
  OwnedDoc doc = open_bytes(resources_file());
  KxDocument* d = doc.get();
  OwnedObj font(kx_doc_object(d, 9, 0));
  // Page 0 has resources of its own, so fetching them changes nothing; with inherited ones this
  // would be an edit and the last check of the test would fail. Its /ExtGState 5 serves the
  // integer row.
  OwnedObj res(kx_doc_page_resources(d, 0));
  const char bad[] = {'\xff', 0};
  struct Case {
    const char* what;
    std::function<char*()> call;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"NULL resources", [&] { return kx_resources_add(nullptr, "Font", nullptr, font.get()); },
       "invalid argument: object handle must not be NULL"},
      {"NULL category", [&] { return kx_resources_add(res.get(), nullptr, nullptr, font.get()); },
       "invalid argument: category must not be NULL"},
      {"category not UTF-8", [&] { return kx_resources_add(res.get(), bad, nullptr, font.get()); },
       "invalid argument: category is not valid UTF-8"},
      {"name not UTF-8", [&] { return kx_resources_add(res.get(), "Font", bad, font.get()); },
       "invalid argument: name is not valid UTF-8"},
      {"NULL obj", [&] { return kx_resources_add(res.get(), "Font", nullptr, nullptr); },
       "invalid argument: object handle must not be NULL"},
      {"lower-case category", [&] { return kx_resources_add(res.get(), "font", nullptr, font.get()); },
       "invalid argument: unknown resource category 'font' (expected Font XObject ExtGState ColorSpace Pattern "
       "Shading Properties)"},
      {"ProcSet", [&] { return kx_resources_add(res.get(), "ProcSet", nullptr, font.get()); },
       "invalid argument: unknown resource category 'ProcSet' (expected Font XObject ExtGState ColorSpace "
       "Pattern Shading Properties)"},
      {"slash only", [&] { return kx_resources_add(res.get(), "Font", "/", font.get()); },
       "invalid argument: resource name must not be empty"},
      {"empty name on a page", [&] { return kx_doc_page_add_resource(d, 0, "Font", "", font.get()); },
       "invalid argument: resource name must not be empty"},
      {"integer category", [&] { return kx_resources_add(res.get(), "ExtGState", nullptr, font.get()); },
       "syntax error: expected resource category dictionary, found integer"},
      {"page range", [&] { return kx_doc_page_add_resource(d, 4, "Font", nullptr, font.get()); },
       "invalid argument: page 4 out of range (document has 4 pages)"},
  };
  for (const Case& c : cases) {
    char* used = c.call();
    EXPECT_EQ(used, nullptr) << c.what;
    // A failed expectation does not end the loop, so a text returned against expectation is still
    // released here.
    kx_free_text(used);
    EXPECT_EQ(kx_last_error(), c.text) << c.what;
  }
  EXPECT_EQ(kx_doc_is_modified(d), 0);
}

TEST(Resources, GeneratedAndGivenNames) {
  OwnedDoc doc = open_bytes(resources_file());
  KxDocument* d = doc.get();
  OwnedObj font(kx_doc_object(d, 9, 0));
  // /Font 7 0 R holds F1 and F3: the entry goes into object 7 itself.
  OwnedObj page(kx_doc_page_obj(d, 0));
  // The page holds only the reference 7 0 R, so its text must stay the same while object 7 grows.
  const std::string page_before = text_of(page.get());
  // The lowest free number is taken, not the one after the highest: with F1 and F3 present the
  // result is F2, and X1 and X3 below give X2. The new entry goes at the end of the dictionary.
  EXPECT_EQ(add(d, 0, "Font", nullptr, font.get()), "F2");
  EXPECT_EQ(text_of(OwnedObj(kx_doc_object(d, 7, 0)).get()), "<< /F1 9 0 R /F3 9 0 R /F2 9 0 R >>");
  EXPECT_EQ(text_of(page.get()), page_before);
  EXPECT_EQ(take_text(kx_doc_history_label(d, -1)), "add resource");
  EXPECT_EQ(add(d, 0, "XObject", nullptr, font.get()), "X2");
  EXPECT_EQ(add(d, 0, "Shading", nullptr, font.get()), "Sh1");
  // A given name keeps its place when it is added again.
  OwnedObj one(kx_obj_new_int(1)), two(kx_obj_new_int(2));
  // The leading slash is optional and not part of the name that is stored and returned.
  EXPECT_EQ(add(d, 0, "Properties", "/Im0", one.get()), "Im0");
  EXPECT_EQ(add(d, 0, "Properties", "MC1", one.get()), "MC1");
  EXPECT_EQ(add(d, 0, "Properties", "Im0", two.get()), "Im0");
  EXPECT_EQ(text_of(at(page.get(), "Resources/Properties").get()), "<< /Im0 2 /MC1 1 >>");
  // MC1 was given by hand above, but it occupies its number all the same, so the generated name is
  // MC2.
  EXPECT_EQ(add(d, 0, "Properties", nullptr, one.get()), "MC2");
  // A null value removes a given name; with no category it makes an empty one.
  OwnedObj null(kx_obj_new_null());
  EXPECT_EQ(add(d, 0, "Properties", "Im0", null.get()), "Im0");
  EXPECT_EQ(text_of(at(page.get(), "Resources/Properties").get()), "<< /MC1 1 /MC2 1 >>");
  // P7 does not exist and neither does the category, so there is nothing to remove; the call still
  // succeeds and returns the name.
  EXPECT_EQ(add(d, 0, "Pattern", "P7", null.get()), "P7");
  EXPECT_EQ(text_of(at(page.get(), "Resources/Pattern").get()), "<< >>");
  // A new stream is stored by reference, a free-standing value as a copy.
  OwnedObj stream(kx_doc_add_stream(d, nullptr, nullptr, 0, 0));
  OwnedObj gs(kx_obj_new_dict());
  ASSERT_EQ(kx_dict_put_real(gs.get(), "CA", 0.5), 0);
  OwnedObj res(kx_doc_page_resources(d, 0));
  // X1, X3 and the X2 added earlier leave no gap, so the number goes on to 4.
  EXPECT_EQ(take_text(kx_resources_add(res.get(), "XObject", nullptr, stream.get())), "X4");
  // Equal object numbers show that the entry refers to the stream already in the document.
  EXPECT_EQ(kx_obj_num(at(res.get(), "XObject/X4").get()), kx_obj_num(stream.get()));
  EXPECT_EQ(take_text(kx_resources_add(res.get(), "ColorSpace", nullptr, gs.get())), "CS1");
  EXPECT_EQ(kx_obj_raw_kind(at(res.get(), "ColorSpace/CS1").get()), 7);

  // Every category with its prefix, on the empty shared object 8: the first
  // addition makes the category with name 1, the next takes name 2.
  struct Category {
    const char* category;
    const char* first;
    const char* second;
  };
  const Category categories[] = {
      {"Font", "F1", "F2"},        {"XObject", "X1", "X2"}, {"ExtGState", "GS1", "GS2"}, {"ColorSpace", "CS1", "CS2"},
      {"Pattern", "P1", "P2"},     {"Shading", "Sh1", "Sh2"}, {"Properties", "MC1", "MC2"},
  };
  OwnedObj shared(kx_doc_object(d, 8, 0));
  // Built up in the order of the additions, since the dictionary keeps that order. After the first
  // round it reads << /Font << /F1 9 0 R /F2 << /CA 0.5 >> >>, and the closing brackets follow
  // after the loop.
  std::string expected = "<<";
  for (const Category& c : categories) {
    // The same font and dictionary go into every category: only the category's name is checked,
    // not whether the value suits it. The font has an object number and is written as 9 0 R, while
    // the free-standing dictionary is written out in full.
    EXPECT_EQ(take_text(kx_resources_add(shared.get(), c.category, nullptr, font.get())), c.first) << c.category;
    EXPECT_EQ(take_text(kx_resources_add(shared.get(), c.category, nullptr, gs.get())), c.second) << c.category;
    expected += std::string(" /") + c.category + " << /" + c.first + " 9 0 R /" + c.second + " << /CA 0.5 >> >>";
  }
  EXPECT_EQ(text_of(shared.get()), expected + " >>");
}

TEST(Resources, InheritedAndSharedResources) {
  OwnedDoc doc = open_bytes(resources_file());
  KxDocument* d = doc.get();
  OwnedObj font(kx_doc_object(d, 9, 0));
  OwnedObj root(kx_doc_object(d, 2, 0));
  // Pages 0 to 3 all hang below this node, so an addition made here by mistake would reach every
  // page that inherits from it.
  const std::string root_before = text_of(root.get());
  // The inherited resources become page 2's own before the addition.
  EXPECT_EQ(add(d, 1, "Font", nullptr, font.get()), "F1");
  OwnedObj second(kx_doc_page_obj(d, 1));
  // The inherited F9 came along with the copy, and F1 is the lowest number not in use. The root's
  // text below proves that the copy was changed and not the original.
  EXPECT_EQ(text_of(at(second.get(), "Resources/Font").get()), "<< /F9 9 0 R /F1 9 0 R >>");
  EXPECT_EQ(text_of(root.get()), root_before);
  // One undo takes back both the copying of the resources and the addition, so the two were
  // recorded as a single step.
  ASSERT_EQ(kx_doc_undo(d), 0);
  EXPECT_EQ(kx_doc_is_modified(d), 0);

  // Copying inherited resources onto the page is an edit of its own.
  OwnedObj res(kx_doc_page_resources(d, 1));
  ASSERT_TRUE(res) << kx_last_error();
  // The count is 1 and not 2: the addition undone above no longer counts, and merely asking for
  // the resources made this new step.
  EXPECT_EQ(kx_doc_history_count(d), 1);
  EXPECT_EQ(take_text(kx_doc_history_label(d, -1)), "edit");

  // Shared by reference: the addition shows on both pages.
  EXPECT_EQ(add(d, 2, "Font", nullptr, font.get()), "F1");
  // The font was added through page 2. Page 3 was never touched but refers to the same object 8,
  // so it finds the entry under the same name.
  OwnedObj fourth(kx_doc_page_obj(d, 3));
  EXPECT_EQ(kx_obj_num(at(fourth.get(), "Resources/Font/F1").get()), 9);
}

// Choosing a free name and storing the entry must be one step: if two threads looked before either
// had stored, both would find the same free number and one entry would overwrite the other.
TEST(Resources, ConcurrentAdditionsNeverShareAName) {
  OwnedDoc doc = open_bytes(resources_file());
  KxDocument* d = doc.get();
  OwnedObj font(kx_doc_object(d, 9, 0));
  OwnedObj res(kx_doc_page_resources(d, 0));
  constexpr int kThreads = 8, kEach = 25;
  // Sized before the threads start, and each thread appends only to its own list, so the lists
  // need no lock; they are read after the joins.
  std::vector<std::vector<std::string>> names(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) names[t].push_back(take_text(kx_resources_add(res.get(), "Font", nullptr, font.get())));
    });
  }
  for (std::thread& t : threads) t.join();
  std::set<std::string> all;
  for (const auto& list : names) all.insert(list.begin(), list.end());
  // The set drops repeats, so 8 threads with 25 additions each must leave exactly 200 names.
  EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kEach));
  // A single failed call would add one odd text to the set and the count would still be 200, so
  // failures are looked for separately.
  EXPECT_EQ(all.count("(null)"), 0u);
  // F1 and F3 were there before.
  EXPECT_EQ(kx_dict_len(OwnedObj(kx_doc_object(d, 7, 0)).get()), kThreads * kEach + 2);
}

TEST(Resources, AFontAddedToANewPageIsUsedByItsText) {
  kx::testing::TempDir dir;
  OwnedDoc doc = new_doc();
  KxDocument* d = doc.get();
  OwnedObj font_dict(kx_obj_new_dict());
  ASSERT_EQ(kx_dict_put_name(font_dict.get(), "Type", "Font"), 0);
  ASSERT_EQ(kx_dict_put_name(font_dict.get(), "Subtype", "Type1"), 0);
  ASSERT_EQ(kx_dict_put_name(font_dict.get(), "BaseFont", "Helvetica"), 0);
  // Adding the finished dictionary to the document gives it an object number, so the page's
  // resources can refer to it.
  OwnedObj font(kx_doc_add_object(d, font_dict.get()));
  OwnedObj page(kx_doc_new_page(d, 300, 100, nullptr, nullptr, 0));
  // The page has to be in the document before the calls below can reach it as page 0.
  ASSERT_EQ(kx_doc_insert_page(d, -1, page.get()), 0) << kx_last_error();
  const std::string name = add(d, 0, "Font", nullptr, font.get());
  // The expected text at the end spells out F1, so another name must stop the test here.
  ASSERT_EQ(name, "F1");
  // Tf looks its font up by this name in the page's /Font resources, so the text depends on the
  // entry just added.
  const std::string text = "BT /" + name + " 24 Tf 10 40 Td (Kestrel names F1) Tj ET";
  ASSERT_EQ(kx_doc_page_set_contents(d, 0, reinterpret_cast<const uint8_t*>(text.data()), text.size()), 0);
  const auto path = dir.file("font.pdf");
  save_full(d, path);
  EXPECT_TRUE(qpdf_check(path));
  // The page counted as 0 in the calls above is page 1 for this helper, which reads the saved
  // file.
  EXPECT_EQ(page_text(path, 1), "Kestrel names F1");
}

}  // namespace
}  // namespace kx::capi_test
