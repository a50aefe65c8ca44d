/*
 * Asks for a new parameter name, checks it, then writes it to the current table row and to the
 * document's placeholders. SetPara supplies the document, the old name and the table, and has to
 * run before OK can be clicked. The check raises an exception for the first broken rule; the click
 * handler reports it and the dialog stays open.
 */
#include "binding/lists/fm_para_rename.h"

#include "binding/lang_section.h"
#include "label/foundation/conversions.h"
#include "label/foundation/error_handler.h"
#include "platform/exception.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zentrik {

namespace {

// A text of the language section "FmParaRename", or its built-in text.
QString Text(const char* key, const char* builtIn) {
    return TLangSection(QStringLiteral("FmParaRename"))
        .Text(QString::fromLatin1(key), QString::fromUtf8(builtIn));
}

} // namespace

TFmParaRename::TFmParaRename(QWidget* parent)
    : QDialog(parent), Edit_NewName(new QLineEdit(this)),
      ButtonOK(new QPushButton(Text("ButtonOK", "确定"), this)),
      ButtonCancel(new QPushButton(Text("ButtonCancel", "取消"), this)) {
    setWindowTitle(Text("Caption", "参数重命名"));
    Edit_NewName->setMaxLength(100);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(Text("LabelNewName", "新参数名"), this));
    layout->addWidget(Edit_NewName);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCancel);
    layout->addLayout(buttons);
    ButtonOK->setDefault(true);
    connect(ButtonOK, &QPushButton::clicked, this, &TFmParaRename::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The document may be null, in which case only the table row is renamed. The table may not, since
// checking and posting both use it directly.
void TFmParaRename::SetPara(TLabelPrint* aLabelPrint, const QString& sOldName, TMemTable* aDataSet) {
    m_LabelPrint = aLabelPrint;
    m_OldName = sOldName;
    m_DataSet = aDataSet;
    Edit_NewName->setText(sOldName);
}

// The duplicate test looks at the list as it stands in the list window, so a rename never makes
// two parameters of one name, whatever was added or deleted there.
void TFmParaRename::CheckNewName(const QString& name) const {
    if (name.isEmpty())
        throw Exception(Text("sMsgNameEmpty", "参数名不能为空"));
    if (name == m_OldName)
        throw Exception(Text("sMsgNameSame", "新旧参数名相同"));
    const int field = m_DataSet->FieldIndex(QStringLiteral("NAME"));
    // RecNo counts from 1 and rows from 0, so with RecNo 3 row 2 is the one being renamed and is
    // passed over. The comparison is exact and case-sensitive.
    for (int row = 0; row < m_DataSet->RecordCount(); ++row)
        if (row != m_DataSet->RecNo() - 1 && m_DataSet->Value(row, field).toString() == name)
            throw Exception(Text("sMsgNameExists", "该参数名已存在"));
    // One listed character anywhere is enough: "Lot#1" is refused, "Lot_1" passes.
    for (const QChar c : QStringLiteral(",;.!~@#$%^&*()[]{}<>"))
        if (name.contains(c))
            throw Exception(Text("sMsgNameInvalid", "参数名含非法字符"));
}

void TFmParaRename::ButtonOKClick() {
    try {
        // The trimmed text is what gets checked and stored.
        const QString name = TrimControls(Edit_NewName->text());
        CheckNewName(name);
        // The table goes first. If Post refuses the row, the exception skips RenameParaAll and the
        // placeholders keep the old name, matching the list.
        m_DataSet->Edit();
        m_DataSet->SetFieldValue(QStringLiteral("NAME"), name);
        m_DataSet->Post();
        if (m_LabelPrint)
            m_LabelPrint->RenameParaAll(m_OldName, name);
        accept();
    } catch (const std::exception& error) {
        HandleException(error);
    }
}

} // namespace zentrik
