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

} // namespace

QString ShiftEncode(const QString& text, int shift) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype at = kTable.indexOf(text.at(i));
        if (at < 0)
            return Error(4);
        out.append(kTable.at((at + (i + 1) * shift) % kTableSize));
    }
    // Two random digits hide the shape of short texts; they carry no information.
    const int noise = QRandomGenerator::global()->bounded(10, 100);
    out.insert(std::min<qsizetype>(2, out.size()), QString::number(noise));
    return out + QString::number(shift) + QStringLiteral("05");
}

QString ShiftEncodeDefault(const QString& text) {
    return ShiftEncode(text, 1);
}

QString ShiftDecode(const QString& text) {
    if (text.size() <= 7)
        return Error(1);
    if (!text.endsWith(QStringLiteral("05")))
        return Error(2);
    const QChar shiftChar = text.at(text.size() - 3);
    if (shiftChar < u'1' || shiftChar > u'9')
        return Error(3);
    const int shift = shiftChar.unicode() - u'0';
    const QString body = text.left(text.size() - 3).remove(2, 2);
    QString out;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const qsizetype at = kTable.indexOf(body.at(i));
        if (at < 0)
            return Error(4);
        int64_t p = at - (i + 1) * int64_t(shift);
        p = ((p % kTableSize) + kTableSize) % kTableSize;
        out.append(kTable.at(p));
    }
    return out;
}

} // namespace zentrik
