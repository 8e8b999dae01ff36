// The one-time hook registrations: many first callers at once install each
// group once (the annotation services: the renderer's appearance hook and
// a close hook), and the save slots hold the passes this build has.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "document/close_hooks.h"
#include "hooks/one_time_hooks.h"
#include "kx/render/appearance_synthesiser.h"
#include "kx/writer/save_options.h"

namespace {

size_t listed(kx::capi::CloseHook hook) {
  const auto hooks = kx::capi::close_hooks();
  return static_cast<size_t>(std::count(hooks.begin(), hooks.end(), hook));
}

TEST(OneTimeHooks, ConcurrentFirstCallersInstallEachGroupOnce) {
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([] {
      kx::capi::install_render_close_hook();
      kx::capi::install_font_close_hook();
      kx::capi::install_save_hooks();
      kx::capi::init_annotation_services();
      // Nobody proceeds before the hooks are in.
      EXPECT_EQ(listed(kx::capi::annot_close_hook), 1u);
      EXPECT_TRUE(kx::appearance_synthesiser());
      EXPECT_EQ(listed(kx::capi::render_close_hook), 1u);
      EXPECT_EQ(listed(kx::capi::font_close_hook), 1u);
      EXPECT_TRUE(static_cast<bool>(kx::save_hook(1)));
    });
  }
  for (std::thread& t : threads) t.join();
  kx::capi::install_render_close_hook();
  EXPECT_EQ(listed(kx::capi::render_close_hook), 1u);
  const auto hook = kx::appearance_synthesiser();
  kx::capi::init_annotation_services();
  EXPECT_EQ(listed(kx::capi::annot_close_hook), 1u);
  EXPECT_EQ(kx::appearance_synthesiser(), hook);
  // The sanitize and image-dpi passes are installed with the others.
  EXPECT_TRUE(static_cast<bool>(kx::save_hook(0)));
  EXPECT_TRUE(static_cast<bool>(kx::save_hook(2)));
}

}  // namespace
