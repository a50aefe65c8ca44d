/*
 * Moves characters around a ring of table positions, forwards to encode and backwards to decode,
 * with both directions sharing one table and one wrapping rule. Decoding strips what encoding
 * added last before it undoes the moves.
 */
#include "label/foundation/shift_codec.h"

#include <QRandomGenerator>

namespace zentrik {

namespace {

const QString kTable =
    QStringLiteral("m7Kq-Da3Pz/Aw9Ns$Gx1Te.Cd5Lc%Wr0Ef(Hv8Bt*Qg2Ub)Fy6Xh+Mn4Yu_JjOkSiVlRoIpZ");
constexpr int kTableSize = 72;

QString Error(int number) {
    return QStringLiteral("xxxxxxx:Err%1").arg(number);
}

// C++ remainders keep the dividend's sign, so the added table size lifts negative ones: index -1
// becomes 71, the last character.
int Wrap(qint64 index) {
    return int(((index % kTableSize) + kTableSize) % kTableSize);
}

} // namespace

QString ShiftEncode(const QString& text, int shift, const TRandom& random) {
    QString encoded;
    for (qsizetype p = 1; p <= text.size(); ++p) {
        const qsizetype i = kTable.indexOf(text[p - 1]);
        if (i < 0)
            return Error(4);
        encoded += kTable[Wrap(i + p * shift)];
    }
    int r = random ? random() : int(QRandomGenerator::global()->bounded(100));
    // Decoding cuts out exactly two characters, so a one-digit number is raised: 3 becomes 13.
    if (r < 10)
        r += 10;
    encoded.insert(std::min<qsizetype>(2, encoded.size()), QString::number(r));
    return encoded + QString::number(shift) + QStringLiteral("05");
}

QString ShiftEncodeDefault(const QString& text, const TRandom& random) {
    return ShiftEncode(text, 1, random);
}

QString ShiftDecode(const QString& text) {
    if (text.size() <= 7)
        return Error(1);
    if (!text.endsWith(QLatin1String("05")))
        return Error(2);
    const QChar shiftChar = text[text.size() - 3];
    if (shiftChar < u'1' || shiftChar > u'9')
        return Error(3);
    const int shift = shiftChar.unicode() - u'0';
    // With shift 1, "m7K" moves to "7qD" and, with 42 inserted, ends as "7q42D105"; these two cuts
    // bring back "7qD".
    QString body = text.left(text.size() - 3);
    body.remove(2, 2);
    QString decoded;
    for (qsizetype p = 1; p <= body.size(); ++p) {
        const qsizetype i = kTable.indexOf(body[p - 1]);
        if (i < 0)
            return Error(4);
        decoded += kTable[Wrap(i - p * shift)];
    }
    return decoded;
}

} // namespace zentrik
