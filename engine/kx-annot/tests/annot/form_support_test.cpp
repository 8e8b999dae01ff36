#include "kx/annot/form_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "annot_fixture.h"
#include "kx/annot/pdf_values.h"

namespace kx {
namespace {

using testing::AnnotPageFixture;

using testing::pdf_text;

TEST(FormSupport, NewFieldDictionaries) {
  struct Case {
    NewField field;
    const char* dict;
  };
  const Case cases[] = {
      {{"Btn", "Agree", 0, {}, 2}, "<</FT/Btn/T(Agree)/V/Off>>"},
      {{"Ch", "Pick", 131072, {"A", "B"}, 3}, "<</FT/Ch/T(Pick)/Ff 131072/Opt[(A)(B)]/DA(/Helv 0 Tf 0 g)>>"},
      {{"Ch", "List", 0, {}, 4}, "<</FT/Ch/T(List)/DA(/Helv 0 Tf 0 g)>>"},
      {{"Btn", "Group", 49152, {}, 5}, "<</FT/Btn/T(Group)/Ff 49152/V/Off>>"},
      {{"Btn", "Push", 65536, {}, 1}, "<</FT/Btn/T(Push)/Ff 65536>>"},
      {{"Sig", "Sign", 0, {}, 6}, "<</FT/Sig/T(Sign)>>"},
      {{"Tx", "\xEC\x9D\xB4\xEB\xA6\x84", 0, {}, 7}, "<</FT/Tx/T<FEFFC774B984>/V()/DA(/Helv 0 Tf 0 g)>>"},
  };
  for (const Case& c : cases) {
    Dict d;
    fill_new_field_dict(d, c.field);
    EXPECT_EQ(pdf_text(Object::from_dict(d)), c.dict) << c.field.partial_name;
  }
}

TEST(FormSupport, KindNamesAndErrorValues) {
  const char* names[] = {"Text", "Button", "CheckBox", "ComboBox", "ListBox", "RadioGroup", "Signature", "Text", "Text"};
  for (int32_t kind = 0; kind <= 8; ++kind) EXPECT_EQ(field_kind_name(kind), names[kind]) << kind;
  EXPECT_EQ(field_kind_name(-1), "Text");

  const std::pair<Error, Error> errors[] = {
      {appearance_not_created_error(), Error::other("appearance stream not created")},
      {page_dict_error(), Error::not_found("page dictionary")},
      {no_contents_error(), Error::other("no /Contents")},
      {bad_contents_error(), Error::other("bad /Contents")},
      {signature_field_error(), Error::not_found("signature field")},
      {acroform_missing_error(), Error::other("AcroForm missing")},
  };
  for (const auto& [made, expected] : errors) EXPECT_EQ(made, expected);
  EXPECT_EQ(page_dict_error().code(), 11);
  EXPECT_EQ(acroform_missing_error().code(), 99);
}

TEST(FormSupport, ArrayReaders) {
  AnnotPageFixture f("[]", "{{object 20 0}} 2.5 endobj\n{{object 21 0}} << /N 7.9 >> stream\nx\nendstream endobj\n"
                           "{{object 22 0}} << /T (kid) >> endobj\n{{object 23 0}} << /Subtype /Widget >> endobj\n"
                           "{{object 24 0}} << /N 99999999999999999999999.0 >> stream\nx\nendstream endobj\n");
  const Array items = {Object::from_int(3),       Object::from_ref(20, 0),   Object::from_real(NAN),
                       Object::from_real(1e300),  Object::new_string("ab"),  Object::from_ref(77, 0),
                       Object::from_real(-0.5)};
  const std::optional<float> numbers[] = {3, 2.5f, std::nullopt, std::nullopt, std::nullopt, std::nullopt, -0.5f,
                                          std::nullopt};
  for (size_t i = 0; i < std::size(numbers); ++i) EXPECT_EQ(number_at(f.provider, items, i), numbers[i]) << i;

  const std::vector<TextPiece> pieces = text_pieces_of_array(items);
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_EQ(pieces[0], (TextPiece{TextPiece::Number, {}, 3}));
  EXPECT_EQ(pieces[1].kind, TextPiece::Number);  // any finite real
  EXPECT_EQ(pieces[2], (TextPiece{TextPiece::Text, {'a', 'b'}, 0}));
  EXPECT_EQ(pieces[3], (TextPiece{TextPiece::Number, {}, -0.5f}));
  EXPECT_EQ(text_piece_list(as_bytes("(x)")), (std::vector<TextPiece>{{TextPiece::Text, {'(', 'x', ')'}, 0}}));

  EXPECT_EQ(stream_n_entry(f.provider, Object::from_ref(21, 0)), std::make_pair(true, int64_t{7}));
  EXPECT_EQ(stream_n_entry(f.provider, Object::from_ref(24, 0)), std::make_pair(true, INT64_MAX));
  EXPECT_EQ(stream_n_entry(f.provider, Object::from_ref(22, 0)), std::make_pair(false, int64_t{0}));

  const Array kids = {Object::from_ref(77, 0), Object::from_ref(23, 0), Object::from_ref(22, 0), Object::from_int(1)};
  EXPECT_EQ(first_field_kid(f.provider, kids), Object::from_ref(22, 0));
  EXPECT_EQ(first_field_kid(f.provider, std::span(kids).first(2)), std::nullopt);

  IdSet skip;
  skip.insert(23);
  skip.insert(77);
  size_t pos = 0;
  std::vector<Object> kept;
  while (std::optional<Object> item = next_unlisted_item(kids, pos, skip)) kept.push_back(*item);
  EXPECT_EQ(kept, (std::vector<Object>{Object::from_ref(22, 0), Object::from_int(1)}));
  pos = 0;
  EXPECT_EQ(next_unlisted_item(kids, pos, IdSet()), Object::from_ref(77, 0));
}

TEST(FormSupport, ByteReaders) {
  struct Find {
    const char* haystack;
    size_t start;
    const char* needle;
    std::optional<size_t> at;
  };
  const Find finds[] = {
      {"abcabc", 0, "bc", 1}, {"abcabc", 2, "bc", 4}, {"abcabc", 4, "bc", 4}, {"abcabc", 5, "bc", std::nullopt},
      {"abc", 9, "", std::nullopt}, {"abc", 3, "", 3}, {"ab", 0, "abc", std::nullopt}, {"aab", 0, "ab", 1},
  };
  for (const Find& c : finds) {
    EXPECT_EQ(find_bytes(as_bytes(c.haystack), c.start, as_bytes(c.needle)), c.at) << c.haystack << " " << c.start;
  }

  const std::vector<uint8_t> stripped = strip_ascii_space(as_bytes("\t<a b>\r\n\f\v"));
  EXPECT_EQ(std::string(stripped.begin(), stripped.end()), "<ab>\v");
  EXPECT_EQ(complement_bytes(as_bytes(std::string_view("\x00\x0f\xff", 3))), (std::vector<uint8_t>{255, 240, 0}));

  const Object name = Object::new_name("Off\xFF");
  EXPECT_TRUE(name_equals(*name.bytes_payload(), "Off\xEF\xBF\xBD"));
  EXPECT_FALSE(name_equals(*name.bytes_payload(), "Off"));
  EXPECT_TRUE(name_equals(*Object::new_name("Yes").bytes_payload(), "Yes"));
}

TEST(FormSupport, NextCharacterOutsideAClass) {
  struct Case {
    const char* text;
    bool white_space;
    std::vector<char32_t> found;
  };
  const Case cases[] = {
      // TAB, U+00A0, U+3000 and U+2029 are white space; U+200B is not.
      {"\t a\xC2\xA0\xE3\x80\x80-\xE2\x80\xA9", true, {U'a', U'-'}},
      {"\xE2\x80\x8B ", true, {U'\u200B'}},
      // Letters and digits of any script are skipped: Hangul, Arabic-Indic digits.
      {"ab1\xEA\xB0\x80\xD9\xA3.x,", false, {U'.', U','}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    std::vector<char32_t> found;
    size_t pos = 0;
    while (const std::optional<char32_t> ch = next_char_outside_class(c.text, pos, c.white_space)) found.push_back(*ch);
    EXPECT_EQ(found, c.found) << c.text;
    EXPECT_EQ(pos, std::string_view(c.text).size());
  }
}

TEST(FormSupport, EllipseVertices) {
  const std::vector<Point> all = ellipse_vertices({100, 50}, 20, 10, 0, 24);
  ASSERT_EQ(all.size(), 24u);
  EXPECT_EQ(all[0], (Point{120, 50}));
  EXPECT_NEAR(all[6].x, 100, 1e-4);
  EXPECT_NEAR(all[6].y, 60, 1e-4);
  EXPECT_NEAR(all[12].x, 80, 1e-4);
  EXPECT_EQ(ellipse_vertices({0, 0}, 1, 1, 6, 8).size(), 2u);
  EXPECT_TRUE(ellipse_vertices({0, 0}, 1, 1, 5, 5).empty());
  EXPECT_TRUE(ellipse_vertices({0, 0}, 1, 1, 5, 2).empty());
}

}  // namespace
}  // namespace kx
