// Where the window's pictures go when no folder is named: the XDG pictures folder as
// xdg-user-dir finds it (user-dirs.dirs, then $XDG_PICTURES_DIR, then the home folder),
// and the Zerlo folder in it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "frontends/common/front_end.h"
#include "frontends/system/system.h"
#include "support/scratch_file.h"
#include "support/test_system.h"

namespace zerlo {
namespace {

using testing::removeSystemEnvironment;
using testing::setSystemEnvironment;

struct PicturesCase {
    const char* name;
    const char* userDirs;  // the line of user-dirs.dirs; nullptr: no file
    const char* variable;  // $XDG_PICTURES_DIR; nullptr: not set
    std::string expected;  // "~" stands for the home folder
};

class PicturesFolderTest : public ::testing::TestWithParam<PicturesCase> {
protected:
    void SetUp() override {
        std::filesystem::remove_all(home_);
        std::filesystem::create_directories(home_ + "/config");
        setSystemEnvironment("HOME", home_.c_str());
        setSystemEnvironment("XDG_CONFIG_HOME", (home_ + "/config").c_str());
        removeSystemEnvironment("XDG_PICTURES_DIR");
    }
    void TearDown() override { std::filesystem::remove_all(home_); }

    const std::string home_ = testing::scratchPath("pictures-home");
};

TEST_P(PicturesFolderTest, FollowsTheUsersSettings) {
    const PicturesCase& row = GetParam();
    if (row.userDirs != nullptr) {
        std::ofstream(home_ + "/config/user-dirs.dirs")
            << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
            << row.userDirs << "\n";
    }
    if (row.variable != nullptr) setSystemEnvironment("XDG_PICTURES_DIR", row.variable);
    const std::string expected =
        row.expected.starts_with("~") ? home_ + row.expected.substr(1) : row.expected;
    EXPECT_EQ(picturesFolder(), expected);
    EXPECT_EQ(defaultPicturesFolder(), expected + "/Zerlo");
}

INSTANTIATE_TEST_SUITE_P(
    Settings, PicturesFolderTest,
    ::testing::Values(
        PicturesCase{"HomeRelative", "XDG_PICTURES_DIR=\"$HOME/Bilder\"", nullptr, "~/Bilder"},
        PicturesCase{"AbsoluteWithEscapes", "XDG_PICTURES_DIR=\"/srv/Foto \\\"mie\\\"\"", nullptr,
                     "/srv/Foto \"mie\""},
        // The file wins, as xdg-user-dir reads it after the environment.
        PicturesCase{"FileBeforeVariable", "XDG_PICTURES_DIR=\"$HOME/Bilder\"", "/elsewhere",
                     "~/Bilder"},
        PicturesCase{"CommentedLine", "# XDG_PICTURES_DIR=\"/commented\"", "/elsewhere",
                     "/elsewhere"},
        // Neither $HOME/… nor absolute: not a folder the file may name.
        PicturesCase{"RelativeIgnored", "XDG_PICTURES_DIR=\"Pictures\"", nullptr, "~"},
        PicturesCase{"NothingSet", nullptr, nullptr, "~"}),
    [](const ::testing::TestParamInfo<PicturesCase>& row) { return row.param.name; });

TEST(DefaultPicturesFolder, IsTheCurrentFolderWithoutAHome) {
    removeSystemEnvironment("HOME");
    removeSystemEnvironment("XDG_CONFIG_HOME");
    removeSystemEnvironment("XDG_PICTURES_DIR");
    EXPECT_EQ(defaultPicturesFolder(), ".");
}

}  // namespace
}  // namespace zerlo
