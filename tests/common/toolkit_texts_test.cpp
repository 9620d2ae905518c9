#include "common/toolkit_texts.h"

#include <gtest/gtest.h>

namespace corvella::common {
namespace {

// The open-file dialog's own words, as a user of the program editor meets them.
TEST(ToolkitTexts, TheFileDialogSpeaksChinese)
{
    const auto texts = chineseToolkitTexts();
    ASSERT_NE(texts, nullptr) << "the system's Qt translations are not installed";
    EXPECT_EQ(texts->translate("QFileDialog", "Open"), QString::fromUtf8("打开"));
    EXPECT_EQ(texts->translate("QFileDialog", "Look in:"), QString::fromUtf8("查找范围："));
}

} // namespace
} // namespace corvella::common
