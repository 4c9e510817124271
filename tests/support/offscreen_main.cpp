#include <gtest/gtest.h>

#include "platform/runtime/application.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The game's own application object: the toolkit started as the game starts it, its own
    // texts in the window's language included.
    TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
