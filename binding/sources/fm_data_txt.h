#pragma once

#include "binding/lang_section.h"
#include "binding/vexo_form.h"
#include "label/settings/label_txt_data.h"

#include <QDialog>
#include <functional>

class QAction;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QStandardItemModel;
class QTableView;
class QToolButton;

namespace zentrik {

class TMemTable;

// Edits the label's text-file source and previews the file's lines split into fields. The
// window is kept and reused; each opening goes through SetData.
class TFmDataTxt : public TVexoForm<QDialog> {
    Q_OBJECT
public:
    // The most fields the preview shows.
    static constexpr int kFieldCount = 20;

    explicit TFmDataTxt(QWidget* parent = nullptr);

    // Binds the settings, shows them and loads the preview.
    void SetData(TLabelTxtData* aLabelTxtData);

    void ActionSaveExecute();
    void ActionCancelExecute();
    void ActionGetDataExecute();
    void ActionOpenExecute();
    void UpdateMsg();

    // The open dialog; replaced by tests. Returns the chosen path or an empty text.
    std::function<QString(const QString& filter)> chooseFile;

    QLineEdit* txtFileName;
    QComboBox* cmbDelimeter;
    QComboBox* cmbBeginPos;
    QComboBox* cmbRecStep;
    QSpinBox* txtCurPos;
    QStandardItemModel* memData;
    QTableView* viewS;
    QAction* ActionSave;
    QAction* ActionCancel;
    QAction* ActionGetData;
    QAction* ActionOpen;

private:
    void BuildLayout();
    void ReadSetting();
    void SaveSetting();
    void ShowRows(const TMemTable& table);

    TLabelTxtData* aSet = nullptr;
    std::vector<TLangCaption> labels_;
};

} // namespace zentrik
