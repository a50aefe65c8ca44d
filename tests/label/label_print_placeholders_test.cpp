/*
 * Checks how a TLabelPrint resolves the placeholders in its templates, reports which sources they
 * use and renames a parameter in them. The tests build small documents in memory and put templates
 * into elements, save items, expression operands and content checks. The use tests work on
 * template text, while evaluation also needs the parameters, serial numbers and page index that
 * the document holds. The last test covers whether two documents share their data sources.
 */
#include "label/document/label_print.h"

#include <gtest/gtest.h>

using namespace zentrik;

namespace {

// An element standing in for the content-bearing element classes, known by class name.
class ContentItem : public TLabelItem {
public:
    // The document tells content elements from others by ClassName, so a test can pose as a text,
    // a barcode or a line without building the real element.
    ContentItem(TLabelPrint* owner, QString className)
        : TLabelItem(owner), className_(std::move(className)) {}
    QString ClassName() const override { return className_; }

private:
    QString className_;
};

// The returned reference stays valid while Items grows, because the vector moves the owning
// pointers and not the elements. Sources that the text names should be set before this call if its
// value is read without a later UpdateTextValue.
TLabelItem& AddItem(TLabelPrint& label, const QString& className, const QString& text) {
    label.Items.push_back(std::make_unique<ContentItem>(&label, className));
    label.Items.back()->SetText(text);
    return *label.Items.back();
}

void AddPara(TLabelPrint& label, const QString& name, const QString& value) {
    // The third argument is the list size before the insertion, so parameters are numbered 0, 1
    // and so on.
    label.Paras.push_back(std::make_unique<TLabelPara>(name, value, int(label.Paras.size())));
}

} // namespace

TEST(LabelPlaceholders, ElementsEvaluateThroughTheDocument) {
    TLabelPrint label;
    AddPara(label, "Code", "ABCDE");
    label.SNs.push_back(std::make_unique<TLabelSN>("S"));
    label.SNs.back()->ValueCur = "7";
    label.gPageIdx = 3;
    // The substring start counts from 0: "ABCDE" from 1 for 2 characters is "BC". The serial
    // number 7 is padded to the default five digits.
    TLabelItem& item = AddItem(label, "TLabelText", "[#%Code,1,2%#]-[#&S&#]-p[#<PageIdx>#]");
    EXPECT_EQ(item.TextValue(), "BC-00007-p3");
    label.Paras.front()->Value = "XYZ";
    // Changing a parameter's value directly does not go through the document, so the elements are
    // evaluated again before the new text is read.
    label.UpdateTextValue();
    EXPECT_EQ(item.TextValue(), "YZ-00007-p3");
    // LabelGuid is passed by reference, so the comparison sees the value after GetTextValue has
    // run, even if that call is what created it. Its 36 characters are 32 hexadecimal digits and 4
    // hyphens.
    EXPECT_EQ(label.GetTextValue("[#<GUID>#]", false), label.LabelGuid);
    EXPECT_EQ(label.LabelGuid.size(), 36);
}

TEST(LabelPlaceholders, UseTestsScanContentsSaveItemsAndFirstOperands) {
    struct Case {
        QString className;
        QString text;
        bool data;
        bool sql;
    };
    // A database field in a barcode counts like one in a text, so the source advances per record.
    const Case cases[] = {{"TLabelText", "[#(field1)#]", true, false},
                          {"TLabelBar1D", "[#$Qty$#]", false, true},
                          {"TLabelBar2D", "[#$Qty$#]", false, true},
                          {"TLabelLine", "[#(field1)#][#$Qty$#]", false, false}};
    for (const Case& c : cases) {
        TLabelPrint label;
        AddItem(label, c.className, c.text);
        EXPECT_EQ(label.IsUseData(), c.data) << c.className.toStdString();
        EXPECT_EQ(label.IsUseSqlData(), c.sql) << c.className.toStdString();
        EXPECT_FALSE(label.IsUseTxtData());
    }

    TLabelPrint label;
    label.SNs.push_back(std::make_unique<TLabelSN>("S1"));
    label.SNs.push_back(std::make_unique<TLabelSN>("S2"));
    // Having serial numbers in the list is not use; a template has to name one.
    EXPECT_FALSE(label.IsUseSNAny());
    label.SaveItems.push_back(std::make_unique<TLabelSaveItem>("SN_200", "No.", "[#&S2&#]"));
    label.ExpItems.push_back(std::make_unique<TLabelExp>());
    label.ExpItems.back()->ParaA = "[#T0T#]";
    // S1 appears only in a second operand, which is enough for IsUseSN. IsUseSNAny is true here
    // because the save item prints S2.
    label.ExpItems.back()->ParaB = "[#%P%#][#&S1&#]";
    EXPECT_TRUE(label.IsUseSNAny());
    EXPECT_TRUE(label.IsUseSN("S2"));
    EXPECT_TRUE(label.IsUseSN("S1"));
    // The label has no parameter P at all: the test looks for the name in the templates, not in
    // Paras.
    EXPECT_TRUE(label.IsUsePara("P"));
    EXPECT_TRUE(label.IsUseTxtData());
}

// Every template that names a placeholder makes it used, so it cannot be deleted; only those whose
// values reach a printed label or its checks advance the sources and count the serial number.
TEST(LabelPlaceholders, UseTestsScanEveryOperandAndCheck) {
    // Place says where the one template goes. In a case's expectations, used is for the tests by
    // name, IsUsePara and IsUseSN, and counted is for IsUseSNAny and the three data source tests.
    enum Place { Element, Line, SaveItem, OperandA, OperandB, OperandC, Check };
    struct Case {
        const char* name;
        Place place;
        bool used;
        bool counted;
    };
    const Case cases[] = {{"text element", Element, true, true},     {"line element", Line, false, false},
                          {"save item", SaveItem, true, true},       {"first operand", OperandA, true, true},
                          {"second operand", OperandB, true, false}, {"third operand", OperandC, true, false},
                          {"content check", Check, true, true}};
    // One placeholder of each kind, so a single place exercises all six use tests at once.
    const QString text = "[#%P%#][#&S&#][#(field1)#][#$Qty$#][#T0T#]";
    for (const Case& c : cases) {
        TLabelPrint label;
        label.SNs.push_back(std::make_unique<TLabelSN>("S"));
        // The expression and the check exist in every case with empty operands, so the results
        // differ only by where the text was put.
        label.ExpItems.push_back(std::make_unique<TLabelExp>());
        label.CheckItems.push_back(std::make_unique<TLabelCheck>());
        TLabelExp& exp = *label.ExpItems.back();
        switch (c.place) {
        case Element:
        case Line:
            AddItem(label, c.place == Element ? "TLabelText" : "TLabelLine", text);
            break;
        case SaveItem:
            label.SaveItems.push_back(std::make_unique<TLabelSaveItem>("SN_200", "No.", text));
            break;
        // The conditional below yields the chosen operand itself, not a copy, so the assignment
        // writes into the expression.
        case OperandA:
        case OperandB:
        case OperandC:
            (c.place == OperandA ? exp.ParaA : c.place == OperandB ? exp.ParaB : exp.ParaC) = text;
            break;
        case Check:
            label.CheckItems.back()->ParaA = text;
            break;
        }
        EXPECT_EQ(label.IsUsePara("P"), c.used) << c.name;
        EXPECT_EQ(label.IsUseSN("S"), c.used) << c.name;
        EXPECT_EQ(label.IsUseSNAny(), c.counted) << c.name;
        EXPECT_EQ(label.IsUseData(), c.counted) << c.name;
        EXPECT_EQ(label.IsUseSqlData(), c.counted) << c.name;
        EXPECT_EQ(label.IsUseTxtData(), c.counted) << c.name;
    }
}

TEST(LabelPlaceholders, RenameParameterEverywhere) {
    TLabelPrint label;
    AddPara(label, "A", "value");
    // The target name already exists with its own value, so after the rename the templates read
    // "other" and no longer "value".
    AddPara(label, "X", "other");
    // The rename has to keep the substring argument after the comma and match whole names, leaving
    // AB alone although it starts with A.
    TLabelItem& text = AddItem(label, "TLabelText", "[#%A,1%#] [#%AB%#]");
    TLabelItem& line = AddItem(label, "TLabelLine", "[#%A%#]");
    label.SaveItems.push_back(std::make_unique<TLabelSaveItem>("FIELD_50_01", "a", "[#%A%#]"));
    label.ExpItems.push_back(std::make_unique<TLabelExp>());
    label.ExpItems.back()->ParaA = "[#%A%#]";
    label.ExpItems.back()->ParaB = "[#%A%#]";
    label.ExpItems.back()->ParaC = "x[#%A%#]";
    label.CheckItems.push_back(std::make_unique<TLabelCheck>());
    label.CheckItems.back()->ParaA = "[#%A,2%#]";
    EXPECT_TRUE(label.IsUsePara("A"));

    label.RenameParaAll("A", "X");
    EXPECT_EQ(text.Text(), "[#%X,1%#] [#%AB%#]");
    // "other" from position 1 is "ther"; the space stays, and AB, which no parameter defines, adds
    // nothing.
    EXPECT_EQ(text.TextValue(), "ther ");
    EXPECT_EQ(line.Text(), "[#%A%#]");
    EXPECT_EQ(label.SaveItems.front()->Text, "[#%X%#]");
    EXPECT_EQ(label.ExpItems.front()->ParaA, "[#%X%#]");
    EXPECT_EQ(label.ExpItems.front()->ParaB, "[#%X%#]");
    EXPECT_EQ(label.ExpItems.front()->ParaC, "x[#%X%#]");
    EXPECT_EQ(label.CheckItems.front()->ParaA, "[#%X,2%#]");
    // The line element still holds A in its text, but lines are not scanned for use, just as the
    // rename passed them by.
    EXPECT_FALSE(label.IsUsePara("A"));
    EXPECT_TRUE(label.IsParaExist("X"));
    EXPECT_FALSE(label.IsParaExist("x"));
}

TEST(LabelPlaceholders, RequestDocumentsHaveTheirOwnDataContext) {
    const TDataContext shared = TDataContext::New();
    TLabelPrint designer(shared);
    TLabelPrint request(TDataContext::New());
    // A document built on a given context works on that same table and SQL source. The table
    // carries the current row, so a request on the shared context would move the designer's row;
    // its own context keeps the two apart.
    EXPECT_EQ(designer.DataContext().qrData, shared.qrData);
    EXPECT_EQ(designer.DataContext().sqlSource, shared.sqlSource);
    EXPECT_NE(request.DataContext().qrData, shared.qrData);
    EXPECT_NE(request.DataContext().sqlSource, shared.sqlSource);
}
