/*
 * Makes PDF417 symbols and reads them back from their rendered picture, so that encoding and
 * drawing are tested as one path. Two readers do this: Read samples the modules and decodes them
 * with ReadPdf417, and ReadWithZxing hands a rendering of the same symbol to zxing-cpp. The
 * parameterised suites set options and a text, then compare the symbol with the latches, levels,
 * grids or error messages in their tables. No symbol is shared between tests, so their order does
 * not matter.
 */
#include "barcode/pdf417/barcode_pdf417.h"
#include "barcode/pdf417/pdf417_tables.h"
#include "common/pdf417_reader.h"
#include "common/test_support.h"
#include "platform/exception.h"
#include "symbol_render.h"
#include "zxing_reader.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace zentrik;
using namespace zentrik::test;

namespace {

// Reads the symbol from its picture (module centres), so drawing and encoding are checked together.
TPdf417Reading Read(TBarcodePDF417& symbol) {
    // The margin is two module widths in pixels. Module counts and pixel sizes come from the
    // symbol itself, so a test may change the grid without touching this helper.
    const int margin = 2 * symbol.PixelWidth();
    const QImage image = RenderSymbol(symbol, 2);
    return ReadPdf417(SampleModules(image, symbol.ModuleColumns(), symbol.ModuleRows(), symbol.PixelWidth(),
                                    symbol.PixelHeight(), margin));
}

// zxing-cpp's reading of the same picture; empty when it reads no single symbol.
TZxingReading ReadWithZxing(TBarcodePDF417& symbol) {
    const auto readings = ZxingRead(RenderSymbol(symbol, 2), ZXing::BarcodeFormat::PDF417);
    // Two or more readings count as a failure just as none does: the default reading then differs
    // from the non-empty bytes the tests expect.
    return readings.size() == 1 ? readings.front() : TZxingReading{};
}

// Appends whole units until the text is long enough, then cuts it: "AbCd" at length 6 grows to 8
// characters and becomes "AbCdAb". The unit must not be empty when length is positive, or the loop
// would not end.
QString Repeat(const QString& unit, int length) {
    QString text;
    while (text.size() < length)
        text += unit;
    return text.left(length);
}

// Gives the values 0, 37, 74, 111 and so on, modulo 256. As 37 is odd, 256 characters in a row
// hold each byte value once. No value passes 255, so toLatin1 gives back the same bytes for the
// comparison with the readers.
QString Binary(int length) {
    QString text;
    for (int i = 0; i < length; ++i)
        text += QChar(i * 37 % 256);
    return text;
}

// Turns a thrown Exception into its message so that a test can compare it as a plain string. An
// action that throws nothing gives an empty string, which fails against an expected message;
// exceptions of other types pass through to the test framework.
QString Message(const std::function<void()>& action) {
    try {
        action();
    } catch (const Exception& e) {
        return e.Message();
    }
    return {};
}

} // namespace

TEST(PDF417, DefaultSymbolIs86By13Modules) {
    TBarcodePDF417 symbol;
    EXPECT_EQ(symbol.ModuleColumns(), 86);
    EXPECT_EQ(symbol.ModuleRows(), 13);
    EXPECT_EQ(symbol.CodeColumns(), 1);
    EXPECT_EQ(symbol.ErrorLevel(), 2);
    // The first codeword is the length descriptor and counts itself: 5 stands for itself, the
    // numeric latch 902 and three data codewords. Numeric compaction puts a 1 before the digits
    // and writes the number in base 900: 112345678 = 138 * 900 * 900 + 628 * 900 + 478. With the 8
    // check codewords of level 2 that makes 13, one per row of the single column.
    EXPECT_EQ(std::vector<int>(symbol.Codewords().begin(), symbol.Codewords().begin() + 5),
              (std::vector<int>{5, 902, 138, 628, 478}));
    const TPdf417Reading reading = Read(symbol);
    EXPECT_EQ(reading.error, "");
    EXPECT_EQ(reading.data, "12345678");
    EXPECT_EQ(reading.level, 2);
    EXPECT_EQ(ReadWithZxing(symbol).bytes, "12345678");
}

// The compiled tables are the standard's, entry for entry.
TEST(PDF417, CompiledTablesMatchTheStandardTables) {
    QFile patterns(TestDataPath("pdf417-codeword-patterns.txt"));
    ASSERT_TRUE(patterns.open(QIODevice::ReadOnly));
    int count = 0;
    for (const QByteArray& line : patterns.readAll().split('\n')) {
        // Blank lines and comments do not split into three fields and are skipped. The fields used
        // here are the cluster (0, 3 or 6, divided by 3 for the table index), the codeword and a
        // string of width digits.
        const QList<QByteArray> f = line.simplified().split(' ');
        if (line.startsWith('#') || f.size() != 3)
            continue;
        // The widths alternate bar and space; a bar is a run of set bits.
        uint32_t bits = 0;
        // Each digit shifts the bits left by its width, and at even positions the freed bits are
        // set as a bar. Widths 2 and 1 give 11 and then 110.
        for (int k = 0; k < f[2].size(); ++k)
            bits = bits << (f[2][k] - '0') | (k % 2 == 0 ? (1u << (f[2][k] - '0')) - 1 : 0u);
        EXPECT_EQ(kPdf417Patterns[f[0].toInt() / 3][f[1].toInt()], bits) << line.constData();
        ++count;
    }
    // Without this count an empty or misread file would pass with nothing compared. There are 929
    // codewords in each of the three clusters, 2787 patterns in all.
    EXPECT_EQ(count, 3 * 929);
    QFile modes(TestDataPath("pdf417-text-submodes.txt"));
    ASSERT_TRUE(modes.open(QIODevice::ReadOnly));
    // The order of these names is the order of the table's first index, so the two must change
    // together.
    const QList<QByteArray> names{"alpha", "lower", "mixed", "punct"};
    for (const QByteArray& line : modes.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (line.startsWith('#') || f.size() != 3)
            continue;
        EXPECT_EQ(kPdf417TextValues[names.indexOf(f[0])][f[1].toInt()], f[2].toInt()) << line.constData();
    }
}

// One text with the compaction mode to request and the latches that must appear. The name
// identifies the case in test output.
struct TReadCase {
    const char* name;
    QString text;
    PDF417CompactionMode mode;
    // The latch codewords the data must contain, in order (0: none expected).
    std::vector<int> latches;
};

// googletest finds this overload by argument-dependent lookup and prints the name in place of the
// raw bytes of the struct. The other PrintTo functions here work the same way.
void PrintTo(const TReadCase& c, std::ostream* os) {
    *os << c.name;
}

class PDF417ReadBack : public testing::TestWithParam<TReadCase> {};

// Checks the data with both readers, then goes through the codewords to see how the encoder
// switched modes. Correct bytes alone would not show that, since one text can be encoded in
// several ways.
TEST_P(PDF417ReadBack, ReaderGetsTheBytesBack) {
    const TReadCase& c = GetParam();
    TBarcodePDF417 symbol;
    symbol.SetCompactionMode(c.mode);
    symbol.SetText(c.text);
    const TPdf417Reading reading = Read(symbol);
    ASSERT_EQ(reading.error, "");
    EXPECT_EQ(reading.data, c.text.toLatin1());
    EXPECT_EQ(ReadWithZxing(symbol).bytes, c.text.toLatin1());
    std::vector<int> latches;
    // The length descriptor counts itself, the data and the pads, so the data lies at indexes 1 to
    // dataEnd - 1. Check codewords follow; they may take any value, including that of a latch, and
    // must stay out of the scan.
    const int dataEnd = reading.codewords[0];
    for (int i = 1; i < dataEnd; ++i) {
        const int cw = reading.codewords[i];
        // 900 is both the text latch and the pad codeword. It counts as a latch when another
        // codeword than 900 follows within the data, so a tail of 900, 900 adds nothing: the first
        // is followed by 900 and the second ends the data. Other mode codewords, such as the byte
        // shift 913, are not collected.
        if (cw == 901 || cw == 902 || cw == 924 ||
            (cw == 900 && i + 1 < dataEnd && reading.codewords[i + 1] != 900))
            latches.push_back(cw);
    }
    EXPECT_EQ(latches, c.latches);
}

// The pairs of cases sit on both sides of a choice. Twelve digits stay in text while thirteen
// latch to 902 and back with 900. Byte data whose length is a multiple of six takes 924, as with
// 48 bytes, and other lengths take 901, as with 40. A forced numeric mode latches even for the
// five digits of "12345".
INSTANTIATE_TEST_SUITE_P(
    Modes, PDF417ReadBack,
    testing::Values(
        TReadCase{"upper", "HELLO WORLD", PDF417CompactionMode::AutoCompaction, {}},
        TReadCase{"sub_modes",
                  "Hello, World! a1b2 #$% ;<>@[\\]_`~ {}|() mixed:Text\tTab\r\nEnd",
                  PDF417CompactionMode::AutoCompaction,
                  {}},
        TReadCase{"lower_to_alpha", "abcDEFghiJkLMNOpq!!x", PDF417CompactionMode::AutoCompaction, {}},
        TReadCase{"punct_latch", "A;<>@B", PDF417CompactionMode::AutoCompaction, {}},
        TReadCase{"twelve_digits_stay_text", "AB123456789012CD", PDF417CompactionMode::AutoCompaction, {}},
        TReadCase{"thirteen_digits", "AB1234567890123CD", PDF417CompactionMode::AutoCompaction, {902, 900}},
        TReadCase{"digits_only",
                  "0012345678901234567890123456789012345678901234567890123456789",
                  PDF417CompactionMode::AutoCompaction,
                  {902}},
        TReadCase{"binary", Binary(40), PDF417CompactionMode::AutoCompaction, {901}},
        TReadCase{"binary_sixes", Binary(48), PDF417CompactionMode::AutoCompaction, {924}},
        TReadCase{"binary_then_text",
                  Binary(7) + "Text after bytes",
                  PDF417CompactionMode::AutoCompaction,
                  {901, 900}},
        TReadCase{"single_byte_in_text",
                  QString("abc") + QChar(0xE9) + "def",
                  PDF417CompactionMode::AutoCompaction,
                  {}},
        TReadCase{"forced_text_over_bytes",
                  QString("A") + QChar(1) + "b" + QChar(0xFF) + QChar(2),
                  PDF417CompactionMode::TextComp,
                  {}},
        TReadCase{"forced_binary", "Plain text as bytes", PDF417CompactionMode::Binary, {901}},
        TReadCase{"forced_numeric_digits", "12345", PDF417CompactionMode::Numeric, {902}},
        TReadCase{"forced_numeric_over_letters", "AB12CD", PDF417CompactionMode::Numeric, {902, 900}}));

// A requested level, the number of "AbCd" characters to encode and the level the symbol must end
// up with, which may differ from the request.
struct TLevelCase {
    PDF417ErrorCorrection requested;
    int length;
    int level;
};

void PrintTo(const TLevelCase& c, std::ostream* os) {
    *os << "level " << static_cast<int>(c.requested) - 1 << ", " << c.length << " characters";
}

// Level n adds 2^(n+1) check codewords, 256 at level 7 and 512 at level 8. In the last case some
// 500 data codewords and 512 more would pass the 928 cells of the largest grid, while 756 fit, so
// level 8 drops to 7. The automatic cases hold roughly 30, 150, 300 and 600 data codewords and
// step from level 2 to 5.
class PDF417Levels : public testing::TestWithParam<TLevelCase> {};

// Fixed levels are kept unless the grid leaves room for more; automatic ones follow the data length.
TEST_P(PDF417Levels, LevelInTheSymbol) {
    const TLevelCase c = GetParam();
    TBarcodePDF417 symbol;
    symbol.SetErrorCorrection(c.requested);
    symbol.SetText(Repeat("AbCd", c.length));
    EXPECT_EQ(symbol.ErrorLevel(), c.level);
    const TPdf417Reading reading = Read(symbol);
    ASSERT_EQ(reading.error, "");
    EXPECT_EQ(reading.level, c.level);
    EXPECT_EQ(reading.data, symbol.Text().toLatin1());
    // The level is checked a third time here, as zxing-cpp reports it, in text form.
    const TZxingReading zxing = ReadWithZxing(symbol);
    EXPECT_EQ(zxing.errorLevel, QString::number(c.level));
    EXPECT_EQ(zxing.bytes, symbol.Text().toLatin1());
}

INSTANTIATE_TEST_SUITE_P(Table, PDF417Levels,
                         testing::Values(TLevelCase{PDF417ErrorCorrection::Level0, 1, 0},
                                         TLevelCase{PDF417ErrorCorrection::Level1, 20, 1},
                                         TLevelCase{PDF417ErrorCorrection::Level2, 20, 2},
                                         TLevelCase{PDF417ErrorCorrection::Level3, 20, 3},
                                         TLevelCase{PDF417ErrorCorrection::Level4, 20, 4},
                                         TLevelCase{PDF417ErrorCorrection::Level5, 20, 5},
                                         TLevelCase{PDF417ErrorCorrection::Level6, 20, 6},
                                         TLevelCase{PDF417ErrorCorrection::Level7, 20, 7},
                                         TLevelCase{PDF417ErrorCorrection::Level8, 20, 8},
                                         TLevelCase{PDF417ErrorCorrection::AutoCorr, 40, 2},
                                         TLevelCase{PDF417ErrorCorrection::AutoCorr, 200, 3},
                                         TLevelCase{PDF417ErrorCorrection::AutoCorr, 400, 4},
                                         TLevelCase{PDF417ErrorCorrection::AutoCorr, 800, 5},
                                         // about 500 data codewords leave room for level 7 only
                                         TLevelCase{PDF417ErrorCorrection::Level8, 664, 7}));

// The first two fields are the requested grid, with 0 for automatic, and the last two are the grid
// the symbol must get.
struct TGridCase {
    int columns;
    int rows;
    int length;
    int codeColumns;
    int codeRows;
};

void PrintTo(const TGridCase& c, std::ostream* os) {
    *os << c.columns << " x " << c.rows << ", " << c.length << " characters";
}

// At level 2 a symbol needs its data, one descriptor and 8 check codewords. 100 characters make 75
// + 1 + 8 = 84, which is 28 columns of 3 rows exactly, and fit into 5 by 17 = 85. 200 characters
// make 159: 30 columns need 6 rows, as 5 hold 150. A request of 11 by 90 = 990 passes 928 cells
// and turns into 16 by 58 = 928, while 10 by 90 = 900 is kept.
class PDF417Grid : public testing::TestWithParam<TGridCase> {};

TEST_P(PDF417Grid, RowsAndColumns) {
    const TGridCase c = GetParam();
    TBarcodePDF417 symbol;
    symbol.SetErrorCorrection(PDF417ErrorCorrection::Level2);
    symbol.SetColumns(c.columns);
    symbol.SetRows(c.rows);
    symbol.SetText(Repeat("AbCd", c.length));
    EXPECT_EQ(symbol.CodeColumns(), c.codeColumns);
    EXPECT_EQ(symbol.ModuleRows(), c.codeRows);
    // Start pattern, two row indicators and stop pattern take 17 + 17 + 17 + 18 = 69 modules
    // beside the 17 of each data column, so 5 columns are 154 modules wide.
    EXPECT_EQ(symbol.ModuleColumns(), 17 * c.codeColumns + 69);
    const TPdf417Reading reading = Read(symbol);
    ASSERT_EQ(reading.error, "");
    EXPECT_EQ(reading.data, symbol.Text().toLatin1());
    EXPECT_EQ(ReadWithZxing(symbol).bytes, symbol.Text().toLatin1());
}

// Lengths are in characters of "AbCd": 4 characters make 3 codewords after the first pair's latch.
INSTANTIATE_TEST_SUITE_P(Table, PDF417Grid,
                         testing::Values(
                             // automatic: aspect ratio 0.5, modules 2 x 8
                             TGridCase{0, 0, 8, 1, 15}, TGridCase{0, 0, 100, 5, 17},
                             // a single requested value has no effect
                             TGridCase{5, 0, 100, 5, 17}, TGridCase{0, 7, 100, 5, 17},
                             // both requested and enough room: kept, the rest padded
                             TGridCase{6, 10, 8, 6, 10},
                             // too small: the rows stay, the columns grow
                             TGridCase{2, 3, 100, 28, 3},
                             // past 30 columns the rows grow
                             TGridCase{2, 3, 200, 30, 6},
                             // more than 928 cells: the largest grid
                             TGridCase{30, 90, 8, 29, 32}, TGridCase{11, 90, 8, 16, 58},
                             TGridCase{10, 90, 8, 10, 90}));

// Six bytes make 5 codewords and left-over bytes one each: 1108 = 184 * 6 + 4 gives 920 + 4 = 924.
// The latch and the descriptor bring it to 926, and the two check codewords of level 0 fill all
// 928 cells. One more byte cannot fit at any level.
TEST(PDF417, BiggestDataFillsTheLargestGrid) {
    TBarcodePDF417 symbol;
    symbol.SetCompactionMode(PDF417CompactionMode::Binary);
    symbol.SetText(Binary(1108));
    EXPECT_EQ(symbol.Codewords()[0], 926);
    EXPECT_EQ(symbol.ErrorLevel(), 0);
    const TPdf417Reading reading = Read(symbol);
    ASSERT_EQ(reading.error, "");
    EXPECT_EQ(reading.data, symbol.Text().toLatin1());
    EXPECT_EQ(ReadWithZxing(symbol).bytes, symbol.Text().toLatin1());
    EXPECT_EQ(Message([&] { symbol.SetText(Binary(1109)); }), "The text is too big.");
}

// A text with its code page and mode, and the exact message its encoding must throw.
struct TMessageCase {
    const char* name;
    QString text;
    int codePage;
    PDF417CompactionMode mode;
    QString message;
};

void PrintTo(const TMessageCase& c, std::ostream* os) {
    *os << c.name;
}

class PDF417Messages : public testing::TestWithParam<TMessageCase> {};

// A failed encoding throws, leaves no symbol, and the same text tried again fails again.
TEST_P(PDF417Messages, FailureLeavesNoSymbol) {
    const TMessageCase& c = GetParam();
    TBarcodePDF417 symbol;
    symbol.SetCodePage(c.codePage);
    symbol.SetCompactionMode(c.mode);
    EXPECT_EQ(Message([&] { symbol.SetText(c.text); }), c.message);
    // A new symbol starts out with a default text and 86 by 13 modules, so the zeros show that the
    // failure cleared what was there.
    EXPECT_EQ(symbol.ModuleColumns(), 0);
    EXPECT_EQ(symbol.ModuleRows(), 0);
    EXPECT_TRUE(symbol.Image().isEmpty());
    // The second try must not be mistaken for an unchanged text and return quietly.
    EXPECT_EQ(Message([&] { symbol.SetText(c.text); }), c.message);
}

// The size cases overshoot clearly: 2800 digits, at 15 codewords for 44 digits, need more than
// 945, and 1200 bytes, at 5 for 6, need 1000, against a limit of 926.
INSTANTIATE_TEST_SUITE_P(
    Table, PDF417Messages,
    testing::Values(
        TMessageCase{"empty", "", 437, PDF417CompactionMode::AutoCompaction, "Text cannot be null."},
        TMessageCase{"bytes_over_limit", Repeat("a", 5421), 437, PDF417CompactionMode::AutoCompaction,
                     "The text is too big."},
        TMessageCase{"text_over_926", Repeat("aB", 1900), 437, PDF417CompactionMode::AutoCompaction,
                     "The text is too big."},
        TMessageCase{"digits_over_926", Repeat("1", 2800), 437, PDF417CompactionMode::AutoCompaction,
                     "The text is too big."},
        TMessageCase{"bytes_over_926", Binary(1200), 437, PDF417CompactionMode::Binary,
                     "The text is too big."},
        TMessageCase{"not_in_page", QString(QChar(0x4E2D)), 437, PDF417CompactionMode::AutoCompaction,
                     "The text cannot be encoded in code page 437."},
        TMessageCase{"unknown_page", QString(QChar(0x4E2D)), 99999, PDF417CompactionMode::AutoCompaction,
                     "Code page 99999 is not available."}));

TEST(PDF417, NextGoodTextEncodesAfterAFailure) {
    TBarcodePDF417 symbol;
    EXPECT_EQ(Message([&] { symbol.SetText(""); }), "Text cannot be null.");
    // The object that just failed is used again, so an earlier error must leave nothing behind
    // that blocks a good text.
    symbol.SetText("after");
    EXPECT_EQ(Read(symbol).data, "after");
    EXPECT_EQ(ReadWithZxing(symbol).bytes, "after");
}

// Latin-1 texts keep their bytes whatever the page; others go through the page.
TEST(PDF417, CodePageOnlyForTextsBeyondLatin1) {
    TBarcodePDF417 symbol;
    symbol.SetCodePage(936);
    // One character beyond Latin-1 sends the whole text through page 936, so the é also becomes
    // two bytes, A8 A6.
    symbol.SetText(QString::fromUtf8("é中"));
    EXPECT_EQ(Read(symbol).data, QByteArray("\xa8\xa6\xd6\xd0"));
    EXPECT_EQ(ReadWithZxing(symbol).bytes, QByteArray("\xa8\xa6\xd6\xd0"));
    // The page is still 936, yet é alone fits Latin-1 and stays the single byte E9.
    symbol.SetText(QString::fromUtf8("é"));
    EXPECT_EQ(Read(symbol).data, QByteArray("\xe9"));
    EXPECT_EQ(ReadWithZxing(symbol).bytes, QByteArray("\xe9"));
}

TEST(PDF417, WritersEncodeOnlyOnChange) {
    TBarcodePDF417 symbol;
    symbol.SetColumns(3);
    symbol.SetRows(0);
    const QByteArray before = symbol.Image();
    // Neither the pixel height nor a second write of 3 columns may change the image, and 0.5
    // repeats the ratio in force. The new ratio 0.05 must give another symbol.
    symbol.SetPixelHeight(2);
    symbol.SetColumns(3);
    EXPECT_EQ(symbol.Image(), before);
    symbol.SetAspectRatio(0.5);
    EXPECT_EQ(symbol.Image(), before);
    symbol.SetAspectRatio(0.05);
    EXPECT_NE(symbol.Image(), before);
}

TEST(PDF417, AssignCopiesOptionsAndMakesTheSymbolOfTheCopiedText) {
    TBarcodePDF417 source;
    source.SetErrorCorrection(PDF417ErrorCorrection::Level5);
    source.SetColumns(4);
    // The requested grid of 4 by 20 = 80 cells is large enough: level 5 takes 64, the six bytes of
    // "copied" take 5, and the latch and descriptor one each, 71 in all.
    source.SetRows(20);
    source.SetCodePage(1251);
    source.SetCompactionMode(PDF417CompactionMode::Binary);
    source.SetAspectRatio(2.0);
    source.SetText("copied");
    TBarcodePDF417 copy;
    copy.Assign(source);
    EXPECT_EQ(copy.ErrorCorrection(), PDF417ErrorCorrection::Level5);
    EXPECT_EQ(copy.Columns(), 4);
    EXPECT_EQ(copy.Rows(), 20);
    EXPECT_EQ(copy.CodePage(), 1251);
    EXPECT_EQ(copy.CompactionMode(), PDF417CompactionMode::Binary);
    EXPECT_EQ(copy.AspectRatio(), 2.0);
    // Equal images show that Assign also built the symbol; equal options alone would not.
    EXPECT_EQ(copy.Image(), source.Image());
}
