#pragma once
#include <QString>
#include <QTest>
#include <QWidget>

// Types text into a widget as a keyboard would, one key per character. QTest's own
// keyClicks knows ASCII only; any other character comes as a key press carrying its text,
// as a keyboard layout with that letter sends it.
inline void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}
