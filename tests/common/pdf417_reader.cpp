/*
 * Reads a PDF417 symbol back from its picture and checks it on the way. SampleModules turns the
 * image into a grid of dark and light modules. ReadPdf417 looks up each 17-module pattern in
 * tables loaded once from test data files, compares the row indicators, the error correction and
 * the length descriptor, and then decodes the codewords to bytes. The first check that fails fills
 * error and returns, so data is decoded only for a symbol that passed them all.
 */
#include "common/pdf417_reader.h"

#include "common/test_support.h"

#include <QFile>
#include <QHash>
#include <QTextStream>
#include <array>

namespace zentrik::test {

namespace {

constexpr int kPrime = 929;

struct TTables {
    QHash<uint32_t, std::pair<int, int>> patterns;   // pattern -> cluster index, codeword
    std::array<std::array<int, 30>, 4> characters{}; // sub-mode, value -> byte (-1: latch or shift)

    TTables() {
        for (auto& mode : characters)
            mode.fill(-1);
        for (const QString& line : Lines("pdf417-codeword-patterns.txt")) {
            const QStringList f = line.split(' ', Qt::SkipEmptyParts);
            uint32_t bits = 0;
            bool bar = true;
            for (const QChar w : f[2]) {
                for (int k = 0; k < w.digitValue(); ++k)
                    bits = bits << 1 | (bar ? 1u : 0u);
                bar = !bar;
            }
            patterns.insert(bits, {f[0].toInt() / 3, f[1].toInt()});
        }
        const QStringList modes{"alpha", "lower", "mixed", "punct"};
        for (const QString& line : Lines("pdf417-text-submodes.txt")) {
            const QStringList f = line.split(' ', Qt::SkipEmptyParts);
            characters[modes.indexOf(f[0])][f[2].toInt()] = f[1].toInt();
        }
    }

    static QStringList Lines(const QString& name) {
        QFile file(TestDataPath(name));
        file.open(QIODevice::ReadOnly);
        QStringList lines;
        for (const QString& line : QString::fromUtf8(file.readAll()).split('\n'))
            if (!line.startsWith('#') && !line.trimmed().isEmpty())
                lines << line.trimmed();
        return lines;
    }
};

const TTables& Tables() {
    static const TTables tables;
    return tables;
}

uint32_t Bits(const std::vector<bool>& row, int from, int width) {
    uint32_t bits = 0;
    for (int k = 0; k < width; ++k)
        bits = bits << 1 | (row[from + k] ? 1u : 0u);
    return bits;
}

int Power(int base, int exponent) {
    int v = 1;
    for (int k = 0; k < exponent; ++k)
        v = v * base % kPrime;
    return v;
}

// Text compaction values: two per codeword, or a shifted byte after 913.
void DecodeText(const std::vector<int>& cws, size_t& i, QByteArray& out) {
    enum { Alpha, Lower, Mixed, Punct };
    int mode = Alpha;
    const auto& chars = Tables().characters;
    std::vector<int> values;
    for (; i < cws.size() && (cws[i] < 900 || cws[i] == 913); ++i) {
        if (cws[i] == 913) {
            // The 913 stays in the list as a marker. It cannot be taken for a text value, since
            // those run from 0 to 29: codeword 63 gives 2 and 3.
            values.push_back(913);
            values.push_back(cws[++i]);
        } else {
            values.push_back(cws[i] / 30);
            values.push_back(cws[i] % 30);
        }
    }
    int shift = -1; // the sub-mode of the next value only
    for (size_t k = 0; k < values.size(); ++k) {
        const int v = values[k];
        if (v == 913) {
            out += static_cast<char>(values[++k]);
            shift = -1; // a shift before a shifted byte is padding
            continue;
        }
        const int effective = shift >= 0 ? shift : mode;
        const bool shifted = shift >= 0;
        shift = -1;
        if (chars[effective][v] >= 0) {
            out += static_cast<char>(chars[effective][v]);
            continue;
        }
        if (shifted)
            continue;
        // A latch changes the mode until the next latch, a shift only the next value: 27 enters
        // lower, but within lower it borrows alpha for one letter.
        if (v == 29 && mode == Punct)
            mode = Alpha;
        else if (v == 29)
            shift = Punct;
        else if (v == 27 && mode == Lower)
            shift = Alpha;
        else if (v == 27)
            mode = Lower;
        else if (v == 28)
            mode = mode == Mixed ? Alpha : Mixed;
        else if (v == 25)
            mode = Punct;
    }
}

void DecodeBytes(const std::vector<int>& cws, size_t& i, bool sixGroups, QByteArray& out) {
    const size_t start = i;
    while (i < cws.size() && cws[i] < 900)
        ++i;
    const size_t count = i - start;
    // Five codewords carry six bytes, and under 901 the rest carry one byte each. Twelve codewords
    // are two groups and 2 single bytes. Ten are one group and 5 singles, because a length that
    // divides into whole groups is announced by 924.
    size_t singles = sixGroups ? 0 : (count % 5 == 0 ? 5 : count % 5);
    if (singles > count)
        singles = count;
    for (size_t g = start; g + singles < i; g += 5) {
        uint64_t v = 0;
        for (size_t k = 0; k < 5; ++k)
            v = v * 900 + cws[g + k];
        for (int k = 5; k >= 0; --k)
            out += static_cast<char>(v >> (8 * k) & 0xFF);
    }
    for (size_t k = i - singles; k < i; ++k)
        out += static_cast<char>(cws[k]);
}

void DecodeNumeric(const std::vector<int>& cws, size_t& i, QByteArray& out) {
    while (i < cws.size() && cws[i] < 900) {
        // The encoder puts a 1 before the digits so that leading zeros survive, and the loop that
        // writes them out skips it. Codeword 112 becomes the digits 2, 1, 1 and comes out as 12.
        std::vector<int> decimal{0}; // least significant digit first
        for (int k = 0; k < 15 && i < cws.size() && cws[i] < 900; ++k, ++i) {
            int carry = cws[i];
            for (int& d : decimal) {
                const int v = d * 900 + carry;
                d = v % 10;
                carry = v / 10;
            }
            for (; carry > 0; carry /= 10)
                decimal.push_back(carry % 10);
        }
        for (size_t k = decimal.size() - 1; k-- > 0;)
            out += static_cast<char>('0' + decimal[k]);
    }
}

QByteArray DecodeData(const std::vector<int>& cws) {
    QByteArray out;
    // Codeword 0 is the length descriptor. A symbol starts in text compaction, so a codeword below
    // 900 met here needs no latch before it.
    size_t i = 1;
    while (i < cws.size()) {
        const int latch = cws[i];
        if (latch == 900) {
            ++i;
            DecodeText(cws, i, out);
        } else if (latch == 901 || latch == 924) {
            ++i;
            DecodeBytes(cws, i, latch == 924, out);
        } else if (latch == 902) {
            ++i;
            DecodeNumeric(cws, i, out);
        } else if (latch < 900 || latch == 913) {
            DecodeText(cws, i, out);
        } else {
            return "unknown latch " + QByteArray::number(latch);
        }
    }
    return out;
}

} // namespace

TModuleRows SampleModules(const QImage& image, int columns, int rows, int moduleWidth, int moduleHeight,
                          int margin) {
    TModuleRows modules(rows, std::vector<bool>(columns));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            modules[r][c] = qGray(image.pixel(margin + c * moduleWidth + moduleWidth / 2,
                                              margin + r * moduleHeight + moduleHeight / 2)) < 128;
    return modules;
}

TPdf417Reading ReadPdf417(const TModuleRows& modules) {
    TPdf417Reading result;
    // A row has 17 modules for the start pattern, 17 for each of the two row indicators and 18 for
    // the stop pattern, 69 in all, plus 17 for each data column; one column gives 86.
    const int width = modules.empty() ? 0 : static_cast<int>(modules[0].size());
    if (modules.size() < 3 || (width - 69) % 17 != 0 || width < 86) {
        result.error = "not a PDF417 grid";
        return result;
    }
    const int columns = (width - 69) / 17;
    const int rows = static_cast<int>(modules.size());
    std::vector<std::array<int, 2>> indicators;
    for (int r = 0; r < rows; ++r) {
        const auto& row = modules[r];
        if (Bits(row, 0, 17) != 0x1fea8 || Bits(row, width - 18, 18) != 0x3fa29) {
            result.error = QString("row %1: no start or stop pattern").arg(r);
            return result;
        }
        std::vector<int> values;
        for (int k = 0; k < columns + 2; ++k) {
            const auto found = Tables().patterns.constFind(Bits(row, 17 + 17 * k, 17));
            if (found == Tables().patterns.constEnd() || found->first != r % 3) {
                result.error =
                    QString("row %1 column %2: no codeword of cluster %3").arg(r).arg(k).arg(r % 3 * 3);
                return result;
            }
            values.push_back(found->second);
        }
        // Indicators repeat every three rows with 30 more for each group of three; taking that off
        // leaves the same three numbers in the whole symbol, which the check below compares.
        indicators.push_back({values.front() - 30 * (r / 3), values.back() - 30 * (r / 3)});
        result.codewords.insert(result.codewords.end(), values.begin() + 1, values.end() - 1);
    }
    // The left indicators of the first three rows describe the symbol. Ten rows at level 2 give
    // (10 - 1) / 3 = 3 and 2 * 3 + (10 - 1) % 3 = 6, from which the lines below get level 2 and 3
    // * 3 + 0 + 1 = 10 rows.
    const int rowsDiv3 = indicators[0][0];
    const int levelAndRows = indicators[1][0];
    result.level = levelAndRows / 3;
    result.rows = rowsDiv3 * 3 + levelAndRows % 3 + 1;
    result.columns = indicators[2][0] + 1;
    for (int r = 0; r < rows; ++r) {
        const std::array<int, 3> parts{rowsDiv3, levelAndRows, result.columns - 1};
        // The right indicators carry the same three numbers one row later: the right side of row 0
        // holds the columns, and that of row 1 what the left side of row 0 holds.
        if (indicators[r][0] != parts[r % 3] || indicators[r][1] != parts[(r % 3 + 2) % 3]) {
            result.error = QString("row %1: row indicators disagree").arg(r);
            return result;
        }
    }
    if (result.rows != rows || result.columns != columns) {
        result.error = "row indicators do not match the grid";
        return result;
    }
    const int n = static_cast<int>(result.codewords.size());
    const int ec = 2 << result.level;
    // The codewords are the coefficients of a polynomial, highest power first, which is zero
    // modulo 929 at 3, 9, 27 and so on when no codeword is wrong. Level 2 makes 2 << 2 = 8 such
    // checks.
    for (int i = 1; i <= ec; ++i) {
        const int x = Power(3, i);
        int s = 0;
        for (const int cw : result.codewords)
            s = (s * x + cw) % kPrime;
        if (s != 0) {
            result.error = QString("Reed-Solomon syndrome %1 is not zero").arg(i);
            return result;
        }
    }
    // The descriptor counts itself and the data codewords, padding included, but not the error
    // correction.
    if (result.codewords[0] != n - ec) {
        result.error = "wrong length descriptor";
        return result;
    }
    result.data = DecodeData(std::vector<int>(result.codewords.begin(), result.codewords.begin() + n - ec));
    return result;
}

} // namespace zentrik::test
