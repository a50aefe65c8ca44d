#pragma once

#include <QImage>
#include <QString>

namespace zentrik {

// Saves a printed symbol's picture as a BMP file at the path, or beside it with "-1", "-2", ...
// before ".bmp" when that name is taken; never replaces a file. Returns the path written; throws
// EFileError when no file can be written. A picture of no more than two colours (a symbol's bars
// and background) is written with one bit a pixel and its colours in the palette; any other as
// the image library writes it.
QString SaveBmpUnique(const QImage& image, const QString& path);

} // namespace zentrik
