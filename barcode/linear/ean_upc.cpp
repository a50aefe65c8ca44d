#include "barcode/linear/barcode.h"
#include "barcode/linear/module_string.h"
#include "barcode/linear/symbology_tables.h"

#include <algorithm>
#include <array>

// The EAN/UPC family and its add-ons. A text one digit longer than the data is taken as data
// plus a check digit, which is computed again: a mistyped check digit would print a symbol that
// no scanner accepts. Longer texts are refused rather than cut.
namespace zentrik {

using module_string::Append;
using module_string::DigitOf;
using module_string::PadLeft;
namespace tables = symbology_tables;

namespace {

[[noreturn]] void LengthError(const char* symbology) {
    module_string::Fail(QStringLiteral("Invalid Text len (%1)").arg(QLatin1String(symbology)));
}

// The data digits of a text that may carry a check digit: padded to dataLength, or its first
// dataLength digits when it is one longer.
QByteArray DataDigits(const QByteArray& text, int dataLength, const char* symbology) {
    if (text.size() > dataLength + 1)
        LengthError(symbology);
    return text.size() == dataLength + 1 ? text.left(dataLength) : PadLeft(text, dataLength);
}

void AppendDigit(QByteArray& out, char set, char digit) {
    const auto& table = set == 'A' ? tables::kEanA : set == 'B' ? tables::kEanB : tables::kEanC;
    Append(out, table[DigitOf(digit)]);
}

std::string_view DigitPattern(char set, char digit) {
    const auto& table = set == 'A' ? tables::kEanA : set == 'B' ? tables::kEanB : tables::kEanC;
    return table[DigitOf(digit)];
}

// Guard bars, left half in the given sets, centre guard, right half in set C, guard bars; the
// pieces are gathered first and copied into a string made once at its size.
QByteArray TwoHalves(const QByteArray& data, std::string_view leftSets, int leftStart) {
    std::array<std::string_view, 20> pieces;
    size_t count = 0;
    pieces[count++] = "505";
    const int half = int(leftSets.size());
    for (int i = 0; i < half; ++i)
        pieces[count++] = DigitPattern(leftSets[i], data[leftStart + i]);
    pieces[count++] = "05050";
    for (int i = leftStart + half; i < data.size() && count + 1 < pieces.size(); ++i)
        pieces[count++] = DigitPattern('C', data[i]);
    pieces[count++] = "505";
    qsizetype size = 0;
    for (size_t i = 0; i < count; ++i)
        size += qsizetype(pieces[i].size());
    QByteArray out(size, Qt::Uninitialized);
    char* p = out.data();
    for (size_t i = 0; i < count; ++i)
        p = std::copy(pieces[i].begin(), pieces[i].end(), p);
    return out;
}

// The UPC-A number a UPC-E symbol stands for (without its check digit).
QByteArray ExpandUpcE(const QByteArray& six, char numberSystem) {
    const QByteArray ns(1, numberSystem);
    switch (six[5]) {
    case '0':
    case '1':
    case '2':
        return ns + six.left(2) + six[5] + "0000" + six.mid(2, 3);
    case '3':
        return ns + six.left(3) + "00000" + six.mid(3, 2);
    case '4':
        return ns + six.left(4) + "00000" + six[4];
    default:
        return ns + six.left(5) + "0000" + six[5];
    }
}

// The add-on start, then the digits in their sets with a separator between them.
QByteArray AddOn(const QByteArray& digits, std::string_view parity) {
    QByteArray out = "506";
    for (int i = 0; i < int(parity.size()); ++i) {
        if (i > 0)
            out += "05";
        AppendDigit(out, parity[i] == 'E' ? 'B' : 'A', digits[i]);
    }
    return out;
}

} // namespace

QByteArray TBarcode::Code_EAN8() {
    const QByteArray data = FCheckSum ? DoCheckSumming(DataDigits(FText, 7, "EAN8")) : PadLeft(FText, 8);
    if (data.size() != 8)
        LengthError("EAN8");
    FTextReal = data;
    return TwoHalves(data, "AAAA", 0);
}

QByteArray TBarcode::Code_EAN13() {
    const QByteArray data = FCheckSum ? DoCheckSumming(DataDigits(FText, 12, "EAN13")) : PadLeft(FText, 13);
    if (data.size() != 13)
        LengthError("EAN13");
    FText = data;
    FTextReal = data;
    return TwoHalves(data, tables::kEan13Parity[DigitOf(data[0])], 1);
}

QByteArray TBarcode::Code_UPC_A() {
    const QByteArray data = FCheckSum ? DoCheckSumming(DataDigits(FText, 11, "UPCA")) : PadLeft(FText, 12);
    if (data.size() != 12)
        LengthError("UPCA");
    FText = data;
    FTextReal = data;
    return TwoHalves(data, "AAAAAA", 0);
}

QByteArray TBarcode::Code_UPC_E(bool numberSystem1) {
    QByteArray data;
    if (FCheckSum) {
        const QByteArray six = DataDigits(FText, 6, "UPCE");
        // The check digit is that of the UPC-A number the symbol stands for.
        const QByteArray full = DoCheckSumming(ExpandUpcE(six, numberSystem1 ? '1' : '0'));
        if (full.size() != 12)
            LengthError("UPCE");
        data = six + full.back();
    } else {
        data = PadLeft(FText, 7);
        if (data.size() != 7)
            LengthError("UPCE");
    }
    FText = data;
    FTextReal = data;
    const std::string_view parity = tables::kUpcEParity[DigitOf(data[6])];
    const char evenSet = numberSystem1 ? 'A' : 'B';
    const char oddSet = numberSystem1 ? 'B' : 'A';
    QByteArray out = "505";
    for (int i = 0; i < 6; ++i)
        AppendDigit(out, parity[i] == 'E' ? evenSet : oddSet, data[i]);
    out += "050505";
    return out;
}

QByteArray TBarcode::Code_Supp5() {
    const QByteArray five = DataDigits(FText, 5, "SUPP5");
    int weighted = 0;
    for (int i = 0; i < 5; ++i)
        weighted += DigitOf(five[i]) * (i % 2 == 0 ? 3 : 9);
    const int check = weighted % 10;
    FText = FCheckSum ? five + char('0' + check) : PadLeft(FText, 5);
    FTextReal = FText;
    return AddOn(five, tables::kUpcEParity[check].substr(1));
}

QByteArray TBarcode::Code_Supp2() {
    const QByteArray two = DataDigits(FText, 2, "SUPP2");
    const int value = DigitOf(two[0]) * 10 + DigitOf(two[1]);
    const int check = (DigitOf(two[0]) * 9 + DigitOf(two[1]) * 3) % 10;
    FText = FCheckSum ? two + char('0' + check) : PadLeft(FText, 2);
    FTextReal = FText;
    return AddOn(two, tables::kSupp2Parity[value % 4]);
}

} // namespace zentrik
