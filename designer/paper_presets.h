#pragma once

#include "platform/length.h"

#include <QString>
#include <array>
#include <cstdint>

namespace zentrik {

// A ready-made page layout the label setup dialog offers: names, sheet, label, margins, layout and
// the automatic sizing flags.
struct TPaperPreset {
    char16_t NameCN[51];
    char16_t NameEN[51];
    Length PaperWidth;
    Length PaperHeight;
    Length Width;
    Length Height;
    Length Left;
    Length Top;
    int32_t ColumnCount;
    int32_t RowCount;
    Length ColumnMargin;
    Length RowMargin;
    bool AutoWidth;
    bool AutoHeight;

    // The Chinese name under the "CHINESE" language setting, the English one otherwise.
    QString Name(const QString& language) const;
};

// Presets for ordinary printers (sheets and rolls) and for the tape printer family.
extern const std::array<TPaperPreset, 27> PaperPresets;
extern const std::array<TPaperPreset, 12> OrvalinkPaperPresets;

// The printer that takes the tape presets.
inline const QString kOrvalinkPrinter = QStringLiteral("OrvalinkPrinter");

} // namespace zentrik
