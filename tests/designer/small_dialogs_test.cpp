/*
 * Operates the small dialogs with typed keys and clicks, and checks both what they show and what
 * they leave behind: settings, pictures, log exports and desktop association files. The shared
 * fixture supplies a folder for the files, a way to start with given settings and a record of the
 * messages shown. File and colour choices are answered by replaced routines and the log's time by
 * a fixed clock, so no test waits for a person. FileAssociationTest also redirects the XDG
 * directories for the length of each test.
 */
#include "binding/number_edit.h"
#include "designer/dialogs/file_association.h"
#include "designer/dialogs/fm_about.h"
#include "designer/dialogs/fm_file_link.h"
#include "designer/dialogs/fm_input_space.h"
#include "designer/dialogs/fm_log.h"
#include "designer/dialogs/fm_print_count_data.h"
#include "designer/dialogs/fm_save_to_pic.h"
#include "designer/file_dialog.h"
#include "dialog_fixture.h"
#include "label/document/label_print.h"
#include "label/elements/label_rect.h"
#include "label/foundation/gset.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zentrik;

namespace {

class SmallDialogsTest : public ::testing::Test, public test::DialogFixture {};

// A file that cannot be opened reads as empty text, so counting entries in a missing file gives 0.
// Opening without text mode keeps the \r\n that the log test compares.
QString ReadText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// An empty memo gives one empty line and not an empty list, because split returns the whole text
// when it finds no separator.
QStringList Lines(const QPlainTextEdit* memo) {
    return memo->toPlainText().split('\n');
}

} // namespace

TEST_F(SmallDialogsTest, PrintCountHiddenCopiesFieldGivesOneCopy) {
    // The settings must be in place before the dialog is built, as the box is already checked
    // before the dialog is shown.
    StartWithSettings("<HideRepeatCnt>-1</HideRepeatCnt>");
    TFmPrintCountData dialog(gSet);
    EXPECT_TRUE(dialog.ckHideRepeatCnt->isChecked());
    // isVisibleTo tells whether the field would appear with the dialog; isVisible would be false
    // for every field before show.
    EXPECT_FALSE(dialog.txtRepeatCount->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.lab2->isVisibleTo(&dialog));
    dialog.show();
    test::Type(dialog.txtRecordCount, "7");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.FRecordCnt, 7);
    EXPECT_EQ(dialog.FRepeatCnt, 1);
}

TEST_F(SmallDialogsTest, PrintCountHideBoxWritesTheSettingAtOnceEvenWhenCancelled) {
    TFmPrintCountData dialog(gSet);
    dialog.show();
    // The first click hides the field and writes -1, the second shows it again and writes 0.
    for (const auto& [visible, written] : {std::pair{false, "<HideRepeatCnt>-1</HideRepeatCnt>"},
                                           std::pair{true, "<HideRepeatCnt>0</HideRepeatCnt>"}}) {
        QTest::mouseClick(dialog.ckHideRepeatCnt, Qt::LeftButton);
        EXPECT_EQ(dialog.txtRepeatCount->isVisible(), visible);
        EXPECT_TRUE(ReadSettings().contains(written)) << written;
    }
    // A third click hides the field again, and Escape must not take the written setting back.
    QTest::mouseClick(dialog.ckHideRepeatCnt, Qt::LeftButton);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(ReadSettings().contains("<HideRepeatCnt>-1</HideRepeatCnt>"));
}

TEST_F(SmallDialogsTest, PrintCountFieldsKeepTheirRanges) {
    TFmPrintCountData dialog(gSet);
    dialog.show();
    // Here kept is the value after Tab. For 100001 the first five digits give 10000 and the last
    // key would pass 100000, so 10000 stays; for -5 the minus is refused and 5 remains.
    struct Case {
        QSpinBox* edit;
        const char* typed;
        int kept;
    };
    // A key that would leave the range is refused; a number below it falls back to the least.
    for (const Case& c :
         {Case{dialog.txtRecordCount, "0", 1}, Case{dialog.txtRecordCount, "100000", 100000},
          Case{dialog.txtRecordCount, "100001", 10000}, Case{dialog.txtRepeatCount, "-5", 5},
          Case{dialog.txtRepeatCount, "9999", 9999}, Case{dialog.txtRepeatCount, "10000", 1000}}) {
        test::Type(c.edit, c.typed, Qt::Key_Tab);
        EXPECT_EQ(c.edit->value(), c.kept) << c.typed;
    }
}

TEST_F(SmallDialogsTest, PrintCountEnterIsOkAndEscapeCancel) {
    for (const auto& [key, result] :
         {std::pair{Qt::Key_Return, QDialog::Accepted}, std::pair{Qt::Key_Enter, QDialog::Accepted},
          std::pair{Qt::Key_Escape, QDialog::Rejected}}) {
        TFmPrintCountData dialog(gSet);
        // Arranged before exec, which blocks until the dialog closes. The key is copied by name
        // because C++17 does not let a lambda capture a structured binding directly.
        test::AnswerNextModal([key = key](QWidget* modal) {
            auto* edit = modal->findChild<QSpinBox*>("txtRecordCount");
            test::Type(edit, "3", key);
        });
        EXPECT_EQ(dialog.exec(), result);
        // The typed count reaches the field even after Escape, so a caller has to look at the
        // result before using it.
        EXPECT_EQ(dialog.FRecordCnt, 3);
    }
}

// The gap applied is the number the edit shows, whatever the locale: the edit takes only what a
// millimetre edit of the panels takes, and Enter answers OK.
TEST_F(SmallDialogsTest, SpacingTakesTheTypedMillimetresInAnyLocale) {
    // A default-constructed QLocale is the current default. It is kept because setDefault acts on
    // the whole process and would otherwise reach later tests.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        const char* typed;
        const char* shown;
        int64_t units;
    };
    // A millimetre is 10000 units. The comma is refused although it is the German decimal sign, so
    // 1,5 becomes 15 and 150000 units. With abc every key is refused and the initial 1 stays.
    for (const Case& c : {Case{"1.5", "1.5", 15000}, Case{"1,5", "15", 150000}, Case{"2x.5", "2.5", 25000},
                          Case{"abc", "1", 10000}, Case{"-0.25", "-0.25", -2500}}) {
        TFmInputSpace dialog;
        EXPECT_EQ(dialog.txtSpace->text(), "1");
        // The timer fires once exec runs its event loop; keys sent before exec would come too
        // early, and after it too late.
        QTimer::singleShot(0, &dialog, [&] {
            // Selecting everything lets the first accepted key replace the initial 1.
            QTest::keyClick(dialog.txtSpace, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(dialog.txtSpace, c.typed);
            QTest::keyClick(dialog.txtSpace, Qt::Key_Return);
        });
        EXPECT_EQ(dialog.exec(), QDialog::Accepted) << c.typed;
        EXPECT_EQ(dialog.txtSpace->text(), c.shown) << c.typed;
        EXPECT_EQ(dialog.Space().Units(), c.units) << c.typed;
    }
    QLocale::setDefault(previous);
}

TEST_F(SmallDialogsTest, SaveAsPictureSizesBorderAndColour) {
    TLabelPrint label;
    label.Width = Length::FromMm(50);
    label.Height = Length::FromMm(30);
    label.AddItem(std::make_unique<TLabelRect>(&label));
    struct Case {
        double zoom;
        const char* border;
        QSize size;
        int frame;
    };
    int n = 0;
    // At zoom 1 a millimetre is 4 pixels, so 50 by 30 mm gives 200 by 120. A border of 5 is added
    // on both sides, which makes 210 by 130. A negative border or one that is no number counts as
    // none.
    for (const Case& c :
         {Case{1.0, "0", {200, 120}, 0}, Case{1.0, "5", {210, 130}, 5}, Case{1.5, "0", {300, 180}, 0},
          Case{1.0, "-3", {200, 120}, 0}, Case{1.0, "x", {200, 120}, 0}}) {
        const QString path = folder.FilePath(QString("pic%1.jpg").arg(++n));
        // The routine refers to the local path, so the previous one is put back before the path
        // goes out of scope.
        const TFileDialogRoutine previous = SetFileDialogRoutine(
            [&](TFileDialogKind, QWidget*, const QString&, const QString&) { return path; });
        TFmSaveToPic dialog(label, c.zoom);
        dialog.show();
        test::Type(dialog.txtWidth, c.border, Qt::Key_Tab);
        // Answers the colour choice with red, so the border can be told from the white label.
        dialog.chooseColor = [](const QColor&) { return QColor(255, 0, 0); };
        test::Click(dialog.cxButton2);
        messages.shown.clear();
        test::Click(dialog.btOK);
        SetFileDialogRoutine(previous);
        QImageReader reader(path);
        EXPECT_EQ(QString(reader.format()), "jpeg");
        const QImage picture = reader.read();
        EXPECT_EQ(picture.size(), c.size) << c.border;
        ASSERT_EQ(messages.Texts(), QStringList{"保存完成"});
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        if (c.frame == 0)
            continue;
        // JPEG is lossy, so the border is tested for being clearly red and not for the exact
        // colour.
        EXPECT_GT(qRed(picture.pixel(0, 0)), 200);
        EXPECT_LT(qGreen(picture.pixel(0, 0)), 60);
        // The label starts inside the border: its white background, framed by the rectangle.
        EXPECT_LT(qRed(picture.pixel(c.frame + 20, c.frame + 20)) -
                      qGreen(picture.pixel(c.frame + 20, c.frame + 20)),
                  40);
    }
}

TEST_F(SmallDialogsTest, SaveAsPictureThatCannotBeWrittenShowsTheErrorAndNoCompletion) {
    TLabelPrint label;
    // A plain file takes the place of the folder in the path, so the picture below it cannot be
    // created.
    QFile blocker(folder.FilePath("not a folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = folder.FilePath("not a folder/pic.jpg");
    const TFileDialogRoutine previous =
        SetFileDialogRoutine([&](TFileDialogKind, QWidget*, const QString&, const QString&) { return path; });
    TFmSaveToPic dialog(label, 1.0);
    dialog.show();
    test::Click(dialog.btOK);
    SetFileDialogRoutine(previous);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains(path));
    // The dialog stays open after the failure, while a successful save closes it as accepted.
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(SmallDialogsTest, MessagesAreNeverEmptyWithOrWithoutTheirSections) {
    TLabelPrint label;
    for (const QString& language : {QString(), QString("ENGLISH")}) {
        if (!language.isEmpty()) {
            CopyLanguageFile("english.txt");
            // The language has to be loaded before the dialogs are built, since their messages are
            // read right after construction.
            StartWithSettings("<Language>ENGLISH</Language>");
        }
        TFmSaveToPic picture(label, 1.0);
        TFmFileLink link;
        for (const QString& text : {picture.sMsgSaveComplete, picture.sMsgSaveAsImage, link.sMsgLinkOK,
                                    link.sMsgLink, link.sMsgCancelOK})
            EXPECT_FALSE(text.isEmpty()) << language.toStdString();
    }
}

TEST_F(SmallDialogsTest, LogLinesClearAndExportUnderAFixedClock) {
    // The hour is 14 and the minute 05, so the 05 in both the line prefix and the file name is the
    // minute. The hour appears in neither, which is why exports of different hours can meet under
    // one name.
    const QDateTime now(QDate(2025, 3, 3), QTime(14, 5, 7, 123));
    TFmLog log(nullptr, [now] { return now; });
    log.AddMsg("first");
    log.AddMsg("second");
    EXPECT_EQ(Lines(log.Memo1), (QStringList{"05:07 123 first", "05:07 123 second"}));
    const QString expected = folder.FilePath("LogEx/2025-03-03-05.txt");
    EXPECT_EQ(log.ActionExport(), expected);
    EXPECT_EQ(ReadText(expected), "05:07 123 first\r\n05:07 123 second\r\n");

    // An export of an earlier hour with the same name is kept.
    QFile old(expected);
    // Setting a file time needs an open file, and ReadWrite opens it without emptying it. The time
    // becomes 9:05, five hours before the log's clock, so the next export takes the suffix -2.
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        old.setFileTime(QDateTime(QDate(2025, 3, 3), QTime(9, 5)), QFileDevice::FileModificationTime));
    old.close();
    log.ActionClear();
    EXPECT_TRUE(log.Memo1->toPlainText().isEmpty());
    log.AddMsg("third");
    const QString second = folder.FilePath("LogEx/2025-03-03-05-2.txt");
    EXPECT_EQ(log.ActionExport(), second);
    EXPECT_EQ(ReadText(second), "05:07 123 third\r\n");
    EXPECT_EQ(ReadText(expected), "05:07 123 first\r\n05:07 123 second\r\n");
}

TEST_F(SmallDialogsTest, AboutBoxTextsWithAndWithoutItems) {
    QDir().mkpath(folder.FilePath("Language"));
    struct Case {
        const char* section;
        QString line;
        QStringList memo;
    };
    // An empty memo list stands for the built-in feature text, used when the section is absent. A
    // section without items shows one empty line instead, and one without SoftName keeps the
    // default name.
    const Case cases[] = {
        {"", "Zentrik条码打印软件 V2.10.68", {}},
        {"<FmAbout><SoftName>Label Studio</SoftName><Item>one</Item><Item>two</Item></FmAbout>",
         "Zentrik Label Studio V2.10.68",
         {"one", "two"}},
        {"<FmAbout><Caption>About</Caption></FmAbout>", "Zentrik 条码打印软件 V2.10.68", {""}},
    };
    for (const Case& c : cases) {
        QFile file(folder.FilePath("Language/chinese.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Language>%1</Language>")
                       .arg(c.section)
                       .toUtf8());
        // Closed before the settings are loaded, so that the whole text is on disk when the
        // language file is read.
        file.close();
        StartWithSettings("<Language>CHINESE</Language>");
        TFmAbout about;
        EXPECT_EQ(about.lab2->text(), c.line);
        if (c.memo.isEmpty()) {
            EXPECT_EQ(Lines(about.mmo1).size(), 20);
            EXPECT_EQ(Lines(about.mmo1).first(), "    Zentrik软件特点：");
            EXPECT_EQ(Lines(about.mmo1).at(16), "       10: Ctrl + Z 回撤 Ctrl + R 重做");
        } else {
            EXPECT_EQ(Lines(about.mmo1), c.memo);
        }
    }
}

class FileAssociationTest : public SmallDialogsTest {
protected:
    // Points both XDG directories into the temporary folder, so that linking does not change the
    // associations of the user who runs the tests.
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            saved_.append({name, qgetenv(name)});
        qputenv("XDG_DATA_HOME", xdg.filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", xdg.filePath("config").toUtf8());
    }
    // A null value means the variable was not set, so it is removed again; an empty but set
    // variable is restored as empty.
    void TearDown() override {
        for (const auto& [name, value] : saved_)
            value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    // globs2 is generated from the installed MIME packages. Its lines have the form
    // weight:type:pattern, so a linked type shows up as the type followed by :*.zlt.
    QString Globs() const { return ReadText(xdg.filePath("data/mime/globs2")); }
    // Counts across the whole file, so a second entry is noticed in whichever section it stands.
    int OurDefaults() const {
        return int(ReadText(TFileAssociation::MimeAppsPath()).count(TFileAssociation::MimeType() + "="));
    }

    QTemporaryDir xdg;

private:
    QList<std::pair<const char*, QByteArray>> saved_;
};

TEST_F(FileAssociationTest, LinkTwiceLeavesOneAssociationAndUnlinkNone) {
    // The list starts with an entry of another program, which has to survive both linking and
    // unlinking.
    QDir().mkpath(xdg.filePath("config"));
    QFile other(xdg.filePath("config/mimeapps.list"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("[Default Applications]\ntext/plain=editor.desktop\n");
    other.close();
    TFmFileLink dialog;
    // The blank in the path checks the quoting: without quotes the Exec line would split the
    // program name into two arguments.
    dialog.ProgramFile = "/opt/zentrik app/zentrik";
    dialog.show();
    for (int i = 0; i < 2; ++i)
        test::Click(dialog.btLink);
    EXPECT_EQ(messages.Texts(), (QStringList{"关联完成", "关联完成"}));
    EXPECT_TRUE(Globs().contains(TFileAssociation::MimeType() + ":*.zlt")) << Globs().toStdString();
    EXPECT_EQ(OurDefaults(), 1);
    EXPECT_TRUE(ReadText(TFileAssociation::MimeAppsPath()).contains("text/plain=editor.desktop"));
    const QString entry = ReadText(TFileAssociation::DesktopEntryPath());
    EXPECT_TRUE(entry.contains("Exec=\"/opt/zentrik app/zentrik\" %f")) << entry.toStdString();
    QProcess validate;
    validate.start("desktop-file-validate", {TFileAssociation::DesktopEntryPath()});
    // Fails the test when the validator is not installed, since a process that never started
    // cannot finish.
    ASSERT_TRUE(validate.waitForFinished());
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();

    test::Click(dialog.btUnlink);
    EXPECT_EQ(messages.Texts().last(), "取消完成");
    EXPECT_EQ(OurDefaults(), 0);
    EXPECT_FALSE(QFile::exists(TFileAssociation::DesktopEntryPath()));
    EXPECT_FALSE(QFile::exists(TFileAssociation::MimePackagePath()));
    EXPECT_FALSE(Globs().contains("*.zlt"));
    EXPECT_TRUE(ReadText(TFileAssociation::MimeAppsPath()).contains("text/plain=editor.desktop"));
}

TEST_F(FileAssociationTest, AFailureIsReportedInsteadOfTheCompletionAndWritesNothing) {
    // A plain file stands where the config directory belongs, so the list of defaults cannot be
    // written below it. The data directory is still usable, so the two checks at the end show that
    // no half-made association stays there.
    QFile blocker(xdg.filePath("config"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TFmFileLink dialog;
    dialog.show();
    test::Click(dialog.btLink);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text, dialog.sMsgLinkOK);
    EXPECT_FALSE(QFile::exists(TFileAssociation::MimePackagePath()));
    EXPECT_FALSE(QFile::exists(TFileAssociation::DesktopEntryPath()));
}
