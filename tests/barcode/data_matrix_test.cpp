#include "barcode/datamatrix/barcode_data_matrix.h"
#include "common/test_support.h"
#include "symbol_render.h"
#include "zxing_reader.h"

#include <gtest/gtest.h>

using namespace zentrik;
using zentrik::test::DmtxDecode;
using zentrik::test::RenderSymbol;

namespace {

QStringList Decode(TBarcodeDataMatrix& symbol) {
    return DmtxDecode(RenderSymbol(symbol, 4));
}

// What dmtxread makes of a symbol of the size holding the text. The 144 x 144 size alone has blocks
// of two lengths (eight of 156 data codewords, two of 155); the blocks give their codewords in turn,
// so the two shorter blocks begin their error correction codewords first. dmtxread instead takes
// the error correction codewords as dealt out afresh from the first block, finds every block in
// error and reads nothing, while zxing-cpp reads the symbol. Should dmtxread come to read it, this
// fails, and the size can join the others.
QStringList DmtxReading(DatamatrixSymbolSize size, const QString& text) {
    return size == DatamatrixSymbolSize::Size144x144 ? QStringList{} : QStringList{text};
}

// The text one reader gets back: zxing-cpp for the 144 x 144 size, dmtxread for the others.
QStringList ReadBack(TBarcodeDataMatrix& symbol) {
    const QImage image = RenderSymbol(symbol, 4);
    if (symbol.ModuleRows() == 144)
        return {QString::fromLatin1(test::ZxingBytes(image, ZXing::BarcodeFormat::DataMatrix))};
    return DmtxDecode(image);
}

// Letters and digits that ASCII encodes one codeword each.
QString AsciiText(int length) {
    QString text;
    for (int i = 0; i < length; ++i)
        text += QChar(i % 3 == 2 ? 'a' + i % 26 : 'A' + i % 26);
    return text;
}

TDataMatrixCodewords Codewords(DatamatrixEncoding encoding, const QByteArray& bytes, int capacity = 1558) {
    TDataMatrixCodewords codewords;
    if (!EncodeDataMatrixBytes(encoding, bytes, codewords, capacity))
        return {};
    return codewords;
}

} // namespace

TEST(DataMatrix, DefaultTextIsFourDigitPairsInTwelveByTwelve) {
    TBarcodeDataMatrix symbol;
    EXPECT_EQ(symbol.ModuleRows(), 12);
    EXPECT_EQ(symbol.ModuleColumns(), 12);
    EXPECT_EQ(symbol.PixelSize(), 4);
    EXPECT_EQ(symbol.CodePage(), 1251);
    EXPECT_EQ(Codewords(DatamatrixEncoding::Ascii, "12345678"), (TDataMatrixCodewords{142, 164, 186, 208}));
    EXPECT_EQ(Decode(symbol), QStringList{"12345678"});
}

class DataMatrixSizes : public testing::TestWithParam<int> {};

// Every size filled to its last data codeword reads back; one codeword more does not fit.
TEST_P(DataMatrixSizes, FullSymbolReadsBack) {
    const auto value = static_cast<DatamatrixSymbolSize>(GetParam());
    const TDataMatrixSize& size = DataMatrixSize(value);
    TBarcodeDataMatrix symbol;
    symbol.SetEncoding(DatamatrixEncoding::Ascii);
    symbol.SetSymbolSize(value);
    symbol.SetText(AsciiText(size.dataCodewords));
    ASSERT_EQ(symbol.ErrorText(), "");
    EXPECT_EQ(symbol.ModuleRows(), size.rows);
    EXPECT_EQ(symbol.ModuleColumns(), size.columns);
    const QImage image = RenderSymbol(symbol, 4);
    EXPECT_EQ(test::ZxingBytes(image, ZXing::BarcodeFormat::DataMatrix), symbol.Text().toLatin1());
    EXPECT_EQ(DmtxDecode(image), DmtxReading(value, symbol.Text()));

    symbol.SetText(AsciiText(size.dataCodewords + 1));
    EXPECT_EQ(symbol.ErrorText(), " The text is too big.");
}

INSTANTIATE_TEST_SUITE_P(All, DataMatrixSizes, testing::Range(1, kDataMatrixSizeCount + 1));

struct TAutoSizeCase {
    int codewords;
    int rows;
    int columns;
};

void PrintTo(const TAutoSizeCase& c, std::ostream* os) {
    *os << c.codewords << " codewords";
}

class DataMatrixAutoSize : public testing::TestWithParam<TAutoSizeCase> {};

// The first size of the table that holds the data, squares before rectangles of equal capacity.
TEST_P(DataMatrixAutoSize, SmallestFittingSize) {
    const TAutoSizeCase c = GetParam();
    TBarcodeDataMatrix symbol;
    symbol.SetEncoding(DatamatrixEncoding::Ascii);
    symbol.SetText(AsciiText(c.codewords));
    EXPECT_EQ(symbol.ModuleRows(), c.rows);
    EXPECT_EQ(symbol.ModuleColumns(), c.columns);
    EXPECT_EQ(ReadBack(symbol), QStringList{symbol.Text()});
}

INSTANTIATE_TEST_SUITE_P(Table, DataMatrixAutoSize,
                         testing::Values(TAutoSizeCase{1, 10, 10}, TAutoSizeCase{3, 10, 10},
                                         TAutoSizeCase{4, 12, 12}, TAutoSizeCase{5, 12, 12},
                                         TAutoSizeCase{9, 8, 32}, TAutoSizeCase{13, 12, 26},
                                         TAutoSizeCase{22, 20, 20}, TAutoSizeCase{31, 16, 36},
                                         TAutoSizeCase{45, 16, 48}, TAutoSizeCase{50, 32, 32},
                                         TAutoSizeCase{205, 64, 64}, TAutoSizeCase{1558, 144, 144}));

struct TEncodationCase {
    DatamatrixEncoding encoding;
    const char* text;
    int latch;
};

void PrintTo(const TEncodationCase& c, std::ostream* os) {
    *os << static_cast<int>(c.encoding) << " " << c.text;
}

class DataMatrixEncodations : public testing::TestWithParam<TEncodationCase> {};

TEST_P(DataMatrixEncodations, ReadsBack) {
    const TEncodationCase c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    TBarcodeDataMatrix symbol;
    symbol.SetCodePage(65001);
    symbol.SetEncoding(c.encoding);
    symbol.SetText(text);
    ASSERT_EQ(symbol.ErrorText(), "");
    EXPECT_EQ(Decode(symbol), QStringList{text});
    const auto codewords = Codewords(c.encoding, text.toUtf8());
    ASSERT_FALSE(codewords.empty());
    EXPECT_EQ(codewords[0], c.latch);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DataMatrixEncodations,
    testing::Values(TEncodationCase{DatamatrixEncoding::Ascii, "Hello 2026 Ä", 'H' + 1},
                    TEncodationCase{DatamatrixEncoding::C40, "ABC 123 XYZ", 230},
                    TEncodationCase{DatamatrixEncoding::C40, "Mixed case, punct! {}~ and tail", 230},
                    TEncodationCase{DatamatrixEncoding::C40, "ÄÖÜ high bytes", 230},
                    TEncodationCase{DatamatrixEncoding::Txt, "lower case text 42", 239},
                    TEncodationCase{DatamatrixEncoding::Txt, "Upper IN text\t`|", 239},
                    TEncodationCase{DatamatrixEncoding::X12, "ABC*123>XYZ 789\r", 238},
                    TEncodationCase{DatamatrixEncoding::X12, "X12RUN9 then lower 1234567 ab", 238},
                    TEncodationCase{DatamatrixEncoding::Edifact, "EDIFACT:1234=^?", 240},
                    TEncodationCase{DatamatrixEncoding::Edifact, "AB_ED+C", 240},
                    TEncodationCase{DatamatrixEncoding::Edifact, "A", 240},
                    TEncodationCase{DatamatrixEncoding::Base256, "bin\x01\x02 ÿ Grüße", 231}));

struct TEdifactEndCase {
    const char* text;
    DatamatrixSymbolSize size;
};

void PrintTo(const TEdifactEndCase& c, std::ostream* os) {
    *os << c.text;
}

class DataMatrixEdifactEnd : public testing::TestWithParam<TEdifactEndCase> {};

// Forced EDIFACT needs no unlatch where the symbol ends with its run or within two codewords after
// it, and its last values may end the symbol in ASCII: each text takes the smallest size that holds
// it, no smaller size takes it, and both readers get it back.
TEST_P(DataMatrixEdifactEnd, SmallestSizeThatHoldsIt) {
    const TEdifactEndCase c = GetParam();
    const TDataMatrixSize& size = DataMatrixSize(c.size);
    TBarcodeDataMatrix symbol;
    symbol.SetEncoding(DatamatrixEncoding::Edifact);
    symbol.SetText(c.text);
    ASSERT_EQ(symbol.ErrorText(), "");
    EXPECT_EQ(symbol.ModuleRows(), size.rows);
    EXPECT_EQ(symbol.ModuleColumns(), size.columns);
    const QImage image = RenderSymbol(symbol, 2);
    EXPECT_EQ(DmtxDecode(image), QStringList{c.text});
    EXPECT_EQ(test::ZxingBytes(image, ZXing::BarcodeFormat::DataMatrix), QByteArray(c.text));
    TDataMatrixCodewords codewords;
    EXPECT_EQ(EncodeDataMatrixInSize(DatamatrixEncoding::Edifact, c.text, codewords, c.size), c.size);
    EXPECT_EQ(codewords.at(0), 240);
    for (int n = 1; DataMatrixSize(DatamatrixSymbolSize(n)).dataCodewords < size.dataCodewords; ++n) {
        symbol.SetSymbolSize(DatamatrixSymbolSize(n));
        EXPECT_EQ(symbol.ErrorText(), " The text is too big.") << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DataMatrixEdifactEnd,
                         testing::Values(TEdifactEndCase{"<", DatamatrixSymbolSize::Size10x10},
                                         TEdifactEndCase{"AB", DatamatrixSymbolSize::Size10x10},
                                         TEdifactEndCase{"12", DatamatrixSymbolSize::Size10x10},
                                         TEdifactEndCase{"ABC", DatamatrixSymbolSize::Size12x12},
                                         TEdifactEndCase{"ABCD", DatamatrixSymbolSize::Size12x12},
                                         TEdifactEndCase{"ABCDE", DatamatrixSymbolSize::Size12x12},
                                         TEdifactEndCase{"ABCDa", DatamatrixSymbolSize::Size12x12},
                                         TEdifactEndCase{"ABCDEF", DatamatrixSymbolSize::Size14x14},
                                         TEdifactEndCase{"ABCDEFGH", DatamatrixSymbolSize::Size14x14},
                                         TEdifactEndCase{"ABCDEFGHIJKL", DatamatrixSymbolSize::Size8x32}));

// Base256 with a two-codeword length field.
TEST(DataMatrix, LongBase256ReadsBack) {
    QString text;
    for (int i = 0; i < 300; ++i)
        text += QChar(0x21 + i % 90);
    TBarcodeDataMatrix symbol;
    symbol.SetEncoding(DatamatrixEncoding::Base256);
    symbol.SetText(text);
    ASSERT_EQ(symbol.ErrorText(), "");
    EXPECT_EQ(Decode(symbol), QStringList{text});
}

struct TChoiceCase {
    const char* text;
    int latch;
};

void PrintTo(const TChoiceCase& c, std::ostream* os) {
    *os << c.text;
}

class DataMatrixAutoEncoding : public testing::TestWithParam<TChoiceCase> {};

// The automatic choice keeps the shortest encodation; its symbol reads back.
TEST_P(DataMatrixAutoEncoding, ShortestWins) {
    const TChoiceCase c = GetParam();
    EXPECT_EQ(Codewords(DatamatrixEncoding::Auto, c.text)[0], c.latch);
    TBarcodeDataMatrix symbol;
    symbol.SetText(c.text);
    EXPECT_EQ(Decode(symbol), QStringList{c.text});
}

INSTANTIATE_TEST_SUITE_P(Table, DataMatrixAutoEncoding,
                         testing::Values(TChoiceCase{"abcdefghijklmnop", 239},
                                         TChoiceCase{"ABCDEFGHIJKLMNOP", 230},
                                         TChoiceCase{"1234567890", 130 + 12}, TChoiceCase{"A", 'A' + 1}));

TEST(DataMatrix, GS1TextStartsWithFnc1AndSeparatesFieldsWithGS) {
    TBarcodeDataMatrix symbol;
    symbol.SetText("&1;0104012345012345&1;10ABC");
    EXPECT_EQ(symbol.Text(), QStringLiteral("&1;0104012345012345\x1d"
                                            "10ABC"));
    EXPECT_EQ(symbol.ErrorText(), "");
    const QStringList decoded = Decode(symbol);
    ASSERT_EQ(decoded.size(), 1);
    EXPECT_TRUE(decoded[0].endsWith(QStringLiteral("0104012345012345\x1d"
                                                   "10ABC")))
        << decoded[0].toStdString();
}

// A byte equal to the FNC1 codeword's value is data, not a GS1 marker.
TEST(DataMatrix, LeadingByte232IsData) {
    TBarcodeDataMatrix symbol;
    symbol.SetCodePage(1252);
    symbol.SetText(QStringLiteral("\u00e8x"));
    EXPECT_EQ(Codewords(DatamatrixEncoding::Ascii, "\xe8x"),
              (TDataMatrixCodewords{235, 0xe8 - 127, 'x' + 1}));
    // The reader's output is taken as UTF-8, in which the lone byte is no character.
    EXPECT_EQ(Decode(symbol), QStringList{QStringLiteral("\ufffdx")});
}

// Under its code page a Cyrillic letter is the one byte that a Western letter is under 1252.
TEST(DataMatrix, CodePageMakesSingleBytes) {
    TBarcodeDataMatrix cyrillic;
    cyrillic.SetText(QStringLiteral("\u0416x"));
    TBarcodeDataMatrix western;
    western.SetCodePage(1252);
    western.SetText(QStringLiteral("\u00c6x"));
    EXPECT_EQ(cyrillic.ErrorText(), "");
    EXPECT_EQ(cyrillic.Image(), western.Image());
    EXPECT_EQ(Codewords(DatamatrixEncoding::Ascii, "\xc6x"),
              (TDataMatrixCodewords{235, 0xc6 - 127, 'x' + 1}));
}

TEST(DataMatrix, CharacterOutsideTheCodePageBecomesQuestionMark) {
    TBarcodeDataMatrix symbol;
    symbol.SetText(QStringLiteral("a\u4e2db"));
    EXPECT_EQ(symbol.ErrorText(), "");
    EXPECT_EQ(Decode(symbol), QStringList{"a?b"});
}

struct TErrorCase {
    DatamatrixSymbolSize size;
    int length;
    int codePage;
    const char* message;
};

void PrintTo(const TErrorCase& c, std::ostream* os) {
    *os << c.message << " (code page " << c.codePage << ")";
}

class DataMatrixErrors : public testing::TestWithParam<TErrorCase> {};

// Failures never throw: the message waits in ErrorText for the view, and the next good text clears it.
TEST_P(DataMatrixErrors, MessageInErrorText) {
    const TErrorCase c = GetParam();
    TBarcodeDataMatrix symbol;
    symbol.SetSymbolSize(c.size);
    symbol.SetCodePage(c.codePage);
    EXPECT_NO_THROW(symbol.SetText(AsciiText(c.length)));
    EXPECT_EQ(symbol.ErrorText(), c.message);
    symbol.SetSymbolSize(DatamatrixSymbolSize::AutoSize);
    symbol.SetCodePage(1251);
    symbol.SetText("ok");
    EXPECT_EQ(symbol.ErrorText(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, DataMatrixErrors,
    testing::Values(TErrorCase{DatamatrixSymbolSize::Size10x10, 10, 1251, " The text is too big."},
                    TErrorCase{DatamatrixSymbolSize::AutoSize, 3000, 1251, "The text is too big."},
                    TErrorCase{DatamatrixSymbolSize::AutoSize, 5, 99999,
                               "Code page 99999 is not available."}));

// The option writers encode every time, the text writer only for a new text.
TEST(DataMatrix, OptionWritersEncodeAgainTextWriterOnlyOnChange) {
    TBarcodeDataMatrix symbol;
    symbol.SetErrorText("stale");
    symbol.SetText(symbol.Text());
    EXPECT_EQ(symbol.ErrorText(), "stale");
    symbol.SetEncoding(symbol.Encoding());
    EXPECT_EQ(symbol.ErrorText(), "");
}

TEST(DataMatrix, AssignCopiesOptionsAndMakesTheSymbolOfTheCopiedText) {
    TBarcodeDataMatrix source;
    source.SetCodePage(1252);
    source.SetEncoding(DatamatrixEncoding::Ascii);
    source.SetSymbolSize(DatamatrixSymbolSize::Size16x48);
    source.SetText("copied");
    TBarcodeDataMatrix copy;
    copy.Assign(source);
    EXPECT_EQ(copy.CodePage(), 1252);
    EXPECT_EQ(copy.Encoding(), DatamatrixEncoding::Ascii);
    EXPECT_EQ(copy.SymbolSize(), DatamatrixSymbolSize::Size16x48);
    EXPECT_EQ(copy.ModuleColumns(), 48);
    EXPECT_EQ(copy.Image(), source.Image());
}
