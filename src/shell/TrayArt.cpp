#include "shell/TrayArt.h"

#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

const int kSizes[] = { 16, 24, 32, 48, 64 };

const QColor kInk(0x24, 0x24, 0x24);
const QColor kPaper(0xff, 0xff, 0xff);
const QColor kHeader(0xc6, 0x28, 0x28);
const QColor kGrid(0x50, 0x50, 0x50);

// Everything is drawn in a 16 × 16 design grid and scaled to the requested size.
QImage blank(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void drawSheet(QPainter& p)
{
    const QRectF page(1.5, 2.5, 13.0, 12.5);
    QPainterPath outline;
    outline.addRoundedRect(page, 1.6, 1.6);
    p.setPen(Qt::NoPen);
    p.setBrush(kPaper);
    p.drawPath(outline);
    // The red band of a wall calendar's sheet.
    p.save();
    p.setClipPath(outline);
    p.fillRect(QRectF(1.5, 2.5, 13.0, 3.8), kHeader);
    p.restore();
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
    // Binding rings.
    p.setPen(QPen(kInk, 1.3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5.0, 1.2), QPointF(5.0, 4.0));
    p.drawLine(QPointF(11.0, 1.2), QPointF(11.0, 4.0));
    // Days: two rows of three.
    p.setPen(Qt::NoPen);
    p.setBrush(kGrid);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawRect(QRectF(3.5 + col * 3.3, 7.8 + row * 3.2, 2.2, 2.0));
}

} // namespace

namespace TrayArt {

QImage TaskbarIcon(int size)
{
    QImage image = blank(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    drawSheet(p);
    return image;
}

QImage ExplozeFrame(int index, int size)
{
    index = ((index % kFrameCount) + kFrameCount) % kFrameCount;
    QImage image = blank(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    drawSheet(p);

    // A firework bursting over the sheet's corner: it grows for seven frames, then
    // fades, and the rays turn a little each frame.
    const QPointF centre(10.5, 5.5);
    const double grow = index < 7 ? 1.6 + index * 0.75 : 6.1;
    const double inner = index < 7 ? 0.6 + index * 0.2 : 1.8 + (index - 6) * 1.1;
    const int alpha = index < 7 ? 255 : 255 - (index - 6) * 55;
    const double turn = index * 9.0;
    const QColor gold(0xff, 0xd2, 0x00, alpha);
    const QColor flame(0xff, 0x5a, 0x1e, alpha);
    const QColor edge(0x3a, 0x18, 0x00, alpha);
    for (int pass = 0; pass < 2; ++pass) {
        for (int ray = 0; ray < 8; ++ray) {
            const double angle = qDegreesToRadians(turn + ray * 45.0);
            const double outer = ray % 2 == 0 ? grow : grow * 0.75;
            const QPointF from = centre + QPointF(qCos(angle) * inner, qSin(angle) * inner);
            const QPointF to = centre + QPointF(qCos(angle) * outer, qSin(angle) * outer);
            if (pass == 0)
                p.setPen(QPen(edge, 2.6, Qt::SolidLine, Qt::RoundCap));
            else
                p.setPen(QPen(ray % 2 == 0 ? gold : flame, 1.3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(from, to);
        }
    }
    if (index < 7) {
        p.setPen(QPen(edge, 0.8));
        p.setBrush(QColor(0xff, 0xf6, 0xc0));
        p.drawEllipse(centre, 1.1, 1.1);
    }
    return image;
}

namespace {

// Draws a picture at the size it is asked for, once: the tray asks for one or two sizes,
// and the start should not pay for pictures nobody shows.
class DrawnIconEngine final : public QIconEngine {
public:
    explicit DrawnIconEngine(int frame)
        : FFrame(frame)
    {
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = qMax(1, qMin(size.width(), size.height()));
        auto it = FCache.constFind(side);
        if (it == FCache.constEnd())
            it = FCache.insert(side,
                QPixmap::fromImage(FFrame < 0 ? TrayArt::TaskbarIcon(side) : TrayArt::ExplozeFrame(FFrame, side)));
        return *it;
    }
    // The tray paints the icon into a rectangle of logical pixels; on a screen scaled by 2
    // it is drawn at twice the pixels, not a small picture blown up.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap picture = pixmap(QSize(qRound(rect.width() * ratio), qRound(rect.height() * ratio)), mode, state);
        picture.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, picture);
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = qMin(size.width(), size.height());
        return { side, side };
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (int side : kSizes)
            sizes.append(QSize(side, side));
        return sizes;
    }
    QIconEngine* clone() const override { return new DrawnIconEngine(*this); }
    QString key() const override { return QStringLiteral("DatorkaTrayArt"); }

private:
    int FFrame; // -1: the static icon
    QHash<int, QPixmap> FCache;
};

} // namespace

QIcon TaskbarIconSet()
{
    return QIcon(new DrawnIconEngine(-1));
}

QList<QIcon> Exploze()
{
    QList<QIcon> frames;
    for (int i = 0; i < kFrameCount; ++i)
        frames.append(QIcon(new DrawnIconEngine(i)));
    return frames;
}

} // namespace TrayArt
