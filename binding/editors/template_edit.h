#pragma once

#include "binding/pickers/select_entries.h"

#include <QWidget>
#include <functional>
#include <memory>

class QPlainTextEdit;
class QPushButton;

namespace zentrik {

class TLangSection;
class TLabelPrint;

// The editor of a template: a multi-line text in which Tab types a tab, and ten buttons that each
// open one placeholder picker and insert its placeholder at the caret. The content editor, the
// expression and check editors and the save-item editor build on it.
class TTemplateEdit : public QWidget {
    Q_OBJECT
public:
    explicit TTemplateEdit(QWidget* parent = nullptr);
    ~TTemplateEdit() override;

    // The document whose parameters, serial numbers, expressions, database and clock the pickers
    // offer; without one they see an empty label.
    void SetLabelPrint(TLabelPrint* label) { label_ = label; }
    // The template; line breaks are CR LF.
    QString Text() const;
    void SetText(const QString& text);
    // Inserts the text at the start of the selection (counted in UTF-16 code units) without
    // replacing the selection; the caret ends after the insert.
    void InsertAtCaret(const QString& text);
    // The buttons' captions from the keys "btSelectControlChar" ... "btInsertGs1Tag" of a section.
    void UpdateMsg(const TLangSection& section);

    QPlainTextEdit* txtText;
    QPushButton* btSelectControlChar;
    QPushButton* btInsertDate;
    QPushButton* btInsertPara;
    QPushButton* btInsertSN;
    QPushButton* btInsertTableField;
    QPushButton* btInsertSqlField;
    QPushButton* btInsertSysVar;
    QPushButton* btInsertTxt;
    QPushButton* btInsertExp;
    QPushButton* btInsertGs1Tag;

private:
    struct TInsertButton;
    static const TInsertButton kButtons[];

    QString ShownText() const;
    TLabelPrint& Label();
    // Runs a picker entry and inserts what it returns; a failing picker leaves the text as it is.
    void Insert(const std::function<TPickResult(TLabelPrint&)>& entry);

    TLabelPrint* label_ = nullptr;
    std::unique_ptr<TLabelPrint> emptyLabel_;
};

} // namespace zentrik
