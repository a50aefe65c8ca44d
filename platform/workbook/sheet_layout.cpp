#include "platform/workbook/sheet_layout.h"

#include "platform/exception.h"

#include <algorithm>

namespace zentrik {
namespace {

// The cell's name as a spreadsheet shows it: column letters and the 1-based row.
QString CellName(size_t row, qsizetype column) {
    QString letters;
    for (qsizetype c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + char16_t((c - 1) % 26)));
    return letters + QString::number(row + 1);
}

// The first character of the text that XML 1.0 cannot carry even escaped as the format escapes
// control characters: NUL, the non-characters U+FFFE and U+FFFF, and a lone surrogate. -1: none.
qsizetype UnstorableInXml(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() == 0 || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
            return i;
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return i;
    }
    return -1;
}

[[noreturn]] void Refuse(const QString& reason, const QString& fileName) {
    throw EFileError(QStringLiteral("%1; nothing was written to %2").arg(reason, fileName));
}

} // namespace

void CheckSheetFits(const TSheetLayout& sheet, const TSheetLimits& limits, const QString& fileName) {
    if (sheet.rows.size() > size_t(limits.maxRows))
        Refuse(QStringLiteral("The sheet has %1 rows, and an %2 sheet holds at most %3")
                   .arg(sheet.rows.size())
                   .arg(limits.format)
                   .arg(limits.maxRows),
               fileName);
    if (sheet.columnWidths.size() > size_t(limits.maxColumns))
        Refuse(QStringLiteral("The sheet has %1 columns, and an %2 sheet holds at most %3")
                   .arg(sheet.columnWidths.size())
                   .arg(limits.format)
                   .arg(limits.maxColumns),
               fileName);
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
        const QStringList& texts = sheet.rows[r].texts;
        if (texts.size() > limits.maxColumns)
            Refuse(QStringLiteral("Row %1 has %2 columns, and an %3 sheet holds at most %4")
                       .arg(r + 1)
                       .arg(texts.size())
                       .arg(limits.format)
                       .arg(limits.maxColumns),
                   fileName);
        for (qsizetype c = 0; c < texts.size(); ++c) {
            if (texts[c].size() > kMaxCellCharacters)
                Refuse(QStringLiteral(
                           "Cell %1 holds %2 characters, and a cell of an %3 workbook holds at most %4")
                           .arg(CellName(r, c))
                           .arg(texts[c].size())
                           .arg(limits.format)
                           .arg(kMaxCellCharacters),
                       fileName);
            const qsizetype bad = limits.xmlText ? UnstorableInXml(texts[c]) : -1;
            if (bad >= 0)
                Refuse(QStringLiteral("Cell %1 holds the character U+%2 at position %3, which an %4 workbook "
                                      "cannot store")
                           .arg(CellName(r, c))
                           .arg(QString::number(texts[c][bad].unicode(), 16)
                                    .toUpper()
                                    .rightJustified(4, QLatin1Char('0')))
                           .arg(bad + 1)
                           .arg(limits.format),
                       fileName);
        }
    }
}

} // namespace zentrik
