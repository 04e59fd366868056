// The tray pictures side by side, at 16 and 32 pixels, on a light and on a dark panel,
// enlarged twice:  datorka_tray_sheet <out.png>   (used by scripts/screenshots.sh)
#include "shell/TrayArt.h"
#include <QGuiApplication>
#include <QPainter>
int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    QGuiApplication app(argc, argv);
    const int n = 11, cell = 40;
    QImage sheet(n * cell, 4 * cell, QImage::Format_RGB32);
    QPainter p(&sheet);
    p.fillRect(0, 0, sheet.width(), 2 * cell, QColor(235, 235, 235));
    p.fillRect(0, 2 * cell, sheet.width(), 2 * cell, QColor(30, 30, 34));
    for (int i = 0; i < n; ++i)
        for (int row = 0; row < 4; ++row) {
            int size = row % 2 == 0 ? 16 : 32;
            QImage img = i == 0 ? TrayArt::TaskbarIcon(size) : TrayArt::ExplozeFrame(i - 1, size);
            p.drawImage(i * cell + (cell - size) / 2, row * cell + (cell - size) / 2, img);
        }
    p.end();
    sheet.scaled(sheet.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(QString::fromLocal8Bit(argv[1]));
}
