#include "label/document/label_print.h"
#include "label/elements/label_bar1d.h"
#include "label/elements/label_text.h"
#include "label/foundation/glang.h"
#include "label/foundation/sn_arithmetic.h"
#include "platform/exception.h"
#include "print_job_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <tuple>

using namespace zentrik;
using namespace zentrik::test;

// Expressions come first so that elements, save items and checks read their fresh values; a check
// then judges what the elements show.
TEST(TextEvaluation, ExpressionsElementsSaveItemsAndChecksInOrder) {
    TLabelPrint label;
    label.Paras.push_back(std::make_unique<TLabelPara>("P", "400638133393", 0));
    AddSN(label, "S", "7", 5, "99999");
    label.ExpItems.push_back(std::make_unique<TLabelExp>());
    TLabelExp& exp = *label.ExpItems.back();
    exp.Name = "E";
    exp.CacuAction = "CheckSum_Mod10";
    exp.ParaA = "[#%P%#]";
    TLabelItem& item = AddText(label, "[#%P%#][#?E?#]");
    label.SaveItems.push_back(std::make_unique<TLabelSaveItem>("SN_200", "Code", "[#?E?#]-[#&S&#]"));
    label.CheckItems.push_back(std::make_unique<TLabelCheck>());
    TLabelCheck& check = *label.CheckItems.back();
    check.Name = "Len13";
    check.CheckAction = "Check_Length";
    check.ParaA = "[#%P%#][#?E?#]";
    check.MinV = "13";
    check.MaxV = "13";

    label.UpdateTextValue();
    EXPECT_EQ(exp.ParaA_Value, "400638133393");
    EXPECT_EQ(exp.Value, "1");
    EXPECT_EQ(item.TextValue(), "4006381333931");
    EXPECT_EQ(label.SaveItems.front()->Value, "1-00007");
    EXPECT_EQ(check.ParaA_Value, "4006381333931");
    QString sErr;
    EXPECT_TRUE(label.CheckValues(sErr));
    EXPECT_TRUE(sErr.isEmpty());
    EXPECT_EQ(label.GetSN200LabelSaveItem(), label.SaveItems.front().get());

    label.SetParaValue("P", "12345");
    label.UpdateTextValue();
    EXPECT_EQ(item.TextValue(), "123457");
    EXPECT_FALSE(label.CheckValues(sErr));
    EXPECT_EQ(sErr, "Len13 Fail");
}

TEST(TextEvaluation, AnEmptyLabelHasNothingToEvaluateOrRefuse) {
    TLabelPrint label;
    label.UpdateTextValue();
    QString sErr = "stale";
    EXPECT_TRUE(label.CheckValues(sErr));
    EXPECT_TRUE(sErr.isEmpty());
    EXPECT_EQ(label.GetSN200LabelSaveItem(), nullptr);
}

TEST(TextEvaluation, NamedLookupsAndTheirRefusals) {
    TLabelPrint label;
    label.Paras.push_back(std::make_unique<TLabelPara>("Code", "1", 0));
    TLabelSN& sn = AddSN(label, "S", "42", 5);
    sn.Prefix = "A-";
    sn.Suffix = "-Z";
    AddSN(label, "S", "9", 5);

    EXPECT_EQ(
        ErrorOf([&] { label.SetParaValue("code", "2"); }),
        QStringLiteral("%1 [code] %2!").arg(GLangMsg(&TGLang::sMsgPara), GLangMsg(&TGLang::sMsgNotExist)));
    EXPECT_EQ(label.Paras.front()->Value, "1");
    EXPECT_EQ(label.GetSNValue("S"), "A-00042-Z");
    EXPECT_EQ(label.GetSNCur("S"), "00042");
    EXPECT_EQ(label.GetSNValue("s"), "");

    EXPECT_EQ(ErrorOf([&] { label.SetSNCur("Nope", "1"); }), QStringLiteral("无此序列号"));
    EXPECT_EQ(ErrorOf([&] { label.SetSNCur("S", "123456"); }), QStringLiteral("序列号的值不符合规范"));
    EXPECT_EQ(ErrorOf([&] { label.SetSNCur("S", "12A"); }), QStringLiteral("序列号的值不符合规范"));
    EXPECT_EQ(sn.ValueCur, "42");
    label.SetSNCur("S", "77");
    EXPECT_EQ(sn.ValueCur, "77");
}

// Only serial numbers that a template prints advance or end a print.
TEST(SerialNumbers, OnlyUsedOnesAdvance) {
    TLabelPrint label;
    TLabelSN& used = AddSN(label, "A", "5");
    TLabelSN& unused = AddSN(label, "B", "998");
    AddText(label, "[#&A&#]");
    bool isEnd = true;
    label.NextSN(isEnd, 2);
    EXPECT_FALSE(isEnd);
    EXPECT_EQ(used.ValueCur, "7");
    EXPECT_EQ(unused.ValueCur, "998");
}

// The advance after the record of the last value ends the job and keeps that value, used up; from
// there nothing advances any more and the value never passes the last one.
TEST(SerialNumbers, TheLastValueIsKeptUsedUp) {
    TLabelPrint label;
    TLabelSN& sn = AddSN(label, "S", "998");
    AddText(label, "[#&S&#]");
    struct Step {
        QString value;
        bool isEnd;
    };
    const Step steps[] = {{"999", false}, {"999", true}, {"999", true}};
    for (const Step& step : steps) {
        bool isEnd = false;
        label.NextSN(isEnd);
        EXPECT_EQ(sn.ValueCur, step.value);
        EXPECT_EQ(isEnd, step.isEnd) << step.value.toStdString();
    }
    EXPECT_TRUE(sn.UsedUp);
    EXPECT_TRUE(label.IsSNOver());
    EXPECT_EQ(label.GetSNCur("S"), "999");
    EXPECT_EQ(label.SNGetLeftMin(), 0u);
}

// A used-up value has printed: a value given as the next one clears the mark, and settings that
// give the series a next value move it on at the next job's start.
TEST(SerialNumbers, AUsedUpSeriesGoesOnOnlyWhenGivenANextValue) {
    struct Case {
        const char* what;
        std::function<void(TLabelPrint&, TLabelSN&)> change;
        QString value;
        bool over;
    };
    const Case cases[] = {
        {"nothing changed", [](TLabelPrint&, TLabelSN&) {}, "999", true},
        {"a later last value", [](TLabelPrint&, TLabelSN& sn) { sn.ValueLast = "1005"; }, "1000", false},
        {"starting again", [](TLabelPrint&, TLabelSN& sn) { sn.ActionEnd = 1; }, "5", false},
        {"the value set", [](TLabelPrint& label, TLabelSN&) { label.SetSNCur("S", "999"); }, "999", false},
        {"all reset", [](TLabelPrint& label, TLabelSN&) { label.ResetAllSNCur(); }, "5", false},
    };
    for (const Case& c : cases) {
        TLabelPrint label;
        TLabelSN& sn = AddSN(label, "S", "999", 5);
        sn.ValueFirst = "5";
        sn.UsedUp = true;
        AddText(label, "[#&S&#]");
        c.change(label, sn);
        EXPECT_EQ(label.IsSNOver(), c.over) << c.what;
        EXPECT_EQ(sn.ValueCur, c.value) << c.what;
        EXPECT_EQ(sn.UsedUp, c.over) << c.what;
    }
}

TEST(SerialNumbers, OverTestPutsRestartingOnesBack) {
    TLabelPrint label;
    TLabelSN& restarting = AddSN(label, "R", "1000");
    restarting.ActionEnd = 1;
    restarting.ValueFirst = "3";
    TLabelSN& down = AddSN(label, "D", "5");
    down.ValueStep = -1;
    down.ValueLast = "2";
    AddText(label, "[#&R&#][#&D&#]");
    EXPECT_FALSE(label.IsSNOver());
    EXPECT_EQ(restarting.ValueCur, "3");
    down.ValueCur = "1";
    EXPECT_TRUE(label.IsSNOver());
}

// Records a serial number allows: its current value and the steps left within its digits.
TEST(SerialNumbers, RecordsLeft) {
    constexpr uint64_t kNoLimit = std::numeric_limits<uint64_t>::max();
    struct Case {
        const char* cur;
        int len;
        int step;
        int actionEnd;
        const char* last;
        bool used;
        uint64_t expected;
    };
    const Case cases[] = {
        {"995", 3, 1, 0, "999", true, 5},         {"995", 3, 2, 0, "999", true, 3},
        {"999", 3, 1, 0, "999", true, 1},         {"1000", 3, 1, 0, "999", true, 0},
        {"1000", 3, 1, 0, "9999", true, 0},       {"995", 3, 1, 1, "999", true, kNoLimit},
        {"995", 3, 1, 0, "999", false, kNoLimit}, {"5", 3, -1, 0, "0", true, 6},
        {"1", 5, 1, 0, "99999", true, 99999},
    };
    for (const Case& c : cases) {
        TLabelPrint label;
        TLabelSN& sn = AddSN(label, "S", c.cur, c.len, c.last);
        sn.ValueStep = c.step;
        sn.ActionEnd = c.actionEnd;
        AddText(label, c.used ? "[#&S&#]" : "none");
        EXPECT_EQ(label.SNGetLeftMin(), c.expected) << c.cur << " step " << c.step;
    }
}

TEST(SerialNumbers, SaveLoadAndReset) {
    TLabelPrint label;
    TLabelSN& sn = AddSN(label, "S", "12");
    sn.ValueFirst = "2";
    label.SaveSNs();
    sn.ValueCur = "40";
    label.LoadSNs();
    EXPECT_EQ(sn.ValueCur, "12");
    label.ResetAllSNCur();
    EXPECT_EQ(sn.ValueCur, "2");
}

namespace {

// A second writer of the label file, as a print-service request moves it on; a request's
// parameter values stay in the file too, here "stored" for every parameter.
void MoveStored(const QString& path, const QString& a, const QString& b, int txtPos) {
    TLabelPrint other;
    other.LoadFromFile(path);
    other.SNs[0]->ValueCur = a;
    other.SNs[1]->ValueCur = b;
    other.LabelTxtData->CurPos = txtPos;
    for (const auto& para : other.Paras)
        para->Value = "stored";
    other.SaveToFile(path);
}

} // namespace

// What the window's copy changed since it last read or wrote the file is the user's and stays;
// everything else follows the file.
TEST(SerialNumbers, MergingTheStoredStateKeepsOnlyWhatWasChangedHere) {
    const struct {
        const char* name;
        std::function<void(TLabelPrint&)> change;
        QStringList expected;
        int expectedPos;
        QString expectedPara;
    } cases[] = {
        {"nothing changed here", [](TLabelPrint&) {}, {"10", "20"}, 5, "stored"},
        {"a serial changed here", [](TLabelPrint& l) { l.SNs[1]->ValueCur = "7"; }, {"10", "7"}, 5, "stored"},
        {"the text line changed here",
         [](TLabelPrint& l) { l.LabelTxtData->CurPos = 2; },
         {"10", "20"},
         2,
         "stored"},
        {"a serial added here", [](TLabelPrint& l) { AddSN(l, "C", "3"); }, {"10", "20", "3"}, 5, "stored"},
        {"a serial the file lacks", [](TLabelPrint& l) { l.SNs[0]->Name = "A2"; }, {"1", "20"}, 5, "stored"},
        {"a parameter changed here",
         [](TLabelPrint& l) { l.Paras[0]->Value = "mine"; },
         {"10", "20"},
         5,
         "mine"},
        {"a parameter the file lacks",
         [](TLabelPrint& l) { l.Paras[0]->Name = "Q"; },
         {"10", "20"},
         5,
         "first"},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("merge.zlt");
        TLabelPrint label;
        AddSN(label, "A", "1");
        AddSN(label, "B", "1");
        label.Paras.push_back(std::make_unique<TLabelPara>("P", "first", 0));
        label.SaveToFile(path);
        MoveStored(path, "10", "20", 5);
        c.change(label);

        EXPECT_TRUE(label.MergeStoredState(path)) << c.name;
        QStringList values;
        for (const auto& sn : label.SNs)
            values.append(sn->ValueCur);
        EXPECT_EQ(values, c.expected) << c.name;
        EXPECT_EQ(label.LabelTxtData->CurPos, c.expectedPos) << c.name;
        EXPECT_EQ(label.Paras[0]->Value, c.expectedPara) << c.name;
    }
}

// A last value printed by another program comes with its mark, so this copy does not print it
// again.
TEST(SerialNumbers, MergingTakesTheUsedUpMarkWithTheValue) {
    QTemporaryDir dir;
    const QString path = dir.filePath("merge.zlt");
    TLabelPrint label;
    AddSN(label, "A", "998");
    label.SaveToFile(path);
    AddText(label, "[#&A&#]");
    TLabelPrint elsewhere;
    elsewhere.LoadFromFile(path);
    AddText(elsewhere, "[#&A&#]");
    EXPECT_EQ(RunJob(elsewhere, 5), (QStringList{"998", "999"}));
    elsewhere.SaveToFile(path);

    EXPECT_TRUE(label.MergeStoredState(path));
    EXPECT_EQ(label.SNs[0]->Position(), (TLabelSN::TPosition{"999", true}));
    EXPECT_EQ(ErrorOf([&] { RunJob(label, 5); }), GLangMsg(&TGLang::sMsgSnEnd));
}

// A file that opens but holds no label has no print state: a print refuses it, a save may skip it
// and keep the document as it is. A file that cannot be read is refused either way.
TEST(SerialNumbers, ADamagedFileIsRefusedOrSkippedAsAsked) {
    const struct {
        const char* name;
        std::optional<QByteArray> bytes;
        bool skipped;
    } cases[] = {
        {"an empty file", QByteArray(), true},
        {"bytes that are no XML", QByteArray("\x01\x02 not a label"), true},
        {"XML of another kind", QByteArray("<?xml version=\"1.0\"?><Other/>"), true},
        {"no file at all", std::nullopt, false},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("damaged.zlt");
        TLabelPrint label;
        AddSN(label, "A", "1");
        label.SaveToFile(path);
        label.SNs[0]->ValueCur = "8";
        QFile::remove(path);
        if (c.bytes) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*c.bytes);
        }

        EXPECT_THROW(label.MergeStoredState(path), Exception) << c.name;
        if (c.skipped)
            EXPECT_FALSE(label.MergeStoredState(path, TLabelPrint::TDamagedFile::Skip)) << c.name;
        else
            EXPECT_THROW(label.MergeStoredState(path, TLabelPrint::TDamagedFile::Skip), Exception) << c.name;
        EXPECT_EQ(label.SNs[0]->ValueCur, "8") << c.name;
    }
}

// A value changed here outlives later merges until it is written; from then on the file's moves
// are taken again.
TEST(SerialNumbers, AValueChangedHereStaysUntilSavedThenFollowsTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("merge.zlt");
    TLabelPrint label;
    AddSN(label, "A", "1");
    AddSN(label, "B", "1");
    label.SaveToFile(path);
    TLabelPrint opened;
    opened.LoadFromFile(path);
    opened.SNs[1]->ValueCur = "50";

    MoveStored(path, "4", "4", 0);
    opened.MergeStoredState(path);
    MoveStored(path, "6", "6", 0);
    opened.MergeStoredState(path);
    EXPECT_EQ(opened.SNs[0]->ValueCur, "6");
    EXPECT_EQ(opened.SNs[1]->ValueCur, "50");

    opened.SaveToFile(path);
    MoveStored(path, "7", "51", 0);
    opened.MergeStoredState(path);
    EXPECT_EQ(opened.SNs[0]->ValueCur, "7");
    EXPECT_EQ(opened.SNs[1]->ValueCur, "51");
}

// A value behind the file's, in the direction the serial counts and compared as shown in its
// alphabet, would print the values in between again; one level with or ahead of it would not,
// except the value the file holds as used up, which has printed: level with it but not used up
// here, it would print again.
TEST(SerialNumbers, AValueBehindTheFilesIsFoundInTheDirectionTheSerialCounts) {
    const struct {
        const char* name;
        int style;
        int step;
        QString here;
        bool storedUsedUp;
        bool usedUpHere;
        bool behind;
    } cases[] = {
        {"behind", snsDecimal, 1, "6", false, false, true},
        {"level", snsDecimal, 1, "10", false, false, false},
        {"ahead", snsDecimal, 1, "12", false, false, false},
        {"one digit fewer is behind, not ahead as text", snsDecimal, 1, "9", false, false, true},
        {"a hexadecimal value behind", snsHex, 1, "F", false, false, true},
        {"counting down, a higher value is behind", snsDecimal, -1, "12", false, false, true},
        {"counting down, a lower value is ahead", snsDecimal, -1, "6", false, false, false},
        {"level with a used-up value, not used up here", snsDecimal, 1, "10", true, false, true},
        {"level with a used-up value, used up here too", snsDecimal, 1, "10", true, true, false},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("behind.zlt");
        TLabelPrint label;
        TLabelSN& sn = AddSN(label, "A", "1");
        sn.Style = c.style;
        sn.ValueStep = c.step;
        AddSN(label, "B", "1");
        label.SaveToFile(path);
        MoveStored(path, "10", "20", 0);
        if (c.storedUsedUp) {
            TLabelPrint other;
            other.LoadFromFile(path);
            other.SNs[0]->UsedUp = true;
            other.SaveToFile(path);
        }
        label.MergeStoredState(path);
        sn.SetPosition({c.here, c.usedUpHere});

        using TFound = std::vector<std::tuple<QString, QString, bool>>;
        TFound behind;
        for (const auto& found : label.SNsBehindFile())
            behind.emplace_back(found.sn->Name, found.stored.value, found.stored.usedUp);
        const TFound expected = c.behind ? TFound{{"A", "10", c.storedUsedUp}} : TFound{};
        EXPECT_EQ(behind, expected) << c.name;
    }
}

namespace {

// A print-service request on the stored label: each record printed is marked and the cursor moves
// on, past the last row at the end.
void PrintStoredRecords(const QString& path, int records) {
    TLabelPrint other;
    other.LoadFromFile(path);
    TMemTable& table = other.DataTable();
    for (int i = 0; i < records; ++i) {
        table.Edit();
        table.SetFieldValue("print_cnt", table.FieldValue("print_cnt").toInt() + 1);
        table.Post();
        table.Next();
    }
    other.SaveToFile(path);
}

// Every row as "field1/print_cnt", then the cursor as "RecNo" or "RecNo eof".
QStringList TableView(TMemTable& table) {
    QStringList rows;
    for (int r = 0; r < table.RecordCount(); ++r)
        rows.append(table.Value(r, table.FieldIndex("field1")).toString() + "/" +
                    QString::number(table.Value(r, table.FieldIndex("print_cnt")).toInt()));
    rows.append(QString::number(table.RecNo()) + (table.Eof() ? " eof" : ""));
    return rows;
}

} // namespace

// The rows follow the file, print marks and all, as long as they were not changed here, and the
// cursor unless it was moved here; rows changed here keep the user's rows and cursor but take the
// marks the file's equal rows gained, so a record once printed stays printed.
TEST(DataTableMerge, TheStoredRowsAreTakenUnlessChangedHereAndTheirPrintMarksAlways) {
    const auto append = [](TMemTable& t, const QStringList& values) {
        for (const QString& value : values) {
            t.Append();
            t.SetFieldValue("field1", value);
            t.Post();
        }
    };
    const struct {
        const char* name;
        std::function<void(TMemTable&)> change;
        QStringList expected;
    } cases[] = {
        {"nothing changed here", [](TMemTable&) {}, {"R1/1", "R2/1", "R3/1", "3 eof"}},
        {"moved and put back, as a preview does",
         [](TMemTable& t) {
             t.SetRecNo(3);
             t.Next();
             t.Next();
             t.First();
         },
         {"R1/1", "R2/1", "R3/1", "3 eof"}},
        {"moved to another record here", [](TMemTable& t) { t.SetRecNo(2); }, {"R1/1", "R2/1", "R3/1", "2"}},
        {"a value edited here",
         [](TMemTable& t) {
             t.SetRecNo(2);
             t.Edit();
             t.SetFieldValue("field1", "X");
             t.Post();
             t.First();
         },
         {"R1/1", "X/0", "R3/1", "1"}},
        {"a row deleted here",
         [](TMemTable& t) {
             t.SetRecNo(3);
             t.Delete();
         },
         {"R1/1", "R2/1", "2"}},
        {"a row appended here",
         [&](TMemTable& t) { append(t, {"R4"}); },
         {"R1/1", "R2/1", "R3/1", "R4/0", "4"}},
        {"imported again here, a record twice",
         [&](TMemTable& t) {
             t.EmptyTable();
             append(t, {"R3", "R1", "R1", "R9"});
             t.SetRecNo(2);
         },
         {"R3/1", "R1/1", "R1/0", "R9/0", "2"}},
        {"emptied here", [](TMemTable& t) { t.EmptyTable(); }, {"0"}},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("table.zlt");
        TLabelPrint label;
        append(label.DataTable(), {"R1", "R2", "R3"});
        label.DataTable().First();
        label.SaveToFile(path);
        c.change(label.DataTable());

        // Two rounds: what one merge took is the file's state for the next.
        PrintStoredRecords(path, 2);
        label.MergeStoredState(path);
        PrintStoredRecords(path, 1);
        label.MergeStoredState(path);
        EXPECT_EQ(TableView(label.DataTable()), c.expected) << c.name;
    }
}

TEST(SerialNumbers, AnIllegalCharacterRaisesWhenAdvancing) {
    TLabelPrint label;
    TLabelSN& sn = AddSN(label, "S", "1X");
    AddText(label, "[#&S&#]");
    bool isEnd = false;
    EXPECT_THROW(label.NextSN(isEnd), Exception);
    EXPECT_THROW(label.SNGetLeftMin(), Exception);
    EXPECT_EQ(sn.ValueCur, "1X");
}

TEST(TextEvaluation, OneGuidPerEvaluationAndANewOnePerRecord) {
    TLabelPrint label;
    TLabelItem& item = AddText(label, "[#<GUID>#]|[#<GUID>#]");
    label.NextGUID();
    label.UpdateTextValue();
    const QString first = label.LabelGuid;
    EXPECT_EQ(first.size(), 36);
    EXPECT_EQ(item.TextValue(), first + "|" + first);
    label.NextGUID();
    EXPECT_NE(label.LabelGuid, first);
    EXPECT_EQ(label.LabelGuid, label.LabelGuid.toUpper());
}

// Only the 1D barcodes judge their values; an element of another class with a bad value does not.
TEST(TextEvaluation, BarcodeContentTest) {
    TLabelPrint label;
    label.Paras.push_back(std::make_unique<TLabelPara>("P", "400638133393", 0));
    AddText(label, "[#%P%#]");
    EXPECT_TRUE(label.CheckBarcodeErr());
    label.Items.push_back(std::make_unique<TLabelBar1D>(&label));
    auto& bar = static_cast<TLabelBar1D&>(*label.Items.back());
    bar.SetBarcodeType(bcCodeEAN13);
    bar.SetText("[#%P%#]");
    EXPECT_TRUE(label.CheckBarcodeErr());
    label.SetParaValue("P", "40063813339A");
    label.UpdateTextValue();
    EXPECT_FALSE(label.CheckBarcodeErr());
}

TEST(TextEvaluation, TextSizeFollowsTheValue) {
    TLabelPrint label;
    label.Paras.push_back(std::make_unique<TLabelPara>("P", "1", 0));
    label.Items.push_back(std::make_unique<TLabelText>(&label));
    TLabelItem& text = *label.Items.back();
    text.SetText("[#%P%#]");
    label.UpdateTextSize();
    const Length narrow = text.Width();
    label.SetParaValue("P", "1234567890");
    label.UpdateTextSize();
    EXPECT_EQ(text.TextValue(), "1234567890");
    EXPECT_GT(text.Width(), narrow);
}
