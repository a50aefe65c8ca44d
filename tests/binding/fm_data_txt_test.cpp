#include "binding/sources/fm_data_txt.h"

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

namespace {

class FmDataTxtTest : public testing::Test {
protected:
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // The preview's fields, row by row, up to the first empty field.
    QList<QStringList> Preview() const {
        QList<QStringList> rows;
        for (int row = 0; row < window.memData->rowCount(); ++row) {
            QStringList fields;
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

    QTemporaryDir dir;
    TLabelTxtData data;
    TFmDataTxt window;
};

TEST_F(FmDataTxtTest, PreviewsEveryEncodingAndSeparatorWithoutBlankLines) {
    const QString text = QString::fromUtf8("编号{s}名称\r\n\r\n1{s}甲\n2{s}乙\n");
    const std::pair<const char*, QByteArray> encodings[] = {
        {"UTF-8", "\xEF\xBB\xBF"}, {"UTF-16LE", "\xFF\xFE"}, {"UTF-16BE", "\xFE\xFF"}, {"GB18030", ""}};
    const char separators[] = {',', '\t', ';', '|'};
    for (const auto& [encoding, bom] : encodings) {
        for (int delimeter = 0; delimeter < 4; ++delimeter) {
            SCOPED_TRACE(std::string(encoding) + " " + std::to_string(delimeter));
            QStringEncoder encoder(encoding);
            const QString content = QString(text).replace("{s}", QChar::fromLatin1(separators[delimeter]));
            data.FileName = Write(QStringLiteral("f.txt"), bom + QByteArray(encoder.encode(content)));
            data.Delimeter = delimeter;
            window.SetData(&data);
            EXPECT_EQ(Preview(), QList<QStringList>({{"编号", "名称"}, {"1", "甲"}, {"2", "乙"}}));
            EXPECT_EQ(window.memData->item(2, 0)->text(), "3");
        }
    }
}

TEST_F(FmDataTxtTest, PreviewShowsTheFieldsTrimmedAsTheImportReadsThem) {
    data.FileName = Write(QStringLiteral("blanks.txt"), "  a , b\t\n\t c ,  \n");
    window.SetData(&data);
    EXPECT_EQ(Preview(), QList<QStringList>({{"a", "b"}, {"c"}}));
}

TEST_F(FmDataTxtTest, NewFileResetsThePositionAndKeepsThePreviewUntilGetData) {
    data.FileName = Write(QStringLiteral("a.txt"), "a,1\nb,2\n");
    data.CurPos = 4;
    window.SetData(&data);
    EXPECT_EQ(window.txtCurPos->value(), 5);
    window.chooseFile = [&](const QString& filter) {
        EXPECT_EQ(filter, QString::fromUtf8("文本文件(*.txt)"));
        return Write(QStringLiteral("b.txt"), "x\n");
    };
    window.ActionOpen->trigger();
    EXPECT_EQ(window.txtCurPos->value(), 1);
    EXPECT_EQ(Preview().size(), 2);
    window.txtCurPos->setValue(0);
    EXPECT_EQ(window.txtCurPos->value(), 1);
    window.ActionGetData->trigger();
    EXPECT_EQ(Preview(), QList<QStringList>({{"x"}}));
    EXPECT_EQ(data.FileName, dir.filePath("b.txt"));
    EXPECT_EQ(data.CurPos, 0);
}

TEST_F(FmDataTxtTest, CancelKeepsWhatGetDataWroteAndSaveWritesTheRest) {
    window.SetData(&data);
    EXPECT_EQ(window.memData->rowCount(), 0);
    window.cmbDelimeter->setCurrentIndex(2);
    window.ActionGetData->trigger();
    window.cmbRecStep->setCurrentIndex(0);
    window.txtCurPos->setValue(3);
    QTimer::singleShot(0, window.ActionCancel, &QAction::trigger);
    EXPECT_EQ(window.exec(), QDialog::Rejected);
    EXPECT_EQ(data.Delimeter, 2);
    EXPECT_EQ(data.RecStep, 1);
    EXPECT_EQ(data.CurPos, 0);

    window.SetData(&data);
    EXPECT_EQ(window.cmbRecStep->currentIndex(), 1);
    window.cmbBeginPos->setCurrentIndex(1);
    window.txtCurPos->setValue(3);
    QTimer::singleShot(0, window.ActionSave, &QAction::trigger);
    EXPECT_EQ(window.exec(), QDialog::Accepted);
    EXPECT_EQ(data.BeginPos, 1);
    EXPECT_EQ(data.CurPos, 2);
}

} // namespace
