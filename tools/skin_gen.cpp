// Build step: draws the widget's skin, a clipboard with a metal clip and a sheet of
// paper, tilted like the day text, on magenta, and writes it as a 256-colour PNG.
//
// The clipboard is drawn upright in the coordinates of the text picture and turned
// with the inverse of the text rotation, so the sheet lies exactly under the text.
// Drawing is supersampled; the outline is then cut hard (a pixel is either clipboard
// or pure magenta), because the magenta is cut out of the window's shape and a
// half-blended fringe would show as a pink rim on the desktop.
#include "panel/SkinLayout.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace {
constexpr int kScale = 4; // supersampling factor per axis
constexpr int W = kSkinWidth;
constexpr int H = kSkinHeight;
// The text rotation: 18 degrees in 16.16 fixed point about the picture's centre.
constexpr double kC = 62328.0 / 65536.0;
constexpr double kS = 20251.0 / 65536.0;

// The picture drawn at `scale` pixels per pixel of the 1x skin (1 or 2). The rotation
// turns the finished picture about its own centre pixel, so the centre depends on it.
struct Frame {
    int scale = 1;
    int width() const { return W * scale; }
    int height() const { return H * scale; }
    double cx() const { return (W * scale) / 2; }
    double cy() const { return (H * scale) / 2; }
};

// Upright geometry, in text-picture coordinates (the text column spans x 49..199,
// y 50..237).
const QRectF kBoard(34, 21, 180, 232);
constexpr double kBoardRadius = 12;
const QRectF kPaper(44, 31, 160, 212);
const QRectF kClipPlate(84, 18, 80, 26);
const QRectF kClipRoll(90, 12, 68, 10);

struct Rgb {
    double r = 0, g = 0, b = 0;
};

// Text-picture coordinates (pixel index space) -> skin pixel index space: the inverse
// of the sampling in the rotation.
QTransform frameToOutput(const Frame& frame)
{
    const double cx = frame.cx(), cy = frame.cy();
    const double d = kC * kC + kS * kS;
    const double m11 = kC / d, m21 = kS / d, m12 = -kS / d, m22 = kC / d;
    return QTransform(m11, m12, m21, m22, cx - (m11 * cx + m21 * cy), cy - (m12 * cx + m22 * cy));
}

// Skin pixel -> text-picture position, as the rotation samples it (in the frame's pixels).
QPointF outputToFrame(const Frame& frame, double x, double y)
{
    const double cx = frame.cx(), cy = frame.cy();
    return { cx + kC * (x - cx) - kS * (y - cy), cy + kS * (x - cx) + kC * (y - cy) };
}

// Painter transform for the supersampled canvas: pixel areas [i, i + 1) on both sides.
// The geometry is given in 1x areas; a larger frame first scales them, as the painter of
// the text picture does.
QTransform painterTransform(const Frame& frame)
{
    const QTransform toFrame = QTransform::fromTranslate(-0.5, -0.5) * frameToOutput(frame)
        * QTransform::fromTranslate(0.5, 0.5) * QTransform::fromScale(kScale, kScale);
    return frame.scale == 1 ? toFrame : QTransform::fromScale(frame.scale, frame.scale) * toFrame;
}

// Deterministic noise, the same on every machine.
double hash2(int x, int y, unsigned seed)
{
    unsigned h = unsigned(x) * 374761393u + unsigned(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return double(h & 0xffffffu) / double(0x1000000);
}

double valueNoise(double x, double y, unsigned seed)
{
    const int ix = int(std::floor(x)), iy = int(std::floor(y));
    const double fx = x - ix, fy = y - iy;
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double a = hash2(ix, iy, seed), b = hash2(ix + 1, iy, seed);
    const double c = hash2(ix, iy + 1, seed), d = hash2(ix + 1, iy + 1, seed);
    return (a * (1 - sx) + b * sx) * (1 - sy) + (c * (1 - sx) + d * sx) * sy;
}

QColor steel(int v)
{
    return QColor(std::clamp(v - 4, 0, 255), std::clamp(v - 1, 0, 255), std::clamp(v + 6, 0, 255));
}

void drawClipboard(QPainter& p)
{
    // Board: warm brown hardboard, lit from the upper left.
    QPainterPath board;
    board.addRoundedRect(kBoard, kBoardRadius, kBoardRadius);
    QLinearGradient boardShade(kBoard.topLeft(), kBoard.bottomRight());
    boardShade.setColorAt(0.0, QColor(186, 132, 80));
    boardShade.setColorAt(0.55, QColor(160, 106, 60));
    boardShade.setColorAt(1.0, QColor(122, 78, 42));
    p.fillPath(board, QColor(88, 54, 28)); // dark rim
    QPainterPath face;
    face.addRoundedRect(kBoard.adjusted(1, 1, -1, -1), kBoardRadius - 1, kBoardRadius - 1);
    p.fillPath(face, boardShade);
    // Bevel: a light upper-left and a dark lower-right band along the edge.
    QPainterPath inner;
    inner.addRoundedRect(kBoard.adjusted(3.5, 3.5, -3.5, -3.5), kBoardRadius - 3, kBoardRadius - 3);
    QLinearGradient bevel(kBoard.topLeft(), kBoard.bottomRight());
    bevel.setColorAt(0.0, QColor(235, 196, 150, 120));
    bevel.setColorAt(0.5, QColor(0, 0, 0, 0));
    bevel.setColorAt(1.0, QColor(50, 25, 5, 110));
    p.fillPath(face.subtracted(inner), bevel);

    // Shadow of the sheets on the board, soft towards the lower right.
    for (int i = 5; i >= 1; --i) {
        QPainterPath shadow;
        shadow.addRoundedRect(
            kPaper.translated(1.5, 2).adjusted(-i * 0.6, -i * 0.6, i * 0.6, i * 0.6), 2 + i * 0.6, 2 + i * 0.6);
        p.fillPath(shadow, QColor(40, 20, 5, 26));
    }
    // A second sheet under the first, peeking out at the lower right.
    QPainterPath under;
    under.addRect(kPaper.translated(2, 1.5));
    p.fillPath(under, QColor(222, 218, 204));
    // The sheet: warm white, a touch darker towards the bottom.
    QLinearGradient paperShade(kPaper.topLeft(), kPaper.bottomLeft());
    paperShade.setColorAt(0.0, QColor(254, 252, 244));
    paperShade.setColorAt(1.0, QColor(247, 243, 230));
    p.fillRect(kPaper, paperShade);

    // Shadow of the clip on the paper.
    for (int i = 6; i >= 1; --i) {
        QPainterPath shadow;
        shadow.addRoundedRect(kClipPlate.translated(1, 1.5).adjusted(-i * 0.7, -i * 0.5, i * 0.7, i * 0.5), 6, 6);
        p.fillPath(shadow, QColor(60, 45, 20, 20));
    }
}

QPainterPath platePath()
{
    const QRectF r = kClipPlate;
    QPainterPath plate;
    plate.moveTo(r.left() + 6, r.top());
    plate.lineTo(r.right() - 6, r.top());
    plate.quadTo(r.right(), r.top(), r.right(), r.top() + 6);
    plate.lineTo(r.right() - 3, r.bottom() - 5);
    plate.quadTo(r.right() - 4, r.bottom(), r.right() - 10, r.bottom());
    plate.lineTo(r.left() + 10, r.bottom());
    plate.quadTo(r.left() + 4, r.bottom(), r.left() + 3, r.bottom() - 5);
    plate.lineTo(r.left(), r.top() + 6);
    plate.quadTo(r.left(), r.top(), r.left() + 6, r.top());
    return plate;
}

QPainterPath wirePath()
{
    QPainterPath wire;
    wire.moveTo(98, 18);
    wire.cubicTo(98, 3, 100, 5, 124, 5);
    wire.cubicTo(148, 5, 150, 3, 150, 18);
    return wire;
}

void drawClip(QPainter& p)
{
    // Wire lever above the hinge.
    const QPainterPath wire = wirePath();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(steel(70), 3.6, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(wire);
    p.setPen(QPen(steel(200), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(wire.translated(-0.4, -0.4));
    p.setPen(Qt::NoPen);

    // Base plate: stamped steel, with a dark rim and a pressed ridge.
    const QPainterPath plate = platePath();
    p.fillPath(plate, steel(78));
    const QPainterPath plateFace = QTransform()
                                       .translate(kClipPlate.center().x(), kClipPlate.center().y())
                                       .scale(0.975, 0.93)
                                       .translate(-kClipPlate.center().x(), -kClipPlate.center().y())
                                       .map(plate);
    QLinearGradient metal(0, kClipPlate.top(), 0, kClipPlate.bottom());
    metal.setColorAt(0.00, steel(246));
    metal.setColorAt(0.18, steel(214));
    metal.setColorAt(0.45, steel(162));
    metal.setColorAt(0.62, steel(196));
    metal.setColorAt(0.85, steel(176));
    metal.setColorAt(1.00, steel(120));
    p.fillPath(plateFace, metal);
    // Diagonal sheen across the plate.
    QLinearGradient sheen(kClipPlate.left(), kClipPlate.top(), kClipPlate.right(), kClipPlate.bottom());
    sheen.setColorAt(0.30, QColor(255, 255, 255, 0));
    sheen.setColorAt(0.42, QColor(255, 255, 255, 70));
    sheen.setColorAt(0.52, QColor(255, 255, 255, 0));
    p.fillPath(plateFace, sheen);
    // Pressed ridge.
    p.fillRect(QRectF(kClipPlate.left() + 12, kClipPlate.top() + 16, kClipPlate.width() - 24, 1.2), steel(118));
    p.fillRect(QRectF(kClipPlate.left() + 12, kClipPlate.top() + 17.2, kClipPlate.width() - 24, 1.0), steel(238));

    // Hinge roll along the top.
    QPainterPath roll;
    roll.addRoundedRect(kClipRoll, 5, 5);
    p.fillPath(roll, steel(70));
    QLinearGradient cyl(0, kClipRoll.top(), 0, kClipRoll.bottom());
    cyl.setColorAt(0.0, steel(150));
    cyl.setColorAt(0.3, steel(250));
    cyl.setColorAt(0.7, steel(150));
    cyl.setColorAt(1.0, steel(90));
    QPainterPath rollFace;
    rollFace.addRoundedRect(kClipRoll.adjusted(0.8, 0.8, -0.8, -0.8), 4.2, 4.2);
    p.fillPath(rollFace, cyl);

    // Rivets.
    for (const QPointF c : { QPointF(kClipPlate.left() + 9, kClipPlate.top() + 9.5),
             QPointF(kClipPlate.right() - 9, kClipPlate.top() + 9.5) }) {
        QRadialGradient rivet(c + QPointF(-0.8, -0.8), 3.4);
        rivet.setColorAt(0.0, steel(255));
        rivet.setColorAt(0.5, steel(190));
        rivet.setColorAt(1.0, steel(95));
        p.setBrush(rivet);
        p.drawEllipse(c, 3.0, 3.0);
    }
    p.setBrush(Qt::NoBrush);
}

// Median cut of a colour population into at most n colours (weighted means).
std::vector<QRgb> medianCut(const std::map<QRgb, int>& population, int n)
{
    struct Entry {
        QRgb c;
        int count;
    };
    std::vector<std::vector<Entry>> boxes(1);
    for (const auto& [c, count] : population)
        boxes[0].push_back({ c, count });
    if (boxes[0].empty())
        return {};
    auto channel = [](QRgb c, int ch) { return ch == 0 ? qRed(c) : ch == 1 ? qGreen(c) : qBlue(c); };
    while (int(boxes.size()) < n) {
        // Split the box with the widest channel range, weighted by its population.
        double bestScore = -1;
        std::size_t best = 0;
        int bestChannel = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].size() < 2)
                continue;
            long total = 0;
            for (const Entry& e : boxes[i])
                total += e.count;
            for (int ch = 0; ch < 3; ++ch) {
                int lo = 255, hi = 0;
                for (const Entry& e : boxes[i]) {
                    lo = std::min(lo, channel(e.c, ch));
                    hi = std::max(hi, channel(e.c, ch));
                }
                const double score = double(hi - lo) * std::sqrt(double(total));
                if (score > bestScore) {
                    bestScore = score;
                    best = i;
                    bestChannel = ch;
                }
            }
        }
        if (bestScore <= 0)
            break;
        std::vector<Entry>& box = boxes[best];
        std::stable_sort(box.begin(), box.end(),
            [&](const Entry& a, const Entry& b) { return channel(a.c, bestChannel) < channel(b.c, bestChannel); });
        long total = 0;
        for (const Entry& e : box)
            total += e.count;
        long acc = 0;
        std::size_t cut = 1;
        for (std::size_t i = 0; i + 1 < box.size(); ++i) {
            acc += box[i].count;
            cut = i + 1;
            if (acc * 2 >= total)
                break;
        }
        std::vector<Entry> upper(box.begin() + long(cut), box.end());
        box.resize(cut);
        boxes.push_back(std::move(upper));
    }
    std::vector<QRgb> palette;
    for (const auto& box : boxes) {
        double r = 0, g = 0, b = 0, total = 0;
        for (const Entry& e : box) {
            r += qRed(e.c) * double(e.count);
            g += qGreen(e.c) * double(e.count);
            b += qBlue(e.c) * double(e.count);
            total += e.count;
        }
        palette.push_back(qRgb(int(std::lround(r / total)), int(std::lround(g / total)), int(std::lround(b / total))));
    }
    return palette;
}

int nearest(const std::vector<QRgb>& palette, int first, QRgb c)
{
    int best = first;
    long bestDistance = -1;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const long dr = qRed(palette[i]) - qRed(c), dg = qGreen(palette[i]) - qGreen(c),
                   db = qBlue(palette[i]) - qBlue(c);
        const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = first + int(i);
        }
    }
    return best;
}
enum Kind { Outside, Board, Metal, Paper };

struct Drawn {
    std::vector<Kind> kind;
    std::vector<QRgb> pixel;
};

// Draws the clipboard in the frame's pixels. With an outline (the 1x kinds) a pixel is
// outside exactly where its 1x pixel is: the window's shape is cut in 1x pixels, and a
// magenta pixel inside it would show as a pink speck.
Drawn drawSkin(const Frame& frame, const std::vector<Kind>* outline)
{
    const int w = frame.width(), h = frame.height(), s = frame.scale;
    const QTransform toCanvas = painterTransform(frame);

    // Colour layer, supersampled, on transparent.
    QImage colour(w * kScale, h * kScale, QImage::Format_ARGB32_Premultiplied);
    colour.fill(Qt::transparent);
    {
        QPainter p(&colour);
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(toCanvas);
        p.setPen(Qt::NoPen);
        drawClipboard(p);
        drawClip(p);
    }
    // Class layer: red = paper, green = metal clip; the rest of the clipboard is board.
    QImage classes(w * kScale, h * kScale, QImage::Format_RGB32);
    classes.fill(Qt::black);
    {
        QPainter p(&classes);
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(toCanvas);
        p.setPen(Qt::NoPen);
        p.fillRect(kPaper.united(kPaper.translated(2, 1.5)), QColor(255, 0, 0));
        p.fillPath(platePath(), QColor(0, 255, 0));
        QPainterPath roll;
        roll.addRoundedRect(kClipRoll, 5, 5);
        p.fillPath(roll, QColor(0, 255, 0));
        p.strokePath(wirePath(), QPen(QColor(0, 255, 0), 3.6, Qt::SolidLine, Qt::RoundCap));
    }

    Drawn d { std::vector<Kind>(std::size_t(w * h), Outside),
        std::vector<QRgb>(std::size_t(w * h), qRgb(255, 0, 255)) };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double a = 0, r = 0, g = 0, b = 0, paper = 0, metal = 0;
            for (int sy = 0; sy < kScale; ++sy) {
                const QRgb* row = reinterpret_cast<const QRgb*>(colour.constScanLine(y * kScale + sy));
                const QRgb* crow = reinterpret_cast<const QRgb*>(classes.constScanLine(y * kScale + sy));
                for (int sx = 0; sx < kScale; ++sx) {
                    const QRgb c = row[x * kScale + sx];
                    a += qAlpha(c);
                    r += qRed(c);
                    g += qGreen(c);
                    b += qBlue(c);
                    paper += qRed(crow[x * kScale + sx]);
                    metal += qGreen(crow[x * kScale + sx]);
                }
            }
            const double samples = kScale * kScale;
            if (outline ? (*outline)[std::size_t((y / s) * W + x / s)] == Outside : a / samples < 128)
                continue; // magenta, cut hard
            // Un-premultiply: the edge keeps the clipboard's own colour, no magenta in it.
            // A pixel the outline keeps but the finer drawing barely touches takes the rim.
            Rgb c = a > 0 ? Rgb { r * 255 / a, g * 255 / a, b * 255 / a } : Rgb { 88, 54, 28 };
            // Texture positions: fs in the frame's pixels for the fine grain, f in 1x
            // pixels for the soft patterns, so both sizes show the same sheet.
            const QPointF fs = outputToFrame(frame, x, y);
            const QPointF f = s == 1 ? fs : (fs + QPointF(0.5, 0.5)) / s - QPointF(0.5, 0.5);
            Kind k = Board;
            if (metal / samples >= 128)
                k = Metal;
            else if (paper / samples >= 128)
                k = Paper;
            if (k == Paper) {
                // Paper texture: soft blotches and fine fibres.
                const double n = 0.6 * valueNoise(f.x() / 9, f.y() / 9, 1) + 0.4 * hash2(int(fs.x()), int(fs.y()), 2);
                const double fibre = valueNoise(f.x() / 14, f.y() / 1.3, 3) > 0.82 ? -2.5 : 0;
                const double dd = (n - 0.5) * 5 + fibre;
                c = { c.r + dd, c.g + dd, c.b + dd * 1.4 };
            } else if (k == Board) {
                // Hardboard grain, stretched along the board.
                const double grain = valueNoise(f.x() / 30, f.y() / 2.2, 4) - 0.5;
                const double speck = hash2(int(f.x() * 2), int(f.y() * 2), 5) - 0.5;
                const double dd = grain * 16 + speck * 5;
                c = { c.r + dd, c.g + dd * 0.75, c.b + dd * 0.5 };
            }
            d.kind[std::size_t(y * w + x)] = k;
            d.pixel[std::size_t(y * w + x)] = qRgb(int(std::clamp(std::lround(c.r), 0L, 255L)),
                int(std::clamp(std::lround(c.g), 0L, 255L)), int(std::clamp(std::lround(c.b), 0L, 255L)));
        }
    }
    return d;
}

// Nothing of the clipboard may touch the picture's edge: it would look cut off.
bool clearOfTheEdge(const Drawn& d, int w, int h)
{
    auto outside = [&](int x, int y) {
        if (d.kind[std::size_t(y * w + x)] == Outside)
            return true;
        std::fprintf(stderr, "datorka-skin: the clipboard reaches the edge at (%d, %d)\n", x, y);
        return false;
    };
    for (int x = 0; x < w; ++x)
        for (int y : { 0, h - 1 })
            if (!outside(x, y))
                return false;
    for (int y = 0; y < h; ++y)
        for (int x : { 0, w - 1 })
            if (!outside(x, y))
                return false;
    return true;
}

// Palette: magenta, then board and clip colours, then paper colours.
QImage toIndexed(const Drawn& d, int w, int h)
{
    std::map<QRgb, int> solidColours, paperColours;
    for (std::size_t i = 0; i < d.pixel.size(); ++i) {
        if (d.kind[i] == Paper)
            ++paperColours[d.pixel[i]];
        else if (d.kind[i] != Outside)
            ++solidColours[d.pixel[i]];
    }
    const std::vector<QRgb> solid = medianCut(solidColours, kSkinFirstPaperIndex - 1);
    const std::vector<QRgb> paper = medianCut(paperColours, 256 - kSkinFirstPaperIndex);
    QList<QRgb> table(256, qRgb(0, 0, 0));
    table[kSkinTransparentIndex] = qRgb(255, 0, 255);
    for (std::size_t i = 0; i < solid.size(); ++i)
        table[qsizetype(1 + i)] = solid[i];
    for (std::size_t i = 0; i < paper.size(); ++i)
        table[qsizetype(kSkinFirstPaperIndex + int(i))] = paper[i];

    QImage out(w, h, QImage::Format_Indexed8);
    out.setColorTable(table);
    for (int y = 0; y < h; ++y) {
        uchar* row = out.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y * w + x);
            if (d.kind[i] == Outside)
                row[x] = kSkinTransparentIndex;
            else if (d.kind[i] == Paper)
                row[x] = uchar(nearest(paper, kSkinFirstPaperIndex, d.pixel[i]));
            else
                row[x] = uchar(nearest(solid, 1, d.pixel[i]));
        }
    }
    return out;
}

bool save(const QImage& picture, const char* path)
{
    if (picture.save(QString::fromLocal8Bit(path), "PNG"))
        return true;
    std::fprintf(stderr, "datorka-skin: cannot write %s\n", path);
    return false;
}
} // namespace

// Writes the 1x skin and, when a second file is named, the same clipboard drawn at
// twice the pixels for screens scaled by 2.
int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: datorka-skin OUT.png [OUT-2x.png]\n");
        return 2;
    }
    const Frame single;
    const Drawn one = drawSkin(single, nullptr);
    if (!clearOfTheEdge(one, single.width(), single.height()))
        return 1;
    if (!save(toIndexed(one, single.width(), single.height()), argv[1]))
        return 1;
    if (argc == 3) {
        const Frame twice { 2 };
        const Drawn two = drawSkin(twice, &one.kind);
        if (!save(toIndexed(two, twice.width(), twice.height()), argv[2]))
            return 1;
    }
    return 0;
}
