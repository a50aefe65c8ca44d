/*
 * Checks how TLabelPlaceholderContext turns names, fields and columns into text, first through
 * direct lookups and finally through a TPlaceholderResolver that expands a whole template. The
 * fixture gives the context pointers to its own members, so a test changes a source by writing to
 * the member. GoogleTest builds a new fixture for each test, so such changes do not carry over.
 */
#include "label/document/label_placeholder_context.h"
#include "label/settings/label_exp.h"
#include "label/settings/label_para.h"
#include "label/settings/label_sn.h"
#include "label/settings/label_txt_data.h"
#include "platform/exception.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace zentrik;

namespace {

class LabelContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both parameters are named A, so a lookup has to settle on the first in the list, "one".
        context.paras = {&paraA, &paraA2};
        sn.Prefix = "A";
        sn.Suffix = "B";
        sn.SNLen = 5;
        sn.ValueCur = "42";
        custom.Style = 4;
        custom.CharsUsed = "XYZ";
        custom.SNLen = 4;
        custom.ValueCur = "Y";
        context.sns = {&sn, &custom};
        context.data = TDataContext::New();
        for (const char* value : {"first", "second"}) {
            context.data.qrData->Append();
            context.data.qrData->SetFieldValue("field1", QString::fromUtf8(value));
            context.data.qrData->Post();
        }
        context.labelTxtData = &txtData;
        context.listTxtData = &lines;
        context.labelGuid = &guid;
    }

    TLabelPara paraA{"A", "one", 0};
    TLabelPara paraA2{"A", "two", 1};
    TLabelSN sn{"S"};
    TLabelSN custom{"C"};
    TLabelTxtData txtData;
    QStringList lines{"x", "a,,c", "p;q", "l4", "l5"};
    QString guid;
    // Declared last so that it is destroyed before the members it points to.
    TLabelPlaceholderContext context;
};

} // namespace

TEST_F(LabelContextTest, ParametersAndSerialNumbersByFirstName) {
    EXPECT_EQ(context.GetParaValue("A"), "one");
    EXPECT_EQ(context.GetParaValue("a"), "");
    // Values are padded to SNLen with the lowest character of their alphabet: 42 becomes 00042
    // between prefix and suffix, and Y over XYZ becomes XXXY.
    EXPECT_EQ(context.GetSNValue("S"), "A00042B");
    EXPECT_EQ(context.GetSNValue("C"), "XXXY");
    EXPECT_EQ(context.GetSNValue("Missing"), "");
}

TEST_F(LabelContextTest, DataTableFieldsOfTheCurrentRow) {
    context.data.qrData->SetRecNo(2);
    EXPECT_EQ(context.GetFieldValue("FIELD1"), "second");
    // A field without a value and an empty name both read as empty, while the unknown field21
    // raises.
    EXPECT_EQ(context.GetFieldValue("field2"), "");
    EXPECT_EQ(context.GetFieldValue(""), "");
    EXPECT_THROW(context.GetFieldValue("field21"), Exception);
}

TEST_F(LabelContextTest, TextFileColumns) {
    struct Case {
        int curPos;
        int delimeter;
        int column;
        const char* expected;
    };
    // CurPos counts from 0, so 1 is "a,,c", and 7 falls back to the last line, "l5". Empty columns
    // keep their place, which makes "c" column 2.
    const Case cases[] = {{1, 0, 0, "a"},   {1, 0, 1, ""}, {1, 0, 2, "c"},  {1, 0, 3, ""},    {2, 2, 1, "q"},
                          {2, 0, 0, "p;q"}, {2, 9, 1, ""}, {7, 0, 0, "l5"}, {1, 1, 0, "a,,c"}};
    for (const Case& c : cases) {
        txtData.CurPos = c.curPos;
        txtData.Delimeter = c.delimeter;
        EXPECT_EQ(context.GetTxtDataFieldValue(c.column), QString::fromUtf8(c.expected))
            << c.curPos << " " << c.delimeter << " " << c.column;
    }
    lines.clear();
    EXPECT_EQ(context.GetTxtDataFieldValue(0), "");
}

TEST_F(LabelContextTest, GuidIsCreatedOnceAndKept) {
    const QString first = context.LabelGuid();
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                    .match(first)
                    .hasMatch())
        << first.toStdString();
    EXPECT_EQ(context.LabelGuid(), first);
    // The new value is written through the labelGuid pointer, so the owner of the string sees it
    // too.
    EXPECT_EQ(guid, first);
}

TEST_F(LabelContextTest, ResolvesATemplateOfTheLabel) {
    TLabelExp check;
    check.Name = "CHK";
    check.CacuAction = "CheckSum_Mod10";
    // The operand is resolved first, giving 400638133393. Weights 1 and 3 in turn sum to 20 + 69 =
    // 89, so the check digit is 1.
    check.ParaA = "40063813339[#%D%#]";
    TLabelPara digit{"D", "3", 2};
    context.paras.push_back(&digit);
    context.exps = {&check};
    txtData.CurPos = 1;
    context.data.qrData->First();
    TPlaceholderResolver resolver(context);
    EXPECT_EQ(resolver.GetTextValue("[#(field1)#]/[#&S&#]/[#T2T#]/[#%A,1%#]/[#?CHK?#]", false),
              "first/A00042B/c/ne/1");
}
