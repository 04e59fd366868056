#pragma once
#include <QLabel>

// A one-line label that shows as much of its text as fits, ending in "…", with the whole
// text in its tooltip when it is cut. The label's width never depends on its text.
class TElidedLabel final : public QLabel {
public:
    explicit TElidedLabel(QWidget* parent = nullptr);

    // `tip` is shown as the tooltip in any case, after the whole text when that is cut.
    void setFullText(const QString& text, const QString& tip = QString());
    const QString& fullText() const { return FFullText; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Elide();

    QString FFullText;
    QString FTip;
};
