/*
 * Checks how Object values behave when they are read, compared, copied, changed, freed and turned
 * into geometry. Table-driven tests build values through the factories and the two small helpers
 * below, then loop over the rows and print the row's name on failure. Copies share one payload
 * until a mutating accessor is called through one of them, so the ownership tests compare payload
 * identity as well as contents. Where contents matter, text() renders a value as a short string,
 * which shows element and key order too. The tests keep no common state and can run in any order.
 */
#include "kx/core/object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "object_text.h"

namespace kx {
namespace {

using testing_text::text;

// The elements of an initializer list are const, so they are copied into the array and not moved.
// Calls nest: arr({arr({Object::from_int(1)})}) gives [[1]].
Object arr(std::initializer_list<Object> items) { return Object::from_array(Array(items)); }

// Sets k1 before k2, and that order is part of the result: both equality and the text form depend
// on it, so swapping the arguments builds a different value.
Object dict2(std::string_view k1, Object v1, std::string_view k2, Object v2) {
  Dict d;
  d.set(k1, std::move(v1));
  d.set(k2, std::move(v2));
  return Object::from_dict(std::move(d));
}

TEST(ObjectTest, IsSixteenBytes) { EXPECT_EQ(sizeof(Object), 16u); }

// The numeric code is checked apart from the enumerator. Reordering ObjKind would still pass the
// first comparison in the loop but fail the second, so any code that relies on the numbers is
// covered.
TEST(ObjectTest, KindsCodesAndNames) {
  struct Case {
    Object obj;
    ObjKind kind;
    int code;
    const char* name;
  } cases[] = {
      {Object(), ObjKind::Null, 0, "null"},
      {Object::from_bool(true), ObjKind::Bool, 1, "boolean"},
      {Object::from_int(-7), ObjKind::Integer, 2, "integer"},
      {Object::from_real(0.5), ObjKind::Real, 3, "real"},
      {Object::new_string("ab"), ObjKind::String, 4, "string"},
      {Object::new_name("Ab"), ObjKind::Name, 5, "name"},
      {arr({}), ObjKind::Array, 6, "array"},
      {Object::from_dict(Dict()), ObjKind::Dict, 7, "dictionary"},
      {Object::new_stream(Dict(), {}, false), ObjKind::Stream, 8, "stream"},
      {Object::from_ref(3, 1), ObjKind::Ref, 9, "reference"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.obj.kind(), c.kind) << c.name;
    EXPECT_EQ(static_cast<int>(c.obj.kind()), c.code) << c.name;
    EXPECT_EQ(c.obj.kind_name(), c.name);
  }
}

// Accessors do not convert between kinds: an integer gives no as_real() and a real gives no
// as_int(). The exception is as_number(), which takes both, so 42 reads as 42.0. Names and strings
// stay apart even when their bytes are equal.
TEST(ObjectTest, TypedAccessorsAnswerOnlyForTheirKind) {
  const Object i = Object::from_int(42);
  const Object r = Object::from_real(2.5);
  const Object n = Object::new_name("Page");
  const Object s = Object::new_string("Page");
  const Object ref = Object::from_ref(12, 3);

  EXPECT_EQ(i.as_int(), 42);
  EXPECT_EQ(i.as_number(), 42.0);
  EXPECT_FALSE(i.as_real());
  EXPECT_EQ(r.as_number(), 2.5);
  EXPECT_FALSE(r.as_int());
  EXPECT_EQ(n.as_name(), "Page");
  EXPECT_FALSE(n.as_string());
  EXPECT_TRUE(n.is_name("Page"));
  EXPECT_FALSE(n.is_name("Pages"));
  EXPECT_EQ(s.as_string(), "Page");
  EXPECT_FALSE(s.as_name());
  EXPECT_FALSE(s.is_name("Page"));
  // The extra parentheses keep the preprocessor from splitting the braced value at its comma into
  // two macro arguments.
  EXPECT_EQ(ref.as_ref(), (ObjRef{12, 3}));
  EXPECT_FALSE(ref.as_int());
  EXPECT_EQ(i.as_array(), nullptr);
  EXPECT_EQ(i.as_dict(), nullptr);
  EXPECT_EQ(i.as_stream(), nullptr);
  EXPECT_EQ(i.dict_like(), nullptr);

  const Object st = Object::new_stream(Dict(), as_bytes("xyz"), false);
  ASSERT_NE(st.dict_like(), nullptr);
  // Compares addresses, not contents: dict_like() must point at the dictionary held inside the
  // stream, not at a copy. as_dict() still answers null for a stream, so code that accepts both
  // kinds has to use dict_like().
  EXPECT_EQ(st.dict_like(), &st.as_stream()->dict);
  EXPECT_EQ(st.as_dict(), nullptr);
}

// Finite reals drop their fraction toward zero (-2.9 gives -2) and are clamped to the int64_t
// range. 2^63 is one above the largest int64_t and so clamps, while -2^63 is exactly the smallest
// and fits. Infinity and NaN have no integer value. The name "5" is not parsed as a number, and a
// reference is not followed.
TEST(ObjectTest, ToIntegerTruncatesFiniteReals) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const struct {
    const char* name;
    Object value;
    std::optional<int64_t> expected;
  } cases[] = {
      {"integer", Object::from_int(-7), -7},
      {"real toward zero", Object::from_real(-2.9), -2},
      {"huge real", Object::from_real(1e300), std::numeric_limits<int64_t>::max()},
      {"2^63", Object::from_real(9223372036854775808.0), std::numeric_limits<int64_t>::max()},
      {"-2^63", Object::from_real(-9223372036854775808.0), std::numeric_limits<int64_t>::min()},
      {"infinity", Object::from_real(kInf), std::nullopt},
      {"NaN", Object::from_real(std::nan("")), std::nullopt},
      {"name", Object::new_name("5"), std::nullopt},
      {"reference", Object::from_ref(5, 0), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.to_integer(), c.expected) << c.name;
}

TEST(ObjectTest, TypeErrorMessage) {
  // The first argument is the object that was found and the second describes what was wanted. The
  // message names the kind of the object, not its value, and the error carries no offset.
  const Error e = Object::type_error(Object::from_int(1), "catalog dictionary");
  EXPECT_EQ(e.kind(), ErrorKind::Syntax);
  EXPECT_EQ(e.message(), "expected catalog dictionary, found integer");
  EXPECT_FALSE(e.offset());
}

// Kinds must match before values count, so 1 and 1.0 differ. Reals follow floating-point
// comparison: NaN is unequal to itself, and 0.0 equals -0.0. Dictionaries with the same entries in
// another order are unequal. The string with a NUL byte is given an explicit length of 2, because
// a plain literal would be cut at the NUL and compare equal to "a".
TEST(ObjectTest, Equality) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    Object a, b;
    bool equal;
  } cases[] = {
      {"integer and real differ", Object::from_int(1), Object::from_real(1.0), false},
      {"nulls", Object(), Object(), true},
      {"booleans", Object::from_bool(true), Object::from_bool(false), false},
      {"NaN differs from itself", Object::from_real(nan), Object::from_real(nan), false},
      {"zero and negative zero", Object::from_real(0.0), Object::from_real(-0.0), true},
      {"references by number", Object::from_ref(1, 0), Object::from_ref(2, 0), false},
      {"references by generation", Object::from_ref(1, 0), Object::from_ref(1, 1), false},
      {"same references", Object::from_ref(1, 2), Object::from_ref(1, 2), true},
      {"name bytes", Object::new_name("A"), Object::new_name("A"), true},
      {"name and string differ", Object::new_name("A"), Object::new_string("A"), false},
      {"string lengths", Object::new_string(std::string_view("a\0", 2)), Object::new_string("a"), false},
      {"arrays", arr({Object::from_int(1), Object::new_name("X")}), arr({Object::from_int(1), Object::new_name("X")}), true},
      {"array lengths", arr({Object::from_int(1)}), arr({Object::from_int(1), Object()}), false},
      {"nested arrays", arr({arr({Object::from_int(1)})}), arr({arr({Object::from_int(2)})}), false},
      {"dicts in order", dict2("A", Object::from_int(1), "B", Object::from_int(2)),
       dict2("A", Object::from_int(1), "B", Object::from_int(2)), true},
      {"dicts in another order", dict2("A", Object::from_int(1), "B", Object::from_int(2)),
       dict2("B", Object::from_int(2), "A", Object::from_int(1)), false},
      {"streams by data", Object::new_stream(Dict(), as_bytes("ab"), false),
       Object::new_stream(Dict(), as_bytes("ac"), false), false},
      {"streams equal", Object::new_stream(Dict(), as_bytes("ab"), false),
       Object::new_stream(Dict(), as_bytes("ab"), false), true},
  };
  for (const Case& c : cases) {
    // Each pair is tried both ways round, so a check that looks at just one side, such as the
    // shorter array's length, is caught.
    EXPECT_EQ(c.a.equals(c.b), c.equal) << c.name;
    EXPECT_EQ(c.b.equals(c.a), c.equal) << c.name;
  }
  const Object shared = arr({Object::from_int(1)});
  EXPECT_TRUE(shared.equals(Object(shared)));
}

TEST(ObjectTest, CopiesShareAndMutationCopiesOnWrite) {
  Object a = arr({Object::from_int(1), Object::from_int(2)});
  Object b = a;
  EXPECT_EQ(a.payload_id(), b.payload_id());

  // Two handles share the payload here, so array_mut() must give b its own copy before returning
  // the pointer. Without that step the push would also show up in a.
  b.array_mut()->push_back(Object::from_int(3));
  EXPECT_NE(a.payload_id(), b.payload_id());
  EXPECT_EQ(text(a), "[1 2]");
  EXPECT_EQ(text(b), "[1 2 3]");

  // A sole holder changes in place.
  const void* before = b.payload_id();
  b.array_mut()->push_back(Object::from_int(4));
  EXPECT_EQ(b.payload_id(), before);

  Object d = dict2("A", Object::from_int(1), "B", Object::from_int(2));
  Object e = d;
  // Setting an existing key replaces its value in place, so /A stays ahead of /B in the copy.
  e.dict_mut()->set("A", Object::from_int(9));
  EXPECT_EQ(text(d), "<</A 1 /B 2>>");
  EXPECT_EQ(text(e), "<</A 9 /B 2>>");

  Object s = Object::new_stream(Dict(), as_bytes("abc"), false);
  Object t = s;
  // The copy made for writing is one level deep: t gets its own dictionary, while the stream bytes
  // remain a shared payload. Changing a key therefore does not duplicate the data.
  t.stream_mut()->dict.set("X", Object::from_bool(true));
  EXPECT_EQ(s.as_stream()->dict.get("X"), nullptr);
  EXPECT_TRUE(t.as_stream()->data.same_payload(s.as_stream()->data));  // data still shared

  // On the wrong kind a mutating accessor returns null, as the reading ones do, so callers must
  // check the pointer before using it.
  EXPECT_EQ(Object::from_int(1).array_mut(), nullptr);
}

// Assignment must secure the source before it lets go of the old payload. In [[7]] the inner [7]
// is owned by the very array being replaced; releasing that array first would leave the source
// reference dangling. The second half makes the same demand of move assignment.
TEST(ObjectTest, AssignmentFromInsideOwnPayload) {
  Object a = arr({arr({Object::from_int(7)})});
  a = (*a.as_array())[0];  // the source lives inside the value being replaced
  EXPECT_EQ(text(a), "[7]");
  Object b = arr({Object::new_name("N")});
  Object* inner = &(*b.array_mut())[0];
  b = std::move(*inner);
  EXPECT_EQ(text(b), "/N");
}

// Each of the 200,000 rounds wraps the value in an array and then a dictionary. One native stack
// frame per level could overflow the stack, in the destructor as well as in equals(). The two
// values are built separately, so they share no payload and the comparison has to walk down all
// the levels.
TEST(ObjectTest, DeeplyNestedValuesAreFreedAndComparedWithoutRecursion) {
  auto build = [] {
    Object o = Object::from_int(0);
    for (int i = 0; i < 200000; ++i) {
      Array a;
      a.push_back(std::move(o));
      Dict d;
      d.set("K", Object::from_array(std::move(a)));
      o = Object::from_dict(std::move(d));
    }
    return o;
  };
  Object x = build();
  Object y = build();
  EXPECT_TRUE(x.equals(y));
  x = Object();  // frees 400,000 nested payloads
  EXPECT_TRUE(x.is_null());
}

// Four threads copy and drop handles to one payload at the same time, which puts its sharing
// bookkeeping under contention. In each round shared and copy still hold the payload when
// array_mut() runs, so the push must go to a private copy. The text is read after the joins, and
// any leaked push would appear in it.
TEST(ObjectTest, SharedAcrossThreads) {
  const Object shared = arr({Object::new_name("Shared"), Object::new_string("x")});
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&shared] {
      for (int i = 0; i < 10000; ++i) {
        Object copy = shared;
        Object mine = copy;
        mine.array_mut()->push_back(Object::from_int(i));
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(text(shared), "[/Shared (x)]");
}

// A rectangle needs an array of four direct numbers, and its corners are sorted: 612 792 0 0
// becomes 0 0 612 792. Finiteness is judged on the stored double, before narrowing to float. An
// infinite real is therefore rejected, while 1e300 is accepted and turns into an infinite float.
TEST(ObjectGeometryTest, AsRect) {
  struct Case {
    const char* name;
    Object obj;
    std::optional<Rect> rect;
  } cases[] = {
      {"normalised", arr({Object::from_int(612), Object::from_int(792), Object::from_int(0), Object::from_int(0)}),
       Rect{0, 0, 612, 792}},
      {"reals", arr({Object::from_real(0.5), Object::from_int(1), Object::from_real(2.25), Object::from_int(3)}),
       Rect{0.5f, 1, 2.25f, 3}},
      {"three numbers", arr({Object::from_int(0), Object::from_int(0), Object::from_int(612)}), std::nullopt},
      {"a string element", arr({Object::from_int(0), Object::from_int(0), Object::from_int(612), Object::new_string("x")}),
       std::nullopt},
      {"a reference element",
       arr({Object::from_int(0), Object::from_int(0), Object::from_int(612), Object::from_ref(4, 0)}), std::nullopt},
      {"an infinite real",
       arr({Object::from_int(0), Object::from_int(0), Object::from_real(INFINITY), Object::from_int(1)}), std::nullopt},
      {"a NaN real", arr({Object::from_int(0), Object::from_int(0), Object::from_real(NAN), Object::from_int(1)}),
       std::nullopt},
      {"beyond float range", arr({Object::from_int(0), Object::from_int(0), Object::from_real(1e300), Object::from_int(1)}),
       Rect{0, 0, INFINITY, 1}},
      {"not an array", Object::from_ref(1, 0), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(c.obj.as_rect(), c.rect) << c.name;
}

// Equal corners give the first of each pair, zero's sign included, as the C
// library's fmin and fmax did.
TEST(ObjectGeometryTest, AsRectEqualCornersKeepTheFirst) {
  // The x pair is -0.0 then 0.0 and the y pair is 0.0 then -0.0. The first of each pair supplies
  // both its minimum and maximum, so x0 and x1 are negative zero, y0 and y1 positive. The checks
  // use signbit because == cannot tell the two zeros apart.
  const auto r = arr({Object::from_real(-0.0), Object::from_real(0.0), Object::from_real(0.0), Object::from_real(-0.0)})
                     .as_rect();
  ASSERT_TRUE(r);
  EXPECT_TRUE(std::signbit(r->x0));
  EXPECT_FALSE(std::signbit(r->y0));
  EXPECT_TRUE(std::signbit(r->x1));
  EXPECT_FALSE(std::signbit(r->y1));
}

TEST(ObjectGeometryTest, AsMatrix) {
  const Object m = arr({Object::from_int(1), Object::from_int(0), Object::from_real(0.5), Object::from_int(2),
                        Object::from_int(-10), Object::from_real(20.5)});
  EXPECT_EQ(m.as_matrix(), (Matrix{1, 0, 0.5f, 2, -10, 20.5f}));
  EXPECT_FALSE(arr({Object::from_int(1)}).as_matrix());
  // The six numbers that make a matrix do not make a rectangle: extra elements are refused, not
  // ignored.
  EXPECT_FALSE(m.as_rect());
}

// Whole values below 1e9 in magnitude print without a point, as integers do. 999999936 is the
// nearest float below 1e9 and still does, while 1e9 itself takes the exponent form of a real.
// Fractions keep the float's own shortest decimal: 0.1f gives 0.1, where plain widening to double
// would print 0.10000000149011612.
TEST(ObjectGeometryTest, FromF32AndFromRect) {
  struct Case {
    float v;
    const char* text;
  } cases[] = {
      {0.0f, "0"},          {595.5f, "595.5"},    {842.0f, "842"},
      {-3.0f, "-3"},        {0.1f, "0.1"},        {1e9f, "1e+09"},
      {-1e9f, "-1e+09"}, {999999936.0f, "999999936"}, {1.0f / 3.0f, "0.33333334"},
  };
  for (const auto& c : cases) EXPECT_EQ(text(Object::from_f32(c.v)), c.text) << c.v;
  EXPECT_TRUE(Object::from_f32(NAN).is_real());
  EXPECT_TRUE(Object::from_f32(INFINITY).is_real());

  EXPECT_EQ(text(Object::from_rect(Rect{0, 0, 595.5f, 842})), "[0 0 595.5 842]");
}

}  // namespace
}  // namespace kx
