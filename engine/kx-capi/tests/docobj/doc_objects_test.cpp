// New indirect objects, plain and stream, and the object slot count: the
// checks with their codes and texts, copies rather than references, the
// stream layouts, undo steps, what qpdf reads back, and values from another
// document refused.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <functional>
#include <string>
#include <vector>

#include "../pagetree/page_tool_checks.h"
#include "../support/owned_doc.h"
#include "../support/owned_obj.h"
#include "kx/testing/corpus.h"

namespace kx::capi_test {
namespace {

const uint8_t* bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// One page, and an object at the highest number the engine accepts
// (8388607): the next new object would be beyond the document's limit.
std::string file_at_the_number_limit() {
  // Listed in ascending number order, which the table below relies on: offsets[0] to offsets[2]
  // belong to objects 1 to 3 and offsets[3] to object 8388607.
  const std::vector<std::pair<uint32_t, std::string>> objects = {
      {1, "<< /Type /Catalog /Pages 2 0 R >>"},
      {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 200 100] >>"},
      {3, "<< /Type /Page /Parent 2 0 R >>"},
      {8388607, "<< /Last true >>"},
  };
  std::string file = "%PDF-1.7\n";
  std::vector<size_t> offsets;
  for (const auto& [num, body] : objects) {
    // Taken before the object is appended, so it points at the first digit of its number. Object 1
    // follows the nine bytes of the header line, so its offset is 9.
    offsets.push_back(file.size());
    file += std::to_string(num) + " 0 obj\n" + body + "\nendobj\n";
  }
  // A table row must be exactly 20 bytes: ten digits, then ten more characters including the space
  // before the newline. Offset 9 becomes "0000000009 00000 n ".
  auto entry = [](size_t offset) {
    const std::string digits = std::to_string(offset);
    return std::string(10 - digits.size(), '0') + digits + " 00000 n \n";
  };
  // Read before the table is appended, because startxref has to give the position of the xref
  // keyword itself.
  const size_t xref = file.size();
  // Two subsections spare the table millions of rows: "0 4" covers the free entry 0 and objects 1
  // to 3, "8388607 1" the last object alone.
  file += "xref\n0 4\n0000000000 65535 f \n" + entry(offsets[0]) + entry(offsets[1]) + entry(offsets[2]) +
          "8388607 1\n" + entry(offsets[3]);
  // /Size is one more than the highest number, 8388607 + 1.
  file += "trailer\n<< /Size 8388608 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return file;
}

TEST(DocObjectChecks, EachCheckReportsItsCodeAndText) {
  OwnedDoc doc = open_bytes(blank_pages_pdf(2));
  OwnedDoc other = open_bytes(blank_pages_pdf(2));
  KxDocument* d = doc.get();
  OwnedObj array(kx_obj_new_array());
  OwnedObj dict(kx_obj_new_dict());
  // A page of the other document refers to its parent there.
  OwnedObj foreign_page(kx_doc_object(other.get(), 3, 0));
  // The call is held back as a function so that the error text can be read right after it, before
  // another case replaces it.
  struct Case {
    const char* what;
    std::function<KxObj*()> call;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"add NULL doc", [&] { return kx_doc_add_object(nullptr, dict.get()); },
       "invalid argument: document handle must not be NULL"},
      {"add NULL obj", [&] { return kx_doc_add_object(d, nullptr); },
       "invalid argument: object handle must not be NULL"},
      {"add foreign references", [&] { return kx_doc_add_object(d, foreign_page.get()); },
       "invalid argument: the value refers to objects of another document; copy it with kx_graft_object"},
      {"stream NULL doc", [&] { return kx_doc_add_stream(nullptr, nullptr, nullptr, 0, 0); },
       "invalid argument: document handle must not be NULL"},
      {"stream array dict", [&] { return kx_doc_add_stream(d, array.get(), nullptr, 0, 0); },
       "syntax error: expected dictionary, found array"},
  };
  // The baseline for the check after the loop: a refused call must not use up a slot.
  const int count = kx_doc_object_count(d);
  for (const Case& c : cases) {
    KxObj* made = c.call();
    EXPECT_EQ(made, nullptr) << c.what;
    // Matters only when a case wrongly succeeds; the object it made is then still released.
    kx_obj_free(made);
    EXPECT_EQ(kx_last_error(), c.text) << c.what;
  }
  EXPECT_EQ(kx_doc_object_count(nullptr), -10);
  EXPECT_EQ(kx_doc_object_count(d), count);
  EXPECT_EQ(kx_doc_is_modified(d), 0);

  // A handle whose document was closed refuses to be read.
  kx_close(other.release());
  // The same handle was refused above for its foreign references; with its document closed, that
  // reason gives way to the closed one.
  EXPECT_EQ(kx_doc_add_object(d, foreign_page.get()), nullptr);
  // Wrapped in a string so that EXPECT_EQ compares the text; two C strings would be compared by
  // address.
  EXPECT_EQ(std::string(kx_last_error()), "invalid argument: the document of this object handle was closed");
}

TEST(DocObjects, ARefusedStoreFailsTheCallAndHandsOutNoNumber) {
  OwnedDoc doc = open_bytes(file_at_the_number_limit());
  KxDocument* d = doc.get();
  // Slots are counted, not objects: the file holds four objects, but the count is the highest
  // number plus one.
  ASSERT_EQ(kx_doc_object_count(d), 8388608);
  OwnedObj value(kx_obj_new_dict());
  OwnedObj font(kx_doc_object(d, 3, 0));
  const std::string limit = "limit exceeded: object number beyond the document limit";
  EXPECT_EQ(kx_doc_add_object(d, value.get()), nullptr);
  EXPECT_EQ(kx_last_error(), limit);
  EXPECT_EQ(kx_doc_add_stream(d, nullptr, bytes("abc"), 3, 1), nullptr);
  EXPECT_EQ(kx_last_error(), limit);
  EXPECT_EQ(kx_doc_new_page(d, 100, 100, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(kx_last_error(), limit);
  // Copying into it fails as a whole: no entry refers to a number holding nothing.
  OwnedDoc src = open_bytes(blank_pages_pdf(1));
  EXPECT_EQ(kx_doc_graft_page(d, -1, src.get(), 0, 0, nullptr), 5);
  EXPECT_EQ(kx_doc_page_count(d), 1);
  EXPECT_EQ(kx_doc_is_modified(d), 0);
  EXPECT_EQ(kx_doc_object_count(d), 8388608);
}

TEST(DocObjects, NewObjectsHoldCopiesAndCountSlots) {
  OwnedDoc doc = open_bytes(blank_pages_pdf(10));  // objects 1 to 12
  KxDocument* d = doc.get();
  // Slot 0 counts too, so twelve objects give 13, which is also the number the next new object
  // takes.
  EXPECT_EQ(kx_doc_object_count(d), 13);

  OwnedObj page(kx_doc_object(d, 5, 0));
  OwnedObj copy(kx_doc_add_object(d, page.get()));
  ASSERT_TRUE(copy) << kx_last_error();
  EXPECT_EQ(kx_obj_num(copy.get()), 13);
  EXPECT_EQ(kx_obj_gen(copy.get()), 0);
  EXPECT_EQ(kx_doc_object_count(d), 14);
  // A copy of object 5's value, not a reference to it.
  EXPECT_EQ(text_of(copy.get()), text_of(page.get()));
  ASSERT_EQ(kx_dict_put_int(page.get(), "Marker", 1), 0);
  // The fallback -1 comes back because the entry was put into object 5 only.
  EXPECT_EQ(kx_dict_get_int(copy.get(), "Marker", -1), -1);
  EXPECT_EQ(take_text(kx_doc_history_label(d, -1)), "edit");

  OwnedObj dict(kx_obj_new_dict());
  ASSERT_EQ(kx_dict_put_int(dict.get(), "A", 1), 0);
  OwnedObj stored(kx_doc_add_object(d, dict.get()));
  // Put in after the store, so the stored object must still show /A alone.
  ASSERT_EQ(kx_dict_put_int(dict.get(), "B", 2), 0);
  EXPECT_EQ(text_of(stored.get()), "<< /A 1 >>");

  // Two additions inside one operation are one step under its label.
  const int steps = kx_doc_history_count(d);
  ASSERT_EQ(kx_doc_begin_op(d, "two"), 0);
  // Declarators in one declaration are initialized from left to right, so x is added before y and
  // y gets the next number.
  OwnedObj x(kx_doc_add_object(d, dict.get())), y(kx_doc_add_object(d, dict.get()));
  ASSERT_EQ(kx_doc_end_op(d), 0);
  EXPECT_EQ(kx_obj_num(y.get()), kx_obj_num(x.get()) + 1);
  EXPECT_EQ(kx_doc_history_count(d), steps + 1);
  EXPECT_EQ(take_text(kx_doc_history_label(d, -1)), "two");
}

TEST(DocObjects, StreamLayoutsAsQpdfReadsThem) {
  kx::testing::TempDir dir;
  OwnedDoc doc = open_bytes(blank_pages_pdf(1));
  KxDocument* d = doc.get();
  const std::string data = "abc";
  // With 0 as the last argument the bytes are stored as given, without a /Filter.
  OwnedObj plain(kx_doc_add_stream(d, nullptr, bytes(data), data.size(), 0));
  ASSERT_TRUE(plain) << kx_last_error();
  EXPECT_EQ(text_of(plain.get()), "<< /Length 3 >> stream(3 bytes)");

  OwnedObj entries(kx_obj_new_dict());
  // These entries describe an encoding the data does not have. Compressing must replace /Filter
  // and drop /DecodeParms, while /DL, the decoded length, stays 3.
  ASSERT_EQ(kx_dict_put_name(entries.get(), "Filter", "LZWDecode"), 0);
  ASSERT_EQ(kx_dict_put_int(entries.get(), "DecodeParms", 1), 0);
  ASSERT_EQ(kx_dict_put_int(entries.get(), "DL", 3), 0);
  OwnedObj packed(kx_doc_add_stream(d, entries.get(), bytes(data), data.size(), 1));
  ASSERT_TRUE(packed) << kx_last_error();
  EXPECT_TRUE(kx_obj_name_eq(at(packed.get(), "Filter").get(), "FlateDecode"));
  EXPECT_EQ(kx_obj_is_null(at(packed.get(), "DecodeParms").get()), 1);
  EXPECT_EQ(kx_dict_get_int(packed.get(), "DL", 0), 3);
  KxBuffer raw{}, decoded{};
  ASSERT_EQ(kx_stream_raw(packed.get(), &raw), 0);
  // /Length has to count the compressed bytes, not the three that were passed in.
  EXPECT_EQ(kx_dict_get_int(packed.get(), "Length", 0), static_cast<int64_t>(raw.len));
  ASSERT_EQ(kx_stream_data(packed.get(), &decoded), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(decoded.data), decoded.len), data);
  kx_free_buffer(&raw);
  kx_free_buffer(&decoded);
  // NULL data is no bytes whatever the length says.
  OwnedObj empty(kx_doc_add_stream(d, nullptr, nullptr, 100, 1));
  // Although compression is asked for, an empty stream gets no /Filter.
  EXPECT_EQ(text_of(empty.get()), "<< /Length 0 >> stream(0 bytes)");

  // An update keeps the numbers: qpdf reads the new streams back.
  const auto path = dir.file("streams.pdf");
  ASSERT_EQ(kx_doc_save(d, path.c_str(), "incremental=yes"), 0) << kx_last_error();
  EXPECT_TRUE(qpdf_check(path));
  // The number comes from the open document and is valid in the saved file only because the update
  // does not renumber.
  const std::string n = std::to_string(kx_obj_num(packed.get()));
  EXPECT_EQ(tool_out({"qpdf", "--show-object=" + n, "--filtered-stream-data", path.string()}), data);
  // The plain stream has no filter, so its raw bytes are already the data; the packed one above
  // had to be decoded by qpdf.
  EXPECT_EQ(tool_out({"qpdf", "--show-object=" + std::to_string(kx_obj_num(plain.get())), "--raw-stream-data",
                      path.string()}),
            data);
}

}  // namespace
}  // namespace kx::capi_test
