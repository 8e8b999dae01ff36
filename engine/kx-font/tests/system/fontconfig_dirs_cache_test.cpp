/*
 * Tests a text cache of font folders that may be served only while the environment and the source
 * paths behind it are unchanged. Each case of the main test builds a fresh ConfigTree, encodes its
 * environment, sources and folders, makes one change and asks current_fontconfig_dirs whether the
 * text still holds. The other tests cover damaged text, paths that cannot be written, and the user
 * places derived from the environment.
 */
#include "kx/font/fontconfig_dirs_cache.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kx {
namespace {

namespace fs = std::filesystem;

// A configuration of a file in a conf.d folder, a place not there yet, and
// remembered folders, in a folder of the test's own.
struct ConfigTree {
  // The process id keeps test processes that run at the same time apart. The members below are
  // built from root, so it has to stay declared first.
  fs::path root = fs::temp_directory_path() / ("kx-fc-cache-" + std::to_string(::getpid()));
  fs::path conf_d = root / "conf.d";
  fs::path file = conf_d / "10-a.conf";
  // Listed as a source but not created by the constructor, so that its absence is part of what the
  // cache records. Its parent folder does exist, so a case can create the file just by opening it.
  fs::path later = root / "user" / "fonts.conf";
  std::vector<std::string> environment{"HOME=" + (root / "home").string()};

  ConfigTree() {
    fs::remove_all(root);
    fs::create_directories(conf_d);
    fs::create_directories(root / "user");
    std::ofstream(file) << "<fontconfig/>";
  }
  ~ConfigTree() { fs::remove_all(root); }
  std::vector<std::string> sources() const { return {conf_d.string(), file.string(), later.string()}; }
};

TEST(FontconfigDirsCache, ServesTheFoldersOnlyWhileEverySourceIsUnchanged) {
  struct Case {
    const char* what;
    std::function<void(ConfigTree&)> change;
    bool current;
  };
  // Adding 20-b.conf touches no listed file, but it changes the modification time of conf.d, which
  // is why the folder itself is among the sources.
  const Case cases[] = {
      {"nothing changed", [](ConfigTree&) {}, true},
      {"a source file edited", [](ConfigTree& t) { std::ofstream(t.file, std::ios::app) << "<!-- more -->"; }, false},
      {"a source file removed", [](ConfigTree& t) { fs::remove(t.file); }, false},
      {"a file added beside a source", [](ConfigTree& t) { std::ofstream(t.conf_d / "20-b.conf") << "x"; }, false},
      {"a missing place appeared", [](ConfigTree& t) { std::ofstream(t.later) << "<fontconfig/>"; }, false},
      {"another environment", [](ConfigTree& t) { t.environment = {"HOME=/elsewhere"}; }, false},
  };
  // The path with a space has to come back whole, so a space must not end a path in the text.
  const std::vector<std::string> dirs = {"/usr/share/fonts", "/home/someone/.local/share/fonts", "/a b/fonts"};
  for (const Case& c : cases) {
    // Created anew for each case, so one case's change cannot reach the next.
    ConfigTree tree;
    const std::optional<std::string> text = encode_fontconfig_dirs(tree.environment, tree.sources(), dirs);
    ASSERT_TRUE(text) << c.what;
    // A later modification time even on a coarse clock.
    ::usleep(20'000);
    c.change(tree);
    const auto served = current_fontconfig_dirs(*text, tree.environment);
    EXPECT_EQ(served.has_value(), c.current) << c.what;
    if (c.current && served) {
      EXPECT_EQ(*served, dirs);
    }
  }
}

TEST(FontconfigDirsCache, RefusesDamagedTextAndPathsItCannotWrite) {
  ConfigTree tree;
  const std::optional<std::string> text = encode_fontconfig_dirs(tree.environment, tree.sources(), {"/fonts"});
  ASSERT_TRUE(text);
  // All but the empty text derive from a valid one and the environment is the same, so the damage
  // alone must cause the refusal. The third replaces just the first line, which names the format.
  const std::string damaged[] = {
      "",                                        // empty file
      text->substr(0, text->size() - 1),         // cut inside the last line
      "kx-fontconfig-dirs 0\n" + text->substr(text->find('\n') + 1),  // another format
      *text + "x /fonts\n",                      // an unknown line
  };
  for (const std::string& bad : damaged) EXPECT_FALSE(current_fontconfig_dirs(bad, tree.environment)) << bad;
  // The text is read line by line, so a newline inside a path would split it in two. Encoding
  // gives no value instead, for folders and sources alike.
  EXPECT_FALSE(encode_fontconfig_dirs(tree.environment, tree.sources(), {"/fonts\n/etc"}));
  EXPECT_FALSE(encode_fontconfig_dirs(tree.environment, {"/etc/fonts\n"}, {"/fonts"}));
}

TEST(FontconfigDirsCache, WatchesTheUserPlacesOfTheEnvironment) {
  const auto places = fontconfig_user_places({"HOME=/h", "XDG_CONFIG_HOME=/c"});
  EXPECT_EQ(places, (std::vector<std::string>{"/c/fontconfig", "/c/fontconfig/fonts.conf", "/c/fontconfig/conf.d",
                                              "/h/.fonts.conf", "/h/.fonts.conf.d"}));
  // Without XDG_CONFIG_HOME the places fall back to .config under HOME; with neither variable
  // there is nothing to watch.
  EXPECT_EQ(fontconfig_user_places({"HOME=/h"}).front(), "/h/.config/fontconfig");
  EXPECT_TRUE(fontconfig_user_places({}).empty());
}

}  // namespace
}  // namespace kx
