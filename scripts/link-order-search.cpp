// Improves a link order of the engine library's functions for what a fresh
// process maps. A first render faults the library's code in, and the kernel
// maps the 64 KiB around each fault, so what a render costs is the number of
// 64 KiB windows its functions touch, not the bytes they hold. Starting from
// the given order, runs of 1 to 8 functions move to a random place or to one
// within 200 functions of their own; a move stays when the windows summed over
// the renders fall (averaged over the 16 page offsets at which the library
// may be loaded), or, early on, when they rise a little (annealing, so that a
// run can pass a worse place on the way to a better one). The first `fixed`
// functions, which nearly every render runs, stay in front as they are.
// Deterministic: the same input gives the same order.
//
// Input (stdin): "functions renders fixed iterations", then every function's
// size in bytes in the starting order, then a line a render: the indices of
// the functions it ran. Output (stdout): the indices in the new order, one a
// line. Build: g++ -O2 -std=c++20.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kPage = 4096;
constexpr int kPagesPerWindow = 16;
constexpr uint32_t kAlign = 16;  // the compiler's function alignment

struct Problem {
  std::vector<uint32_t> size;
  std::vector<std::vector<int>> renders;  // functions each render ran
  std::vector<std::vector<int>> users;    // renders that ran each function
  int fixed = 0;
  long iterations = 0;
};

class Layout {
 public:
  explicit Layout(const Problem& p) : p_(p), start_(p.size.size()), end_(p.size.size()) {
    order_.resize(p.size.size());
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<int>(i);
    place(0, static_cast<int>(order_.size()));
    size_t pages = (end_[order_.back()] + kPage - 1) / kPage;
    words_ = (pages + 63) / 64 + 1;
  }

  // The windows a render's pages fill, summed over the 16 offsets.
  int windows(int render) const {
    std::vector<uint64_t>& bits = scratch_;
    bits.assign(words_ + 1, 0);
    for (int f : p_.renders[render]) {
      for (uint32_t page = start_[f] / kPage; page <= (end_[f] - 1) / kPage; ++page) {
        bits[page / 64] |= uint64_t{1} << (page % 64);
      }
    }
    int total = 0;
    for (int shift = 0; shift < kPagesPerWindow; ++shift) {
      uint64_t carry = 0;
      for (uint64_t word : bits) {
        const uint64_t x = shift ? (word << shift) | carry : word;
        carry = shift ? word >> (64 - shift) : 0;
        // One bit for each 16-page lane of x that holds any page.
        const uint64_t low = 0x7FFF7FFF7FFF7FFFull;
        total += __builtin_popcountll((((x & low) + low) | x) & ~low);
      }
    }
    return total;
  }

  // Moves the run of `length` functions at `from` to begin at `to`.
  void move(int from, int length, int to) {
    auto at = [&](int i) { return order_.begin() + i; };
    if (to < from) {
      std::rotate(at(to), at(from), at(from + length));
    } else {
      std::rotate(at(from), at(from + length), at(to + length));
    }
    place(std::min(from, to), std::max(from, to) + length);
  }

  int function_at(int position) const { return order_[position]; }
  const std::vector<int>& order() const { return order_; }

 private:
  void place(int from, int to) {
    uint32_t offset = from == 0 ? 0 : end_[order_[from - 1]];
    for (int i = from; i < to; ++i) {
      const int f = order_[i];
      offset = (offset + kAlign - 1) / kAlign * kAlign;
      start_[f] = offset;
      offset += std::max<uint32_t>(p_.size[f], 1);
      end_[f] = offset;
    }
  }

  const Problem& p_;
  std::vector<int> order_;
  std::vector<uint32_t> start_, end_;
  size_t words_ = 0;
  mutable std::vector<uint64_t> scratch_;
};

bool read_problem(Problem& p) {
  size_t functions = 0, renders = 0;
  if (!(std::cin >> functions >> renders >> p.fixed >> p.iterations) || functions == 0) return false;
  p.size.resize(functions);
  for (uint32_t& s : p.size) {
    if (!(std::cin >> s)) return false;
  }
  std::string line;
  std::getline(std::cin, line);
  p.renders.resize(renders);
  p.users.resize(functions);
  for (size_t r = 0; r < renders && std::getline(std::cin, line); ++r) {
    std::istringstream in(line);
    for (size_t f; in >> f;) {
      if (f >= functions) return false;
      p.renders[r].push_back(static_cast<int>(f));
      p.users[f].push_back(static_cast<int>(r));
    }
  }
  p.fixed = std::clamp(p.fixed, 0, static_cast<int>(functions));
  return true;
}

}  // namespace

int main() {
  Problem p;
  if (!read_problem(p)) {
    std::fprintf(stderr, "link-order-search: unreadable input\n");
    return 2;
  }
  const int n = static_cast<int>(p.size.size());
  const int renders = static_cast<int>(p.renders.size());
  Layout layout(p);
  std::vector<int> cost(renders);
  long total = 0;
  for (int r = 0; r < renders; ++r) total += cost[r] = layout.windows(r);
  const long before = total;

  std::mt19937 rng(1);
  std::vector<char> seen(renders);
  std::vector<int> affected, old_cost;
  for (long it = 0; it < p.iterations && n - p.fixed > 8; ++it) {
    const int length = 1 + static_cast<int>(rng() % 8);
    const int span = n - p.fixed - length + 1;
    const int from = p.fixed + static_cast<int>(rng() % span);
    int to = p.fixed + static_cast<int>(rng() % span);
    if (rng() % 2) to = std::clamp(from + static_cast<int>(rng() % 401) - 200, p.fixed, n - length);
    if (to == from) continue;
    // Only the renders that ran a function between the two places move.
    const int lo = std::min(from, to), hi = std::max(from, to) + length;
    affected.clear();
    for (int i = lo; i < hi; ++i) {
      for (int r : p.users[layout.function_at(i)]) {
        if (!seen[r]) seen[r] = 1, affected.push_back(r);
      }
    }
    for (int r : affected) seen[r] = 0;
    layout.move(from, length, to);
    long delta = 0;
    old_cost.clear();
    for (int r : affected) {
      old_cost.push_back(cost[r]);
      cost[r] = layout.windows(r);
      delta += cost[r] - old_cost.back();
    }
    // Half a window of one render at first, nothing at the end.
    const double temperature = kPagesPerWindow * 0.5 * (1.0 - static_cast<double>(it) / p.iterations);
    const bool keep = delta <= 0 || (temperature > 0 && static_cast<double>(rng()) / rng.max() <
                                                           std::exp(-static_cast<double>(delta) / temperature));
    if (keep) {
      total += delta;
    } else {
      layout.move(to, length, from);
      for (size_t k = 0; k < affected.size(); ++k) cost[affected[k]] = old_cost[k];
    }
  }
  std::fprintf(stderr, "link-order-search: mean windows a render %.2f -> %.2f\n",
               static_cast<double>(before) / kPagesPerWindow / renders,
               static_cast<double>(total) / kPagesPerWindow / renders);
  for (int f : layout.order()) std::printf("%d\n", f);
  return 0;
}
