#include "support/LargeText.h"
#include "shell/FindDialog.h"
#include "shell/SearchProgress.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// With the desktop's text made larger the Find dialog and the search's progress window
// grow with it: their texts stay whole, a long month's label too.
TEST(LargeTextTest, TheFindAndProgressWindowsGrowWithTheText)
{
    const QSize usualProgress = TSearchProgressForm(nullptr, SearchProgressTexts::kCaption, -1).size();
    for (const qreal factor : { 1.0, 1.5, 2.0 }) {
        SCOPED_TRACE(factor);
        const LargeApplicationFont large(factor);
        TFindDialog find(nullptr);
        find.Execute();
        EXPECT_EQ(ClippedReport(find), "");

        TSearchProgressForm progress(nullptr, SearchProgressTexts::kCaption, -1);
        progress.show();
        progress.setMonthText(QStringLiteral("listopad 2026"));
        EXPECT_EQ(ClippedReport(progress), "");
        auto* label = progress.findChild<QLabel*>(QStringLiteral("Label"));
        auto* storno = progress.findChild<QPushButton*>(QStringLiteral("StornoBtn"));
        EXPECT_FALSE(label->geometry().intersects(storno->geometry()));
        EXPECT_TRUE(progress.rect().contains(storno->geometry()));
        if (factor == 1.0)
            EXPECT_EQ(progress.size(), QSize(147, 66)) << "as designed";
        else
            EXPECT_GT(progress.height(), usualProgress.height());
    }
}

} // namespace
