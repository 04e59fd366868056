#pragma once
#include <QDialog>
#include <QElapsedTimer>
#include <QRect>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

// A looping picture of a search: a magnifying glass circling over a sheet of paper.
class FindAnimation final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFrames = 24;

    explicit FindAnimation(QWidget* parent = nullptr);
    // Plays from the first frame, in a loop.
    void play();
    void stop();
    bool isPlaying() const;
    int frame() const { return FFrame; }

    // One frame as it is drawn, for any size.
    static void paintFrame(QPainter& painter, const QRect& area, int frame);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void announceBusy();
    QTimer* FTimer = nullptr;
    int FFrame = 0;
};

namespace SearchProgressTexts {
inline const QString kCaption = QStringLiteral("Hledám výročí");
inline const QString kCancel = QStringLiteral("Storno");
inline const QString kAnimation = QStringLiteral("Probíhá hledání");
} // namespace SearchProgressTexts

// The small window that shows how far a long piece of work is (the month being searched
// while a search runs, the share of a calendar read while it is merged), with "Storno"
// to stop it. Esc and the title bar's close button stop it too.
class TSearchProgressForm final : public QDialog {
    Q_OBJECT
public:
    explicit TSearchProgressForm(
        QWidget* owner = nullptr, const QString& caption = SearchProgressTexts::kCaption, int helpContext = -1);

    // The month being searched, as the label shows it.
    void setMonthText(const QString& text);
    QString monthText() const;

Q_SIGNALS:
    // Storno, Esc or the close button: the search is to stop.
    void StornoClick();

public Q_SLOTS:
    // Esc; the window stays until the search has ended.
    void reject() override;

private:
    FindAnimation* Animate = nullptr;
    QLabel* Label = nullptr;
    QPushButton* StornoBtn = nullptr;
    // How much larger than designed the text is (1 at the designed size), and the label's
    // place for it.
    qreal FScale = 1.0;
    QRect FLabel;
};

// Long work in the widget: while it lives the window takes no input and shows the busy
// cursor, and the progress window says how far the work is; its Storno asks the work to
// stop. Everything is put back when it goes, also when the work ends with an exception.
//
//   BusyProgress busy(form, caption, HelpContext::DataFilesMenu);
//   work([&](qint64 done) { return busy.report(QString::number(done)); });
class BusyProgress {
public:
    BusyProgress(QWidget& form, const QString& caption, int helpContext);
    ~BusyProgress();
    BusyProgress(const BusyProgress&) = delete;
    BusyProgress& operator=(const BusyProgress&) = delete;

    // Shows `text` and lets the window's events through, at once the first time and then
    // every few tenths of a second; false once Storno was chosen.
    bool report(const QString& text);
    bool stopped() const { return FStopped; }

private:
    QWidget& FForm;
    TSearchProgressForm* FWindow = nullptr;
    bool FStopped = false;
    QElapsedTimer FClock;
    qint64 FLastEvents = -1;
};
