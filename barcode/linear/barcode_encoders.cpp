/*
 * Turns the text in FText into a string with one character per bar or space: a start pattern, the
 * patterns looked up for the characters, then a stop pattern. Each method also sets FTextReal, and
 * only the interleaved encoder may change FText itself. Code 39 and Code 93 have one builder each,
 * shared by the plain and extended forms; the extended forms first rewrite the text through
 * FullAscii. Characters without a pattern end in an exception, except in Code 39, which leaves
 * them out.
 */
#include "barcode/linear/barcode.h"
#include "barcode/linear/module_string.h"
#include "barcode/linear/symbology_tables.h"

#include <algorithm>
#include <vector>

// The encoders of the 2 of 5 family, Code 39, Code 93, MSI, POSTNET and Codabar.
namespace zentrik {

using module_string::Append;
using module_string::DigitOf;
namespace tables = symbology_tables;

namespace {

// The row of each character code in the Code 39 table, -1 for characters it lacks.
constexpr std::array<int8_t, 256> kCode39Index = [] {
    std::array<int8_t, 256> index{};
    // Row 0 is a real row, so the zero-initialised array could not tell a missing character from
    // the first one.
    index.fill(-1);
    for (size_t i = 0; i < tables::kCode39.size(); ++i)
        index[uint8_t(tables::kCode39[i].ch)] = int8_t(i);
    return index;
}();

const tables::TCode39Row* FindCode39(char ch) {
    // The cast keeps characters above 127 from becoming negative indexes where char is signed.
    const int row = kCode39Index[uint8_t(ch)];
    return row < 0 ? nullptr : &tables::kCode39[row];
}

// Characters outside the table are skipped; '*' is the start and stop character, not data. Every
// character but the stop is followed by a narrow gap.
QByteArray Code39Modules(const QByteArray& text, bool checksum) {
    const std::string_view star = FindCode39('*')->pattern;
    // Sized for the worst case, ten characters each for the text, both stars and a check
    // character; the surplus is cut off at the end.
    QByteArray out((text.size() + 3) * qsizetype(star.size() + 1), Qt::Uninitialized);
    char* end = out.data();
    const auto put = [&end](std::string_view pattern) {
        end = std::copy(pattern.begin(), pattern.end(), end);
        *end++ = '0';
    };
    put(star);
    int sum = 0;
    for (char ch : text) {
        const tables::TCode39Row* row = ch == '*' ? nullptr : FindCode39(ch);
        if (row == nullptr)
            continue;
        put(row->pattern);
        sum += row->value;
    }
    if (checksum) {
        // The remainder is 0 to 42 and each has a row, so the search always succeeds. '*' also has
        // value 0, but the row of '0' comes first and is the one found.
        const auto check =
            std::find_if(tables::kCode39.begin(), tables::kCode39.end(),
                         [sum](const tables::TCode39Row& row) { return row.value == sum % 43; });
        put(check->pattern);
    }
    end = std::copy(star.begin(), star.end(), end);
    out.truncate(end - out.constData());
    return out;
}

// The full-ASCII form of a text: each character of code 0 to 127 replaced by its one or two
// characters; characters above 127 have no form and are dropped.
QByteArray FullAscii(const QByteArray& text, const std::array<tables::TAsciiReplacement, 128>& map) {
    QByteArray out;
    for (char ch : text)
        if (uint8_t(ch) < 128)
            out += map[uint8_t(ch)].text;
    return out;
}

// Weighted sum of the values from the right, the weights running 1 to maxWeight and again.
int WeightedSum(const std::vector<int>& values, int maxWeight) {
    int sum = 0;
    int weight = 1;
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
        sum += *it * weight;
        // With maxWeight 20, the 21st value from the right weighs 1 again.
        weight = weight == maxWeight ? 1 : weight + 1;
    }
    return sum;
}

QByteArray Code93Modules(const QByteArray& text) {
    std::vector<int> values;
    values.reserve(size_t(text.size()) + 2);
    for (char ch : text) {
        const auto it = std::find_if(tables::kCode93.begin(), tables::kCode93.end(),
                                     [ch](const tables::TCode93Row& row) { return row.ch == ch; });
        if (it == tables::kCode93.end())
            module_string::Fail(
                QStringLiteral("TBarcode:Code93 bad Data <%1>").arg(QString::fromLatin1(text)));
        // The row's position in the table is its check value, so the order of the rows matters.
        values.push_back(int(it - tables::kCode93.begin()));
    }
    values.push_back(WeightedSum(values, 20) % 47);
    // The second check character also covers the first, so the order is fixed. For "AB" (10, 11)
    // the first is 11 + 2 * 10 = 31 and the second (31 + 2 * 11 + 3 * 10) % 47 = 36.
    values.push_back(WeightedSum(values, 15) % 47);

    QByteArray out;
    module_string::AppendCounts(out, tables::kCode93Start);
    for (int v : values)
        module_string::AppendCounts(out, tables::kCode93[v].counts);
    module_string::AppendCounts(out, tables::kCode93Stop);
    return out;
}

} // namespace

QByteArray TBarcode::Code_2_5_interleaved() {
    if (FCheckSum && FText.size() % 2 == 1)
        FText = DoCheckSumming(FText);
    // Digits are encoded in pairs; a leading zero completes an odd count without losing a digit.
    const QByteArray digits = FText.size() % 2 == 1 ? '0' + FText : FText;
    FTextReal = digits;
    QByteArray out = "5050";
    for (qsizetype i = 0; i < digits.size(); i += 2) {
        const std::string_view bars = tables::kTwoOfFive[DigitOf(digits[i])];
        const std::string_view spaces = tables::kTwoOfFive[DigitOf(digits[i + 1])];
        // The first digit of a pair sets the five bars, the second the five spaces between them:
        // "12" has flags 10001 and 01001 and gives "6051505061".
        for (int j = 0; j < 5; ++j) {
            out += bars[j] == '1' ? '6' : '5';
            out += spaces[j] == '1' ? '1' : '0';
        }
    }
    out += "605";
    return out;
}

QByteArray TBarcode::Code_2_5_industrial() {
    FTextReal = FText;
    QByteArray out = "55055050";
    for (char digit : FText)
        for (char flag : tables::kTwoOfFive[DigitOf(digit)])
            out += flag == '1' ? "60" : "50";
    out += "55050550";
    return out;
}

QByteArray TBarcode::Code_2_5_matrix() {
    FTextReal = FText;
    QByteArray out = "705050";
    for (char digit : FText) {
        const std::string_view flags = tables::kTwoOfFive[DigitOf(digit)];
        for (int j = 0; j < 5; ++j) {
            const bool wide = flags[j] == '1';
            // Bars and spaces both carry flags: digit 1 (10001) gives "60506", and the narrow
            // space added after the loop parts it from the next bar.
            out += j % 2 == 0 ? (wide ? '6' : '5') : (wide ? '1' : '0');
        }
        out += '0';
    }
    out += "70505";
    return out;
}

QByteArray TBarcode::Code_39() {
    FTextReal = FText;
    return Code39Modules(FText, FCheckSum);
}

QByteArray TBarcode::Code_39Extended() {
    FTextReal = FullAscii(FText, tables::kCode39Ascii);
    return Code39Modules(FTextReal, FCheckSum);
}

QByteArray TBarcode::Code_93() {
    FTextReal = FText;
    return Code93Modules(FText);
}

QByteArray TBarcode::Code_93Extended() {
    FTextReal = FullAscii(FText, tables::kCode93Ascii);
    return Code93Modules(FTextReal);
}

QByteArray TBarcode::Code_MSI() {
    QByteArray out = "60";
    int sum = 0;
    for (qsizetype i = 0; i < FText.size(); ++i) {
        const int d = DigitOf(FText[i]);
        Append(out, tables::kMsi[d]);
        // From the rightmost digit on, every second digit is doubled and its digits added.
        const bool doubled = (FText.size() - 1 - i) % 2 == 0;
        // A doubled 7 is 14 and counts as 1 + 4 = 5.
        sum += doubled ? (2 * d) / 10 + (2 * d) % 10 : d;
    }
    // The outer modulo turns 10 into 0. For "1234" the sum is 2 + 2... counted as 2, 2 doubled or
    // not by place: 1 + 4 + 3 + 8 = 16, so the check digit is 4.
    const int check = (10 - sum % 10) % 10;
    Append(out, tables::kMsi[check]);
    out += "515";
    FTextReal = FText + char('0' + check);
    return out;
}

QByteArray TBarcode::Code_PostNet() {
    FTextReal = FText;
    QByteArray out = "51";
    for (char digit : FText)
        Append(out, tables::kPostNet[DigitOf(digit)]);
    // Every digit pattern ends with a space, so the closing frame bar can follow directly.
    out += '5';
    return out;
}

QByteArray TBarcode::Code_Codabar() {
    const auto find = [](char ch) {
        const auto it = std::find_if(tables::kCodabar.begin(), tables::kCodabar.end(),
                                     [ch](const tables::TCodabarRow& row) { return row.ch == ch; });
        if (it == tables::kCodabar.end())
            module_string::Fail(QStringLiteral("Invalid Barcode"));
        return it->pattern;
    };
    FTextReal = FText;
    QByteArray out;
    Append(out, find('A'));
    out += '0';
    for (char ch : FText) {
        Append(out, find(ch));
        // Each character begins and ends with a bar, so this narrow gap keeps neighbours apart;
        // the stop character needs none.
        out += '0';
    }
    Append(out, find('B'));
    return out;
}

} // namespace zentrik
