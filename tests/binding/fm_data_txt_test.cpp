/*
 * Tests the dialog that sets up a text file as a data source. Each test writes small files into a
 * temporary folder, passes a settings object to the window, and compares the preview grid and the
 * settings after the gestures. Fetching data already writes some settings, while others are
 * written only by saving, and the tests check which change at which point. Positions are counted
 * from 0 in the settings and from 1 on screen.
 */
#include "binding/sources/fm_data_txt.h"
#include "common/combo_popup.h"
#include "user_gestures.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zentrik;
using namespace zentrik::test;

namespace {

class FmDataTxtTest : public testing::Test {
protected:
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The file is closed on return, so the window reads complete content. Writing the same
        // name again replaces the old text.
        return path;
    }

    // The preview's fields, row by row, up to the first empty field.
    QList<QStringList> Preview() const {
        QList<QStringList> rows;
        for (int row = 0; row < window.memData->rowCount(); ++row) {
            QStringList fields;
            // Column 0 is the row number, so the fields start at 1. Stopping at the first empty
            // field means that one followed by more text would hide the rest from the comparison.
            for (int column = 1; column <= TFmDataTxt::kFieldCount; ++column) {
                const QString text = window.memData->item(row, column)->text();
                if (text.isEmpty())
                    break;
                fields << text;
            }
            rows << fields;
        }
        return rows;
    }

    // Opens the window as its caller does and sends the gestures once it shows; returns how it closed.
    int Run(const std::function<void()>& gestures) {
        QTimer::singleShot(0, gestures);
        return window.exec();
    }

    QTemporaryDir dir;
    // Declared before the window, which holds on to a pointer to it after SetData.
    TLabelTxtData data;
    TFmDataTxt window;
};

TEST_F(FmDataTxtTest, PreviewsEveryEncodingAndSeparatorWithoutBlankLines) {
    const QString text = QString::fromUtf8("编号{s}名称\r\n\r\n1{s}甲\n2{s}乙\n");
    // GB18030 has no mark at the start of the file, so it has to be recognised without one.
    const std::pair<const char*, QByteArray> encodings[] = {
        {"UTF-8", "\xEF\xBB\xBF"}, {"UTF-16LE", "\xFF\xFE"}, {"UTF-16BE", "\xFE\xFF"}, {"GB18030", ""}};
    // The position in this list is the value given to Delimeter.
    const char separators[] = {',', '\t', ';', '|'};
    for (const auto& [encoding, bom] : encodings) {
        for (int delimeter = 0; delimeter < 4; ++delimeter) {
            SCOPED_TRACE(std::string(encoding) + " " + std::to_string(delimeter));
            QStringEncoder encoder(encoding);
            const QString content = QString(text).replace("{s}", QChar::fromLatin1(separators[delimeter]));
            // The encoder does not write a byte order mark by itself, so it is put in front here.
            data.FileName = Write(QStringLiteral("f.txt"), bom + QByteArray(encoder.encode(content)));
            data.Delimeter = delimeter;
            window.SetData(&data);
            EXPECT_EQ(Preview(), QList<QStringList>({{"编号", "名称"}, {"1", "甲"}, {"2", "乙"}}));
            // Rows are numbered after the blank line is dropped: the last one is 3 although it is
            // the fourth line of the file.
            EXPECT_EQ(window.memData->item(2, 0)->text(), "3");
        }
    }
}

TEST_F(FmDataTxtTest, PreviewShowsTheFieldsTrimmedAsTheImportReadsThem) {
    data.FileName = Write(QStringLiteral("blanks.txt"), "  a , b\t\n\t c ,  \n");
    window.SetData(&data);
    // The second field of the last line holds only blanks and becomes empty, so just "c" is left.
    // The tab at the end of "b" is trimmed as well.
    EXPECT_EQ(Preview(), QList<QStringList>({{"a", "b"}, {"c"}}));
}

TEST_F(FmDataTxtTest, NewFileResetsThePositionAndKeepsThePreviewUntilGetData) {
    data.FileName = Write(QStringLiteral("a.txt"), "a,1\nb,2\n");
    data.CurPos = 4;
    window.SetData(&data);
    // The stored position 4 is shown as 5.
    EXPECT_EQ(window.txtCurPos->value(), 5);
    window.chooseFile = [&](const QString& filter) {
        EXPECT_EQ(filter, QString::fromUtf8("文本文件(*.txt)"));
        return Write(QStringLiteral("b.txt"), "x\n");
    };
    window.show();
    ClickAction(window.ActionOpen);
    EXPECT_EQ(window.txtCurPos->value(), 1);
    // Choosing a file resets the position but does not read the file: the two rows of a.txt stay
    // until the data is fetched.
    EXPECT_EQ(Preview().size(), 2);
    TypeOverAndLeave(window.txtCurPos, "0");
    // The field does not go below 1, so a typed 0 becomes 1, which is stored as 0.
    EXPECT_EQ(window.txtCurPos->value(), 1);
    ClickAction(window.ActionGetData);
    EXPECT_EQ(Preview(), QList<QStringList>({{"x"}}));
    EXPECT_EQ(data.FileName, dir.filePath("b.txt"));
    EXPECT_EQ(data.CurPos, 0);
}

TEST_F(FmDataTxtTest, CancelKeepsWhatGetDataWroteAndSaveWritesTheRest) {
    window.SetData(&data);
    EXPECT_EQ(window.memData->rowCount(), 0);
    EXPECT_EQ(Run([&] {
                  ChooseByMouse(window.cmbDelimeter, 2);
                  ClickAction(window.ActionGetData);
                  // These two changes come after the data was fetched, so cancelling drops them,
                  // while the separator chosen before it stays in the settings.
                  ChooseByKeys(window.cmbRecStep, 0);
                  TypeOverAndLeave(window.txtCurPos, "3");
                  ClickAction(window.ActionCancel);
              }),
              QDialog::Rejected);
    EXPECT_EQ(data.Delimeter, 2);
    EXPECT_EQ(data.RecStep, 1);
    EXPECT_EQ(data.CurPos, 0);

    // Loading the settings again puts the controls back, so the dropped record step shows as 1 and
    // not as the 0 chosen before.
    window.SetData(&data);
    EXPECT_EQ(window.cmbRecStep->currentIndex(), 1);
    EXPECT_EQ(Run([&] {
                  ChooseByMouse(window.cmbBeginPos, 1);
                  TypeOverAndLeave(window.txtCurPos, "3");
                  ClickAction(window.ActionSave);
              }),
              QDialog::Accepted);
    EXPECT_EQ(data.BeginPos, 1);
    // The typed 3 is stored as 2, and this time saving writes it.
    EXPECT_EQ(data.CurPos, 2);
}

} // namespace
