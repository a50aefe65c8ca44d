/*
 * Checks a sheet against the limits of a workbook format before a writer starts on it. The number
 * of rows and of column widths is compared first, then each row's length, and then each text's
 * length and, for XML formats, its characters. The first violation throws with a message that
 * names the place and the file; a sheet that passes returns without a result or a change.
 */
#include "platform/workbook/sheet_layout.h"

#include "platform/exception.h"
#include "platform/message_texts.h"

#include <algorithm>

namespace zentrik {
namespace {

// The cell's name as a spreadsheet shows it: column letters and the 1-based row.
QString CellName(size_t row, qsizetype column) {
    QString letters;
    // Letters have no zero digit, hence the c - 1 in each step: column 27 starts with c = 28,
    // which gives B, then c = 1, which gives A, so the name is "AB".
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
        // A proper pair is stepped over as a whole; otherwise its low half would be taken for a
        // lone surrogate on the next turn.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return i;
    }
    return -1;
}

[[noreturn]] void Refuse(const QString& reason, const QString& fileName) {
    // Both values go into one arg call, so a percent sign with a digit inside the reason is not
    // mistaken for a place marker.
    throw EFileError(MessageText(TMsg::NothingWritten).arg(reason, fileName));
}

} // namespace

void CheckSheetFits(const TSheetLayout& sheet, const TSheetLimits& limits, const QString& fileName) {
    if (sheet.rows.size() > size_t(limits.maxRows))
        Refuse(
            MessageText(TMsg::SheetRowsBound).arg(sheet.rows.size()).arg(limits.format).arg(limits.maxRows),
            fileName);
    if (sheet.columnWidths.size() > size_t(limits.maxColumns))
        Refuse(MessageText(TMsg::SheetColumnsBound)
                   .arg(sheet.columnWidths.size())
                   .arg(limits.format)
                   .arg(limits.maxColumns),
               fileName);
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
        const QStringList& texts = sheet.rows[r].texts;
        // A row can have more texts than there are column widths, so the check above does not
        // cover it.
        if (texts.size() > limits.maxColumns)
            Refuse(MessageText(TMsg::RowColumnsBound)
                       .arg(r + 1)
                       .arg(texts.size())
                       .arg(limits.format)
                       .arg(limits.maxColumns),
                   fileName);
        for (qsizetype c = 0; c < texts.size(); ++c) {
            // The size counts UTF-16 units, so a character outside the basic plane counts as two.
            if (texts[c].size() > kMaxCellCharacters)
                Refuse(MessageText(TMsg::CellCharsBound)
                           .arg(CellName(r, c))
                           .arg(texts[c].size())
                           .arg(limits.format)
                           .arg(kMaxCellCharacters),
                       fileName);
            const qsizetype bad = limits.xmlText ? UnstorableInXml(texts[c]) : -1;
            // The message gives the character's code as four hex digits, such as FFFE, and its
            // position counted from 1.
            if (bad >= 0)
                Refuse(MessageText(TMsg::CellCharUnstorable)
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
