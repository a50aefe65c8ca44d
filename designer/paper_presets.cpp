/*
 * Builds two constant tables of page layouts from figures in millimetres. Each row goes through
 * Sheet, tapes by way of Tape; Sheet copies both names and turns the measures into Length units
 * with Mm. The finished rows are plain values, and Name picks the text for a language.
 */
#include "designer/paper_presets.h"

namespace zentrik {

namespace {

constexpr Length Mm(double mm) {
    // A millimetre is 10000 units. The cast cuts toward zero, so half a unit is added away from
    // zero first: 2.5 mm gives 25000.5 and then 25000, and a product for 25.4 mm that lands just
    // under 254000 still gives 254000.
    return Length::FromUnits(int64_t(mm * 10000 + (mm < 0 ? -0.5 : 0.5)));
}

// A sheet or roll preset: no automatic sizing.
template <size_t N, size_t M>
constexpr TPaperPreset Sheet(const char16_t (&cn)[N], const char16_t (&en)[M], double paperW, double paperH,
                             double w, double h, double left, double top, int cols, int rows, double gapC,
                             double gapR) {
    // N and M count the closing zero, so 51 means 50 characters plus the zero by which Name finds
    // the end.
    static_assert(N <= 51 && M <= 51, "a preset name holds 50 characters at most");
    // The braces zero every member, which clears the unused rest of both names and leaves
    // AutoWidth and AutoHeight false; Tape then sets AutoWidth alone.
    TPaperPreset p{};
    for (size_t i = 0; i < N; ++i)
        p.NameCN[i] = cn[i];
    for (size_t i = 0; i < M; ++i)
        p.NameEN[i] = en[i];
    p.PaperWidth = Mm(paperW);
    p.PaperHeight = Mm(paperH);
    p.Width = Mm(w);
    p.Height = Mm(h);
    p.Left = Mm(left);
    p.Top = Mm(top);
    p.ColumnCount = cols;
    p.RowCount = rows;
    p.ColumnMargin = Mm(gapC);
    p.RowMargin = Mm(gapR);
    return p;
}

// A tape preset: one label as large as the paper, at the left edge.
template <size_t N, size_t M>
constexpr TPaperPreset Tape(const char16_t (&cn)[N], const char16_t (&en)[M], double w, double h, double top,
                            bool autoWidth) {
    TPaperPreset p = Sheet(cn, en, w, h, w, h, 0, top, 1, 1, 0, 0);
    p.AutoWidth = autoWidth;
    return p;
}

} // namespace

QString TPaperPreset::Name(const QString& language) const {
    // The match is exact and case-sensitive.
    return QString::fromUtf16(language == QLatin1String("CHINESE") ? NameCN : NameEN);
}

const std::array<TPaperPreset, 27> PaperPresets = {
    Sheet(u"选择标签规格", u"Select", 80, 60, 76, 60, 2, 0, 1, 1, 0, 0),
    Sheet(u"卷筒标签 - 23*16 4列", u"Roll label - 23*16 4", 102, 16, 23, 16, 2, 0, 4, 1, 2, 0),
    Sheet(u"卷筒标签 - 50*50", u"Roll label - 50*50", 55, 50, 50, 50, 2.5, 0, 1, 1, 0, 0),
    Sheet(u"卷筒标签 - 90*60", u"Roll label - 90*60", 95, 60, 90, 60, 2.5, 0, 1, 1, 0, 0),
    Sheet(u"卷筒标签 - 30*20 2列", u"Roll label - 30*20 2 columns", 66, 20, 30, 20, 2, 0, 2, 1, 2, 0),
    Sheet(u"卷筒标签 - 30*20 3列", u"Roll label - 30*20 3 columns", 98, 20, 30, 20, 2, 0, 3, 1, 2, 0),
    Sheet(u"卷筒标签 - 30*20", u"Roll label - 30*20", 34, 20, 30, 20, 2, 0, 1, 1, 0, 0),
    Sheet(u"卷筒标签 - 60*30", u"Roll label - 60*30", 65, 30, 60, 30, 2.5, 0, 1, 1, 0, 0),
    Sheet(u"卷筒标签 - 60*40", u"Roll label - 60*40", 65, 40, 60, 40, 2.5, 0, 1, 1, 0, 0),
    Sheet(u"卷筒标签 - 60*60", u"Roll label - 60*60", 65, 60, 60, 60, 2.5, 0, 1, 1, 0, 0),
    Sheet(u"卷筒标签 - 60*90", u"Roll label - 60*90", 65, 90, 60, 90, 2.5, 0, 1, 1, 0, 0),
    Sheet(u"卷筒标签 - 70*50", u"Roll label - 70*50", 75, 50, 70, 50, 2.5, 0, 1, 1, 0, 0),
    Sheet(u"卷筒标签 - 50*30", u"Roll label - 50*30", 55, 30, 50, 30, 2.5, 0, 1, 1, 0, 0),
    Sheet(u"卷筒标签 - 75*60", u"Roll label - 75*60", 80, 60, 75, 60, 2.5, 0, 1, 1, 0, 0),
    Sheet(u"卷筒标签 - 35*25 2列", u"Roll label - 35*25 2 columns", 76, 25, 35, 25, 2, 0, 2, 1, 2, 0),
    Sheet(u"------A4纸矩形标签------", u"------A4 label------", 210, 297, 210, 297, 0, 0, 1, 1, 0, 0),
    Sheet(u"A4纸2枚标签 - 200*145", u"A4 1*2 - 200*145", 210, 297, 200, 145, 5, 2.5, 1, 2, 0, 2),
    Sheet(u"A4纸4枚标签 - 100*145", u"A4 2*2 - 100*145", 210, 297, 100, 145, 4, 2.5, 2, 2, 2, 2),
    Sheet(u"A4纸6枚标签 - 100*90", u"A4 2*3 - 100*90", 210, 297, 100, 90, 4, 11.5, 2, 3, 2, 2),
    Sheet(u"A4纸8枚标签 - 100*70", u"A4 2*4 - 100*70", 210, 297, 100, 70, 4, 5.5, 2, 4, 2, 2),
    Sheet(u"A4纸10枚标签 - 100*55", u"A4 2*5 - 100*55", 210, 297, 100, 55, 4, 7, 2, 5, 2, 2),
    Sheet(u"A4纸15枚标签 - 65*55", u"A4 3*5 - 65*55", 210, 297, 65, 55, 5.5, 7, 3, 5, 2, 2),
    Sheet(u"A4纸18枚标签 - 100*30", u"A4 2*9 - 100*30", 210, 297, 100, 30, 4, 5.5, 2, 9, 2, 2),
    Sheet(u"A4纸21枚标签 - 65*40", u"A4 3*7 - 65*40", 210, 297, 65, 40, 5.5, 2.5, 3, 7, 2, 2),
    Sheet(u"A4纸28枚标签 - 50*40", u"A4 4*7 - 50*40", 210, 297, 50, 40, 2, 2.5, 4, 7, 2, 2),
    Sheet(u"A4纸36枚标签 - 50*30", u"A4 4*9 - 50*30", 210, 297, 50, 30, 2, 5.5, 4, 9, 2, 2),
    Sheet(u"自定义", u"Custom", 210, 297, 50, 30, 2, 5.5, 4, 9, 2, 2),
};

// A name is text only and does not fix which side is the width: "Die cut 25 * 50 mm" is stored 50
// mm wide and 25 mm high. AutoWidth is off for Type F and the die-cut rows and on for the others.
const std::array<TPaperPreset, 12> OrvalinkPaperPresets = {
    Tape(u"6 mm", u"6 mm", 20, 6, 0, true),
    Tape(u"10 mm", u"10 mm", 20, 10, 0, true),
    Tape(u"12 mm", u"12 mm", 20, 12, 0, true),
    Tape(u"14 mm", u"14 mm", 20, 14, 0, true),
    Tape(u"18 mm", u"18 mm", 20, 18, 0, true),
    Tape(u"24 mm", u"24 mm", 20, 24, 0, true),
    Tape(u"25.4 mm", u"25.4 mm", 20, 25.4, 0, true),
    Tape(u"F型 38 * 25 mm", u"Type F 38 * 25 mm", 38, 25, 0, false),
    Tape(u"24mm/24FWK", u"24 mm / 24 FWK", 15.5, 10, 0, true),
    Tape(u"模切型 25.4 * 19 mm", u"Die cut 25.4 * 57.1 mm", 17.5, 24.5, 1.3, false),
    Tape(u"模切型 25 * 50 mm", u"Die cut 25 * 50 mm", 50, 25, 1.3, false),
    Tape(u"模切型 25 * 75 mm", u"Die cut 25 * 75 mm", 75, 25, 1.3, false),
};

} // namespace zentrik
