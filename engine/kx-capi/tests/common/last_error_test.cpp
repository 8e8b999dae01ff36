// The thread's last error through the interface: set by failures, emptied
// by successes, untouched by functions that cannot fail, kept per thread.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <barrier>
#include <string>
#include <thread>

namespace {

// A failure whose message is known: kx_doc_new without its out-parameter.
int fail_with_null_out() { return kx_doc_new(nullptr); }

TEST(LastError, EmptyTextOnAThreadThatNeverFailed) {
  std::string seen = "unset";
  std::thread([&] {
    const char* text = kx_last_error();
    seen = text ? text : "NULL";
  }).join();
  EXPECT_EQ(seen, "");
}

TEST(LastError, FailureStoresPrefixedMessageAndSuccessEmptiesIt) {
  EXPECT_EQ(fail_with_null_out(), 10);
  EXPECT_STREQ(kx_last_error(), "invalid argument: out must not be NULL");

  KxDocument* doc = nullptr;
  ASSERT_EQ(kx_doc_new(&doc), 0);
  EXPECT_STREQ(kx_last_error(), "");
  kx_close(doc);
}

TEST(LastError, FunctionsThatCannotFailLeaveItAlone) {
  ASSERT_EQ(fail_with_null_out(), 10);
  EXPECT_STREQ(kx_version(), "0.1.0");
  kx_free_text(nullptr);
  kx_free_text_array(nullptr, 3);
  kx_free_buffer(nullptr);
  kx_free_pixmap(nullptr);
  kx_close(nullptr);
  EXPECT_STREQ(kx_last_error(), "invalid argument: out must not be NULL");
}

TEST(LastError, EachThreadSeesOnlyItsOwnMessage) {
  // Both threads fail before either reads, so a shared store would show one
  // thread the other's message.
  std::barrier both_failed(2);
  std::string first, second;
  std::thread a([&] {
    EXPECT_EQ(kx_open(nullptr, nullptr, nullptr), 10);
    both_failed.arrive_and_wait();
    first = kx_last_error();
  });
  std::thread b([&] {
    KxDocument* doc = nullptr;
    EXPECT_EQ(kx_open(nullptr, nullptr, &doc), 10);
    both_failed.arrive_and_wait();
    second = kx_last_error();
  });
  a.join();
  b.join();
  EXPECT_EQ(first, "invalid argument: out must not be NULL");
  EXPECT_EQ(second, "invalid argument: path must not be NULL");
}

}  // namespace
