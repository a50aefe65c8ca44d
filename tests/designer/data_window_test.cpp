#include "binding/data_table/fm_data.h"
#include "common/test_support.h"
#include "designer/file_dialog.h"
#include "designer/fm_main_design.h"
#include "designer/start_up.h"
#include "label/document/label_print.h"
#include "platform/mem_table.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>

using namespace zentrik;

namespace {

class DataWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousDialog_ =
            SetFileDialogRoutine([this](TFileDialogKind, QWidget*, const QString&, const QString&) {
                return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
            });
    }
    void TearDown() override {
        startUp.reset();
        SetFileDialogRoutine(previousDialog_);
    }

    TFmMainDesign& Start() {
        startUp.emplace();
        startUp->CreateWindows({});
        return *startUp->MainWindow();
    }

    test::TempProgramFolder folder;
    test::RecordedMessages messages;
    QStringList fileAnswers;
    std::optional<TStartUp> startUp;

private:
    TFileDialogRoutine previousDialog_;
};

TEST_F(DataWindowTest, DataCommandBindsTheWindowToEachNewOrOpenedLabel) {
    const QString path = folder.FilePath("skip.zlt");
    {
        TLabelPrint doc;
        doc.dataIgnoreFirsLine1 = true;
        doc.SaveToFile(path);
    }
    TFmMainDesign& main = Start();
    main.Action("ActionData")->trigger();
    ASSERT_NE(FmData, nullptr);
    EXPECT_TRUE(FmData->isVisible());
    EXPECT_EQ(FmData->aLabelPrint, main.LabelPrint());
    fileAnswers = {path};
    main.Action("ActionOpen")->trigger();
    EXPECT_EQ(FmData->aLabelPrint, main.LabelPrint());
    EXPECT_TRUE(FmData->Check_IgnoreFirstLine1->isChecked());
    main.Action("ActionNew")->trigger();
    EXPECT_EQ(FmData->aLabelPrint, main.LabelPrint());
    EXPECT_FALSE(FmData->Check_IgnoreFirstLine1->isChecked());
    FmData->Check_AutoImport1->setChecked(true);
    main.WriteDataSetting();
    EXPECT_TRUE(main.LabelPrint()->dataAutoImport1);
    FmData->Check_AutoImport1->setChecked(false);
    FmData->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FmData, nullptr);
    EXPECT_FALSE(main.LabelPrint()->dataAutoImport1) << "closing writes the settings";
}

TEST_F(DataWindowTest, PrintingWritesTheWindowsSettingsFirst) {
    TFmMainDesign& main = Start();
    main.Action("ActionData")->trigger();
    FmData->Check_IgnoreFirstLine1->setChecked(true);
    QTimer::singleShot(0, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    main.Action("ActionPrint")->trigger();
    EXPECT_TRUE(main.LabelPrint()->dataIgnoreFirsLine1);
    EXPECT_TRUE(main.LabelPrint()->SettingChanged);
}

TEST_F(DataWindowTest, ALanguageSwitchRetitlesTheOpenDataWindow) {
    QDir().mkpath(folder.FilePath("Language"));
    QFile::copy(QStringLiteral(ZENTRIK_SOURCE_DIR "/resources/Language/english.txt"),
                folder.FilePath("Language/english.txt"));
    QFile settings(folder.FilePath("Setting.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("<Zentrik><FirstRun>0</FirstRun><Language>CHINESE</Language></Zentrik>");
    settings.close();
    TFmMainDesign& main = Start();
    main.Action("ActionData")->trigger();
    EXPECT_EQ(FmData->windowTitle(), "数据");
    main.SwitchLanguage("ENGLISH");
    EXPECT_EQ(FmData->windowTitle(), "Data");
    EXPECT_EQ(FmData->sMsgSureClear, "Are you sure you want to clear the data?");
}

TEST_F(DataWindowTest, DataWindowScreenshotWithImportedRowsBesideTheMainWindow) {
    const QString csv = folder.FilePath("goods.csv");
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Code,Name,Price\r\nA-1001,苹果,3.50\r\nA-1002,Pear,2.80\r\nA-1003,Cherry,12.00\r\n");
    file.close();
    TFmMainDesign& main = Start();
    main.Action("ActionData")->trigger();
    FmData->Check_IgnoreFirstLine1->setChecked(true);
    fileAnswers = {csv};
    FmData->ActionImportCSV->trigger();
    EXPECT_EQ(main.LabelPrint()->DataTable().RecordCount(), 3);
    EXPECT_EQ(FmData->lblRowCount->text(), "3");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FmData));
    const QImage left = main.grab().toImage();
    const QImage right = FmData->grab().toImage();
    QImage shot(left.width() + right.width(), std::max(left.height(), right.height()), QImage::Format_RGB32);
    shot.fill(Qt::darkGray);
    QPainter painter(&shot);
    painter.drawImage(0, 0, left);
    painter.drawImage(left.width(), 0, right);
    painter.end();
    const QString dir = QStringLiteral(ZENTRIK_ARTIFACT_DIR);
    QDir().mkpath(dir);
    const QString name = dir + "/data_window-" + QGuiApplication::platformName() + ".png";
    ASSERT_TRUE(shot.save(name));
    std::cout << "Screenshot: " << name.toStdString() << std::endl;
}

} // namespace
