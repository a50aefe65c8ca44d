/*
 * Carries one serial-number row from a shared TMemTable into entry fields and back. The
 * constructor builds the layout, fills the texts and then loads the row; btOKClick writes the
 * fields back with StoreRow and posts, while btCancelClick drops the pending insert or edit. The
 * table must already be in insert or edit, since in browse state OK closes the window without
 * storing anything. Beyond the input limits set here, the values are checked inside Post, whose
 * refusal arrives as an exception.
 */
#include "binding/lists/fm_sn_edit.h"

#include "label/foundation/error_handler.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zentrik {

namespace {

// Text that is no whole number, such as an empty field or a lone minus sign, becomes an empty
// value rather than 0, so the row check can tell a missing length or step from a typed zero.
QVariant IntOrEmpty(const QLineEdit* edit) {
    bool ok = false;
    const int value = edit->text().toInt(&ok);
    return ok ? QVariant(value) : QVariant();
}

QVariant TextOrEmpty(const QLineEdit* edit) {
    return edit->text().isEmpty() ? QVariant() : QVariant(edit->text());
}

} // namespace

// Keeps references to the table and the list's texts, so both must outlive the window. The list
// passes nameEnabled as false for an existing row, whose name then cannot be changed.
TFmSNEdit::TFmSNEdit(TMemTable& table, const TKeyTexts& listTexts, bool nameEnabled, QWidget* parent)
    : TVexoForm<QDialog>(parent), NAME(new QLineEdit(this)), Prefix(new QLineEdit(this)),
      Suffix(new QLineEdit(this)), SNLen(new QLineEdit(this)), ValueFirst(new QLineEdit(this)),
      ValueLast(new QLineEdit(this)), ValueStep(new QLineEdit(this)), ValueCur(new QLineEdit(this)),
      ActionName(new QComboBox(this)), LastJump4(new QCheckBox(this)), StyleName(new QComboBox(this)),
      CharUsed(new QLineEdit(this)), btOK(new QPushButton(this)), btCancel(new QPushButton(this)),
      table_(table), listTexts_(listTexts), texts_(QStringLiteral("SNEdit"), {{"Title", "序列号编辑"},
                                                                              {"Name", "序列号名称"},
                                                                              {"Prefix", "前缀"},
                                                                              {"Suffix", "后缀"},
                                                                              {"SNLen", "长度"},
                                                                              {"ValueFirst", "起始值"},
                                                                              {"ValueStep", "增量"},
                                                                              {"ValueLast", "结束值"},
                                                                              {"ValueCur", "当前值"},
                                                                              {"ActionEnd", "结束动作"},
                                                                              {"Style", "进制"},
                                                                              {"CharUsed", "字符序列"},
                                                                              {"LastJump4", "末位跳4"},
                                                                              {"ButtonOK", "确定"},
                                                                              {"ButtonCancel", "取消"}}) {
    NAME->setEnabled(nameEnabled);
    NAME->setMaxLength(50);
    for (QLineEdit* edit : {Prefix, Suffix, CharUsed})
        edit->setMaxLength(50);
    // This limit and the 50 above equal the field sizes declared in AddSNFields.
    for (QLineEdit* edit : {ValueFirst, ValueLast, ValueCur})
        edit->setMaxLength(20);
    SNLen->setValidator(new QIntValidator(0, 99, SNLen));
    // No range is given because a negative step is valid: it counts down.
    ValueStep->setValidator(new QIntValidator(ValueStep));
    labUsedUp = new QLabel(this);
    labUsedUp->setVisible(false);
    BuildLayout();
    // Typing another value hides the mark, and typing the used-up value again brings it back: with
    // 999 used up, 99 hides it and 999 shows it. While LoadRow fills the field, usedUpValue_ is
    // still empty, so the mark stays hidden.
    connect(ValueCur, &QLineEdit::textChanged, this, [this](const QString& text) {
        labUsedUp->setVisible(!usedUpValue_.isEmpty() && text == usedUpValue_);
    });
    connect(btOK, &QPushButton::clicked, this, &TFmSNEdit::btOKClick);
    connect(btCancel, &QPushButton::clicked, this, &TFmSNEdit::btCancelClick);
    // UpdateMsg has to come first: it fills the two combo boxes, and LoadRow can select an index
    // only once the entries exist.
    UpdateMsg();
    LoadRow();
}

// Pairs each widget with its text key; labels_ keeps label and key together so that UpdateMsg can
// set the captions later.
void TFmSNEdit::BuildLayout() {
    auto* form = new QFormLayout(this);
    const std::pair<const char*, QWidget*> rows[] = {
        {"Name", NAME},           {"Prefix", Prefix},         {"Suffix", Suffix},
        {"SNLen", SNLen},         {"ValueFirst", ValueFirst}, {"ValueLast", ValueLast},
        {"ValueStep", ValueStep}, {"ValueCur", ValueCur},     {"ActionEnd", ActionName},
        {"Style", StyleName},     {"CharUsed", CharUsed}};
    auto* current = new QHBoxLayout;
    current->addWidget(ValueCur, 1);
    current->addWidget(labUsedUp);
    for (const auto& [key, widget] : rows) {
        auto* label = new QLabel(this);
        label->setBuddy(widget);
        labels_.emplace_back(label, QString::fromLatin1(key));
        if (widget == ValueCur)
            form->addRow(label, current);
        else
            form->addRow(label, widget);
    }
    // The check box carries its own caption, so its label cell stays empty.
    form->addRow(QString(), LastJump4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);
    form->addRow(buttons);
    btOK->setDefault(true);
}

void TFmSNEdit::LoadRow() {
    const auto text = [this](const char* field) {
        return table_.FieldValue(QString::fromLatin1(field)).toString();
    };
    NAME->setText(text("NAME"));
    Prefix->setText(text("Prefix"));
    Suffix->setText(text("Suffix"));
    SNLen->setText(text("SNLen"));
    ValueFirst->setText(text("ValueFirst"));
    ValueLast->setText(text("ValueLast"));
    ValueStep->setText(text("ValueStep"));
    ValueCur->setText(text("ValueCur"));
    ActionName->setCurrentIndex(table_.FieldValue(QStringLiteral("ActionEnd")).toInt());
    LastJump4->setChecked(table_.FieldValue(QStringLiteral("LastJump4")).toInt() != 0);
    StyleName->setCurrentIndex(table_.FieldValue(QStringLiteral("Style")).toInt());
    CharUsed->setText(text("CharUsed"));
}

void TFmSNEdit::StoreRow() {
    table_.SetFieldValue(QStringLiteral("NAME"), TextOrEmpty(NAME));
    table_.SetFieldValue(QStringLiteral("Prefix"), TextOrEmpty(Prefix));
    table_.SetFieldValue(QStringLiteral("Suffix"), TextOrEmpty(Suffix));
    table_.SetFieldValue(QStringLiteral("SNLen"), IntOrEmpty(SNLen));
    table_.SetFieldValue(QStringLiteral("ValueFirst"), TextOrEmpty(ValueFirst));
    table_.SetFieldValue(QStringLiteral("ValueLast"), TextOrEmpty(ValueLast));
    table_.SetFieldValue(QStringLiteral("ValueStep"), IntOrEmpty(ValueStep));
    table_.SetFieldValue(QStringLiteral("ValueCur"), TextOrEmpty(ValueCur));
    // A combo box reports -1 when nothing is selected, as after LoadRow met an index it has no
    // entry for; such a row is stored with 0, the first entry.
    table_.SetFieldValue(QStringLiteral("ActionEnd"), qMax(ActionName->currentIndex(), 0));
    table_.SetFieldValue(QStringLiteral("LastJump4"), LastJump4->isChecked() ? 1 : 0);
    table_.SetFieldValue(QStringLiteral("Style"), qMax(StyleName->currentIndex(), 0));
    table_.SetFieldValue(QStringLiteral("CharUsed"), TextOrEmpty(CharUsed));
}

// Takes the value from the entry field, so it must be called after the row is loaded, which the
// constructor has done.
void TFmSNEdit::ShowUsedUp(bool usedUp) {
    usedUpValue_ = usedUp ? ValueCur->text() : QString();
    labUsedUp->setVisible(usedUp);
}

void TFmSNEdit::btOKClick() {
    try {
        if (table_.State() != TMemTable::TState::dsBrowse) {
            StoreRow();
            // Post throws when the row is refused, which skips accept() and leaves the window open
            // with the fields untouched.
            table_.Post();
        }
        accept();
    } catch (const std::exception& error) {
        HandleException(error);
    }
}

// Serves the Cancel button; on Escape or the title bar the dialog goes straight to reject(), and
// TFmSNList::RunEdit cancels the table instead.
void TFmSNEdit::btCancelClick() {
    if (table_.State() != TMemTable::TState::dsBrowse)
        table_.Cancel();
    reject();
}

void TFmSNEdit::UpdateMsg() {
    texts_.Update();
    setWindowTitle(texts_(QStringLiteral("Title")));
    for (const auto& [label, key] : labels_)
        label->setText(texts_(key));
    LastJump4->setText(texts_(QStringLiteral("LastJump4")));
    btOK->setText(texts_(QStringLiteral("ButtonOK")));
    btCancel->setText(texts_(QStringLiteral("ButtonCancel")));
    labUsedUp->setText(listTexts_(QStringLiteral("UsedUp")));
    // The entry positions are the stored integers, so their order must match the Lookup lists in
    // TFmSNList::UpdateMsg: Reset is 1 for ActionEnd, StyleUser is 4 for Style.
    ActionName->clear();
    ActionName->addItems({listTexts_(QStringLiteral("StopPrint")), listTexts_(QStringLiteral("Reset"))});
    StyleName->clear();
    for (const char* key : {"Style10", "Style16", "Style36", "Style34", "StyleUser"})
        StyleName->addItem(listTexts_(QString::fromLatin1(key)));
}

} // namespace zentrik
