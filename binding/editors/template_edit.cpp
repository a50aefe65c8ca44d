/*
 * Edits a template as plain text and inserts placeholders chosen in pickers. One static table
 * drives the buttons: the constructor creates them from it, UpdateMsg captions them from it, and a
 * click hands the entry's function to Insert, which runs it on the label and passes the text to
 * InsertAtCaret. Inside the edit a line break is a single line feed; SetText, InsertAtCaret and
 * Text convert at the border.
 */
#include "binding/editors/template_edit.h"

#include "binding/lang_section.h"
#include "label/document/label_print.h"
#include "label/foundation/error_handler.h"

#include <QGridLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

namespace zentrik {

// A button: its member, object name, form caption, language key with built-in text and entry.
struct TTemplateEdit::TInsertButton {
    // A pointer to member lets one static table serve every editor, as each instance resolves it
    // to its own button.
    QPushButton* TTemplateEdit::*button;
    const char* name;
    const char* caption;
    const char* langText;
    // A plain function pointer, so the lambdas in the table cannot capture anything; a picker that
    // needs the document gets it as the argument.
    TPickResult (*entry)(TLabelPrint&);
};

// The order sets the place in the grid, five buttons to a row: btInsertTxt has index 7 and lands
// in row 1, column 2, counted from 0.
const TTemplateEdit::TInsertButton TTemplateEdit::kButtons[] = {
    {&TTemplateEdit::btSelectControlChar, "btSelectControlChar", "插入特殊字符", "特殊字符",
     [](TLabelPrint&) { return SelectControlCharTag(); }},
    {&TTemplateEdit::btInsertDate, "btInsertDate", "日期/时间", "日期/时间",
     [](TLabelPrint& l) { return SelectDateTimeTag(l); }},
    {&TTemplateEdit::btInsertPara, "btInsertPara", "插入参数", "参数",
     [](TLabelPrint& l) { return SelectParaTag(l); }},
    {&TTemplateEdit::btInsertSN, "btInsertSN", "插入序列号", "序列号",
     [](TLabelPrint& l) { return SelectSNTag(l); }},
    {&TTemplateEdit::btInsertTableField, "btInsertTableField", "插入数据字段", "数据字段",
     [](TLabelPrint&) { return SelectTableFieldTag(); }},
    {&TTemplateEdit::btInsertSqlField, "btInsertSqlField", "插入SQL字段", "SQL字段",
     [](TLabelPrint& l) { return SelectSqlFieldTag(l); }},
    {&TTemplateEdit::btInsertSysVar, "btInsertSysVar", "插入系统变量", "系统变量",
     [](TLabelPrint&) { return SelectSysVarTag(); }},
    {&TTemplateEdit::btInsertTxt, "btInsertTxt", "插入记事本", "记事本",
     [](TLabelPrint&) { return SelectTxtFieldTag(); }},
    {&TTemplateEdit::btInsertExp, "btInsertExp", "插入表达式", "表达式",
     [](TLabelPrint& l) { return SelectExpTag(l); }},
    {&TTemplateEdit::btInsertGs1Tag, "btInsertGs1Tag", "插入GS1标识", "GS1标识",
     [](TLabelPrint&) { return SelectAITag(); }},
};

TTemplateEdit::TTemplateEdit(QWidget* parent) : QWidget(parent), txtText(new QPlainTextEdit(this)) {
    txtText->setObjectName(QStringLiteral("txtText"));
    txtText->setTabChangesFocus(false);
    auto* buttons = new QGridLayout;
    int index = 0;
    for (const TInsertButton& b : kButtons) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(QString::fromLatin1(b.name));
        this->*b.button = button;
        const auto entry = b.entry;
        connect(button, &QPushButton::clicked, this, [this, entry] { Insert(entry); });
        buttons->addWidget(button, index / 5, index % 5);
        ++index;
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(txtText, 1);
    layout->addLayout(buttons);
}

// Defined here because the header only declares TLabelPrint, and destroying emptyLabel_ needs the
// complete type.
TTemplateEdit::~TTemplateEdit() = default;

namespace {

// Templates break lines with CR LF; the edit shows each break as one line feed, so the caret
// counts a break as one character.
const QString kCrLf = QStringLiteral("\r\n");

// A lone line feed passes unchanged, so "a\nb" set here comes back from Text() as "a\r\nb".
QString ToShown(QString text) {
    return text.replace(kCrLf, QStringLiteral("\n"));
}

} // namespace

// The raw text keeps no-break spaces, which toPlainText would turn into blanks.
QString TTemplateEdit::ShownText() const {
    // The raw text separates paragraphs with U+2029. Each is replaced by one character, so an
    // index into this string equals a cursor position.
    return txtText->document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

QString TTemplateEdit::Text() const {
    return ShownText().replace(QLatin1Char('\n'), kCrLf);
}

void TTemplateEdit::SetText(const QString& text) {
    txtText->setPlainText(ToShown(text));
}

void TTemplateEdit::InsertAtCaret(const QString& text) {
    // Must be read before setPlainText, which puts the cursor back at the start.
    const int caret = txtText->textCursor().selectionStart();
    const QString inserted = ToShown(text);
    txtText->setPlainText(ShownText().insert(caret, inserted));
    QTextCursor cursor = txtText->textCursor();
    // Counts the converted text: "a\r\nb" inserted at 3 leaves the caret at 6, where the
    // unconverted length would give 7.
    cursor.setPosition(caret + int(inserted.size()));
    txtText->setTextCursor(cursor);
}

void TTemplateEdit::UpdateMsg(const TLangSection& section) {
    for (const TInsertButton& b : kButtons)
        (this->*b.button)->setText(section.Text(b.name, QString::fromUtf8(b.langText)));
}

// The empty label is created on the first need and kept, so later clicks get the same one.
TLabelPrint& TTemplateEdit::Label() {
    if (label_)
        return *label_;
    if (!emptyLabel_)
        emptyLabel_ = std::make_unique<TLabelPrint>();
    return *emptyLabel_;
}

// Catches here because Qt does not support exceptions leaving a slot. A cancelled picker changes
// nothing.
void TTemplateEdit::Insert(const std::function<TPickResult(TLabelPrint&)>& entry) {
    try {
        const TPickResult result = entry(Label());
        if (!result.Cancelled)
            InsertAtCaret(result.Text);
    } catch (const std::exception& e) {
        HandleException(e);
    }
}

} // namespace zentrik
