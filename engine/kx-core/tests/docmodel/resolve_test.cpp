/*
 * Checks how a document turns references into values when edits lie over the file. A lookup tries
 * the edit for an object number first and falls back to the file, at every step of a reference
 * chain, while the underlying source answers from the file alone. The same order governs the
 * trailer and the catalog reached through it, with a table rebuilt during repair coming between
 * the edits and the original table. The last tests cover the warning limit, simple state accessors
 * and the packing of permission flags into a number.
 */
#include <gtest/gtest.h>

#include <string>

#include "doc_fixtures.h"
#include "kx/core/doc_queries.h"
#include "kx/testing/pdf_fixture.h"

namespace kx {
namespace {

using kx::test::drop_edit;
using kx::test::file_with;
using kx::test::kBase;
using kx::test::open_doc;
using kx::test::parse;
using kx::test::put_edit;
using kx::test::put_trailer;
using kx::testing::PdfFixture;

// Objects first .. first + links - 1 each refer to the next; the last one
// holds 42. Resolving `first 0 R` takes `links` lookups.
std::string chain_objects(uint32_t first, uint32_t links) {
  std::string out;
  for (uint32_t n = first; n < first + links; ++n) {
    // With first 3 and links 3, object 3 holds "4 0 R", object 4 holds "5 0 R" and object 5 holds
    // 42. With links 0 nothing is written.
    std::string value = n + 1 < first + links ? std::to_string(n + 1) + " 0 R" : "42";
    out += "{{object " + std::to_string(n) + " 0}} " + value + " endobj\n";
  }
  return out;
}

// The limit counts lookups, not references left over at the end: 33 lookups fail even though the
// last one would have found an integer. The same limit ends cycles, so a self-reference reports
// the same error as a chain that is too long.
TEST(Resolution, ReferenceChainsInTheFileAndInTheOverlay) {
  struct Case {
    const char* name;
    uint32_t lookups;  // 0: object 3 refers to itself
    bool in_overlay;
    bool ok;
  } cases[] = {
      {"one lookup", 1, false, true},
      {"32 lookups: the longest chain allowed", 32, false, true},
      {"33 lookups, the last value an integer", 33, false, false},
      {"a reference to itself", 0, false, false},
      {"32 lookups through edits", 32, true, true},
      {"33 lookups through edits", 33, true, false},
      {"an edited object referring to itself", 0, true, false},
  };
  for (const auto& c : cases) {
    std::string objects = c.lookups == 0 ? "{{object 3 0}} 3 0 R endobj\n" : chain_objects(3, c.lookups);
    // Overlay cases leave the chain out of the file, so the value can come only from the edits.
    auto doc = open_doc(file_with(c.in_overlay ? "" : objects));
    ASSERT_TRUE(doc) << c.name;
    if (c.in_overlay) {
      if (c.lookups == 0) {
        put_edit(*doc, 3, Object::from_ref(3, 0));
      } else {
        // Builds the same chain as chain_objects, this time as edits. For 32 lookups these are
        // objects 3 to 34, and object 34 holds 42.
        for (uint32_t n = 3; n < 3 + c.lookups; ++n) {
          put_edit(*doc, n, n + 1 < 3 + c.lookups ? Object::from_ref(n + 1, 0) : Object::from_int(42));
        }
      }
    }
    auto value = doc->resolve(Object::from_ref(3, 0));
    if (c.ok) {
      ASSERT_TRUE(value.ok()) << c.name << ": " << value.error().to_string();
      EXPECT_EQ(value->as_int(), 42) << c.name;
    } else {
      ASSERT_FALSE(value.ok()) << c.name;
      EXPECT_EQ(value.error().kind(), ErrorKind::LimitExceeded) << c.name;
      EXPECT_EQ(value.error().message(), "reference chain too long") << c.name;
    }
    if (!c.in_overlay) {
      // The file alone gives the same answer.
      EXPECT_EQ(doc->source().resolve(Object::from_ref(3, 0)).ok(), c.ok) << c.name;
    }
  }
}

TEST(Resolution, OverlayWinsOverTheFileWhateverTheGeneration) {
  auto doc = open_doc(file_with("{{object 3 0}} (file) endobj\n{{object 4 0}} 3 0 R endobj\n"));
  ASSERT_TRUE(doc);
  EXPECT_FALSE(doc->edited_object(3).has_value());
  put_edit(*doc, 3, Object::new_string("edited"));
  // Edits are found by object number alone, so a reference with generation 7 reaches the edit too.
  // Object 4 is unedited, but the reference it holds must still lead to the edit of object 3.
  struct Case {
    const char* name;
    Object ref;
  } cases[] = {
      {"same generation", Object::from_ref(3, 0)},
      {"other generation", Object::from_ref(3, 7)},
      {"through a file object", Object::from_ref(4, 0)},
  };
  for (const auto& c : cases) {
    auto v = doc->resolve(c.ref);
    ASSERT_TRUE(v.ok()) << c.name;
    EXPECT_EQ(v->as_string(), "edited") << c.name;
  }
  EXPECT_EQ(doc->object(3)->as_string(), "edited");
  EXPECT_EQ(doc->edited_object(3)->as_string(), "edited");
  // The file's own resolution does not see edits.
  EXPECT_EQ(doc->source().resolve(Object::from_ref(3, 0))->as_string(), "file");
  // A stored reference is returned unresolved by `object`.
  EXPECT_TRUE(doc->object(4)->is_ref());
  // Removing the edit lets the file's object show through again.
  drop_edit(*doc, 3);
  EXPECT_EQ(doc->resolve(Object::from_ref(3, 0))->as_string(), "file");
  EXPECT_FALSE(doc->edited_object(3).has_value());
}

TEST(Resolution, MissingObjectsAndDirectValues) {
  auto doc = open_doc(file_with(""));
  ASSERT_TRUE(doc);
  // A reference to an object that does not exist resolves to null and is not an error.
  EXPECT_TRUE(doc->resolve(Object::from_ref(77, 0))->is_null());
  EXPECT_TRUE(doc->object(77)->is_null());
  EXPECT_EQ(doc->resolve(Object::from_int(5))->as_int(), 5);
  EXPECT_EQ(doc->resolve(parse("[1 0 R]"))->as_array()->size(), 1u);  // not followed inside
}

TEST(Resolution, DictionaryEntriesResolved) {
  auto doc = open_doc(file_with(
      "{{object 3 0}} << /Kind /X >> endobj\n"
      "{{object 4 0}} << /Length {{streamlen}} /Kind /S >>\nstream\nabc\nendstream\nendobj\n"
      "{{object 5 0}} 9 endobj\n"
      "{{object 6 0}} 6 0 R endobj\n"));
  ASSERT_TRUE(doc);
  // The dictionary is copied out of the parsed object, which is a temporary and is gone after this
  // statement.
  Dict d = *parse("<< /D 3 0 R /S 4 0 R /I 5 0 R /Self 6 0 R /Direct << /Kind /Y >> >>").as_dict();
  struct Case {
    const char* key;
    const char* dict_kind;  // get_dict: /Kind of the dictionary, or null for none
    bool resolved_ok;
  } cases[] = {
      {"D", "X", true}, {"S", "S", true}, {"I", nullptr, true},
      {"Self", nullptr, false}, {"Direct", "Y", true}, {"Missing", nullptr, true},
  };
  for (const auto& c : cases) {
    // get_dict gives the same empty answer for a missing key, a value of another type and a failed
    // resolution, and it accepts a stream by returning its dictionary. get_resolved, checked
    // below, keeps these apart: only the endless chain of "Self" is an error.
    auto got = doc->get_dict(d, c.key);
    if (c.dict_kind) {
      ASSERT_TRUE(got.has_value()) << c.key;
      EXPECT_EQ(got->get_name("Kind"), c.dict_kind) << c.key;
    } else {
      EXPECT_FALSE(got.has_value()) << c.key;
    }
    EXPECT_EQ(doc->get_resolved(d, c.key).ok(), c.resolved_ok) << c.key;
  }
  EXPECT_TRUE(doc->get_resolved(d, "Missing")->is_null());
  EXPECT_EQ(doc->get_resolved(d, "I")->as_int(), 9);
  EXPECT_EQ(doc->get_resolved(d, "Self").error().message(), "reference chain too long");
}

TEST(Resolution, NamesOfAnArray) {
  auto doc = open_doc(file_with("{{object 3 0}} /B endobj\n{{object 4 0}} 5 0 R endobj\n{{object 5 0}} /C endobj\n"
                                "{{object 6 0}} 6 0 R endobj\n"));
  ASSERT_TRUE(doc);
  // Direct names and names behind one or two references are kept in order. The string, the missing
  // object 99, the self-reference 6 and the integer are dropped without an error, so positions in
  // the result do not match those in the array.
  Object list = parse("[/A 3 0 R (text) 4 0 R 99 0 R 6 0 R 7]");
  auto names = doc->source().resolve_names(*list.as_array());
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0].view(), "A");
  EXPECT_EQ(names[1].view(), "B");
  EXPECT_EQ(names[2].view(), "C");
}

// A stream is accepted as the catalog through its dictionary. A missing or unusable /Root is an
// error with its own message, not an empty result.
TEST(Resolution, Catalog) {
  struct Case {
    const char* name;
    std::string objects;
    std::string trailer;
  } cases[] = {
      {"dictionary", "", "/Root 1 0 R"},
      {"stream", "{{object 3 0}} << /Type /Catalog /Pages 2 0 R /Length {{streamlen}} >>\nstream\nxy\nendstream\nendobj\n",
       "/Root 3 0 R"},
  };
  for (const auto& c : cases) {
    auto doc = open_doc(file_with(c.objects, c.trailer));
    ASSERT_TRUE(doc) << c.name;
    auto cat = doc->catalog();
    ASSERT_TRUE(cat.ok()) << c.name << ": " << cat.error().to_string();
    EXPECT_EQ(cat->get_name("Type"), "Catalog") << c.name;
  }

  // Trailers made by edits: the catalog follows the edited trailer.
  struct EditCase {
    const char* name;
    const char* trailer;
    const char* error;
  } edits[] = {
      {"no /Root", "<< /Size 3 >>", "syntax error: trailer has no /Root"},
      {"integer /Root", "<< /Root 5 >>", "syntax error: expected catalog dictionary, found integer"},
      {"/Root to an edited catalog", "<< /Root 9 0 R >>", nullptr},
      {"/Root chain too long", "<< /Root 10 0 R >>", "limit exceeded: reference chain too long"},
  };
  for (const auto& c : edits) {
    auto doc = open_doc(file_with(""));
    ASSERT_TRUE(doc) << c.name;
    // Both edits are made in every case, and the trailer decides which one is reached. The /Edited
    // flag tells this catalog from object 1 of the file.
    put_edit(*doc, 9, parse("<< /Type /Catalog /Pages 2 0 R /Edited true >>"));
    put_edit(*doc, 10, Object::from_ref(10, 0));
    put_trailer(*doc, *parse(c.trailer).as_dict());
    auto cat = doc->catalog();
    if (c.error) {
      ASSERT_FALSE(cat.ok()) << c.name;
      EXPECT_EQ(cat.error().to_string(), c.error) << c.name;
    } else {
      ASSERT_TRUE(cat.ok()) << c.name;
      EXPECT_EQ(cat->get_bool("Edited"), true) << c.name;
    }
  }
}

TEST(Resolution, TrailerFollowsEditsAndTheReplacementTable) {
  auto f = PdfFixture::from_template(std::string(kBase) + "{{object 3 0}} (three) endobj\n"
                                     "{{xref}}{{trailer /Root 1 0 R /Own true}}{{startxref}}");
  // Object 3's entry points at a broken header: loading it rebuilds the table.
  f.replace("3 0 obj", "3 0 jbo");
  auto doc = open_doc(f.bytes);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->trailer(), doc->source().xref().trailer);
  // Opening did not touch object 3, so the damage has not been noticed yet.
  EXPECT_FALSE(doc->was_repaired());

  put_edit(*doc, 5, Object::from_int(1));  // modified, but no edited trailer
  EXPECT_EQ(doc->trailer(), doc->source().xref().trailer);
  drop_edit(*doc, 5);

  (void)doc->object(3);
  ASSERT_NE(doc->source().replacement_xref(), nullptr);
  EXPECT_TRUE(doc->was_repaired());
  EXPECT_EQ(doc->last_xref(), (LastXref{0, 2}));
  EXPECT_EQ(doc->trailer(), doc->source().replacement_xref()->trailer);
  // The rebuilt table still carries the entries of the file's own trailer.
  EXPECT_EQ(doc->trailer().get_bool("Own"), true);

  Dict edited = doc->trailer();
  edited.set("Info", Object::from_ref(7, 0));
  put_trailer(*doc, edited);
  EXPECT_EQ(doc->trailer(), edited);
  // The edited trailer belongs to the document; the source keeps its own and does not see the new
  // /Info.
  EXPECT_EQ(doc->source().trailer().get("Info"), nullptr);
}

TEST(Resolution, WarningsStopAt256) {
  auto doc = open_doc(file_with(""));
  ASSERT_TRUE(doc);
  // Odd numbers go through warn and even ones through warn_text, so both must add to one list in
  // order. Number 257 is dropped and the earliest warnings are kept.
  for (int i = 1; i <= 257; ++i) {
    if (i % 2) {
      doc->warn("warning " + std::to_string(i));
    } else {
      doc->warn_text("warning " + std::to_string(i));
    }
  }
  auto w = doc->warnings();
  ASSERT_EQ(w.size(), 256u);
  EXPECT_EQ(w.front(), "warning 1");
  EXPECT_EQ(w.back(), "warning 256");
}

TEST(Resolution, StateAccessors) {
  auto doc = open_doc(PdfFixture::from_template("{{header 1.5}}"
                                                "{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
                                                "{{object 2 0}} << /Type /Pages /Kids [] /Count 0 >> endobj\n"
                                                "{{xref}}{{trailer}}{{startxref}}")
                          .bytes,
                      "", Limits{.nesting_limit = 20});
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->version(), (PdfVersion{1, 5}));
  EXPECT_EQ(doc->limits().nesting_limit, 20u);
  EXPECT_FALSE(doc->needs_password());
}

// With no flag set the value is -3904, and each flag adds its own bit: print 4, edit 8, copy 16,
// annotate 32, form 256, accessibility 512, assemble 1024 and print_hq 2048. Together they make
// 3900, so all flags give -3904 + 3900 = -4. Print alone gives -3900, which shows that it does not
// bring print_hq with it.
TEST(PermissionsValue, FlagsToBits) {
  struct Case {
    const char* name;
    PermissionFlags flags;
    int32_t value;
  } cases[] = {
      {"none", {}, -3904},
      {"print only", {.print = true}, -3900},
      {"all",
       {.print = true, .edit = true, .copy = true, .annotate = true, .form = true, .accessibility = true,
        .assemble = true, .print_hq = true},
       -4},
      {"copy and print-hq", {.copy = true, .print_hq = true}, -3904 + 16 + 2048},
      {"form, accessibility, assemble", {.form = true, .accessibility = true, .assemble = true}, -3904 + 256 + 512 + 1024},
      {"edit and annotate", {.edit = true, .annotate = true}, -3904 + 8 + 32},
  };
  for (const auto& c : cases) EXPECT_EQ(permissions_value(c.flags), c.value) << c.name;
}

}  // namespace
}  // namespace kx
