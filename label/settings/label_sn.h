#pragma once

#include "platform/xml_node.h"

#include <QString>
#include <cstdint>

namespace zentrik {

// The longest serial number: the widest 64-bit value in the smallest alphabet has 64 characters,
// and a length from a file must not pad a value to gigabytes.
inline constexpr int kMaxSNLen = 255;

// A named counter over an alphabet; it prints Prefix + its padded current value + Suffix and
// advances after every printed record.
class TLabelSN {
public:
    // Where the counter stands: its current value and whether that value has printed as the last
    // one of a series that stops there.
    struct TPosition {
        QString value;
        bool usedUp = false;
        bool operator==(const TPosition&) const = default;
    };

    explicit TLabelSN(const QString& aName = QString());

    void Save2Node(TXmlNode node) const;
    void Load4Node(TXmlNode node);

    // True when the counter stops (ActionEnd 0) and has reached or passed its last value.
    bool IsEnd();
    // Advances by nCnt steps; with ActionEnd 1 it starts again from ValueFirst instead of passing
    // ValueLast. Raises the illegal character error and changes nothing on a bad value.
    void NextValue(int nCnt = 1);
    // Whether sCur may become the current value; changes nothing and never raises.
    bool CheckSNValue(const QString& sCur) const;
    void SaveCur() {
        ValueCur_o = ValueCur;
        UsedUp_o = UsedUp;
    }
    void LoadCur() { SetPosition({ValueCur_o, UsedUp_o}); }
    TPosition Position() const { return {ValueCur, UsedUp}; }
    void SetPosition(const TPosition& position);
    // A value given as the next one to print: whatever printed before, it has not.
    void SetCur(const QString& value) { SetPosition({value, false}); }

    // The alphabet in force: the style's own for styles 0 to 3, CharsUsed for style 4, empty
    // otherwise.
    QString Alphabet() const;
    // A value as shown: padded on the left to SNLen with the alphabet's first character.
    QString DisplayValue(const QString& value) const;

    QString ValueCur_o;
    bool UsedUp_o = false;
    QString Name;
    QString Prefix;
    QString Suffix;
    int SNLen = 5;
    QString ValueFirst = QStringLiteral("1");
    int ValueStep = 1;
    QString ValueLast = QStringLiteral("999");
    QString ValueCur = QStringLiteral("1");
    // 0 stops printing at the last value, 1 starts again from the first value.
    int ActionEnd = 0;
    // Skips every value whose last character is "4".
    bool LastJump4 = false;
    int Style = 0;
    QString CharsUsed;
    // The current value has printed and the series stops at it, its next value being past
    // ValueLast: the value stays the last one printed, so neither the file nor an answer ever
    // holds a value past the last, and no job prints it again.
    bool UsedUp = false;

private:
    void SelectAlphabet();
    bool Advance(uint64_t cur, int64_t delta, uint64_t& next) const;
    bool Restarts(uint64_t cur, bool advanced, uint64_t next) const;
};

} // namespace zentrik
