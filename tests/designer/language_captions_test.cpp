// Under every shipped language the list and grid windows show each column caption whole, and the
// label setup dialog's prompt is in the chosen language.
#include "binding/data_table/fm_data.h"
#include "binding/lists/fm_sn_list.h"
#include "common/test_support.h"
#include "designer/fm_paper_property.h"
#include "label/document/label_data_table.h"
#include "label/document/label_print.h"
#include "label/foundation/dm_bar.h"
#include "label/foundation/glang.h"
#include "label/foundation/gset.h"
#include "label/settings/label_sn.h"

#include <QComboBox>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

using namespace zentrik;

namespace {

constexpr int kLayoutWaitMs = 60000;

struct LanguageCase {
    const char* name;
    const char* setting;
    const char* file;
    // The serial-number list's number-system caption, the grid's print-time caption and the
    // preset prompt in that language.
    const char* styleCaption;
    const char* printTimeCaption;
    const char* prompt;
};

void PrintTo(const LanguageCase& c, std::ostream* os) {
    *os << c.name;
}

// The captions that their columns cut: a caption shows whole when its text, measured with the
// header's font, and the header's margin on both sides fit in the column.
QStringList ClippedCaptions(const QHeaderView* header) {
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const QFontMetrics metrics(header->font());
    QStringList clipped;
    for (int i = 0; i < header->count(); ++i) {
        const QString caption = header->model()->headerData(i, Qt::Horizontal).toString();
        if (metrics.horizontalAdvance(caption) + 2 * margin > header->sectionSize(i))
            clipped << caption;
    }
    return clipped;
}

// Waits for the shown header to lay out its columns; the captions it still cuts after the wait.
QStringList ClippedOnceLaidOut(const QHeaderView* header) {
    return QTest::qWaitFor([header] { return ClippedCaptions(header).isEmpty(); }, kLayoutWaitMs)
               ? QStringList()
               : ClippedCaptions(header);
}

QStringList Captions(const QHeaderView* header) {
    QStringList captions;
    for (int i = 0; i < header->count(); ++i)
        captions << header->model()->headerData(i, Qt::Horizontal).toString();
    return captions;
}

// The language's file loaded as the program loads it, its setting chosen, and the field captions
// the data window gives.
class LanguageCaptionsTest : public testing::TestWithParam<LanguageCase> {
protected:
    LanguageCaptionsTest()
        : settings(folder.FilePath("Setting.ini"), [] { return QString::fromLatin1(GetParam().setting); }) {
        language.LoadFile(QStringLiteral(ZENTRIK_SOURCE_DIR "/resources/Language/") + GetParam().file);
        language.langID = TGLang::LangIdFor(QString::fromLatin1(GetParam().setting));
        previousLanguage = std::exchange(gLang, &language);
        previousSettings = std::exchange(gSet, &settings);
        previousBar = std::exchange(dmBar, &bar);
    }
    ~LanguageCaptionsTest() override {
        dmBar = previousBar;
        gSet = previousSettings;
        gLang = previousLanguage;
    }

    test::TempProgramFolder folder;
    test::RecordedMessages messages;
    TGSET settings;
    TGLang language;
    TdmBar bar;
    TGLang* previousLanguage = nullptr;
    TGSET* previousSettings = nullptr;
    TdmBar* previousBar = nullptr;
};

TEST_P(LanguageCaptionsTest, CaptionsShowWholeAndThePromptIsInTheLanguage) {
    TLabelPrint label;
    auto sn = std::make_unique<TLabelSN>(QStringLiteral("SN1"));
    sn->ValueFirst = sn->ValueCur = QStringLiteral("1");
    sn->ValueLast = QStringLiteral("999");
    label.SNs.push_back(std::move(sn));
    TFmSNList serials;
    serials.SetList(&label.SNs, &label);
    serials.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&serials));
    const QHeaderView* serialHeader = serials.findChild<QTableView*>()->horizontalHeader();
    EXPECT_EQ(Captions(serialHeader).value(9), QString::fromUtf8(GetParam().styleCaption));
    EXPECT_EQ(ClippedOnceLaidOut(serialHeader), QStringList());

    const std::shared_ptr<TMemTable> table = NewLabelDataTable();
    auto* grid = new TFmData(table);
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid));
    const QHeaderView* gridHeader = grid->view1->horizontalHeader();
    EXPECT_EQ(Captions(gridHeader).value(2), QString::fromUtf8(GetParam().printTimeCaption));
    EXPECT_EQ(ClippedOnceLaidOut(gridHeader), QStringList());
    grid->close();

    TFmPaperProperty setup;
    setup.SetLabel(&label);
    setup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&setup));
    EXPECT_EQ(setup.ComboPaper->itemText(0), QString::fromUtf8(GetParam().prompt));
}

INSTANTIATE_TEST_SUITE_P(
    EveryLanguage, LanguageCaptionsTest,
    testing::Values(
        LanguageCase{"Chinese", "CHINESE", "chinese.txt", "进制", "打印时间", "选择标签规格"},
        LanguageCase{"English", "ENGLISH", "english.txt", "Number system", "Print time", "Select"},
        LanguageCase{"Korean", "KOREAN", "Korean.txt", "진법", "인쇄 시간", "라벨 규격 선택"},
        LanguageCase{"Portuguese", "PORTUGAL", "portugal.txt", "Base", "Hora da impressão", "Selecionar"}),
    [](const testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.name); });

} // namespace
