/*
 * Declares the search settings dialog, which edits a settings object it does not own.
 */
#pragma once

#include "binding/scan/scan_work_shell.h"
#include "binding/scan/work_set_form.h"

#include <QList>

class QAction;
class QLabel;
class QLineEdit;

namespace zentrik {

class TLabelPrint;
class TLabelSearchSet;

// The settings of search-and-print; OK writes them into the label's search settings.
class TFmSearchSet : public TScanPrintSetForm {
    Q_OBJECT
public:
    explicit TFmSearchSet(const TWorkHooks& hooks, QWidget* parent = nullptr);

    // Call before showing the dialog; both objects must outlive its use.
    void SetData(TLabelSearchSet* aLabelSearchSet, TLabelPrint* aLabelPrint);

    QAction* ActionSelectField;
    QComboBox* cbTableIndex;
    QLineEdit* txtFieldName;

private:
    void BuildLayout();
    void UpdateMsg();
    void ReadSetting();
    void SaveSetting() override;
    void SelectField();

    // Held by value, so it does not depend on the caller's object.
    TWorkHooks hooks_;
    TLabelSearchSet* aSet = nullptr;
    TLabelPrint* aLabel = nullptr;
    // Entry 0 captions the table choice, entry 1 the search field.
    QList<QLabel*> labels_;
};

} // namespace zentrik
