#pragma once

#include <QString>

namespace zentrik {

// The font a symbol reserves room for under its bars. Only the pixel height is read by the
// engine; Height is negative as in GDI, meaning the character height without internal leading.
struct TFont {
    QString Name = QStringLiteral("Arial");
    int Size = 9;
    int Height = HeightForSize(9);

    TFont() = default;
    TFont(const QString& name, int size) : Name(name), Size(size), Height(HeightForSize(size)) {}

    // Point size to pixel height on the 96 pixels-per-inch screen the sizes were chosen for.
    static constexpr int HeightForSize(int size) { return -(size * 96 + 36) / 72; }
};

} // namespace zentrik
