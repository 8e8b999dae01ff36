// The kx_dict_ and kx_array_ families through the public header: reads,
// puts of every kind, order of entries, argument checks, and where writes
// land (free-standing values, objects of a document, the trailer).
#include <gtest/gtest.h>
#include <kxengine.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "../support/refusals.h"
#include "object_fixtures.h"

namespace kx::capi_test {
namespace {

// Drives free-standing dictionaries and arrays, and those inside a fixture document, through the C
// calls and checks both the return value and the last-error text. Refused calls sit in tables of
// label, call, expected return and expected message that expect_refusals works through. Accepted
// writes are judged by printing the container with text_of, so one string shows entry order,
// number format and text encoding together. Out-of-range reads hand back a null object and no
// error text, whereas a refused write returns a code, sets a message and leaves the container as
// it was.
const std::string kNullHandle = "invalid argument: object handle must not be NULL";

// The failure value depends on the return type: -10 for a length, NULL for a handle (mapped to 0
// here so that it fits the table), the caller's default for a typed read, and a positive code for
// a write. Where several arguments are bad at once, the message shows which check runs first. With
// value, key and dictionary all NULL the handle text appears; with a good value the key text
// appears instead, so the first message must have come from the value.
TEST(DictTest, ArgumentChecksHaveExactCodesAndTexts) {
  Obj dict(kx_obj_new_dict());
  Obj integer(kx_obj_new_int(4));
  Obj arr(kx_obj_new_array());
  const KxRect rect{0, 0, 1, 1};
  const std::vector<Refusal> cases = {
      {"len of NULL", [] { return kx_dict_len(nullptr); }, -10, kNullHandle},
      {"get of NULL tests the handle first", [] { return kx_dict_get(nullptr, nullptr) ? 1LL : 0LL; }, 0, kNullHandle},
      {"get with a NULL key", [&] { return kx_dict_get(dict.get(), nullptr) ? 1LL : 0LL; }, 0,
       "invalid argument: key must not be NULL"},
      {"get with a bad key", [&] { return kx_dict_get(dict.get(), "\xFF") ? 1LL : 0LL; }, 0,
       "invalid argument: key is not valid UTF-8"},
      {"getp with a NULL path", [&] { return kx_dict_getp(dict.get(), nullptr) ? 1LL : 0LL; }, 0,
       "invalid argument: path must not be NULL"},
      {"getp with a bad path", [&] { return kx_dict_getp(dict.get(), "\xC0\x80") ? 1LL : 0LL; }, 0,
       "invalid argument: path is not valid UTF-8"},
      {"get_int of NULL gives the default", [] { return kx_dict_get_int(nullptr, "A", 77); }, 77, kNullHandle},
      {"put tests the value first", [] { return kx_dict_put(nullptr, nullptr, nullptr); }, 10, kNullHandle},
      {"put tests the key before the dictionary", [&] { return kx_dict_put(nullptr, nullptr, integer.get()); }, 10,
       "invalid argument: key must not be NULL"},
      {"put into NULL", [&] { return kx_dict_put(nullptr, "A", integer.get()); }, 10, kNullHandle},
      {"put_name with a NULL name", [&] { return kx_dict_put_name(dict.get(), "A", nullptr); }, 10,
       "invalid argument: key must not be NULL"},
      {"put_text_string with NULL text", [&] { return kx_dict_put_text_string(nullptr, nullptr, nullptr); }, 10,
       "invalid argument: text must not be NULL"},
      {"put_text_string with bad text", [&] { return kx_dict_put_text_string(dict.get(), "T", "\xE2\x82"); }, 10,
       "invalid argument: text is not valid UTF-8"},
      {"put_rect of NULL", [&] { return kx_dict_put_rect(dict.get(), "R", nullptr); }, 10,
       "invalid argument: rect must not be NULL"},
      {"put_matrix of NULL", [&] { return kx_dict_put_matrix(dict.get(), "M", nullptr); }, 10,
       "invalid argument: matrix must not be NULL"},
      {"put into an integer", [&] { return kx_dict_put_int(integer.get(), "A", 1); }, 2,
       "syntax error: expected dictionary, found integer"},
      {"put_rect into an array", [&] { return kx_dict_put_rect(arr.get(), "A", &rect); }, 2,
       "syntax error: expected dictionary, found array"},
      {"del tests the key first", [] { return kx_dict_del(nullptr, nullptr); }, 10,
       "invalid argument: key must not be NULL"},
      {"del on an integer", [&] { return kx_dict_del(integer.get(), "A"); }, 2,
       "syntax error: expected dictionary, found integer"},
      {"put_dict into an integer", [&] { return kx_dict_put_dict(integer.get(), "A") ? 1LL : 0LL; }, 0,
       "syntax error: expected dictionary, found integer"},
  };
  expect_refusals(cases);
  // Several refused puts aimed at this very dictionary with usable keys such as T, R and M, so a
  // length above 0 would mean an entry was stored before its value was checked.
  EXPECT_EQ(kx_dict_len(dict.get()), 0) << "refused puts changed nothing";
}

// Every put feeds one expected string, so a change in normalisation, order or number format shows
// up there. Later steps rely on the positions left by earlier ones.
TEST(DictTest, PutsKeepOrderAndNullRemoves) {
  Obj dict(kx_obj_new_dict());
  ASSERT_EQ(kx_dict_put_name(dict.get(), "Type", "/Annot"), 0);
  ASSERT_EQ(kx_dict_put_name(dict.get(), "/Type", "Page"), 0) << "/Type and Type are one key";
  ASSERT_EQ(kx_dict_put_int(dict.get(), "A", 1), 0);
  // Any nonzero argument is expected to store true, so 2 prints as true and not as a number.
  ASSERT_EQ(kx_dict_put_bool(dict.get(), "B", 2), 0);
  // An infinite real has no PDF spelling; the put succeeds and the entry prints as 0.
  ASSERT_EQ(kx_dict_put_real(dict.get(), "C", INFINITY), 0);
  // A NULL pointer with length 5 is accepted as an empty string, so the length must not be used to
  // read from it.
  ASSERT_EQ(kx_dict_put_string(dict.get(), "D", nullptr, 5), 0);
  // The two UTF-8 bytes C3 A9 are the one character U+00E9, which is stored as the single byte E9
  // without a UTF-16 mark.
  ASSERT_EQ(kx_dict_put_text_string(dict.get(), "E", "\xC3\xA9"), 0);
  const KxRect rect{0, 0, 612.5f, 792};
  ASSERT_EQ(kx_dict_put_rect(dict.get(), "R", &rect), 0);
  // One leading slash is dropped as name syntax and the second belongs to the key. The key is
  // therefore /X, and its slash is printed escaped as #2F.
  ASSERT_EQ(kx_dict_put_int(dict.get(), "//X", 9), 0);
  ASSERT_EQ(kx_dict_put_int(dict.get(), "", 0), 0) << "the empty key is allowed";
  ASSERT_EQ(kx_dict_put_int(dict.get(), "A", 5), 0) << "a present key keeps its position";
  EXPECT_EQ(text_of(dict.get()),
            "<< /Type /Page /A 5 /B true /C 0 /D () /E <E9> /R [0 0 612.5 792] /#2FX 9 / 0 >>");
  Obj nothing(kx_obj_new_null());
  ASSERT_EQ(kx_dict_put(dict.get(), "B", nothing.get()), 0) << "a null value removes the key";
  // Deleting an absent key succeeds, so callers need not look it up first.
  ASSERT_EQ(kx_dict_del(dict.get(), "Missing"), 0);
  ASSERT_EQ(kx_dict_del(dict.get(), "C"), 0);
  EXPECT_EQ(text_of(dict.get()), "<< /Type /Page /A 5 /D () /E <E9> /R [0 0 612.5 792] /#2FX 9 / 0 >>");
  // Ten keys were stored and B and C are gone again, but the puts of Type and A that came second
  // replaced values; the printed entries are Type, A, D, E, R, /X and the empty key, which makes
  // 7.
  EXPECT_EQ(kx_dict_len(dict.get()), 7);
  // Index 1 is A because Type, stored first, holds index 0. Keys and values share the same
  // numbering, so kx_dict_val at 1 gives A's value 5.
  Obj key(kx_dict_key(dict.get(), 1));
  EXPECT_EQ(take_text(kx_obj_to_name(key.get())), "A");
  EXPECT_EQ(kx_obj_kind(key.get()), 5);
  Obj val(kx_dict_val(dict.get(), 1));
  EXPECT_EQ(kx_obj_to_int(val.get()), 5);
  // Valid indexes run from 0 to 6 here, so -1 and 7 lie just outside. Both calls still return a
  // real handle, one that reads as null, and no error is recorded; a caller must test for the null
  // object and not for a NULL pointer.
  for (int index : {-1, 7}) {
    Obj k(kx_dict_key(dict.get(), index)), v(kx_dict_val(dict.get(), index));
    ASSERT_TRUE(k && v);
    EXPECT_EQ(kx_obj_is_null(k.get()), 1);
    EXPECT_EQ(kx_obj_is_null(v.get()), 1);
    EXPECT_EQ(last_error(), "");
  }
  // A text string read back; a name read as text; defaults for the rest.
  EXPECT_EQ(take_text(kx_dict_get_text_string(dict.get(), "E")), "\xC3\xA9");
  EXPECT_EQ(take_text(kx_dict_get_text_string(dict.get(), "Type")), "Page");
  // The text read accepts a name as well as a string, but the name read does not accept a string:
  // it gives empty text for E.
  EXPECT_EQ(take_text(kx_dict_get_name(dict.get(), "E")), "");
  EXPECT_EQ(kx_dict_get_int(dict.get(), "Type", -1), -1);
  EXPECT_EQ(kx_dict_get_real(dict.get(), "Nope", 2.5), 2.5);
}

// Integer reads of a real cut toward zero, so 3.9 gives 3 and -3.9 gives -3, where rounding down
// would give -4. A real beyond the 64-bit range is clamped: 1e300 reads as INT64_MAX. A string is
// not parsed as a number, so "12" yields the default 8. The real itself stays intact, as the last
// read of 3.9 shows.
TEST(DictTest, TypedReadsTruncateAndSaturate) {
  Obj dict(kx_obj_new_dict());
  ASSERT_EQ(kx_dict_put_real(dict.get(), "P", 3.9), 0);
  ASSERT_EQ(kx_dict_put_real(dict.get(), "N", -3.9), 0);
  ASSERT_EQ(kx_dict_put_real(dict.get(), "Big", 1e300), 0);
  ASSERT_EQ(kx_dict_put_string(dict.get(), "S", "12", 2), 0);
  EXPECT_EQ(kx_dict_get_int(dict.get(), "P", 0), 3);
  EXPECT_EQ(kx_dict_get_int(dict.get(), "N", 0), -3);
  EXPECT_EQ(kx_dict_get_int(dict.get(), "Big", 0), INT64_MAX);
  EXPECT_EQ(kx_dict_get_int(dict.get(), "S", 8), 8);
  EXPECT_EQ(kx_dict_get_real(dict.get(), "P", 0), 3.9);
}

TEST(DictTest, NewContainersAreFilledInPlace) {
  Obj dict(kx_obj_new_dict());
  // The returned handle refers to the new dictionary in its place, not to a copy, so the later put
  // of X through it appears when the outer dictionary is printed. The same holds two levels
  // further down, for the array K and the dictionary pushed onto it.
  Obj inner(kx_dict_put_dict(dict.get(), "A"));
  ASSERT_TRUE(inner) << kx_last_error();
  ASSERT_EQ(kx_dict_put_int(inner.get(), "X", 1), 0);
  Obj arr(kx_dict_put_array(inner.get(), "K"));
  ASSERT_EQ(kx_array_push_int(arr.get(), 7), 0);
  Obj pushed(kx_array_push_dict(arr.get()));
  ASSERT_EQ(kx_dict_put_name(pushed.get(), "S", "On"), 0);
  EXPECT_EQ(text_of(dict.get()), "<< /A << /X 1 /K [7 << /S /On >>] >> >>");
  // Once /A is removed, the derived handle reads null and refuses puts.
  ASSERT_EQ(kx_dict_del(dict.get(), "A"), 0);
  // Reading and writing part ways on a stale handle: the read reports null, while the put fails
  // with code 11 and must not bring A back, which the empty dictionary at the end confirms.
  EXPECT_EQ(kx_obj_is_null(inner.get()), 1);
  EXPECT_EQ(kx_dict_put_int(inner.get(), "Y", 2), 11);
  EXPECT_EQ(last_error(), "not found: key /A is gone");
  EXPECT_EQ(text_of(dict.get()), "<< >>");
}

// Empty path components are skipped, so /Root//Pages/ and Root/Pages name the same object. On an
// array a component is read as an index, and a leading plus sign is accepted. Kids has one item,
// so -1 and 1 both give null, as does anything below a missing key.
TEST(DictTest, KeyPathsAndInheritance) {
  OwnedDoc doc = open_bytes(object_fixture_pdf());
  ASSERT_TRUE(doc);
  Obj trailer(kx_doc_trailer(doc.get()));
  struct Case {
    const char* path;
    std::string text;
  } cases[] = {
      {"Root/Pages/Count", "1"},
      {"/Root//Pages/", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
      {"Root/Pages/Kids/0/Rotate", "90"},
      {"Root/Pages/Kids/+0/Rotate", "90"},
      {"Root/Pages/Kids/-1", "null"},
      {"Root/Pages/Kids/1", "null"},
      {"Root/Missing/Deeper", "null"},
  };
  for (const Case& c : cases) {
    Obj found(kx_dict_getp(trailer.get(), c.path));
    // Even a path that leads nowhere must return a handle; a NULL pointer here would mean an
    // error, not an absent value.
    ASSERT_TRUE(found) << c.path << ": " << kx_last_error();
    EXPECT_EQ(text_of(found.get()), c.text) << c.path;
  }
  // The component 0 names the key "0" of a dictionary.
  Obj dict(kx_obj_new_dict());
  ASSERT_EQ(kx_dict_put_int(dict.get(), "0", 42), 0);
  Obj zero(kx_dict_getp(dict.get(), "0"));
  EXPECT_EQ(kx_obj_to_int(zero.get()), 42);
  // The empty path is the same place.
  Obj same(kx_dict_getp(dict.get(), "//"));
  // The handle from the empty path writes into the dictionary itself. The length becomes 2, for
  // the keys 0 and B, where a copy would leave it at 1.
  ASSERT_EQ(kx_dict_put_int(same.get(), "B", 1), 0);
  EXPECT_EQ(kx_dict_len(dict.get()), 2);

  // The page inherits nothing it has; MediaBox is its own; a loop ends.
  Obj page(kx_dict_getp(trailer.get(), "Root/Pages/Kids/0"));
  // The path ends on a reference in Kids, and the handle reports the object it names, number 3,
  // not its position in the array.
  EXPECT_EQ(kx_obj_is_indirect(page.get()), 1);
  EXPECT_EQ(kx_obj_num(page.get()), 3);
  Obj type(kx_dict_get_inheritable(page.get(), "Type"));
  // The parent has a Type of its own, /Pages, so getting Page shows that the object's own entry
  // wins over the parent's.
  EXPECT_TRUE(kx_obj_name_eq(type.get(), "Page"));
  Obj count(kx_dict_get_inheritable(page.get(), "Count"));
  EXPECT_EQ(kx_obj_to_int(count.get()), 1) << "found on the parent";
  Obj looping(doc_obj(doc.get(), 12));
  // The parent chain of object 12 loops, and Absent is found nowhere on it, so the search has to
  // stop by itself. It ends with a null object, not with an error.
  Obj none(kx_dict_get_inheritable(looping.get(), "Absent"));
  ASSERT_TRUE(none) << kx_last_error();
  EXPECT_EQ(kx_obj_is_null(none.get()), 1);
  Obj own(kx_dict_get_inheritable(looping.get(), "Own"));
  EXPECT_EQ(kx_obj_to_int(own.get()), 1);
}

// For kx_array_put the order of checks is value, index sign, array; the upper bound can be tested
// only once the array is known. kx_array_find returns -1 on an error as well as for no match, so
// the message is what tells the two apart.
TEST(ArrayTest, ArgumentChecksHaveExactCodesAndTexts) {
  Obj arr(kx_obj_new_array());
  Obj dict(kx_obj_new_dict());
  Obj one(kx_obj_new_int(1));
  // Length 3 fixes the bounds used below: insert accepts 0 to 3, so 4 fails, while delete accepts
  // 0 to 2, so 3 fails already.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(kx_array_push_int(arr.get(), i), 0);
  const std::vector<Refusal> cases = {
      {"len of NULL", [] { return kx_array_len(nullptr); }, -10, kNullHandle},
      {"find of NULL array", [&] { return kx_array_find(nullptr, one.get()); }, -1, kNullHandle},
      {"find of NULL item", [&] { return kx_array_find(arr.get(), nullptr); }, -1, kNullHandle},
      {"put tests the value first", [] { return kx_array_put(nullptr, -1, nullptr); }, 10, kNullHandle},
      {"put tests the index before the array", [&] { return kx_array_put(nullptr, -1, one.get()); }, 10,
       "invalid argument: array index -1 is negative"},
      {"put at length plus two", [&] { return kx_array_put(arr.get(), 5, one.get()); }, 10,
       "invalid argument: array index 5 out of range (length 3)"},
      {"insert at -1", [&] { return kx_array_insert(arr.get(), -1, one.get()); }, 10,
       "invalid argument: array index -1 is negative"},
      {"insert past the end", [&] { return kx_array_insert(arr.get(), 4, one.get()); }, 10,
       "invalid argument: array index 4 out of range (length 3)"},
      {"delete at -1", [&] { return kx_array_delete(arr.get(), -1); }, 10,
       "invalid argument: array index -1 is negative"},
      {"delete at the length", [&] { return kx_array_delete(arr.get(), 3); }, 10,
       "invalid argument: array index 3 out of range (length 3)"},
      {"push_name of NULL", [&] { return kx_array_push_name(arr.get(), nullptr); }, 10,
       "invalid argument: key must not be NULL"},
      {"push_text_string of NULL", [&] { return kx_array_push_text_string(arr.get(), nullptr); }, 10,
       "invalid argument: text must not be NULL"},
      {"push onto a dictionary", [&] { return kx_array_push_int(dict.get(), 1); }, 2,
       "syntax error: expected array, found dictionary"},
      {"push_dict onto a dictionary", [&] { return kx_array_push_dict(dict.get()) ? 1LL : 0LL; }, 0,
       "syntax error: expected array, found dictionary"},
  };
  expect_refusals(cases);
  EXPECT_EQ(text_of(arr.get()), "[0 1 2]") << "refused writes changed nothing";
  Obj empty(kx_obj_new_array());
  // An empty array has no index that can be deleted, so even 0 is refused.
  EXPECT_EQ(kx_array_delete(empty.get(), 0), 10);
  EXPECT_EQ(last_error(), "invalid argument: array index 0 out of range (length 0)");
}

TEST(ArrayTest, PutInsertDeleteAndPushes) {
  Obj arr(kx_obj_new_array());
  Obj x(kx_obj_new_name("X"));
  ASSERT_EQ(kx_array_insert(arr.get(), 0, x.get()), 0) << "insert at 0 of an empty array";
  // NaN is stored as 0, just as the dictionary put does with infinity.
  ASSERT_EQ(kx_array_push_real(arr.get(), NAN), 0);
  ASSERT_EQ(kx_array_push_name(arr.get(), "/Off"), 0);
  ASSERT_EQ(kx_array_push_name(arr.get(), "Off"), 0);
  EXPECT_EQ(text_of(arr.get()), "[/X 0 /Off /Off]");
  Obj seven(kx_obj_new_int(7));
  // From [/X 0 /Off /Off] the two puts give [7 0 /Off /Off 7]. Inserting at 5 and then at 1 gives
  // [7 /X 0 /Off /Off 7 /X], and deleting index 2 takes out the 0 that came from NaN.
  ASSERT_EQ(kx_array_put(arr.get(), 4, seven.get()), 0) << "put at the length appends";
  ASSERT_EQ(kx_array_put(arr.get(), 0, seven.get()), 0);
  ASSERT_EQ(kx_array_insert(arr.get(), 5, x.get()), 0) << "insert at the length appends";
  ASSERT_EQ(kx_array_insert(arr.get(), 1, x.get()), 0);
  ASSERT_EQ(kx_array_delete(arr.get(), 2), 0);
  // U+D55C does not fit the single-byte text encoding, so it is stored as UTF-16BE behind the mark
  // FEFF, unlike the one-byte E9 in the dictionary test.
  ASSERT_EQ(kx_array_push_text_string(arr.get(), "\xED\x95\x9C"), 0);
  EXPECT_EQ(text_of(arr.get()), "[7 /X /Off /Off 7 /X <FEFFD55C>]");
  EXPECT_EQ(kx_array_len(arr.get()), 7);
  Obj out(kx_array_get(arr.get(), 7));
  EXPECT_EQ(kx_obj_is_null(out.get()), 1);
  Obj neg(kx_array_get(arr.get(), -1));
  EXPECT_EQ(kx_obj_is_null(neg.get()), 1);
  EXPECT_EQ(last_error(), "");
  Obj d(kx_obj_new_dict());
  // A handle of the wrong kind reads as an empty array, with length 0 and null items. The result
  // -10 is seen for a NULL handle, and pushing onto a dictionary is a syntax error.
  EXPECT_EQ(kx_array_len(d.get()), 0);
  Obj d0(kx_array_get(d.get(), 0));
  EXPECT_EQ(kx_obj_is_null(d0.get()), 1);
}

TEST(ArrayTest, FindComparesStoredAndResolvedForms) {
  OwnedDoc doc = open_bytes(object_fixture_pdf());
  ASSERT_TRUE(doc);
  Obj four(doc_obj(doc.get(), 4));
  Obj arr(kx_dict_get(four.get(), "Arr"));  // [1 2.5 (x) /N 5 0 R]
  Obj five(doc_obj(doc.get(), 5));
  // The handle on object 5 matches as a reference, at index 4. Its copy is the bare integer 5, and
  // find does not follow the stored reference to compare values, so the copy is not found.
  EXPECT_EQ(kx_array_find(arr.get(), five.get()), 4) << "the reference to object 5";
  Obj five_copy(kx_obj_copy(five.get()));  // the integer 5: equal to no direct item
  EXPECT_EQ(kx_array_find(arr.get(), five_copy.get()), -1);
  // An empty error text marks the -1 above as a plain miss.
  EXPECT_EQ(last_error(), "");
  Obj one_real(kx_obj_new_real(1.0)), one(kx_obj_new_int(1)), name(kx_obj_new_name("N"));
  EXPECT_EQ(kx_array_find(arr.get(), one_real.get()), -1) << "1.0 is not 1";
  EXPECT_EQ(kx_array_find(arr.get(), one.get()), 0);
  EXPECT_EQ(kx_array_find(arr.get(), name.get()), 3);
}

// The dictionary was at index 1, and after the delete the array has length 1. The handle remembers
// its place, so a put through it fails with code 11 and names that index.
TEST(ArrayTest, HandleOnADeletedItemIsGone) {
  Obj arr(kx_obj_new_array());
  ASSERT_EQ(kx_array_push_int(arr.get(), 1), 0);
  Obj item(kx_array_push_dict(arr.get()));
  ASSERT_EQ(kx_array_delete(arr.get(), 1), 0);
  EXPECT_EQ(kx_dict_put_int(item.get(), "A", 1), 11);
  EXPECT_EQ(last_error(), "not found: array index 1 is gone");
  EXPECT_EQ(kx_obj_is_null(item.get()), 1);
}

}  // namespace
}  // namespace kx::capi_test
