#include "barcode/linear/barcode.h"
#include "barcode/linear/symbology_tables.h"

#include <gtest/gtest.h>

#include <set>

// Symbologies no free decoder reads are checked module by module against patterns worked out
// from their standards: '1' a dark module, '0' a light one, 'h' a dark module of a half bar.
namespace zentrik {
namespace {

namespace tables = symbology_tables;

// With Modul 1 and the default ratio, width class n is n + 1 modules.
std::string Binary(const QByteArray& modules) {
    std::string out;
    for (char c : modules) {
        if (c >= '0' && c <= '3')
            out.append(size_t(c - '0' + 1), '0');
        else if (c >= '5' && c <= '8')
            out.append(size_t(c - '5' + 1), '1');
        else
            out.append(size_t(c - 'A' + 1), 'h');
    }
    return out;
}

std::string Encode(TBarcodeType typ, const QByteArray& text, QByteArray* textReal = nullptr) {
    TBarcode barcode;
    barcode.SetTyp(typ);
    barcode.SetChecksum(true);
    barcode.SetText(text);
    const std::string modules = Binary(barcode.MakeData());
    if (textReal)
        *textReal = barcode.TextReal();
    return modules;
}

// The 2 of 5 digit: the two wide elements are those whose weights 1, 2, 4, 7, 0 add up to the
// digit (0 is 4 + 7).
std::string TwoOfFiveWide(int digit) {
    const int weights[5] = {1, 2, 4, 7, 0};
    const int target = digit == 0 ? 11 : digit;
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j)
            if (weights[i] + weights[j] == target) {
                std::string flags = "00000";
                flags[i] = flags[j] = '1';
                return flags;
            }
    return {};
}

TEST(LinearModules, TwoOfFiveIndustrialCarriesItsDigitsInTheBars) {
    // Start: wide, wide, narrow bar; stop: wide, narrow, wide bar; narrow gaps; wide = 2 modules.
    std::string expected = "11011010";
    for (int d : {1, 2, 0, 9}) {
        for (char flag : TwoOfFiveWide(d))
            expected += flag == '1' ? "110" : "10";
    }
    expected += "11010110";
    EXPECT_EQ(Encode(bcCode_2_5_industrial, "1209"), expected);
}

TEST(LinearModules, TwoOfFiveMatrixAlternatesBarsAndSpaces) {
    // Ratio 2.25 is the least for matrix: wide elements are 2 modules, the frame bar 3.
    std::string expected = "11101010";
    for (int d : {3, 7, 0}) {
        const std::string flags = TwoOfFiveWide(d);
        for (int j = 0; j < 5; ++j)
            expected += std::string(flags[j] == '1' ? 2 : 1, j % 2 == 0 ? '1' : '0');
        expected += '0';
    }
    expected += "1110101";
    QByteArray textReal;
    EXPECT_EQ(Encode(bcCode_2_5_matrix, "370", &textReal), expected);
    EXPECT_EQ(textReal, "370");
}

TEST(LinearModules, MsiWritesBinaryCodedDigitsAndTheLuhnDigit) {
    const struct {
        QByteArray text;
        QByteArray withCheck;
    } cases[] = {{"12", "125"}, {"1234", "12344"}, {"1234567", "12345674"}, {"80523", "805234"}};
    for (const auto& c : cases) {
        std::string expected = "110";
        for (char digit : c.withCheck)
            for (int bit = 3; bit >= 0; --bit)
                expected += ((digit - '0') >> bit) & 1 ? "110" : "100";
        expected += "1001";
        QByteArray textReal;
        EXPECT_EQ(Encode(bcCodeMSI, c.text, &textReal), expected) << c.text.constData();
        EXPECT_EQ(textReal, c.withCheck);
    }
}

TEST(LinearModules, PostNetFramesFiveBarsPerDigit) {
    // Two full bars per digit, at the weights 7, 4, 2, 1, 0 adding up to it (0 is 7 + 4).
    const int weights[5] = {7, 4, 2, 1, 0};
    std::string expected = "100";
    for (int d : {1, 2, 3, 4, 5, 0, 9}) {
        const int target = d == 0 ? 11 : d;
        for (int i = 0; i < 5; ++i) {
            bool full = false;
            for (int j = 0; j < 5; ++j)
                full = full || (j != i && weights[i] + weights[j] == target);
            expected += full ? "100" : "h00";
        }
    }
    expected += "1";
    QByteArray textReal;
    EXPECT_EQ(Encode(bcCodePostNet, "1234509", &textReal), expected);
    EXPECT_EQ(textReal, "1234509");
}

TEST(LinearModules, UpcE1UsesTheNumberSystemOneParity) {
    // 123456 stands for UPC-A 1 12345 00006, check digit 2; number system 1 with check 2 has
    // the parity odd odd even even odd even.
    const std::string odd[] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                               "0110001", "0101111", "0111011", "0110111", "0001011"};
    const std::string even[] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                                "0111001", "0000101", "0010001", "0001001", "0010111"};
    const std::string expected = "101" + odd[1] + odd[2] + even[3] + even[4] + odd[5] + even[6] + "010101";
    QByteArray textReal;
    EXPECT_EQ(Encode(bcCodeUPC_E1, "123456", &textReal), expected);
    EXPECT_EQ(textReal, "1234562");
}

// Typing slips in the tables that the decoder tests would not reach show up as broken
// properties of the standards.
TEST(SymbologyTables, Code128And93RowsHaveTheirFixedShape) {
    std::set<std::string_view> seen;
    for (std::string_view row : tables::kCode128) {
        int modules = 0;
        int barModules = 0;
        for (size_t i = 0; i < row.size(); ++i) {
            modules += row[i] - '0';
            barModules += i % 2 == 0 ? row[i] - '0' : 0;
        }
        EXPECT_EQ(modules, 11) << row;
        EXPECT_EQ(barModules % 2, 0) << row;
        seen.insert(row);
    }
    EXPECT_EQ(seen.size(), tables::kCode128.size());
    seen.clear();
    for (const auto& row : tables::kCode93) {
        int modules = 0;
        for (char n : row.counts)
            modules += n - '0';
        EXPECT_EQ(modules, 9) << row.ch;
        seen.insert(row.counts);
    }
    EXPECT_EQ(seen.size(), tables::kCode93.size());
}

TEST(SymbologyTables, EanSetsAreMirrorsAndComplements) {
    for (int d = 0; d < 10; ++d) {
        const std::string a = Binary(QByteArray(tables::kEanA[d].data(), 4));
        const std::string b = Binary(QByteArray(tables::kEanB[d].data(), 4));
        const std::string c = Binary(QByteArray(tables::kEanC[d].data(), 4));
        ASSERT_EQ(a.size(), 7u);
        std::string complement = a;
        for (char& m : complement)
            m = m == '1' ? '0' : '1';
        EXPECT_EQ(c, complement) << d;
        EXPECT_EQ(b, std::string(c.rbegin(), c.rend())) << d;
        EXPECT_EQ(std::count(a.begin(), a.end(), '1') % 2, 1) << d;
    }
}

} // namespace
} // namespace zentrik
