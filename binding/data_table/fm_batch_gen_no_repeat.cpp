/*
 * Fills one field of a label's data table with a run of codes, each made of three prefixes, a
 * padded counter and three suffixes. SetData hands over the settings and the label, and
 * ReadSetting shows the settings in the controls. OK checks the input, saves it with SaveSetting
 * and then runs Generate, which works from the saved settings, so that order matters. The checks
 * throw on bad input, which leaves the window open. After a run the next counter value becomes the
 * new start, and closing the window saves the controls once more.
 */
#include "binding/data_table/fm_batch_gen_no_repeat.h"

#include "label/document/label_print.h"
#include "label/foundation/conversions.h"
#include "label/foundation/error_handler.h"
#include "label/foundation/glang.h"
#include "label/foundation/gset.h"
#include "label/foundation/sn_arithmetic.h"
#include "label/settings/label_batch_gen_no_repeat.h"
#include "label/settings/label_sn.h"
#include "platform/exception.h"
#include "platform/message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <limits>

namespace zentrik {
namespace {

const QString kSection = QStringLiteral("FmBatchGenNoRepeat");

// The captions of the window's labels, in grid order: key and built-in text.
const std::array<std::pair<const char*, const char*>, 13> kLabels{{
    {"LabelField", "字段"},
    {"LabelPrefix1", "前缀1"},
    {"LabelPrefix2", "前缀2"},
    {"LabelPrefix3", "前缀3"},
    {"LabelSuffix1", "后缀1"},
    {"LabelSuffix2", "后缀2"},
    {"LabelSuffix3", "后缀3"},
    {"LabelLen", "变化数据长度"},
    {"LabelInitValue", "变化数据初始值"},
    {"LabelStep", "变化增量"},
    {"LabelRadix", "进制"},
    {"LabelChars", "字符序列"},
    {"LabelNum", "生成数据笔数"},
}};

// The settings keep a position in this list, so the order must stay. The patterns write months as
// a small m, which DateText converts, and "week" is a word it handles apart.
const QStringList kDateFormats{"yyyymmdd", "mmddyyyy", "ddmmyyyy", "yymmdd", "mmddyy",
                               "ddmmyy",   "mmdd",     "ddmm",     "week"};
// The position is the style number given to SNStyleChars and compared with snsCustom, so this list
// and kStylesOther must keep the same order.
const QStringList kStylesChinese{"十进制(0-9)", "十六进制(0-9,A-F)", "36进制(0-9,A-Z)",
                                 "34进制(0-9,A-Z,去IO)", "自定义"};
const QStringList kStylesOther{"Decimal(0-9)", "Hexadecimal(0-9,A-F)", "Base 36(0-9,A-Z)",
                               "Base 34(0-9,A-Z,no I,O)", "User define"};

// A text of the window's language section, or its built-in text.
QString SectionText(const char* key, const char* builtIn) {
    // Falls back to the built-in text when no language object exists, so messages work without
    // one.
    const QString builtInText = QString::fromUtf8(builtIn);
    return gLang ? gLang->Text(kSection, QString::fromLatin1(key), builtInText) : builtInText;
}

// Item i, counted from 0, stands for the table field named "field" plus i + 1, the name Generate
// builds.
QStringList FieldItems(const QString& prefix) {
    QStringList items;
    for (int i = 1; i <= 20; ++i)
        items << prefix + QString::number(i);
    return items;
}

} // namespace

// Builds the controls with their Chinese texts, and UpdateMsg replaces these at the end if the
// language has a section for the window. The controls are children of the window, which deletes
// them.
TFmBatchGenNoRepeat::TFmBatchGenNoRepeat(QWidget* parent)
    : TVexoForm<QDialog>(parent), cmbFieldName(new QComboBox(this)), ckIsDate1(new QCheckBox(this)),
      ckIsDate2(new QCheckBox(this)), cmbDateFmt1(new QComboBox(this)), cmbDateFmt2(new QComboBox(this)),
      btGetDate1(new QPushButton(QStringLiteral("..."), this)),
      btGetDate2(new QPushButton(QStringLiteral("..."), this)), txtLen(new QLineEdit(this)),
      txtStart(new QLineEdit(this)), txtStep(new QSpinBox(this)), txtCnt(new QSpinBox(this)),
      cmbStyle(new QComboBox(this)), txtCharsUsed(new QLineEdit(this)),
      btOK(new QPushButton(QStringLiteral("确定"), this)),
      btCancel(new QPushButton(QStringLiteral("取消"), this)),
      sMsgCharacterCannotEmpty(QStringLiteral("字符序列不能为空")),
      sMsgCharacterNum2(QStringLiteral("字符序列字符数量不能小于2")),
      sMsgCurValueCannotEmpty(QStringLiteral("当前值不能为空")),
      sMsgCurValueError(QStringLiteral("当前值存在不合法字符")),
      sMsgStepCannotEmpty(QStringLiteral("变化增量不能为0")),
      sMsgLengthError(QStringLiteral("当前值长度不能<序列号长度")) {
    setWindowTitle(QStringLiteral("批量生成数据-防重复"));
    for (auto& edit : txtPrefix)
        edit = new QLineEdit(this);
    for (auto& edit : txtSuffix)
        edit = new QLineEdit(this);
    cmbFieldName->addItems(FieldItems(QStringLiteral("字段")));
    cmbDateFmt1->addItems(kDateFormats);
    cmbDateFmt2->addItems(kDateFormats);
    cmbStyle->addItems(kStylesChinese);
    ckIsDate1->setText(QStringLiteral("日期"));
    ckIsDate2->setText(QStringLiteral("日期"));
    // A spin box starts with the range 0 to 99 and would clamp larger settings; the negative half
    // lets the counter run down.
    txtStep->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    txtCnt->setRange(0, std::numeric_limits<int>::max());
    BuildLayout();
    connect(btGetDate1, &QPushButton::clicked, this, [this] { RunGuarded([this] { btGetDate1Click(); }); });
    connect(btGetDate2, &QPushButton::clicked, this, [this] { RunGuarded([this] { btGetDate2Click(); }); });
    // Return in a field generates; the date buttons come first in the tab order and would take it.
    btOK->setDefault(true);
    connect(btOK, &QPushButton::clicked, this, [this] { RunGuarded([this] { ActionOKExecute(); }); });
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    UpdateMsg();
}

// Needs the prefix and suffix edits to exist already, as it copies their pointers into the grid
// order.
void TFmBatchGenNoRepeat::BuildLayout() {
    for (size_t i = 0; i < labels_.size(); ++i)
        labels_[i] = new QLabel(QString::fromUtf8(kLabels[i].second), this);
    // Entry i sits beside the caption kLabels[i], so a new row needs an entry at the same position
    // in both lists.
    QWidget* const fields[] = {cmbFieldName, txtPrefix[0], txtPrefix[1], txtPrefix[2], txtSuffix[0],
                               txtSuffix[1], txtSuffix[2], txtLen,       txtStart,     txtStep,
                               cmbStyle,     txtCharsUsed, txtCnt};
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < int(labels_.size()); ++i) {
        grid->addWidget(labels_[size_t(i)], i, 0);
        grid->addWidget(fields[i], i, 1);
    }
    const auto dateRow = [&](int row, QCheckBox* box, QComboBox* format, QPushButton* button) {
        auto* line = new QHBoxLayout;
        line->addWidget(box);
        line->addWidget(format);
        line->addWidget(button);
        grid->addLayout(line, row, 2);
    };
    // Rows 2 and 5 hold the second prefix and the second suffix, the two edits that the date
    // buttons fill.
    dateRow(2, ckIsDate1, cmbDateFmt1, btGetDate1);
    dateRow(5, ckIsDate2, cmbDateFmt2, btGetDate2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);
    // Rows 0 to 12 hold the 13 fields, so the buttons take row 13 across all three columns.
    grid->addLayout(buttons, 13, 0, 1, 3);
}

// Both objects must outlive the window's use: closing it still writes to the settings, and
// Generate adds rows to the label's table.
void TFmBatchGenNoRepeat::SetData(TLabelBatchGenNoRepeat* aLabelBatchGenNoRepeat, TLabelPrint* aLabelPrint) {
    aSet = aLabelBatchGenNoRepeat;
    aLabel = aLabelPrint;
    ReadSetting();
}

void TFmBatchGenNoRepeat::ReadSetting() {
    if (!aSet)
        return;
    cmbFieldName->setCurrentIndex(aSet->FieldIndex);
    const QString* prefixes[] = {&aSet->Prefix1, &aSet->Prefix2, &aSet->Prefix3};
    const QString* suffixes[] = {&aSet->Suffix1, &aSet->Suffix2, &aSet->Suffix3};
    for (size_t i = 0; i < 3; ++i) {
        txtPrefix[i]->setText(*prefixes[i]);
        txtSuffix[i]->setText(*suffixes[i]);
    }
    ckIsDate1->setChecked(IntToBool(aSet->IsDate1));
    ckIsDate2->setChecked(IntToBool(aSet->IsDate2));
    cmbDateFmt1->setCurrentIndex(aSet->DateFmt1);
    cmbDateFmt2->setCurrentIndex(aSet->DateFmt2);
    txtLen->setText(QString::number(aSet->SNLen));
    txtStart->setText(TrimControls(aSet->ValueFirst));
    txtStep->setValue(aSet->ValueStep);
    txtCnt->setValue(aSet->Count);
    cmbStyle->setCurrentIndex(aSet->Style);
    txtCharsUsed->setText(aSet->CharsUsed);
}

// Copies the controls into the settings without checking them, since it also runs when the window
// is cancelled.
void TFmBatchGenNoRepeat::SaveSetting() {
    if (!aSet)
        return;
    aSet->FieldIndex = cmbFieldName->currentIndex();
    QString* prefixes[] = {&aSet->Prefix1, &aSet->Prefix2, &aSet->Prefix3};
    QString* suffixes[] = {&aSet->Suffix1, &aSet->Suffix2, &aSet->Suffix3};
    for (size_t i = 0; i < 3; ++i) {
        *prefixes[i] = TrimControls(txtPrefix[i]->text());
        *suffixes[i] = TrimControls(txtSuffix[i]->text());
    }
    aSet->IsDate1 = BoolToInt(ckIsDate1->isChecked());
    aSet->IsDate2 = BoolToInt(ckIsDate2->isChecked());
    aSet->DateFmt1 = cmbDateFmt1->currentIndex();
    aSet->DateFmt2 = cmbDateFmt2->currentIndex();
    // A length that is no number is saved as 5 here, while CheckValue reads it as 0 and refuses
    // it.
    aSet->SNLen = VarAsIntDef(txtLen->text(), 5);
    aSet->ValueFirst = txtStart->text();
    aSet->ValueStep = txtStep->value();
    aSet->Count = txtCnt->value();
    aSet->Style = cmbStyle->currentIndex();
    aSet->CharsUsed = TrimControls(txtCharsUsed->text());
}

void TFmBatchGenNoRepeat::UpdateMsg() {
    // Without a language section the texts set by the constructor stay.
    if (!gLang || gLang->FindNode(kSection).IsNull())
        return;
    const auto text = [](const char* key, const char* builtIn) {
        return gLang->Text(kSection, QString::fromLatin1(key), QString::fromUtf8(builtIn));
    };
    setWindowTitle(text("Caption", "批量生成数据"));
    for (size_t i = 0; i < labels_.size(); ++i)
        labels_[i]->setText(text(kLabels[i].first, kLabels[i].second));
    ckIsDate1->setText(text("ckIsDate1", "日期"));
    ckIsDate2->setText(text("ckIsDate2", "日期"));
    btOK->setText(text("ActionOK", "确定"));
    btCancel->setText(text("ActionCancel", "取消"));
    // Clearing the list loses the selection, so the index is kept aside and restored after
    // refilling; the style list below does the same.
    const int field = cmbFieldName->currentIndex();
    cmbFieldName->clear();
    cmbFieldName->addItems(FieldItems(text("sMsgField", "字段")));
    cmbFieldName->setCurrentIndex(field);
    sMsgCharacterCannotEmpty = text("sMsgCharacterCannotEmpty", "字符序列不能为空");
    sMsgCharacterNum2 = text("sMsgCharacterNum2", "字符序列字符数量不能小于2");
    sMsgCurValueCannotEmpty = text("sMsgCurValueCannotEmpty", "当前值不能为空");
    sMsgCurValueError = text("sMsgCurValueError", "当前值存在不合法字符");
    sMsgStepCannotEmpty = text("sMsgStepCannotEmpty", "变化增量不能为0");
    sMsgLengthError = text("sMsgLengthError", "当前值长度不能<序列号长度");
    const int style = cmbStyle->currentIndex();
    cmbStyle->clear();
    cmbStyle->addItems(gSet && gSet->Values().Language == QLatin1String("CHINESE") ? kStylesChinese
                                                                                   : kStylesOther);
    cmbStyle->setCurrentIndex(style);
}

void TFmBatchGenNoRepeat::CheckCharUsed() {
    const QString chars = TrimControls(txtCharsUsed->text());
    if (chars.isEmpty())
        throw Exception(sMsgCharacterCannotEmpty);
    // Written back before the count check, so the user sees the sorted list even when it is then
    // refused.
    txtCharsUsed->setText(SortCommaList(chars));
    // Counting needs two different digits: "AA" would be an alphabet of one.
    if (UniqueSortedChars(txtCharsUsed->text()).size() < 2)
        throw Exception(sMsgCharacterNum2);
}

// Gives the digits the counter may use. A custom set is reduced to distinct characters in the edit
// itself, so the following SaveSetting stores the same alphabet that CheckValue tested.
QString TFmBatchGenNoRepeat::Alphabet() {
    if (cmbStyle->currentIndex() != snsCustom)
        return SNStyleChars(cmbStyle->currentIndex());
    txtCharsUsed->setText(UniqueSortedChars(TrimControls(txtCharsUsed->text())));
    return txtCharsUsed->text();
}

// Refuses a start value or length that Generate could not count with, stopping at the first
// problem.
void TFmBatchGenNoRepeat::CheckValue() {
    const QString alphabet = Alphabet();
    const QString start = TrimControls(txtStart->text());
    if (start.isEmpty())
        throw Exception(sMsgCurValueCannotEmpty);
    for (QChar ch : start)
        if (!alphabet.contains(ch))
            throw Exception(sMsgCurValueError);
    if (txtStep->value() == 0)
        throw Exception(sMsgStepCannotEmpty);
    // The fallback 0 is shorter than any start value, which is not empty at this point. A start of
    // "0098" passes with length 4 and fails with 3.
    const int length = VarAsIntDef(TrimControls(txtLen->text()), 0);
    if (length < start.size())
        throw Exception(sMsgLengthError);
    // Every code is padded to the length, so an unbounded one would fill the table with gigabytes.
    if (length > kMaxSNLen)
        throw Exception(GLangMsg(&TGLang::sMsgSNLenTooLong) + QStringLiteral(" (%1)").arg(kMaxSNLen));
}

QString TFmBatchGenNoRepeat::DateText(const QComboBox* format) const {
    const QDateTime moment = now();
    // The ISO week padded to two digits, so week 7 gives "07"; early January can still belong to
    // week 52 or 53.
    if (format->currentText() == QLatin1String("week"))
        return QStringLiteral("%1").arg(moment.date().weekNumber(), 2, 10, QLatin1Char('0'));
    QString pattern = format->currentText();
    // Qt reads mm as minutes and MM as the month, so "yyyymmdd" becomes "yyyyMMdd" and 5 March
    // 2031 gives "20310305".
    return moment.toString(pattern.replace(QLatin1Char('m'), QLatin1Char('M')));
}

// isDate refers to a field of the settings, so the first save brings it up to date with the check
// box before it is tested.
void TFmBatchGenNoRepeat::GetDate(int& isDate, const QComboBox* format, QLineEdit* target) {
    SaveSetting();
    if (isDate == 1)
        target->setText(DateText(format));
    // Saves again so that the settings hold the date text just put into the edit.
    SaveSetting();
}

void TFmBatchGenNoRepeat::btGetDate1Click() {
    if (aSet)
        GetDate(aSet->IsDate1, cmbDateFmt1, txtPrefix[1]);
}

void TFmBatchGenNoRepeat::btGetDate2Click() {
    if (aSet)
        GetDate(aSet->IsDate2, cmbDateFmt2, txtSuffix[1]);
}

// CheckCharUsed must come before CheckValue, whose call of Alphabet reads the custom characters it
// has sorted.
void TFmBatchGenNoRepeat::ActionOKExecute() {
    if (cmbStyle->currentIndex() == snsCustom)
        CheckCharUsed();
    CheckValue();
    SaveSetting();
    Generate();
    accept();
}

void TFmBatchGenNoRepeat::Generate() {
    if (!aSet || !aLabel)
        return;
    const QString alphabet =
        cmbStyle->currentIndex() == snsCustom ? aSet->CharsUsed : SNStyleChars(aSet->Style);
    // FieldIndex counts from 0 and the table's fields from 1, so index 0 fills field1.
    const QString field = QStringLiteral("field%1").arg(aSet->FieldIndex + 1);
    TMemTable& table = aLabel->DataTable();
    QString value = TrimControls(aSet->ValueFirst);
    try {
        for (int i = 0; i < aSet->Count; ++i) {
            const QString code = aSet->Prefix1 + aSet->Prefix2 + aSet->Prefix3 +
                                 PadSN(value, alphabet, aSet->SNLen) + aSet->Suffix1 + aSet->Suffix2 +
                                 aSet->Suffix3;
            // Steps on after the code is built but before the row is added. If the table refuses
            // the third code, value already holds the fourth, which becomes the next start; rows
            // posted earlier stay.
            value = IncSN(value, aSet->ValueStep, alphabet);
            table.Append();
            table.SetFieldValue(field, code);
            table.Post();
        }
    } catch (const Exception& e) {
        // Drops the row that the failure left open, so the table can be used again.
        if (table.State() != TMemTable::TState::dsBrowse)
            table.Cancel();
        // A duplicate is recognised by these words in the message alone; other failures show their
        // own text.
        if (e.Message().contains(QLatin1String("UNIQUE constraint")))
            ShowMsg(SectionText("sMsgFieldRepeated", "字段1不允许有重复数据"),
                    SectionText("sMsgError", "错误"));
        else
            ShowMsg(e.Message());
    }
    // The edit is updated along with the setting, because done saves the controls again and would
    // otherwise put the old start value back.
    aSet->ValueFirst = value;
    txtStart->setText(TrimControls(value));
}

// QDialog sends both accept and reject through here, so Cancel keeps the entered settings too.
void TFmBatchGenNoRepeat::done(int result) {
    SaveSetting();
    TVexoForm<QDialog>::done(result);
}

} // namespace zentrik
