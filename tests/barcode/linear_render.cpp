/*
 * Paints a linear barcode into an image and has the external program zbarimg read a saved image
 * back as XML.
 */
#include "linear_render.h"

#include "platform/canvas.h"

#include <QProcess>
#include <QTemporaryDir>

namespace zentrik::test {

QImage RenderSymbol(TBarcode& barcode, int angle, int scale, int barHeight) {
    barcode.SetAngle(angle);
    const int length = barcode.GetWidth() * scale;
    const int margin = 10 * scale * barcode.Modul();
    const bool vertical = angle == 90 || angle == 270;
    // At 90 and 270 degrees the two lengths swap: 200 along the symbol with bars of 80 gives 80 by
    // 200.
    const int width = vertical ? barHeight : length;
    const int height = vertical ? length : barHeight;
    QImage image = MakeBitmap(width + 2 * margin, height + 2 * margin);
    TCanvas canvas(image);
    barcode.DrawBarcode(canvas, QRect(margin, margin, width, height), false);
    return image;
}

QString ZbarXml(const QImage& image) {
    QTemporaryDir dir;
    const QString file = dir.filePath("symbol.png");
    if (!image.save(file))
        return {};
    QProcess process;
    process.start("zbarimg", {"--quiet", "--xml", file});
    // A failed start or a run past 60 seconds yields an empty string.
    if (!process.waitForFinished(60000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace zentrik::test
