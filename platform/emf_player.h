#pragma once

#include <QByteArray>
#include <QPainter>
#include <QRect>
#include <QSize>

namespace zentrik {

// Plays enhanced metafiles onto a QPainter. Linux has no metafile device, so this reads the
// records that the program's own EMF writer produces (pens, solid brushes, stock objects and
// ellipses); other records are skipped, so metafiles made elsewhere may draw incompletely.
class TEmfPlayer {
public:
    // Checks the header and the chain of records; an invalid file plays nothing.
    explicit TEmfPlayer(const QByteArray& bytes);

    bool IsValid() const { return valid_; }
    // The picture frame in pixels of the 96-dpi reference screen.
    QSize Size() const { return size_; }
    // Draws the picture with its frame stretched over the target rectangle.
    void Play(QPainter& painter, const QRectF& target) const;

private:
    QByteArray bytes_;
    bool valid_ = false;
    QRect frame_; // 0.01 mm
    QSize size_;
};

// Whether the bytes begin like an enhanced metafile (header record and signature).
bool IsEmfData(const QByteArray& bytes);

} // namespace zentrik
