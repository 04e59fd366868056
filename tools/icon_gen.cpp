// Build step: renders the program's SVG icon at the given sizes into PNG files of the
// icon theme's layout, <out>/<N>x<N>/apps/<name>.png. The same SVG always gives the same
// bytes: no time or text chunks, fixed resolution.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // At least one size is needed: program, SVG, output folder and size make four arguments.
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: datorka-icons ICON.svg OUTDIR SIZE...\n");
        return 2;
    }
    QSvgRenderer svg(args.at(1));
    if (!svg.isValid()) {
        std::fprintf(stderr, "datorka-icons: cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    // completeBaseName drops only the last suffix, so "a.b.svg" gives "a.b".
    const QString name = QFileInfo(args.at(1)).completeBaseName();
    for (qsizetype i = 3; i < args.size(); ++i) {
        bool ok = false;
        const int size = args.at(i).toInt(&ok);
        // A bad size stops the run with status 2. Files already written for earlier sizes stay.
        if (!ok || size < 8 || size > 1024) {
            std::fprintf(stderr, "datorka-icons: bad size %s\n", qPrintable(args.at(i)));
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            svg.render(&painter, QRectF(0, 0, size, size));
        }
        image = image.convertToFormat(QImage::Format_ARGB32);
        // 2835 dots per metre is about 72 dpi (72 / 0.0254 ≈ 2834.6).
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        // Both %2 take the size, so size 48 gives OUTDIR/48x48/apps.
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args.at(2)).arg(size);
        const QString file = QStringLiteral("%1/%2.png").arg(folder, name);
        // mkpath also succeeds when the folder already exists.
        if (!QDir().mkpath(folder) || !image.save(file, "PNG")) {
            std::fprintf(stderr, "datorka-icons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
