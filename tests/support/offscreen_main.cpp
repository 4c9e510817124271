#include <gtest/gtest.h>

#include <QApplication>
#include <QTranslator>

#include "platform/runtime/translations.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The toolkit's own texts in the window's language, as the game has them.
    QTranslator toolkitTexts;
    LoadToolkitTranslations(toolkitTexts);
    return RUN_ALL_TESTS();
}
