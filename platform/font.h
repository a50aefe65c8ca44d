#pragma once

#include "platform/round.h"

#include <QString>

namespace zentrik {

// A font as the design keeps it: a face name with a size in points and a height in pixels of the
// 96-dpi screen, the two kept in step. A negative height is the character height without the
// internal leading, which is how every font of the design is given.
class TFont {
public:
    static constexpr int ScreenPixelsPerInch = 96;

    const QString& Name() const { return name_; }
    void SetName(const QString& name) { name_ = name; }
    int Size() const { return size_; }
    void SetSize(int points) {
        size_ = points;
        height_ = -MulDiv(points, ScreenPixelsPerInch, 72);
    }
    int Height() const { return height_; }
    void SetHeight(int pixels) {
        height_ = pixels;
        size_ = -MulDiv(pixels, 72, ScreenPixelsPerInch);
    }

    bool operator==(const TFont&) const = default;

private:
    QString name_ = QStringLiteral("Arial");
    int size_ = 9;
    int height_ = -12;
};

} // namespace zentrik
