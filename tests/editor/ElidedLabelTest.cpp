#include "editor/ElidedLabel.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// A status text longer than the window shows as much as fits, ending in "…", and whole in
// the tooltip; one that fits is shown as it is.
TEST(ElidedLabelTest, ATextThatDoesNotFitIsCutAndWholeInTheTooltip)
{
    const QString text = QStringLiteral("Počet záznamů: 12 — Nenačteno celé, neukládá se: verejne-vyroci-rodiny.dtx");
    const QString path = QStringLiteral("/home/eva/Dokumenty/verejne-vyroci-rodiny.dtx");
    TElidedLabel label;
    label.show();
    const int whole = label.fontMetrics().horizontalAdvance(text);
    const struct {
        int width;
        bool cut;
    } cases[] = { { whole + 40, false }, { whole / 2, true }, { 20, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        label.setFullText(text, path);
        label.resize(c.width, label.sizeHint().height());
        EXPECT_EQ(label.fullText(), text);
        EXPECT_LE(label.fontMetrics().horizontalAdvance(label.text()), label.contentsRect().width());
        if (c.cut) {
            EXPECT_TRUE(label.text().endsWith(u'…')) << label.text().toStdString();
            EXPECT_EQ(label.toolTip(), text + u'\n' + path);
        } else {
            EXPECT_EQ(label.text(), text);
            EXPECT_EQ(label.toolTip(), path);
        }
    }
    // Wider again, the whole text comes back.
    label.resize(whole + 40, label.height());
    EXPECT_EQ(label.text(), text);
}

} // namespace
