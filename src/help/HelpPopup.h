#pragma once
#include <QFont>
#include <QString>
#include <QWidget>

// The short explanation of a control: black text on light yellow, with its top-left corner
// at the control's top-left corner (moved inside the screen when it would not fit), line
// breaks and tabs kept. Any click or key closes it (the help system sees to that).
class HelpPopup final : public QWidget {
    Q_OBJECT
public:
    static inline const QColor kBackground { 255, 255, 192 };
    static inline const QColor kText { 0, 0, 0 };

    explicit HelpPopup(QWidget* parent = nullptr);

    // `tahoma`: Tahoma 9 pt; otherwise the application's font at 9 pt.
    void setTahoma(bool tahoma);
    void showText(const QString& text, QPoint screenPos);
    QString text() const { return FText; }

    // Size of the popup for a text, margins included.
    QSize sizeFor(const QString& text) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int textFlags() const;
    int maximumTextWidth() const;

    QString FText;
};
