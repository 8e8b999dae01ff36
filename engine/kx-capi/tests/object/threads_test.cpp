// Eight threads writing through handles beside readers: each writer fills
// an object of its own and appends to one shared array. Every write reads,
// changes and stores its object in one step, so no append is lost. The
// tsan preset runs this under ThreadSanitizer.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "object_fixtures.h"

namespace kx::capi_test {
namespace {

// Writers and readers share one document, but each thread opens handles of its own. The threads
// count what goes wrong in an atomic, and the main thread checks that count and the final objects
// once all of them have ended. The writers are joined first, then done is raised to let the
// readers leave their loop, then the readers are joined.
constexpr int kWriters = 8;
constexpr int kPuts = 40;
constexpr int kFirstWriterObject = 10;
// Writers own objects 10 to 17 and the array is object 18, so a change of kWriters moves it along.
constexpr int kSharedArray = kFirstWriterObject + kWriters;

std::string writers_pdf() {
  std::string objects;
  for (int w = 0; w < kWriters; ++w) {
    objects += "{{object " + std::to_string(kFirstWriterObject + w) + " 0}} << /Writer " + std::to_string(w) +
               " >> endobj\n";
  }
  objects += "{{object " + std::to_string(kSharedArray) + " 0}} [] endobj\n";
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [] /Count 0 >> endobj\n" +
             objects + "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

TEST(ObjectThreadsTest, WritersBesideReadersLoseNothing) {
  OwnedDoc doc = open_bytes(writers_pdf());
  ASSERT_TRUE(doc);
  std::atomic<bool> done{false};
  std::atomic<int> failures{0};
  std::vector<std::thread> writers, readers;
  for (int w = 0; w < kWriters; ++w) {
    // w is copied because the loop goes on changing it; the rest is captured by reference and
    // outlives the threads, which are joined below.
    writers.emplace_back([&, w] {
      Obj mine(kx_doc_object(doc.get(), kFirstWriterObject + w, 0));
      Obj shared(kx_doc_object(doc.get(), kSharedArray, 0));
      // Made before the first Count, which is why Nested is printed ahead of Count in the final
      // check.
      Obj nested(kx_dict_put_dict(mine.get(), "Nested"));
      if (!nested) failures++;
      for (int i = 0; i < kPuts; ++i) {
        if (kx_dict_put_int(mine.get(), "Count", i) != 0) failures++;
        if (kx_dict_put_int(nested.get(), "Count", i) != 0) failures++;
        if (kx_array_push_int(shared.get(), w * 1000 + i) != 0) failures++;
      }
    });
  }
  for (int r = 0; r < 2; ++r) {
    readers.emplace_back([&] {
      Obj trailer(kx_doc_trailer(doc.get()));
      Obj shared(kx_doc_object(doc.get(), kSharedArray, 0));
      int last = 0;
      while (!done.load()) {
        const int len = kx_array_len(shared.get());
        if (len < last) failures++;  // appends never disappear
        last = len;
        // No writer touches the page tree, so its Count stays 0, and the error text must be empty
        // as well for that 0 to pass.
        Obj count(kx_dict_getp(trailer.get(), "Root/Pages/Count"));
        if (kx_obj_to_int(count.get()) != 0 || kx_last_error()[0] != '\0') failures++;
        for (int w = 0; w < kWriters; ++w) {
          Obj obj(kx_doc_object(doc.get(), kFirstWriterObject + w, 0));
          // Only the start of the text is fixed while the writers run; rfind from position 0 tests
          // just that prefix.
          if (take_text(kx_obj_to_string(obj.get())).rfind("<< /Writer ", 0) != 0) failures++;
        }
      }
    });
  }
  for (auto& t : writers) t.join();
  done = true;
  for (auto& t : readers) t.join();
  EXPECT_EQ(failures.load(), 0);
  Obj shared(kx_doc_object(doc.get(), kSharedArray, 0));
  EXPECT_EQ(kx_array_len(shared.get()), kWriters * kPuts) << "no append lost";
  for (int w = 0; w < kWriters; ++w) {
    Obj mine(kx_doc_object(doc.get(), kFirstWriterObject + w, 0));
    EXPECT_EQ(take_text(kx_obj_to_string(mine.get())),
              "<< /Writer " + std::to_string(w) + " /Nested << /Count " + std::to_string(kPuts - 1) +
                  " >> /Count " + std::to_string(kPuts - 1) + " >>");
  }
  // Every write was its own undo step.
  EXPECT_EQ(kx_doc_history_count(doc.get()), kWriters * (1 + 3 * kPuts));
}

}  // namespace
}  // namespace kx::capi_test
