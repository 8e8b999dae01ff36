// The kx_stream_ family through the public header: decoded and stored data,
// the dictionary handle, and replacing data encoded by the engine or by
// the caller.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <functional>
#include <string>

#include "../support/refusals.h"
#include "object_fixtures.h"

namespace kx::capi_test {
namespace {

// Drives the stream calls on free-standing values, on handles of the wrong kind and on streams of
// an opened PDF. Most checks compare the object's printed form, which fixes the order of its keys
// but shows only a byte count, so take reads the bytes themselves where they matter. It runs the
// read call it is given, copies the buffer into a string and frees it, leaving the caller nothing
// to release. A failed read is recorded without ending the test.
std::string take(int (*read)(KxObj*, KxBuffer*), KxObj* obj) {
  KxBuffer buf{};
  const int status = read(obj, &buf);
  EXPECT_EQ(status, 0) << kx_last_error();
  std::string bytes(reinterpret_cast<const char*>(buf.data), buf.len);
  kx_free_buffer(&buf);
  return bytes;
}

TEST(StreamTest, ArgumentChecksHaveExactCodesAndTexts) {
  // The pointer is a filler that must never be read or freed; the length of 7 is there to show
  // whether a refused call wrote to the buffer.
  KxBuffer buf{reinterpret_cast<uint8_t*>(1), 7, 7};
  Obj dict(kx_obj_new_dict());
  Obj integer(kx_obj_new_int(1));
  // Several rows break two rules at once to fix the order of the checks: a NULL out is reported
  // before a NULL handle, and a NULL handle before a bad filter. The bad filter row uses a
  // dictionary, which set_raw could otherwise turn into a stream. The dict row maps its pointer to
  // 0 or 1, so 0 there means NULL came back.
  const std::vector<Refusal> cases = {
      {"data tests out first", [] { return kx_stream_data(nullptr, nullptr); }, 10,
       "invalid argument: out must not be NULL"},
      {"raw tests out first", [] { return kx_stream_raw(nullptr, nullptr); }, 10,
       "invalid argument: out must not be NULL"},
      {"data of NULL", [&] { return kx_stream_data(nullptr, &buf); }, 10,
       "invalid argument: object handle must not be NULL"},
      {"data of a dictionary", [&] { return kx_stream_data(dict.get(), &buf); }, 2,
       "syntax error: expected stream, found dictionary"},
      {"raw of an integer", [&] { return kx_stream_raw(integer.get(), &buf); }, 2,
       "syntax error: expected stream, found integer"},
      {"dict of NULL", [] { return kx_stream_dict(nullptr) ? 1LL : 0LL; }, 0,
       "invalid argument: object handle must not be NULL"},
      {"set_data of NULL", [] { return kx_stream_set_data(nullptr, "a", 1, 0); }, 10,
       "invalid argument: object handle must not be NULL"},
      {"set_raw of NULL", [] { return kx_stream_set_raw(nullptr, "a", 1, "\xFF", nullptr); }, 10,
       "invalid argument: object handle must not be NULL"},
      {"set_raw with a bad filter", [&] { return kx_stream_set_raw(dict.get(), "a", 1, "\xFF", nullptr); }, 10,
       "invalid argument: filter is not valid UTF-8"},
      {"set_data on an integer", [&] { return kx_stream_set_data(integer.get(), "a", 1, 0); }, 2,
       "syntax error: expected stream, found integer"},
  };
  expect_refusals(cases);
  EXPECT_EQ(buf.len, 7u) << "out untouched on failure";
  EXPECT_EQ(kx_obj_kind(dict.get()), 7) << "refused writes changed nothing";
}

TEST(StreamTest, SetDataOnFreeStandingValues) {
  Obj s(kx_obj_new_dict());
  ASSERT_EQ(kx_dict_put_int(s.get(), "DL", 99), 0);
  ASSERT_EQ(kx_dict_put_name(s.get(), "DecodeParms", "X"), 0);
  // 206 bytes, nearly all the same letter, so the compressed form is sure to be shorter, as the
  // size check below needs.
  const std::string content = std::string(200, 'q') + " BT ET";
  ASSERT_EQ(kx_stream_set_data(s.get(), content.data(), content.size(), 1), 0) << kx_last_error();
  EXPECT_EQ(kx_obj_is_stream(s.get()), 1) << "the dictionary became a stream";
  EXPECT_EQ(take(kx_stream_data, s.get()), content) << "decoded without a document";
  const std::string raw = take(kx_stream_raw, s.get());
  ASSERT_GE(raw.size(), 2u);
  EXPECT_EQ(raw.substr(0, 2), "\x78\x9C") << "zlib format at the default level";
  EXPECT_LT(raw.size(), content.size());
  // Length counts the compressed bytes, not the 206 given. The old DecodeParms is gone because it
  // described other data, while DL stays.
  EXPECT_EQ(text_of(s.get()), "<< /DL 99 /Filter /FlateDecode /Length " + std::to_string(raw.size()) +
                                  " >> stream(" + std::to_string(raw.size()) + " bytes)");
  // Compression asked for no bytes: an empty stream without a Filter.
  ASSERT_EQ(kx_stream_set_data(s.get(), nullptr, 10, 1), 0);
  // NULL data counts as no bytes whatever length comes with it, so Length is 0 and not 10, and the
  // Filter of the call before is removed.
  EXPECT_EQ(text_of(s.get()), "<< /DL 99 /Length 0 >> stream(0 bytes)");
  // set_raw: Filter as given with every leading slash dropped, DL removed.
  Obj parms(kx_obj_new_dict());
  ASSERT_EQ(kx_dict_put_int(parms.get(), "K", -1), 0);
  ASSERT_EQ(kx_stream_set_raw(s.get(), "\xFF\xD8", 2, "//DCTDecode", parms.get()), 0);
  EXPECT_EQ(text_of(s.get()), "<< /Length 2 /Filter /DCTDecode /DecodeParms << /K -1 >> >> stream(2 bytes)");
  EXPECT_EQ(take(kx_stream_data, s.get()), "\xFF\xD8") << "decoding stops before an image filter";
  Obj null_parms(kx_obj_new_null());
  ASSERT_EQ(kx_stream_set_raw(s.get(), "ab", 2, "", null_parms.get()), 0);
  // An empty filter string still writes a Filter, with an empty name, while a null object as parms
  // writes no DecodeParms and the earlier one does not survive.
  EXPECT_EQ(text_of(s.get()), "<< /Length 2 /Filter / >> stream(2 bytes)");
}

TEST(StreamTest, DictionaryHandleOfAStream) {
  OwnedDoc doc = open_bytes(object_fixture_pdf());
  ASSERT_TRUE(doc);
  Obj nine(doc_obj(doc.get(), 9));
  Obj dict(kx_stream_dict(nine.get()));
  EXPECT_EQ(kx_obj_kind(dict.get()), 7);
  EXPECT_EQ(kx_obj_is_dict(dict.get()), 1);
  EXPECT_EQ(kx_obj_is_stream(dict.get()), 0);
  EXPECT_EQ(kx_obj_raw_kind(dict.get()), 9) << "the raw kind ignores the view";
  EXPECT_EQ(take(kx_stream_data, dict.get()), "0123456789");
  // Written through the dictionary handle and read back through the stream's own handle: both
  // reach the same object.
  ASSERT_EQ(kx_dict_put_int(dict.get(), "Length1", 10), 0);
  EXPECT_EQ(kx_dict_len(nine.get()), 2);
  EXPECT_EQ(text_of(nine.get()), "<< /Length 10 /Length1 10 >> stream(10 bytes)");
  // The view of an integer is made without reading and reports a dictionary.
  Obj integer(kx_obj_new_int(3));
  Obj view(kx_stream_dict(integer.get()));
  ASSERT_TRUE(view);
  EXPECT_EQ(kx_obj_kind(view.get()), 7);
  Obj empty(kx_dict_getp(view.get(), ""));
  EXPECT_EQ(kx_obj_kind(empty.get()), 7) << "the empty path keeps the view";
}

TEST(StreamTest, ReplacingDocumentStreamsIsUndoable) {
  OwnedDoc doc = open_bytes(object_fixture_pdf());
  ASSERT_TRUE(doc);
  Obj fourteen(doc_obj(doc.get(), 14));
  const std::string before = text_of(fourteen.get());
  ASSERT_EQ(kx_stream_set_data(fourteen.get(), "xyz", 3, 0), 0);
  EXPECT_EQ(text_of(fourteen.get()), "<< /Length 3 /DL 5 >> stream(3 bytes)") << "DL stays";
  EXPECT_EQ(kx_doc_history_count(doc.get()), 1);
  // The two writes up to kx_doc_end_op form one undo step, so the history grows from 1 to 2 and
  // not to 3.
  ASSERT_EQ(kx_doc_begin_op(doc.get(), "font"), 0);
  Obj ref(kx_doc_object(doc.get(), 5, 0));
  // A handle to an object of the document is stored as the reference 5 0 R, not as a copy of its
  // value.
  ASSERT_EQ(kx_stream_set_raw(fourteen.get(), "raw", 3, "FlateDecode", ref.get()), 0);
  ASSERT_EQ(kx_dict_put_int(fourteen.get(), "Length1", 3), 0);
  ASSERT_EQ(kx_doc_end_op(doc.get()), 0);
  EXPECT_EQ(text_of(fourteen.get()),
            "<< /Length 3 /Filter /FlateDecode /DecodeParms 5 0 R /Length1 3 >> stream(3 bytes)");
  EXPECT_EQ(kx_doc_history_count(doc.get()), 2);
  // The first undo takes back both writes of the group, the second the set_data before it.
  ASSERT_EQ(kx_doc_undo(doc.get()), 0);
  ASSERT_EQ(kx_doc_undo(doc.get()), 0);
  EXPECT_EQ(text_of(fourteen.get()), before);
  EXPECT_EQ(take(kx_stream_data, fourteen.get()), "abcde");
}

}  // namespace
}  // namespace kx::capi_test
