// The signature list as plain values, for the signature tests.
#pragma once

#include <gtest/gtest.h>
#include <kxengine.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kx::capi_test {

// Owns copies of its strings and byte range, so a row stays valid after the engine's array has
// been freed.
struct SignatureRow {
  int page = 0, widget = 0, is_signed = 0, covers = 0;
  std::string name, reason, location, date, signer;
  std::vector<int64_t> range;
};

inline std::vector<SignatureRow> signature_rows(KxDocument* doc) {
  KxSignature* sigs = nullptr;
  // Starts at -1, so a call that fails without setting it runs no loop and isn't mistaken for an
  // empty list below.
  int count = -1;
  EXPECT_EQ(kx_doc_signatures(doc, &sigs, &count), 0) << kx_last_error();
  std::vector<SignatureRow> out;
  for (int i = 0; i < count; ++i) {
    const KxSignature& s = sigs[i];
    out.push_back({s.page, s.widget, s.is_signed, s.covers_file, s.name, s.reason, s.location, s.date, s.signer,
                   {s.byte_range[0], s.byte_range[1], s.byte_range[2], s.byte_range[3]}});
  }
  // No rows come as NULL.
  if (count == 0) {
    EXPECT_EQ(sigs, nullptr);
  }
  // Freed only now, since the loop reads through sigs.
  kx_free_signatures(sigs, count);
  return out;
}

}  // namespace kx::capi_test
