// The decode budget of a document: concurrent decodes share it, a claim
// past it waits while another running decode holds budget and fails when
// only waiting decodes hold it, so decodes never wait on each other in a
// circle; one decode alone goes up to its own cap.
#include "kx/core/decode_budget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "kx/testing/heap_hooks.h"
#include "kx/testing/time_scale.h"
#include "stream_fixtures.h"

namespace kx {
namespace {
namespace decode_budget_test {

constexpr int64_t kMiB = int64_t{1} << 20;

// Waits (bounded) until `held` bytes are held: another thread got that far.
void wait_for_held(const DecodeBudget& budget, uint64_t held) {
  kx::testing::wait_until([&] { return budget.held() == held; }, std::chrono::seconds(5));
  ASSERT_EQ(budget.held(), held);
}

// Waits (bounded) until `flag` holds: the test's other thread got that far.
bool wait_for_flag(const std::atomic<bool>& flag) {
  return kx::testing::wait_until([&] { return flag.load(); }, std::chrono::seconds(20));
}

// Waits (bounded) until `stage` reaches `at_least`.
bool wait_for_stage(const std::atomic<int>& stage, int at_least) {
  return kx::testing::wait_until([&] { return stage.load() >= at_least; }, std::chrono::seconds(20));
}

TEST(DecodeBudget, AloneADecodeGoesPastTheBudget) {
  DecodeBudget budget(100);
  {
    DecodeBudget::Scope scope(&budget);
    DecodeCharge charge;
    ASSERT_TRUE(charge.to(1000).ok());
    EXPECT_EQ(budget.held(), 1000u);
    ASSERT_TRUE(charge.to(10).ok());
    EXPECT_EQ(budget.held(), 10u);
  }
  EXPECT_EQ(budget.held(), 0u);
  EXPECT_EQ(budget.peak(), 1000u);
  // Outside any scope a charge claims nothing.
  DecodeCharge free_charge;
  EXPECT_TRUE(free_charge.to(uint64_t{1} << 40).ok());
  EXPECT_EQ(budget.held(), 0u);
}

TEST(DecodeBudget, AClaimWaitsForARunningHolder) {
  DecodeBudget budget(100);
  std::atomic<bool> release{false};
  std::thread holder([&] {
    DecodeBudget::Scope scope(&budget);
    DecodeCharge charge;
    ASSERT_TRUE(charge.to(80).ok());
    EXPECT_TRUE(wait_for_flag(release));
  });
  wait_for_held(budget, 80);
  std::atomic<bool> granted{false};
  std::thread waiter([&] {
    DecodeBudget::Scope scope(&budget);
    DecodeCharge charge;
    EXPECT_TRUE(charge.to(50).ok());
    granted = true;
  });
  // A quiet period: the claim is not granted while the holder holds.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(granted);
  release = true;
  holder.join();
  waiter.join();
  EXPECT_TRUE(granted);
  EXPECT_LE(budget.peak(), 100u);
}

// Two holders that both need more: the older one goes on past the budget,
// the younger one waits until the older has released.
TEST(DecodeBudget, TheOldestHolderGoesOnAndTheOthersWait) {
  DecodeBudget budget(100);
  std::atomic<int> stage{0};
  std::atomic<bool> first_done{false};
  bool second_waited_for_first = false;
  std::thread first([&] {
    DecodeBudget::Scope scope(&budget);
    DecodeCharge charge;
    ASSERT_TRUE(charge.to(60).ok());
    stage = 1;
    EXPECT_TRUE(wait_for_stage(stage, 2));
    EXPECT_TRUE(charge.to(110).ok());  // the oldest holder: at once, past the budget
    stage = 3;
    // Time for the second's claim to be granted too early, were it not made to wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    first_done = true;
  });
  std::thread second([&] {
    DecodeBudget::Scope scope(&budget);
    DecodeCharge charge;
    EXPECT_TRUE(wait_for_stage(stage, 1));
    ASSERT_TRUE(charge.to(30).ok());
    stage = 2;
    EXPECT_TRUE(wait_for_stage(stage, 3));
    EXPECT_TRUE(charge.to(80).ok());  // waits for the first to end
    second_waited_for_first = first_done;
  });
  first.join();
  second.join();
  EXPECT_TRUE(second_waited_for_first);
  EXPECT_EQ(budget.peak(), 140u);
  EXPECT_EQ(budget.held(), 0u);
}

// A decode started inside another on the same thread cannot wait: the outer
// one could not release while it waited.
TEST(DecodeBudget, AnInnerScopeFailsRatherThanWaits) {
  DecodeBudget budget(100);
  std::atomic<bool> release{false};
  std::thread other([&] {
    DecodeBudget::Scope scope(&budget);
    DecodeCharge charge;
    ASSERT_TRUE(charge.to(30).ok());
    EXPECT_TRUE(wait_for_flag(release));
  });
  wait_for_held(budget, 30);
  {
    DecodeBudget::Scope outer(&budget);
    DecodeCharge held;
    ASSERT_TRUE(held.to(60).ok());
    DecodeBudget::Scope inner(&budget);
    DecodeCharge more;
    EXPECT_FALSE(more.to(50).ok());
  }
  release = true;
  other.join();
}

// Eight threads decode 16 MiB streams of one document with a budget of
// 40 MiB: all succeed, and the decoded bytes held at once stay within the
// budget plus what one decode takes past it.
TEST(DecodeBudget, ConcurrentDecodesOfOneDocumentShareIt) {
  const stream_test::ByteVec sixteen = stream_test::deflate_zeros(uint64_t{16} << 20);
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"};
  for (int i = 0; i < 8; ++i) bodies.push_back(stream_test::stream_body("/Filter /FlateDecode", sixteen));
  Limits limits;
  limits.decode_budget = 40 * kMiB;
  DocPtr doc = stream_test::open_doc(stream_test::build_pdf(bodies), limits);
  std::vector<Object> streams;
  for (uint32_t n = 3; n < 11; ++n) streams.push_back(doc->object(n).value());

  std::atomic<int> decoded{0};
  std::vector<std::string> failures(8);
  const int64_t start = kx::testing::heap_live_bytes();
  kx::testing::reset_heap_peak();
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      Result<std::vector<uint8_t>> out = doc->stream_data(*streams[static_cast<size_t>(t)].as_stream());
      if (out.ok()) {
        EXPECT_EQ(out->size(), size_t{16} << 20);
        ++decoded;
      } else {
        failures[static_cast<size_t>(t)] = out.error().message();
      }
    });
  }
  for (auto& t : threads) t.join();
  const int64_t peak = kx::testing::heap_peak_bytes() - start;
  const DecodeBudget& budget = doc->source().decode_budget();
  std::cout << "8 concurrent 16 MiB decodes, budget 40 MiB: " << decoded << " decoded, budget peak "
            << budget.peak() / kMiB << " MiB, heap peak " << peak / kMiB << " MiB\n";
  EXPECT_EQ(decoded, 8);
  for (const std::string& f : failures) EXPECT_EQ(f, "");
  EXPECT_LE(budget.peak(), uint64_t{40 + 16} << 20);
  EXPECT_EQ(budget.held(), 0u);
}

}  // namespace decode_budget_test
}  // namespace
}  // namespace kx
