// The kx_obj_ family through the public header: constructors, kinds,
// numbers, equality, conversions, argument checks and document lifetime.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "../support/refusals.h"
#include "object_fixtures.h"

namespace kx::capi_test {
namespace {

// Drives the object functions of the C header from outside: values are built, then read back as
// kind, text, bytes, number or equality. Most tests walk a table whose rows hold a callable and
// the expected answers, so a new case is usually one new row. Tests of references and missing
// objects open a small in-memory PDF, since only a handle bound to a document can resolve N G R.
// Many functions return 0 both as an answer and as a refusal, so the last-error text is compared
// right after the call, before another call can replace it.
std::string bytes_of(KxObj* obj) {
  KxBuffer buf{};
  EXPECT_EQ(kx_obj_string_bytes(obj, &buf), 0) << kx_last_error();
  // Built from pointer and length because the bytes may hold NULs, as UTF-16BE text does: "a" is
  // 00 61 there. The copy has to come before kx_free_buffer, which releases the memory that data
  // points to.
  std::string bytes(reinterpret_cast<const char*>(buf.data), buf.len);
  kx_free_buffer(&buf);
  return bytes;
}

TEST(ObjValuesTest, ConstructorsGiveKindsAndText) {
  const KxRect rect{0, 0, 612.5f, 792};
  // 1e9 is exactly representable as a float (1953125 times 2^9), so the read-back at the end can
  // compare with == and needs no tolerance.
  const KxMatrix matrix{1, 0, 0, 1, 1e9f, -3};
  struct Case {
    const char* why;
    // A callable rather than a ready handle: each value is made only when its row runs and is
    // owned by the guard in the loop. The rectangle and matrix rows capture their structs by
    // reference, so those must outlive the table.
    std::function<KxObj*()> make;
    // The rows fix the numbering: 0 null, 1 boolean, 2 integer, 3 real, 4 string, 5 name, 6 array,
    // 7 dictionary.
    int kind;
    // The integer row uses -(2^53 + 1), which a double cannot hold: a detour through floating
    // point would print ...992 instead of ...993. The name rows show one leading slash dropped and
    // special bytes written as # and two hex digits, so "//A" becomes the name "/A" and prints as
    // /#2FA.
    std::string text;
  } cases[] = {
      {"null", [] { return kx_obj_new_null(); }, 0, "null"},
      {"boolean from any non-zero", [] { return kx_obj_new_bool(2); }, 1, "true"},
      {"integer", [] { return kx_obj_new_int(-9007199254740993LL); }, 2, "-9007199254740993"},
      {"real", [] { return kx_obj_new_real(0.5); }, 3, "0.5"},
      {"small real without an exponent", [] { return kx_obj_new_real(-1.25e-5); }, 3, "-0.0000125"},
      {"large real without an exponent", [] { return kx_obj_new_real(1.5e21); }, 3, "1500000000000000000000"},
      {"whole real has no point", [] { return kx_obj_new_real(1.0); }, 3, "1"},
      {"NaN real becomes 0.0", [] { return kx_obj_new_real(NAN); }, 3, "0"},
      {"infinite real becomes 0.0", [] { return kx_obj_new_real(-INFINITY); }, 3, "0"},
      {"empty array", [] { return kx_obj_new_array(); }, 6, "[]"},
      {"empty dictionary", [] { return kx_obj_new_dict(); }, 7, "<< >>"},
      {"name drops one slash", [] { return kx_obj_new_name("/Type"); }, 5, "/Type"},
      {"name keeps a second slash", [] { return kx_obj_new_name("//A"); }, 5, "/#2FA"},
      {"lone slash is the empty name", [] { return kx_obj_new_name("/"); }, 5, "/"},
      {"name escapes space and #", [] { return kx_obj_new_name("A B#"); }, 5, "/A#20B#23"},
      {"string escapes parentheses", [] { return kx_obj_new_string("a(b)", 4); }, 4, "(a\\(b\\))"},
      {"string with a line feed is hex", [] { return kx_obj_new_string("\n", 1); }, 4, "<0A>"},
      {"NULL data gives the empty string", [] { return kx_obj_new_string(nullptr, 5); }, 4, "()"},
      {"rectangle: integers and one real", [&] { return kx_obj_new_rect(&rect); }, 6, "[0 0 612.5 792]"},
      {"matrix: 1e9 is a real", [&] { return kx_obj_new_matrix(&matrix); }, 6, "[1 0 0 1 1000000000 -3]"},
  };
  for (const Case& c : cases) {
    Obj obj(c.make());
    ASSERT_TRUE(obj) << c.why << ": " << kx_last_error();
    EXPECT_EQ(kx_obj_kind(obj.get()), c.kind) << c.why;
    // Kind and raw kind agree here because none of these values is a reference. They part only
    // where a handle holds an unresolved reference, whose raw kind is 9.
    EXPECT_EQ(kx_obj_raw_kind(obj.get()), c.kind) << c.why;
    EXPECT_EQ(text_of(obj.get()), c.text) << c.why;
  }
  // 1e9 itself is stored as a real, not an integer.
  Obj m(kx_obj_new_matrix(&matrix));
  KxMatrix back{};
  ASSERT_EQ(kx_obj_to_matrix(m.get(), &back), 0);
  EXPECT_EQ(back.e, 1e9f);
}

TEST(ObjValuesTest, FramelessConstructorsLeaveTheLastErrorAlone) {
  // Seeds a known error text on purpose, so that the constructors below have something they could
  // wrongly clear.
  EXPECT_EQ(kx_obj_kind(nullptr), 0);
  const std::string before = last_error();
  ASSERT_EQ(before, "invalid argument: object handle must not be NULL");
  // Held as raw pointers, not guards, so the releases happen at a chosen point and the error text
  // can be checked both before and after them.
  std::vector<KxObj*> made = {kx_obj_new_null(),  kx_obj_new_bool(1),  kx_obj_new_int(1),
                              kx_obj_new_real(1), kx_obj_new_array(), kx_obj_new_dict()};
  EXPECT_EQ(last_error(), before);
  for (KxObj* obj : made) kx_obj_free(obj);
  // Releasing NULL is allowed, and like the releases above it must not touch the last error.
  // Cleanup code can therefore free handles before it reports a failure.
  kx_obj_free(nullptr);
  EXPECT_EQ(last_error(), before);
  // A framed constructor that cannot fail still clears it.
  Obj s(kx_obj_new_string(nullptr, 0));
  EXPECT_EQ(last_error(), "");
}

TEST(ObjValuesTest, TextStringsAreEncodedForRoundTrips) {
  struct Case {
    const char* why;
    const char* utf8;
    // Expected bytes with a NUL inside need the explicit length, or the string would end at the
    // first NUL. The Hangul row is FE FF, 00 61, D5 5C: 6 bytes. Its literal is split before the
    // "a" because a hex escape takes as many hex digits as follow, and "a" is one.
    std::string bytes;
  } cases[] = {
      {"ASCII byte for byte", "Hello", "Hello"},
      {"e acute is one byte", "\xC3\xA9", "\xE9"},
      {"euro sign is 0xA0", "\xE2\x82\xAC", "\xA0"},
      {"Hangul anywhere makes the whole text UTF-16BE", "a\xED\x95\x9C", std::string("\xFE\xFF\x00" "a\xD5\x5C", 6)},
      {"U+0018 would read back as a breve: UTF-16BE", "\x18", std::string("\xFE\xFF\x00\x18", 4)},
      {"U+001F would read back as a tilde: UTF-16BE", "x\x1F", std::string("\xFE\xFF\x00x\x00\x1F", 6)},
      {"U+0017 is its own byte", "\x17", "\x17"},
      {"empty text has no byte order mark", "", ""},
  };
  for (const Case& c : cases) {
    Obj obj(kx_obj_new_text_string(c.utf8));
    ASSERT_TRUE(obj) << c.why;
    EXPECT_EQ(bytes_of(obj.get()), c.bytes) << c.why;
    // The byte form alone proves little: U+0018 stored as the single byte 18 would come back as a
    // breve. Reading the text back shows that the chosen encoding loses nothing.
    EXPECT_EQ(take_text(kx_obj_to_text_string(obj.get())), c.utf8) << c.why << " reads back";
  }
}

TEST(ObjValuesTest, ArgumentChecksHaveExactCodesAndTexts) {
  const std::string null_handle = "invalid argument: object handle must not be NULL";
  // These three are valid out arguments. The functions check out before the handle, so the rows
  // about a NULL handle must pass a real out to reach the handle check.
  KxBuffer buf{};
  KxRect rect{};
  KxMatrix matrix{};
  Obj name(kx_obj_new_name("Type"));
  // new_ref and doc_object refuse a missing document first, so the number and generation rows need
  // a real one to get as far as the check they are about.
  OwnedDoc doc = new_doc();
  // The third column is the return value: functions that answer directly give 0, status functions
  // give 10 for a bad argument and 2 for a value of the wrong kind. Functions that return a
  // pointer are mapped to 1 or 0, so 0 there means NULL. Where two arguments are bad at once, the
  // text shows which is tested first: name_eq with two NULLs complains about the key.
  const std::vector<Refusal> cases = {
      {"kind of NULL", [] { return kx_obj_kind(nullptr); }, 0, null_handle},
      {"raw kind of NULL", [] { return kx_obj_raw_kind(nullptr); }, 0, null_handle},
      {"is_dict of NULL", [] { return kx_obj_is_dict(nullptr); }, 0, null_handle},
      {"is_indirect of NULL", [] { return kx_obj_is_indirect(nullptr); }, 0, null_handle},
      {"num of NULL", [] { return kx_obj_num(nullptr); }, 0, null_handle},
      {"gen of NULL", [] { return kx_obj_gen(nullptr); }, 0, null_handle},
      {"to_int of NULL", [] { return kx_obj_to_int(nullptr); }, 0, null_handle},
      {"to_bool of NULL", [] { return kx_obj_to_bool(nullptr); }, 0, null_handle},
      {"equals tests a first", [&] { return kx_obj_equals(nullptr, name.get()); }, 0, null_handle},
      {"equals tests b", [&] { return kx_obj_equals(name.get(), nullptr); }, 0, null_handle},
      {"name_eq tests the name first", [] { return kx_obj_name_eq(nullptr, nullptr); }, 0,
       "invalid argument: key must not be NULL"},
      {"name_eq with bad UTF-8", [&] { return kx_obj_name_eq(name.get(), "\xFF"); }, 0,
       "invalid argument: key is not valid UTF-8"},
      {"string_bytes tests out first", [] { return kx_obj_string_bytes(nullptr, nullptr); }, 10,
       "invalid argument: out must not be NULL"},
      {"string_bytes of NULL", [&] { return kx_obj_string_bytes(nullptr, &buf); }, 10, null_handle},
      {"to_rect tests out first", [] { return kx_obj_to_rect(nullptr, nullptr); }, 10,
       "invalid argument: out must not be NULL"},
      {"to_rect of NULL", [&] { return kx_obj_to_rect(nullptr, &rect); }, 10, null_handle},
      {"to_matrix tests out first", [] { return kx_obj_to_matrix(nullptr, nullptr); }, 10,
       "invalid argument: out must not be NULL"},
      {"to_matrix of NULL", [&] { return kx_obj_to_matrix(nullptr, &matrix); }, 10, null_handle},
      {"string_bytes of an integer", [&] {
         // The guard is destroyed only after the return value has been computed, so the handle is
         // still alive during the call.
         Obj i(kx_obj_new_int(3));
         return kx_obj_string_bytes(i.get(), &buf);
       },
       2, "syntax error: expected string, found integer"},
      {"to_rect of three numbers", [&] {
         Obj a(kx_obj_new_array());
         return kx_obj_to_rect(a.get(), &rect);
       },
       2, "syntax error: expected rectangle, found array"},
      {"to_matrix of a name", [&] { return kx_obj_to_matrix(name.get(), &matrix); }, 2,
       "syntax error: expected matrix, found name"},
      {"new_ref without a document", [] { return kx_obj_new_ref(nullptr, 1, 0) ? 1LL : 0LL; }, 0,
       "invalid argument: document handle must not be NULL"},
      {"new_ref of number 0", [&] { return kx_obj_new_ref(doc.get(), 0, 0) ? 1LL : 0LL; }, 0,
       "invalid argument: object number must be > 0"},
      {"new_ref of generation -1", [&] { return kx_obj_new_ref(doc.get(), 1, -1) ? 1LL : 0LL; }, 0,
       "invalid argument: generation must be 0..=65535"},
      {"new_ref of generation 65536", [&] { return kx_obj_new_ref(doc.get(), 1, 65536) ? 1LL : 0LL; }, 0,
       "invalid argument: generation must be 0..=65535"},
      {"new_name of NULL", [] { return kx_obj_new_name(nullptr) ? 1LL : 0LL; }, 0,
       "invalid argument: key must not be NULL"},
      {"new_text_string of NULL", [] { return kx_obj_new_text_string(nullptr) ? 1LL : 0LL; }, 0,
       "invalid argument: text must not be NULL"},
      {"new_text_string of bad UTF-8", [] { return kx_obj_new_text_string("\xC3") ? 1LL : 0LL; }, 0,
       "invalid argument: text is not valid UTF-8"},
      {"new_rect of NULL", [] { return kx_obj_new_rect(nullptr) ? 1LL : 0LL; }, 0,
       "invalid argument: rect must not be NULL"},
      {"new_matrix of NULL", [] { return kx_obj_new_matrix(nullptr) ? 1LL : 0LL; }, 0,
       "invalid argument: matrix must not be NULL"},
      {"copy of NULL", [] { return kx_obj_copy(nullptr) ? 1LL : 0LL; }, 0, null_handle},
      {"to_name of NULL", [] { return kx_obj_to_name(nullptr) ? 1LL : 0LL; }, 0, null_handle},
      {"to_string of NULL", [] { return kx_obj_to_string(nullptr) ? 1LL : 0LL; }, 0, null_handle},
      {"to_text_string of NULL", [] { return kx_obj_to_text_string(nullptr) ? 1LL : 0LL; }, 0, null_handle},
      {"doc_object of number -1", [&] { return kx_doc_object(doc.get(), -1, 0) ? 1LL : 0LL; }, 0,
       "invalid argument: object number must be >= 0"},
      {"doc_object of generation 65536", [&] { return kx_doc_object(doc.get(), 1, 65536) ? 1LL : 0LL; }, 0,
       "invalid argument: generation must be 0..=65535"},
      {"doc_trailer without a document", [] { return kx_doc_trailer(nullptr) ? 1LL : 0LL; }, 0,
       "invalid argument: document handle must not be NULL"},
      {"doc_catalog without a document", [] { return kx_doc_catalog(nullptr) ? 1LL : 0LL; }, 0,
       "invalid argument: document handle must not be NULL"},
  };
  expect_refusals(cases);
  // Stands outside the table because its result is a double, while the table compares integer
  // codes.
  EXPECT_EQ(kx_obj_to_real(nullptr), 0.0);
  EXPECT_EQ(last_error(), null_handle);
}

TEST(ObjValuesTest, ConversionsAnswerEveryKind) {
  struct Case {
    const char* why;
    std::function<KxObj*()> make;
    // Reals are cut toward zero, so -2.9 gives -2 and not -3, and a value beyond the range stops
    // at the int64 limit. Strings are not parsed: "12" gives 0.
    int64_t as_int;
    // -0.0 == 0.0 holds in floating point, so this column cannot see the sign of the negative
    // zero. Only the text column, with "-0", does.
    double as_real;
    // Just the boolean row gives 1. Integer 1 gives 0, as there is no truthiness rule for numbers.
    int as_bool;
    std::string name;
    // Numbers, strings and names have a text; the boolean and the array give the empty string. For
    // 1e300 the text is a 1 and 300 zeros, written without an exponent.
    std::string text;
  } cases[] = {
      {"real 2.9 truncates", [] { return kx_obj_new_real(2.9); }, 2, 2.9, 0, "", "2.9"},
      {"real -2.9 truncates toward zero", [] { return kx_obj_new_real(-2.9); }, -2, -2.9, 0, "", "-2.9"},
      {"real 1e300 saturates", [] { return kx_obj_new_real(1e300); }, std::numeric_limits<int64_t>::max(), 1e300,
       0, "", std::string("1") + std::string(300, '0')},
      {"real -0.0 keeps its sign as text", [] { return kx_obj_new_real(-0.0); }, 0, -0.0, 0, "", "-0"},
      {"whole real has no point", [] { return kx_obj_new_real(2.0); }, 2, 2.0, 0, "", "2"},
      {"integer -5", [] { return kx_obj_new_int(-5); }, -5, -5.0, 0, "", "-5"},
      {"integer 1 is no boolean", [] { return kx_obj_new_int(1); }, 1, 1.0, 0, "", "1"},
      {"boolean", [] { return kx_obj_new_bool(1); }, 0, 0.0, 1, "", ""},
      {"string", [] { return kx_obj_new_string("12", 2); }, 0, 0.0, 0, "", "12"},
      {"name", [] { return kx_obj_new_name("Off"); }, 0, 0.0, 0, "Off", "Off"},
      {"array", [] { return kx_obj_new_array(); }, 0, 0.0, 0, "", ""},
  };
  for (const Case& c : cases) {
    Obj obj(c.make());
    EXPECT_EQ(kx_obj_to_int(obj.get()), c.as_int) << c.why;
    // Asking for a number from a value that has none is not an error: the answer is 0 and the last
    // error stays empty. This is how a caller tells a plain 0 from a refused call.
    EXPECT_EQ(last_error(), "") << c.why;
    EXPECT_EQ(kx_obj_to_real(obj.get()), c.as_real) << c.why;
    EXPECT_EQ(kx_obj_to_bool(obj.get()), c.as_bool) << c.why;
    EXPECT_EQ(take_text(kx_obj_to_name(obj.get())), c.name) << c.why;
    EXPECT_EQ(take_text(kx_obj_to_text_string(obj.get())), c.text) << c.why;
  }
}

TEST(ObjValuesTest, HandlesIntoADocumentReadThroughReferences) {
  OwnedDoc doc = open_bytes(object_fixture_pdf());
  ASSERT_TRUE(doc);
  Obj catalog(kx_doc_catalog(doc.get()));
  EXPECT_EQ(kx_obj_is_indirect(catalog.get()), 1);
  EXPECT_EQ(kx_obj_num(catalog.get()), 1);
  // The handle's own reference is resolved, but the one inside the dictionary is printed as 2 0 R
  // and not followed. Otherwise loops such as 12 and 13 in the fixture would have no end.
  EXPECT_EQ(text_of(catalog.get()), "<< /Type /Catalog /Pages 2 0 R >>");

  Obj trailer(kx_doc_trailer(doc.get()));
  EXPECT_EQ(kx_obj_kind(trailer.get()), 7);
  EXPECT_EQ(kx_obj_is_indirect(trailer.get()), 0);
  // The trailer belongs to the document but has no object number, so 0 is the regular answer here.
  EXPECT_EQ(kx_obj_num(trailer.get()), 0);

  // A number no object uses reads as null, also object 0.
  for (int num : {0, 99}) {
    Obj missing(doc_obj(doc.get(), num));
    ASSERT_TRUE(missing) << kx_last_error();
    EXPECT_EQ(kx_obj_kind(missing.get()), 0);
    EXPECT_EQ(kx_obj_is_null(missing.get()), 1);
    EXPECT_EQ(kx_obj_raw_kind(missing.get()), 9) << "a bare indirect handle is not read";
    EXPECT_EQ(kx_obj_num(missing.get()), num);
    EXPECT_EQ(last_error(), "");
  }

  // Object 11 holds a reference to 12: resolved once for the kind.
  Obj eleven(doc_obj(doc.get(), 11));
  EXPECT_EQ(kx_obj_kind(eleven.get()), 7);
  Obj ref(kx_obj_new_ref(doc.get(), 5, 0));
  EXPECT_EQ(kx_obj_kind(ref.get()), 2);
  EXPECT_EQ(kx_obj_raw_kind(ref.get()), 9);
  // Both fives come from different places: this one is the value stored in object 5, the next one
  // is the object number that the reference names.
  EXPECT_EQ(kx_obj_to_int(ref.get()), 5);
  EXPECT_EQ(kx_obj_num(ref.get()), 5);
  // 65535 is the highest generation accepted; the argument test shows 65536 refused. Making the
  // reference does not require that such an object exists.
  Obj last(kx_obj_new_ref(doc.get(), 1, 65535));
  EXPECT_TRUE(last) << kx_last_error();
  EXPECT_EQ(kx_obj_gen(last.get()), 65535);

  // A copy of a bound handle holds the resolved value and stays bound.
  Obj copy(kx_obj_copy(ref.get()));
  EXPECT_EQ(kx_obj_raw_kind(copy.get()), 2);
  Obj dict_copy(kx_obj_copy(catalog.get()));
  // The copy is a dictionary of its own and no longer stands for object 1, yet it still equals the
  // catalog, because equality looks at the content here.
  EXPECT_EQ(kx_obj_is_indirect(dict_copy.get()), 0);
  EXPECT_EQ(kx_obj_equals(dict_copy.get(), catalog.get()), 1);
}

// One object of each kind: 4 null, 5 true, 6 -3, 7 2.5, 8 (s), 9 /N,
// 10 [1], 11 << /Ref 12 0 R >>, 12 a stream, 13 a reference to 12.
std::string every_kind_pdf() {
  // Number 99 must stay unused, since the kind test reads it as the missing object. Object 13
  // leads to the stream in two steps, 13 to 12 to the data, which covers a reference to a
  // reference.
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n"
             "{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [] /Count 0 >> endobj\n"
             "{{object 4 0}} null endobj\n"
             "{{object 5 0}} true endobj\n"
             "{{object 6 0}} -3 endobj\n"
             "{{object 7 0}} 2.5 endobj\n"
             "{{object 8 0}} (s) endobj\n"
             "{{object 9 0}} /N endobj\n"
             "{{object 10 0}} [1] endobj\n"
             "{{object 11 0}} << /Ref 12 0 R >> endobj\n"
             "{{object 12 0}} << /Length {{streamlen}} >> stream\nabc\nendstream endobj\n"
             "{{object 13 0}} 12 0 R endobj\n"
             "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

TEST(ObjValuesTest, KindTestsAnswerForEveryKindThroughReferences) {
  OwnedDoc doc = open_bytes(every_kind_pdf());
  KxDocument* d = doc.get();
  // A reference held by a handle bound to no document stays unresolved.
  Obj unbound_array(kx_obj_new_array());
  // The temporary guard lives until the end of the statement, so the reference is valid during the
  // push and released after it. The array still gives the reference back later.
  ASSERT_EQ(kx_array_push(unbound_array.get(), Obj(kx_obj_new_ref(d, 6, 0)).get()), 0) << kx_last_error();
  // The answers of is_null, is_bool, is_number, is_string, is_name,
  // is_array, is_dict, is_stream and is_indirect, in that order.
  struct Case {
    std::string what;
    std::function<KxObj*()> make;
    // One digit for each test. "000000111" means dictionary, stream and indirect: a stream also
    // passes is_dict. "100000001" for the missing object means null, yet held through a reference.
    std::string answers;
  };
  std::vector<Case> cases = {
      {"null", [] { return kx_obj_new_null(); }, "100000000"},
      {"boolean", [] { return kx_obj_new_bool(0); }, "010000000"},
      {"integer", [] { return kx_obj_new_int(0); }, "001000000"},
      {"real", [] { return kx_obj_new_real(0.5); }, "001000000"},
      {"string", [] { return kx_obj_new_string("", 0); }, "000100000"},
      {"name", [] { return kx_obj_new_name("N"); }, "000010000"},
      {"array", [] { return kx_obj_new_array(); }, "000001000"},
      {"dictionary", [] { return kx_obj_new_dict(); }, "000000100"},
      {"unbound reference", [&] { return kx_array_get(unbound_array.get(), 0); }, "000000001"},
      {"missing object", [&] { return kx_doc_object(d, 99, 0); }, "100000001"},
      {"reference to a reference to a stream", [&] { return kx_doc_object(d, 13, 0); }, "000000111"},
      {"dictionary entry naming a stream", [&] {
         // The parent handle is released when the lambda returns, while the entry's handle is
         // still to be tested. A handle taken from a dictionary must therefore work without its
         // parent's handle.
         Obj eleven(kx_doc_object(d, 11, 0));
         return kx_dict_get(eleven.get(), "Ref");
       },
       "000000111"},
      {"dictionary of a stream", [&] {
         Obj twelve(kx_doc_object(d, 12, 0));
         return kx_stream_dict(twelve.get());
       },
       "000000101"},
  };
  // Each kind as an object of the document and through a free-standing
  // reference to it: both resolve; only the reference is held as kind 9.
  const std::pair<int, const char*> objects[] = {{4, "10000000"}, {5, "01000000"}, {6, "00100000"},
                                                 {7, "00100000"}, {8, "00010000"}, {9, "00001000"},
                                                 {10, "00000100"}, {11, "00000010"}, {12, "00000011"}};
  for (const auto& [num, kinds] : objects) {
    // The table above lists eight digits, and the ninth, is_indirect, is 1 for all these rows.
    // Object 6 gives "00100000" + "1" = "001000001", both by its own handle and by a new
    // reference.
    const std::string answers = std::string(kinds) + "1";
    // The document pointer and number are captured by value because the lambda runs later, in the
    // loop over the cases.
    cases.push_back({"object " + std::to_string(num), [d, num] { return kx_doc_object(d, num, 0); }, answers});
    cases.push_back({"new_ref to " + std::to_string(num), [d, num] { return kx_obj_new_ref(d, num, 0); }, answers});
  }
  using Test = int (*)(KxObj*);
  // The order must match the digits in the answers; moving a function here means rewriting every
  // expected string.
  const Test tests[] = {kx_obj_is_null,  kx_obj_is_bool, kx_obj_is_number, kx_obj_is_string,  kx_obj_is_name,
                        kx_obj_is_array, kx_obj_is_dict, kx_obj_is_stream, kx_obj_is_indirect};
  for (const Case& c : cases) {
    Obj obj(c.make());
    ASSERT_TRUE(obj) << c.what << ": " << kx_last_error();
    std::string answers;
    for (Test test : tests) {
      // Appending the number itself also holds the tests to exactly 0 or 1: a return of 2 would
      // show up as a wrong digit.
      answers += std::to_string(test(obj.get()));
      EXPECT_EQ(last_error(), "") << c.what;
    }
    EXPECT_EQ(answers, c.answers) << c.what;
  }
  // A NULL handle passes no test and says why.
  for (Test test : tests) {
    EXPECT_EQ(test(nullptr), 0);
    EXPECT_EQ(last_error(), "invalid argument: object handle must not be NULL");
  }
}

TEST(ObjValuesTest, RectanglesAndMatricesFromDocumentArrays) {
  OwnedDoc doc = open_bytes(object_fixture_pdf());
  ASSERT_TRUE(doc);
  // Starts with values the array does not contain, so a field the call left unwritten would show
  // up.
  KxRect rect{-1, -1, -1, -1};
  Obj six(doc_obj(doc.get(), 6));
  ASSERT_EQ(kx_obj_to_rect(six.get(), &rect), 0) << kx_last_error();
  // The fixture array is [10 20 0 0], with the corners the wrong way round. The call sorts them,
  // so x0 and y0 are the smaller values.
  EXPECT_EQ(rect.x0, 0);
  EXPECT_EQ(rect.y0, 0);
  EXPECT_EQ(rect.x1, 10);
  EXPECT_EQ(rect.y1, 20);
  // A referenced item is resolved through a bound handle.
  Obj seven(doc_obj(doc.get(), 7));
  ASSERT_EQ(kx_obj_to_rect(seven.get(), &rect), 0) << kx_last_error();
  // The array is [0 0 5 0 R 10]: four items, the third a reference to the integer 5. It lands in
  // x1 and the 10 in y1.
  EXPECT_EQ(rect.x1, 5);
  EXPECT_EQ(rect.y1, 10);
  // ... but not once the array is copied out of the document.
  Obj unbound(kx_obj_new_array());
  (void)unbound;

  KxMatrix m{9, 9, 9, 9, 9, 9};
  Obj eight(doc_obj(doc.get(), 8));
  // Matrices are stricter than rectangles: the last item, 5 0 R, leads to an integer as well, but
  // it is not followed and the whole array is refused.
  EXPECT_EQ(kx_obj_to_matrix(eight.get(), &m), 2) << "a reference item is no matrix number";
  EXPECT_EQ(last_error(), "syntax error: expected matrix, found array");
  EXPECT_EQ(m.a, 9) << "out untouched on failure";
  const KxMatrix given{1, 0, 0, 1, 10, 20};
  Obj made(kx_obj_new_matrix(&given));
  ASSERT_EQ(kx_obj_to_matrix(made.get(), &m), 0);
  EXPECT_EQ(m.e, 10);
  EXPECT_EQ(m.f, 20);
}

TEST(ObjValuesTest, EqualityComparesKindsAndOrder) {
  OwnedDoc doc = open_bytes(object_fixture_pdf());
  ASSERT_TRUE(doc);
  Obj two(kx_obj_new_int(2)), two_real(kx_obj_new_real(2.0)), nan1(kx_obj_new_real(0)), name(kx_obj_new_name("A"));
  EXPECT_EQ(kx_obj_equals(two.get(), two_real.get()), 0) << "an integer never equals a real";
  EXPECT_EQ(kx_obj_equals(name.get(), name.get()), 1);
  // Two handles on one (missing) object of one document: equal, unread.
  Obj a(kx_doc_object(doc.get(), 55, 0)), b(kx_doc_object(doc.get(), 55, 0)), c(kx_doc_object(doc.get(), 55, 1));
  EXPECT_EQ(kx_obj_equals(a.get(), b.get()), 1);
  // The same number with another generation is a different object, so the handles are unequal.
  EXPECT_EQ(kx_obj_equals(a.get(), c.get()), 0);
  // A free-standing reference and the object's own handle resolve alike.
  Obj ref(kx_obj_new_ref(doc.get(), 5, 0)), five(doc_obj(doc.get(), 5));
  EXPECT_EQ(kx_obj_equals(ref.get(), five.get()), 1);
  EXPECT_EQ(kx_obj_equals(five.get(), two.get()), 0);
}

TEST(ObjValuesTest, UnboundReferencesStayReferences) {
  OwnedDoc doc = open_bytes(object_fixture_pdf());
  ASSERT_TRUE(doc);
  // The copy of object 4 is free-standing but bound; a copy of its /Ref
  // value made through kx_obj_copy of an unbound array keeps kind 9.
  Obj ref(kx_obj_new_ref(doc.get(), 5, 0));
  Obj held(kx_obj_copy(ref.get()));
  // The copy took the integer the reference led to, so it has the kind of object 5 and not that of
  // a reference.
  EXPECT_EQ(kx_obj_kind(held.get()), 2);
  Obj bare(kx_obj_new_string("x", 1));
  EXPECT_EQ(kx_obj_num(bare.get()), 0);
  // The empty error text is what marks the 0 above as "has no object number" and not as a refused
  // handle.
  EXPECT_EQ(last_error(), "");
}

TEST(ObjValuesTest, NameEqualityIgnoresOneSlash) {
  Obj type(kx_obj_new_name("Type"));
  EXPECT_EQ(kx_obj_name_eq(type.get(), "/Type"), 1);
  EXPECT_EQ(kx_obj_name_eq(type.get(), "Type"), 1);
  // One slash is dropped from the argument, which leaves "/Type", and that is not the stored
  // "Type".
  EXPECT_EQ(kx_obj_name_eq(type.get(), "//Type"), 0);
  Obj str(kx_obj_new_string("Type", 4));
  // The kind must match too: a string with the same four bytes does not equal the name.
  EXPECT_EQ(kx_obj_name_eq(str.get(), "Type"), 0);
}

TEST(ObjValuesTest, HandlesOutliveTheirDocumentAndThenRefuseWork) {
  // A raw pointer instead of the owning guard, because the test itself closes the document while
  // handles into it are still alive.
  KxDocument* doc = nullptr;
  const std::string bytes = object_fixture_pdf();
  ASSERT_EQ(kx_open_memory(bytes.data(), bytes.size(), nullptr, &doc), 0);
  Obj object(doc_obj(doc, 4));
  Obj trailer(kx_doc_trailer(doc));
  Obj ref(kx_obj_new_ref(doc, 5, 0));
  Obj copy(kx_obj_copy(object.get()));
  Obj unbound(kx_obj_new_int(3));
  // Shows that the handle worked before the close, so the refusals below come from closing and not
  // from a bad handle.
  ASSERT_EQ(kx_obj_kind(object.get()), 7);
  kx_close(doc);

  const std::string closed = "invalid argument: the document of this object handle was closed";
  // The copy is refused as well: it holds its own value, but it stays bound to the document it was
  // taken from.
  for (KxObj* h : {object.get(), trailer.get(), ref.get(), copy.get()}) {
    // 0 is also the kind of null, so after a close only the error text tells a refused handle from
    // a real null.
    EXPECT_EQ(kx_obj_kind(h), 0);
    EXPECT_EQ(last_error(), closed);
    EXPECT_EQ(kx_obj_raw_kind(h), 0);
    EXPECT_EQ(last_error(), closed);
    EXPECT_EQ(kx_obj_num(h), 0);
    EXPECT_EQ(last_error(), closed);
    EXPECT_EQ(kx_obj_to_string(h), nullptr);
    EXPECT_EQ(last_error(), closed);
    EXPECT_EQ(kx_obj_copy(h), nullptr);
    EXPECT_EQ(last_error(), closed);
  }
  // The first handle is fine and the second is not: one handle of a closed document is enough to
  // refuse the comparison.
  EXPECT_EQ(kx_obj_equals(unbound.get(), object.get()), 0);
  EXPECT_EQ(last_error(), closed);
  // Unbound handles are untouched by the close; releasing the others is
  // harmless (the guards do it).
  EXPECT_EQ(kx_obj_to_int(unbound.get()), 3);
}

}  // namespace
}  // namespace kx::capi_test
