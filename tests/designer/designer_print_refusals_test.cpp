// The designer's print of a site's templates: what it prints from a folder its user may not write,
// the refusals it gives before asking for the counts, and how a used-up serial number shows.
#include "binding/lists/fm_sn_edit.h"
#include "binding/lists/fm_sn_list.h"
#include "designer/dialogs/fm_print_count_data.h"
#include "designer/fm_main_design.h"
#include "dialog_fixture.h"
#include "label/document/label_print.h"
#include "label/elements/label_text.h"
#include "label/foundation/glang.h"
#include "label/foundation/printer.h"
#include "platform/exception.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zentrik;

namespace {

constexpr uid_t kNobody = 65534;

const QString kProgressAdvice = QStringLiteral(
    "保存打印进度（序列号、数据行、文本行）的标签须放在每台打印它的工作站都能写入的文件夹中，标签文件也不能"
    "是只读的；另存到别处的副本从自己的进度开始，其序列号会与模板的重复");

QString ChangesNotSaved(const QString& path) {
    return QStringLiteral(
               "标签已按窗口中的样子打印，但修改没有保存：标签文件 %1 不能写入（所在文件夹只读或文件写保护）")
        .arg(path);
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Counts the print quantity dialogs that open and answers each with Return: one record, one copy.
class CountDialogs : public QObject {
public:
    CountDialogs() { qApp->installEventFilter(this); }
    ~CountDialogs() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = qobject_cast<TFmPrintCountData*>(watched);
        if (dialog && event->type() == QEvent::Show) {
            ++shown;
            QTimer::singleShot(0, dialog,
                               [dialog] { QTest::keyClick(dialog->txtRecordCount, Qt::Key_Return); });
        }
        return false;
    }
};

// A print system without any printer: nothing set up, or none reachable.
class NoPrintSystem : public TPrintSystem {
public:
    QStringList PrinterNames() const override { return {}; }
    QString DefaultPrinterName() const override { return {}; }
};

// Runs answer on the modal window of that class once it shows.
template <class T> void WhenShown(std::function<void(T&)> answer) {
    QTimer::singleShot(0, [answer = std::move(answer)]() mutable {
        auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!modal) {
            WhenShown<T>(std::move(answer));
            return;
        }
        answer(*modal);
    });
}

class DesignerPrintRefusalsTest : public ::testing::Test, public test::DialogFixture {
protected:
    void SetUp() override { Printer().InstallCapture(capture); }
    void TearDown() override {
        startUp.reset();
        Printer().RemoveCapture(capture);
    }

    // A label on the capture printer whose one text shows content; SN1 runs from 1 to last, at
    // current, and SN2 is named by no content.
    QString WriteTemplate(const QString& path, const QString& content, const QString& current = "1",
                          const QString& last = "99999") {
        TLabelPrint label;
        label.IsDefPrinter = false;
        label.PrinterName = capture->Name();
        label.DPI = 50;
        label.Width = label.PaperWidth = Length::FromMm(40);
        label.Height = label.PaperHeight = Length::FromMm(20);
        for (const char* name : {"SN1", "SN2"}) {
            auto sn = std::make_unique<TLabelSN>(name);
            sn->ValueFirst = "1";
            sn->ValueCur = name == QLatin1String("SN1") ? current : QStringLiteral("5");
            sn->ValueLast = last;
            label.SNs.push_back(std::move(sn));
        }
        auto text = std::make_unique<TLabelText>(&label);
        text->SetText(content);
        label.Items.push_back(std::move(text));
        label.SaveToFile(path);
        return path;
    }

    TFmMainDesign& Open(const QString& path) {
        startUp->CreateWindows({path});
        TFmMainDesign& main = *startUp->MainWindow();
        main.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
        return main;
    }

    void Print(TFmMainDesign& main) { test::ClickCommand(main.Action("ActionPrint")); }

    std::shared_ptr<TPageCapture> capture = std::make_shared<TPageCapture>("RefusalCapture", 50, 50);
};

} // namespace

// A template in a folder its user may only read, or write-protected by its owner, edited in the
// window: a label that takes nothing from its file prints what the window shows, says that the
// changes were not saved and leaves the file as it is, where the failed save refused it before; one
// with a serial number is refused before the counts are asked, saying what to do, and prints no
// page. Root may write any file, so the window's user is "nobody" while it prints.
TEST_F(DesignerPrintRefusalsTest, AnEditedTemplateTheUserMayNotWritePrintsUnlessItKeepsProgress) {
    if (geteuid() != 0)
        GTEST_SKIP() << "takes root, to print as another user";
    const struct {
        const char* name;
        bool readOnlyFolder;
        const char* content;
        bool prints;
    } cases[] = {
        {"plain, read-only folder", true, "PLAIN", true},
        {"plain, write-protected file", false, "PLAIN", true},
        {"serial, read-only folder", true, "[#&SN1&#]", false},
        {"serial, write-protected file", false, "[#&SN1&#]", false},
    };
    ASSERT_EQ(chmod(QFile::encodeName(folder.Path()).constData(), 0755), 0);
    int n = 0;
    for (const auto& c : cases) {
        startUp.reset();
        startUp.emplace();
        messages.shown.clear();
        const QString sub = folder.FilePath(QStringLiteral("site%1").arg(++n));
        ASSERT_TRUE(QDir().mkdir(sub));
        const QString path = WriteTemplate(sub + "/template.zlt", c.content);
        const QByteArray file = QFile::encodeName(path);
        ASSERT_EQ(chmod(file.constData(), 0444), 0);
        ASSERT_EQ(chmod(QFile::encodeName(sub).constData(), c.readOnlyFolder ? 0555 : 0777), 0);
        const QByteArray stored = ReadBytes(path);
        TFmMainDesign& main = Open(path);
        CountDialogs counts;
        const int before = capture->PageCount();
        {
            ASSERT_EQ(seteuid(kNobody), 0);
            const auto root = qScopeGuard([] { [[maybe_unused]] const int back = seteuid(0); });
            if (c.prints)
                Print(main);
            test::ClickCommand(main.Action("ActionAddRect"));
            Print(main);
        }
        if (c.prints) {
            ASSERT_EQ(capture->PageCount() - before, 2) << c.name << ": as it was, then as edited";
            const std::vector<QImage>& pages = capture->Pages();
            EXPECT_NE(pages[before + 1], pages[before]) << c.name << ": the page shows the new rectangle";
            EXPECT_EQ(counts.shown, 2) << c.name;
            EXPECT_EQ(messages.Texts(), QStringList{ChangesNotSaved(path)}) << c.name;
        } else {
            EXPECT_EQ(capture->PageCount(), before) << c.name;
            EXPECT_EQ(counts.shown, 0) << c.name << ": refused before the counts";
            const QString reason = c.readOnlyFolder ? GLangMsg(&TGLang::sMsgLabelFolderReadOnly)
                                                    : GLangMsg(&TGLang::sMsgLabelWriteProtected);
            EXPECT_EQ(messages.Texts(), QStringList{reason.arg(path) + "\n" + kProgressAdvice}) << c.name;
        }
        EXPECT_TRUE(main.LabelPrint()->IsModified) << c.name << ": the changes are still the window's";
        EXPECT_EQ(ReadBytes(path), stored) << c.name;
    }
}

// What refuses any print is said before the print quantity dialog opens, which then does not open:
// a serial number whose last value has printed, and a print system without printers.
TEST_F(DesignerPrintRefusalsTest, APrintThatCannotGoAheadIsRefusedBeforeTheCountsAreAsked) {
    const QString path = WriteTemplate(folder.FilePath("ending.zlt"), "[#&SN1&#]", "3", "3");
    TFmMainDesign& main = Open(path);
    CountDialogs counts;
    Print(main);
    ASSERT_EQ(capture->PageCount(), 1) << "the last value prints";
    ASSERT_EQ(counts.shown, 1);
    ASSERT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();

    Print(main);
    EXPECT_EQ(messages.Texts(), QStringList{"序列号已到达终点"});
    messages.shown.clear();

    const QString plain = WriteTemplate(folder.FilePath("plain.zlt"), "PLAIN");
    startUp.reset();
    startUp.emplace();
    TFmMainDesign& second = Open(plain);
    Printer().RemoveCapture(capture);
    const std::shared_ptr<TPrintSystem> system = Printer().SetPrintSystem(std::make_shared<NoPrintSystem>());
    const auto restore = qScopeGuard([&] {
        Printer().SetPrintSystem(system);
        Printer().InstallCapture(capture);
    });
    QString noPrinter;
    try {
        Printer().CheckPrinter(capture->Name());
    } catch (const Exception& e) {
        noPrinter = e.Message();
    }
    ASSERT_FALSE(noPrinter.isEmpty());
    Print(second);
    EXPECT_EQ(messages.Texts(), QStringList{noPrinter});

    EXPECT_EQ(counts.shown, 1) << "no count dialog for a refused print";
    EXPECT_EQ(capture->PageCount(), 1);
}

// A serial number whose last value has printed shows as used up in the serial-number list and its
// editor, where it showed its last value like one with a value left; a value typed over it is no
// longer marked.
TEST_F(DesignerPrintRefusalsTest, AUsedUpSerialShowsUsedUpInTheListAndTheEditor) {
    TFmMainDesign& main = Open(WriteTemplate(folder.FilePath("used.zlt"), "[#&SN1&#]", "3", "3"));
    {
        CountDialogs counts;
        Print(main);
        ASSERT_EQ(capture->PageCount(), 1);
    }
    QStringList listShows;
    bool markedAtFirst = false;
    QString mark;
    bool markedAfterTyping = true;
    WhenShown<TFmSNList>([&](TFmSNList& list) {
        const QAbstractItemModel& grid = *list.viewS->model();
        for (int row = 0; row < grid.rowCount(); ++row)
            listShows.append(grid.index(row, 7).data().toString());
        WhenShown<TFmSNEdit>([&](TFmSNEdit& edit) {
            markedAtFirst = edit.labUsedUp->isVisible();
            mark = edit.labUsedUp->text();
            QTest::keyClicks(edit.ValueCur, "1");
            markedAfterTyping = edit.labUsedUp->isVisible();
            QTest::mouseClick(edit.btCancel, Qt::LeftButton);
        });
        test::ClickRow(list.viewS, 0);
        const QPoint at = list.viewS->visualRect(grid.index(0, 0)).center();
        QTest::mouseDClick(list.viewS->viewport(), Qt::LeftButton, {}, at);
        test::ClickAction(list.ActionClose);
    });
    test::ClickCommand(main.Action("ActionSNs"));
    EXPECT_EQ(listShows, QStringList({"3 (已用完)", "5"}));
    EXPECT_TRUE(markedAtFirst);
    EXPECT_EQ(mark, "已用完");
    EXPECT_FALSE(markedAfterTyping);
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();
}

// The new texts are in every language file: the Chinese one as built in, the others translated.
TEST(DesignerPrintTexts, EveryLanguageFileHoldsThem) {
    const QString dir = QStringLiteral(ZENTRIK_SOURCE_DIR) + "/resources/Language/";
    const struct {
        const char* section;
        const char* key;
        QString builtIn;
    } texts[] = {
        {"Main", "MsgProgressNeedsFolder", kProgressAdvice},
        {"Main", "MsgChangesNotSaved", ChangesNotSaved("%1")},
        {"SNList", "UsedUp", "已用完"},
    };
    for (const char* name : {"chinese.txt", "english.txt", "Korean.txt", "portugal.txt"}) {
        TGLang lang;
        lang.LoadFile(dir + name);
        for (const auto& t : texts) {
            const QString text = lang.Text(t.section, t.key, QString());
            EXPECT_FALSE(text.isEmpty()) << name << " " << t.key;
            EXPECT_EQ(text == t.builtIn, QLatin1String(name) == "chinese.txt") << name << " " << t.key;
        }
    }
}
