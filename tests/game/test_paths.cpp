#include <gtest/gtest.h>

#include "source/Paths.hpp"

TEST(SongPath, Placeholder) { EXPECT_EQ(Paths::formatToSongPath("My Song"), "my-song"); }
