/*
 * Encodes sample texts in the linear symbologies and compares bar strings, pixel widths, ratios,
 * texts and error messages with fixed values. Make configures a TBarcode; MakeData, called
 * directly or through ErrorOf, then encodes it and leaves its traces in Text and TextReal, so
 * these are read after encoding. GetWidth encodes as well and stores the clamped Ratio.
 * OneBarProps depends on the width classes, so tests that call it run MakeModules first. An object
 * keeps its settings and its last encoding between calls, which the later tests change step by
 * step, copy and repeat on several threads.
 */
#include "barcode/linear/barcode.h"
#include "platform/canvas.h"
#include "platform/exception.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

namespace zentrik {
namespace {

// Turns the check digit on by default, although a new TBarcode has it off. A wrong symbology or
// text passes through here without an exception; it is reported when the object is encoded.
TBarcode Make(TBarcodeType typ, const QByteArray& text, bool checksum = true) {
    TBarcode barcode;
    barcode.SetTyp(typ);
    barcode.SetChecksum(checksum);
    barcode.SetText(text);
    return barcode;
}

// An empty result means that encoding succeeded. The reference is not const because MakeData may
// rewrite the object's Text, and callers look at that afterwards. Exceptions not derived from
// Exception pass through and fail the test.
QString ErrorOf(TBarcode& barcode) {
    try {
        barcode.MakeData();
    } catch (const Exception& e) {
        return e.Message();
    }
    return {};
}

TEST(TBarcode, StartsWithTheDocumentedDefaults) {
    TBarcode barcode;
    EXPECT_EQ(barcode.Typ(), bcCodeEAN13);
    EXPECT_EQ(barcode.Modul(), 1);
    EXPECT_EQ(barcode.Ratio(), 2.0);
    EXPECT_FALSE(barcode.Checksum());
    EXPECT_EQ(barcode.CheckSumMethod(), csmModulo10);
    EXPECT_EQ(barcode.Color(), clWhite);
    EXPECT_EQ(barcode.ColorBar(), clBlack);
    EXPECT_EQ(barcode.Font().Name, "Arial");
    EXPECT_EQ(barcode.Font().Size, 9);
    // Nine points at 96 dots per inch are 9 * 96 / 72 = 12 pixels; the negative sign marks a
    // character height.
    EXPECT_EQ(barcode.Font().Height, -12);
}

TEST(TBarcode, WidthIsTheSumOfTheModuleWidths) {
    // Expected widths can be added up by hand. EAN13 is 3 + 42 + 5 + 42 + 3 = 95 modules however
    // short the text, because it is padded with zeros. Code 128 "ABC" is 5 * 11 + 13 = 68. Code 39
    // "A" is 3 * 12 plus 2 gaps = 38, and the check character adds 12 + 1. At modul 3 and ratio
    // 2.5 a Code 39 character takes 6 * 3 + 3 * 8 = 42 pixels, so three of them and two gaps of 3
    // give 132.
    const struct {
        TBarcodeType typ;
        QByteArray text;
        bool checksum;
        int modul;
        double ratio;
        int width;
    } cases[] = {
        {bcCodeEAN8, "7351353", true, 1, 2.0, 67},
        {bcCodeEAN13, "123", true, 1, 2.0, 95},
        {bcCodeEAN13, "123", true, 2, 2.0, 190},
        {bcCodeUPC_A, "1", true, 1, 2.0, 95},
        {bcCodeUPC_E0, "123456", true, 1, 2.0, 51},
        {bcCodeUPC_E1, "123456", true, 1, 2.0, 51},
        {bcCodeUPC_Supp2, "12", true, 1, 2.0, 20},
        {bcCodeUPC_Supp5, "52495", true, 1, 2.0, 47},
        // Start B, three characters, check character, stop of 13 modules.
        {bcCode128B, "ABC", true, 1, 2.0, 68},
        // Start, character and stop of 12 modules each, with narrow gaps.
        {bcCode39, "A", false, 1, 2.0, 38},
        {bcCode39, "A", true, 1, 2.0, 51},
        // Modul 3 and ratio 2.5: narrow 3, wide Round(7.5) = 8 pixels.
        {bcCode39, "A", false, 3, 2.5, 132},
        {bcCode_2_5_interleaved, "1234", false, 1, 2.0, 36},
        {bcCode_2_5_industrial, "1", false, 1, 2.0, 28},
        {bcCode_2_5_matrix, "1", false, 1, 2.0, 23},
        // Start, character, two check characters, stop and termination bar.
        {bcCode93, "A", true, 1, 2.0, 46},
        {bcCodePostNet, "12345", true, 1, 2.0, 79},
        {bcCodeMSI, "12", true, 1, 2.0, 43},
        {bcCodeCodabar, "1", true, 1, 2.0, 31},
    };
    for (const auto& c : cases) {
        TBarcode barcode = Make(c.typ, c.text, c.checksum);
        // Modul and ratio are set after the text, so the width has to follow settings that arrive
        // last.
        barcode.SetModul(c.modul);
        barcode.SetRatio(c.ratio);
        EXPECT_EQ(barcode.GetWidth(), c.width) << BCdata[c.typ].Name << " " << c.text.constData();
        EXPECT_EQ(barcode.Width(), c.width) << BCdata[c.typ].Name;
    }
}

// The two-width symbologies force the ratio into 2 to 3, the matrix code into 2.25 to 3. Class 0
// is then modul, class 1 is Round(modul * ratio), class 2 is class 1 * 3 / 2 in whole numbers and
// class 3 is class 1 * 2. Ratio 5 on Code 39 is stored as 3 and gives 1, 3, 9 / 2 = 4 and 6.
TEST(TBarcode, RatioIsClampedPerSymbologyBeforeTheWidthClasses) {
    const struct {
        TBarcodeType typ;
        int modul;
        double ratio;
        double stored;
        // Pixel widths of classes 0 to 3. Zero is a legal result: ratio 0.5 at modul 1 rounds to
        // 0, and classes 2 and 3 follow it.
        int classes[4];
    } cases[] = {
        {bcCode39, 1, 5.0, 3.0, {1, 3, 4, 6}},
        {bcCode39, 1, 1.0, 2.0, {1, 2, 3, 4}},
        {bcCodeCodabar, 1, 2.6, 2.6, {1, 3, 4, 6}},
        // Half to even: Round(2.5) is 2, Round(7.5) is 8.
        {bcCode_2_5_interleaved, 1, 2.5, 2.5, {1, 2, 3, 4}},
        {bcCodePostNet, 3, 2.5, 2.5, {3, 8, 12, 16}},
        {bcCode_2_5_matrix, 1, 2.0, 2.25, {1, 2, 3, 4}},
        {bcCode_2_5_matrix, 1, 3.5, 3.0, {1, 3, 4, 6}},
        // The four-width symbologies keep any ratio, which widens classes 1 to 3.
        {bcCode128, 1, 5.0, 5.0, {1, 5, 7, 10}},
        {bcCode93, 1, 1.0, 1.0, {1, 1, 1, 2}},
        {bcCodeMSI, 1, 4.0, 4.0, {1, 4, 6, 8}},
        {bcCodeEAN128C, 1, 0.5, 0.5, {1, 0, 0, 0}},
        {bcCodeEAN13, 2, 2.0, 2.0, {2, 4, 6, 8}},
    };
    for (const auto& c : cases) {
        // No text is set, since MakeModules needs just symbology, modul and ratio.
        TBarcode barcode;
        barcode.SetTyp(c.typ);
        barcode.SetModul(c.modul);
        barcode.SetRatio(c.ratio);
        barcode.MakeModules();
        EXPECT_EQ(barcode.Ratio(), c.stored) << BCdata[c.typ].Name << " " << c.ratio;
        for (int k = 0; k < 4; ++k) {
            // Each class has three codes: '0' to '3' for spaces, '5' to '8' for bars and 'A' to
            // 'D' for half bars. For k = 2 these are '2', '7' and 'C'. The char casts are
            // required, as braces do not allow narrowing from a non-constant int.
            const struct {
                char code;
                TBarLineType type;
            } notation[] = {{char('0' + k), TBarLineType::white},
                            {char('5' + k), TBarLineType::black},
                            {char('A' + k), TBarLineType::black_half}};
            for (const auto& n : notation) {
                // Starts at -1 because 0 is an expected width in one of the cases, so an output
                // left unset would still be noticed.
                int width = -1;
                TBarLineType type;
                barcode.OneBarProps(n.code, width, type);
                EXPECT_EQ(width, c.classes[k]) << BCdata[c.typ].Name << " " << n.code;
                EXPECT_EQ(type, n.type) << n.code;
            }
        }
    }
}

// The clamp is not limited to a direct MakeModules call: GetWidth also writes the value used back
// to Ratio, so 5 reads as 3 afterwards.
TEST(TBarcode, EncodingStoresTheClampedRatio) {
    TBarcode barcode = Make(bcCode39, "A");
    barcode.SetRatio(5);
    barcode.GetWidth();
    EXPECT_EQ(barcode.Ratio(), 3.0);
}

TEST(TBarcode, CharactersOutsideTheNotationAreAnInternalFault) {
    TBarcode barcode;
    barcode.MakeModules();
    // '4', '9' and 'E' lie just behind the three valid ranges, 'a' has the wrong case and the
    // space is no code at all.
    for (char code : {'4', '9', 'E', 'a', ' '}) {
        int width = 0;
        TBarLineType type;
        try {
            barcode.OneBarProps(code, width, type);
            // Reached when no exception came. ADD_FAILURE does not leave the test, so the
            // remaining characters are still tried.
            ADD_FAILURE() << code;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "TBarcode: internal Error");
        }
    }
}

// Weights 3 and 1 alternate from the right, and the digit fills the sum up to the next ten.
// "7351353" gives 9 + 5 + 9 + 1 + 15 + 3 + 21 = 63, so 7 is appended. Counting from the right
// makes leading zeros harmless. An empty text sums to 0 and yields "0".
TEST(TBarcode, CheckDigitIsTheGs1Modulo10Digit) {
    TBarcode barcode;
    const struct {
        QByteArray data;
        QByteArray result;
    } cases[] = {
        {"590123412345", "5901234123457"}, {"7351353", "73513537"}, {"", "0"}, {"0", "00"}, {"1", "17"},
        {"03600029145", "036000291452"}};
    for (const auto& c : cases)
        EXPECT_EQ(barcode.DoCheckSumming(c.data), c.result) << c.data.constData();
    // With csmNone the data comes back unchanged, without a digit. The modulo 10 rule has to be
    // restored before the next check, which expects the conversion of 'a' to fail.
    barcode.SetCheckSumMethod(csmNone);
    EXPECT_EQ(barcode.DoCheckSumming("123"), "123");
    barcode.SetCheckSumMethod(csmModulo10);
    EXPECT_THROW(barcode.DoCheckSumming("12a"), EConvertError);
}

// A text already longer than the requested length comes back whole, so SetLen cannot serve as a
// length check; the encoders have to reject overlong texts themselves.
TEST(TBarcode, SetLenPadsWithZerosAndNeverCuts) {
    TBarcode barcode;
    barcode.SetText("12");
    EXPECT_EQ(barcode.SetLen(5), "00012");
    barcode.SetText("123456");
    EXPECT_EQ(barcode.SetLen(3), "123456");
}

// Text before and after encoding and TextReal, the text as finally encoded.
TEST(TBarcode, TextRealCarriesCheckDigitsAndLeadingZeros) {
    // Supplements use weights 3 and 9 from the right and keep the last digit of the sum: "12"
    // gives 2 * 3 + 1 * 9 = 15, so 5. UPC-E computes its digit from the expanded number: "1" is
    // padded to 000001, expands to 00010000000 with sum 1 and gets 9. MSI doubles every second
    // digit from the right: "1234" gives 8 + 3 + 4 + 1 = 16, so 4. Interleaved 2 of 5 adds a check
    // digit to an odd count, while an even count stays as it is.
    const struct {
        TBarcodeType typ;
        QByteArray text;
        bool checksum;
        QByteArray textReal;
        // What Text returns after encoding. EAN13, UPC and the supplements write their completed
        // digits back, whereas EAN8, MSI and the extended codes leave the entered text and put the
        // result in TextReal alone.
        QByteArray textAfter;
    } cases[] = {
        {bcCodeEAN13, "590123412345", true, "5901234123457", "5901234123457"},
        {bcCodeEAN13, "5901234123457", true, "5901234123457", "5901234123457"},
        {bcCodeEAN13, "123", true, "0000000001236", "0000000001236"},
        {bcCodeEAN13, "123", false, "0000000000123", "0000000000123"},
        {bcCodeEAN8, "7351353", true, "73513537", "7351353"},
        {bcCodeEAN8, "123", true, "00001236", "123"},
        {bcCodeEAN8, "123", false, "00000123", "123"},
        {bcCodeUPC_A, "1", true, "000000000017", "000000000017"},
        {bcCodeUPC_E0, "123456", true, "1234565", "1234565"},
        {bcCodeUPC_E0, "1", true, "0000019", "0000019"},
        {bcCodeUPC_E1, "123456", true, "1234562", "1234562"},
        {bcCodeUPC_E0, "1234567", false, "1234567", "1234567"},
        {bcCodeUPC_Supp2, "12", true, "125", "125"},
        {bcCodeUPC_Supp2, "7", true, "071", "071"},
        {bcCodeUPC_Supp2, "12", false, "12", "12"},
        {bcCodeUPC_Supp5, "52495", true, "524951", "524951"},
        {bcCodeUPC_Supp5, "52495", false, "52495", "52495"},
        {bcCode_2_5_interleaved, "12345", true, "123457", "123457"},
        {bcCode_2_5_interleaved, "1234", true, "1234", "1234"},
        {bcCode_2_5_industrial, " 123\t", true, "123", "123"},
        {bcCodeMSI, "1234", true, "12344", "1234"},
        {bcCodePostNet, "12345", true, "12345", "12345"},
        {bcCodeCodabar, "12-34", true, "12-34", "12-34"},
        {bcCode39, "A_B", true, "A_B", "A_B"},
        {bcCode39Extended, "ab", true, "+A+B", "ab"},
        {bcCode93, "AB", true, "AB", "AB"},
        {bcCode93Extended, "abc", true, "}A}B}C", "abc"},
        // FNC tokens are not shown; code-set and shift tokens stay.
        {bcCode128, "&1;AB&2;CD&3;&4;", true, "ABCD", "&1;AB&2;CD&3;&4;"},
        {bcCode128B, "&B;ab&S;\x01", true, "&B;ab&S;\x01", "&B;ab&S;\x01"},
        {bcCodeEAN128C, " 0109501101020917 ", true, "0109501101020917", "0109501101020917"},
    };
    for (const auto& c : cases) {
        TBarcode barcode = Make(c.typ, c.text, c.checksum);
        barcode.MakeData();
        EXPECT_EQ(barcode.TextReal(), c.textReal) << BCdata[c.typ].Name << " " << c.text.constData();
        EXPECT_EQ(barcode.Text(), c.textAfter) << BCdata[c.typ].Name << " " << c.text.constData();
    }
}

// A typed check digit is never trusted: a wrong one would print a symbol no scanner accepts.
TEST(TBarcode, ATextOneDigitLongerKeepsItsDataAndGetsItsCheckDigitAgain) {
    // Whether the last digit counts as a check digit depends on the length alone. "1234567" has
    // the seven data digits of EAN8, so it gains a 0, while the eighth digit of "73513530" is
    // replaced by 7.
    const struct {
        TBarcodeType typ;
        QByteArray text;
        QByteArray dataOnly;
        QByteArray textReal;
    } cases[] = {
        {bcCodeEAN8, "73513530", "7351353", "73513537"},
        {bcCodeEAN8, "1234567", "1234567", "12345670"},
        {bcCodeEAN13, "5901234123450", "590123412345", "5901234123457"},
        {bcCodeUPC_A, "036000291450", "03600029145", "036000291452"},
        {bcCodeUPC_A, "03600029145", "03600029145", "036000291452"},
        {bcCodeUPC_E0, "1234560", "123456", "1234565"},
        {bcCodeUPC_E1, "1234560", "123456", "1234562"},
        {bcCodeUPC_Supp2, "120", "12", "125"},
        {bcCodeUPC_Supp5, "524950", "52495", "524951"},
    };
    for (const auto& c : cases) {
        TBarcode typed = Make(c.typ, c.text);
        TBarcode data = Make(c.typ, c.dataOnly);
        // Comparing bars as well as text shows that the wrong digit has no influence on the
        // symbol, not even through the parity pattern of UPC-E and the supplements.
        EXPECT_EQ(typed.MakeData(), data.MakeData()) << BCdata[c.typ].Name << " " << c.text.constData();
        EXPECT_EQ(typed.TextReal(), c.textReal) << BCdata[c.typ].Name << " " << c.text.constData();
    }
}

TEST(TBarcode, NoDigitIsDropped) {
    // Interleaved 2 of 5 writes digit pairs: an odd count without check digit gets a leading zero.
    TBarcode odd = Make(bcCode_2_5_interleaved, "12345", false);
    TBarcode even = Make(bcCode_2_5_interleaved, "012345", false);
    EXPECT_EQ(odd.MakeData(), even.MakeData());
    EXPECT_EQ(odd.TextReal(), "012345");
    // Code 39 skips '*' in the data like any character outside its table: it is the start/stop.
    TBarcode star = Make(bcCode39, "A*B_");
    TBarcode plain = Make(bcCode39, "AB");
    EXPECT_EQ(star.MakeData(), plain.MakeData());
    // TextReal still holds the characters that were skipped, so the readable text can contain more
    // than the bars do.
    EXPECT_EQ(star.TextReal(), "A*B_");
}

// Encoding the text an encoder wrote back gives the same symbol again.
TEST(TBarcode, RewrittenTextsEncodeToTheSameSymbol) {
    // The rewritten texts are one digit longer than the data, and must not grow again. "12345"
    // becomes "123457" for interleaved 2 of 5, whose even count then gets no further digit.
    const struct {
        TBarcodeType typ;
        QByteArray text;
    } cases[] = {{bcCodeEAN13, "590123412345"},    {bcCodeUPC_A, "03600029145"}, {bcCodeUPC_E0, "654321"},
                 {bcCodeUPC_E1, "654321"},         {bcCodeUPC_Supp2, "12"},      {bcCodeUPC_Supp5, "52495"},
                 {bcCode_2_5_interleaved, "12345"}};
    for (const auto& c : cases) {
        TBarcode barcode = Make(c.typ, c.text);
        const QByteArray first = barcode.MakeData();
        const QByteArray rewritten = barcode.Text();
        EXPECT_EQ(barcode.MakeData(), first) << BCdata[c.typ].Name;
        EXPECT_EQ(barcode.Text(), rewritten) << BCdata[c.typ].Name;
    }
}

// One object changed step by step encodes as a new object with its settings would: a kept
// encoding never outlives a change of what it was made from, and setting a text again after the
// symbology changed encodes that text, not the one the former symbology rewrote.
TEST(TBarcode, AKeptEncodingFollowsEveryChangeOfItsInputs) {
    // An empty optional leaves that setting alone. The first two steps set the same twelve digits,
    // although encoding has meanwhile turned them into 5901234123464; the third sets them again
    // under Code 128, which has to encode twelve digits and not thirteen.
    const struct {
        std::optional<TBarcodeType> typ;
        std::optional<bool> checksum;
        std::optional<TCheckSumMethod> method;
        std::optional<QByteArray> text;
    } steps[] = {
        {{}, {}, {}, "590123412346"},
        {{}, {}, {}, "590123412346"},
        {bcCode128, {}, {}, "590123412346"},
        {{}, {}, {}, "\t590123412346\r"},
        {bcCode39, {}, {}, {}},
        {{}, false, {}, {}},
        {bcCodeMSI, {}, {}, {}},
        {{}, {}, csmNone, {}},
        {{}, {}, {}, "12A"},
        {{}, {}, {}, "7"},
    };
    TBarcode kept = Make(bcCodeEAN13, "590123412345");
    for (size_t i = 0; i < std::size(steps); ++i) {
        const auto& step = steps[i];
        // Encodes before the change, so that there is a kept encoding for the step to make stale.
        // An error is ignored here, because a failed encoding is a valid starting point too.
        ErrorOf(kept);
        TBarcode fresh;
        // Assign runs after that encoding and so takes over the text as rewritten, which is what a
        // step without a text of its own continues with.
        fresh.Assign(kept);
        for (TBarcode* b : {&kept, &fresh}) {
            if (step.typ)
                b->SetTyp(*step.typ);
            if (step.checksum)
                b->SetChecksum(*step.checksum);
            if (step.method)
                b->SetCheckSumMethod(*step.method);
        }
        if (step.text) {
            kept.SetText(*step.text);
            // When the step brings a text, the reference is built anew, so nothing an earlier
            // symbology rewrote can be left in it. The other settings still have their defaults.
            fresh = TBarcode();
            fresh.SetTyp(kept.Typ());
            fresh.SetChecksum(kept.Checksum());
            fresh.SetCheckSumMethod(kept.CheckSumMethod());
            fresh.SetText(*step.text);
        }
        EXPECT_EQ(ErrorOf(kept), ErrorOf(fresh)) << "step " << i;
        EXPECT_EQ(kept.Text(), fresh.Text()) << "step " << i;
        // MakeData would throw out of the test for a failing step; for those the equal messages
        // and texts above are the whole comparison.
        if (ErrorOf(fresh).isEmpty()) {
            EXPECT_EQ(kept.MakeData(), fresh.MakeData()) << "step " << i;
            EXPECT_EQ(kept.TextReal(), fresh.TextReal()) << "step " << i;
        }
    }
}

TEST(TBarcode, BadInputRaisesTheSymbologysMessage) {
    // The length cases exceed the data digits plus check digit by one, as with nine digits for
    // EAN8, and fail with Checksum on or off. Code 128C needs digit pairs, so "98765" is refused.
    // A text made of code-set and shift tokens alone counts as empty. Code 93 quotes the rejected
    // text in its message.
    const struct {
        TBarcodeType typ;
        QByteArray text;
        bool checksum;
        QString message;
    } cases[] = {
        {bcCodeEAN13, "12A4", true, "Barcode must be numeric"},
        {bcCode_2_5_interleaved, "12 34", true, "Barcode must be numeric"},
        {bcCode128C, "&X;12", true, "Barcode must be numeric"},
        {bcCodeEAN13, "59012341234570", true, "Invalid Text len (EAN13)"},
        {bcCodeEAN13, "59012341234570", false, "Invalid Text len (EAN13)"},
        {bcCodeEAN8, "735135371", true, "Invalid Text len (EAN8)"},
        {bcCodeEAN8, "735135371", false, "Invalid Text len (EAN8)"},
        {bcCodeUPC_A, "0360002914521", true, "Invalid Text len (UPCA)"},
        {bcCodeUPC_E0, "12345651", true, "Invalid Text len (UPCE)"},
        {bcCodeUPC_E1, "12345621", false, "Invalid Text len (UPCE)"},
        {bcCodeUPC_Supp2, "1251", true, "Invalid Text len (SUPP2)"},
        {bcCodeUPC_Supp5, "5249512", true, "Invalid Text len (SUPP5)"},
        {bcCode93, "abc", true, "TBarcode:Code93 bad Data <abc>"},
        {bcCode128C, "98765", true, "Invalid Barcode"},
        {bcCode128A, "abc", true, "Invalid Barcode"},
        {bcCode128B, "caf\xe9", true, "Invalid Barcode"},
        {bcCode128, "", true, "Invalid Barcode"},
        {bcCodeEAN128, "&A;&S;", true, "Invalid Barcode"},
        {bcCodeCodabar, "12X4", true, "Invalid Barcode"},
    };
    for (const auto& c : cases) {
        TBarcode barcode = Make(c.typ, c.text, c.checksum);
        EXPECT_EQ(ErrorOf(barcode), c.message) << BCdata[c.typ].Name << " " << c.text.constData();
    }
}

// Checksum is on but its method adds nothing, so the padded text stays one digit short: "123"
// becomes twelve digits where EAN13 needs thirteen.
TEST(TBarcode, ACheckRuleWithoutDigitCannotMakeAFixedLengthSymbol) {
    for (const auto& [typ, message] :
         {std::pair{bcCodeEAN13, "Invalid Text len (EAN13)"},
          std::pair{bcCodeEAN8, "Invalid Text len (EAN8)"}, std::pair{bcCodeUPC_A, "Invalid Text len (UPCA)"},
          std::pair{bcCodeUPC_E0, "Invalid Text len (UPCE)"}}) {
        TBarcode barcode = Make(typ, "123");
        barcode.SetCheckSumMethod(csmNone);
        EXPECT_EQ(ErrorOf(barcode), QString(message));
        // The padded digits are not written back when encoding fails.
        EXPECT_EQ(barcode.Text(), "123");
    }
}

TEST(TBarcode, UnknownSymbologyIsReportedWithTheClassName) {
    TBarcode barcode = Make(TBarcodeType(25), "123");
    EXPECT_EQ(ErrorOf(barcode), "TBarcode: wrong BarcodeType");
}

// The blanks around the text are gone even though encoding failed. The next valid text must then
// encode with no trace of the error.
TEST(TBarcode, StaysUsableAfterAFailure) {
    TBarcode barcode = Make(bcCodeEAN13, " 12A4 ");
    EXPECT_EQ(ErrorOf(barcode), "Barcode must be numeric");
    EXPECT_EQ(barcode.Text(), "12A4");
    barcode.SetText("123");
    EXPECT_EQ(barcode.GetWidth(), 95);
    EXPECT_EQ(barcode.TextReal(), "0000000001236");
}

TEST(TBarcode, AssignCopiesTheSettingsButNotFontOrTextReal) {
    TBarcode source = Make(bcCode39, "AB");
    source.SetModul(2);
    source.SetRatio(2.5);
    source.SetAngle(90);
    source.SetColor(clBlue);
    source.SetColorBar(clRed);
    source.SetCheckSumMethod(csmNone);
    source.SetHeight(33);
    source.Font().Height = -20;
    // Fills the TextReal of the source; otherwise the empty TextReal of the copy would prove
    // nothing.
    source.MakeData();

    TBarcode copy;
    copy.Assign(source);
    EXPECT_EQ(copy.Typ(), bcCode39);
    EXPECT_EQ(copy.Text(), "AB");
    EXPECT_EQ(copy.Modul(), 2);
    EXPECT_EQ(copy.Ratio(), 2.5);
    EXPECT_EQ(copy.Angle(), 90);
    EXPECT_TRUE(copy.Checksum());
    EXPECT_EQ(copy.Color(), clBlue);
    EXPECT_EQ(copy.ColorBar(), clRed);
    EXPECT_EQ(copy.CheckSumMethod(), csmNone);
    EXPECT_EQ(copy.Height(), 33);
    EXPECT_EQ(copy.Font().Height, -12);
    EXPECT_TRUE(copy.TextReal().isEmpty());
}

// One object per thread, all at once: the tables are shared, nothing else is.
TEST(TBarcode, ObjectsEncodeConcurrently) {
    const QByteArray texts[] = {"590123412345", "ABC123", "12345678", "&1;0109501101020917"};
    std::vector<QByteArray> expected;
    // A single-threaded pass provides the reference. Combinations that raise are recorded as
    // "error", so the threads have to reproduce failures as well as symbols.
    for (int t = 0; t < kBarcodeTypeCount; ++t)
        for (const QByteArray& text : texts) {
            TBarcode barcode = Make(TBarcodeType(t), text);
            try {
                expected.push_back(barcode.MakeData());
            } catch (const Exception&) {
                expected.push_back("error");
            }
        }
    // Each thread adds to its own element, so no lock is needed, and the test reads the counts
    // after the joins.
    std::vector<int> mismatches(8, 0);
    std::vector<std::thread> threads;
    for (int n = 0; n < 8; ++n)
        threads.emplace_back([&, n] {
            for (int round = 0; round < 50; ++round) {
                // Restarts with each round, because the loops below walk types and texts in the
                // same order in which expected was filled.
                size_t i = 0;
                for (int t = 0; t < kBarcodeTypeCount; ++t)
                    for (const QByteArray& text : texts) {
                        TBarcode barcode = Make(TBarcodeType(t), text);
                        QByteArray got;
                        try {
                            got = barcode.MakeData();
                        } catch (const Exception&) {
                            got = "error";
                        }
                        mismatches[n] += got != expected[i++];
                    }
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int m : mismatches)
        EXPECT_EQ(m, 0);
}

} // namespace
} // namespace zentrik
