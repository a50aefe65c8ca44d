#pragma once

#include "binding/vexo_form.h"

#include <QString>
#include <functional>
#include <memory>

class QAction;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableView;
class QTimer;
class QToolButton;

namespace zentrik {

class TLabelPrint;
class TMemTable;
class TMemTableModel;

// The modeless window over the shared data table: its rows in a grid, the document's data-table
// print settings, imports (by hand, or automatically when the import file changes), exports,
// clearing, locating the first unprinted row, the batch generator and the hidden metafile export.
// Every change goes straight to the shared table, so placeholders and printing see it at once.
class TFmData : public TVexoForm<QDialog> {
    Q_OBJECT
public:
    explicit TFmData(std::shared_ptr<TMemTable> table, QWidget* parent = nullptr);
    ~TFmData() override;

    // The document whose settings the window shows; not owned.
    TLabelPrint* aLabelPrint = nullptr;

    void ReadSetting();
    void WriteSetting();
    void UpdateMsg();
    // The grid shows the table's rows again (after rows changed elsewhere).
    void RefreshGrid();
    // Printing and other windows change rows and marks too: the owner calls this when they did,
    // and the grid catches up (reloading only when the number of rows changed).
    void SyncGrid();

    void ActionImportTxtExecute();
    void ActionImportCSVExecute();
    void ActionImportExcelExecute();
    void ActionExportTxtExecute();
    void ActionExportExcelExecute();
    void ActionClearAllExecute();
    void ActionClearNoPrintExecute();
    void ActionClearPrintExecute();
    void ActionFirstNoPrintExecute();
    void ActionBatchGenExecute();
    void ActionGenBmpExecute();
    // One tick of the automatic import.
    void Timer1Timer();

    // Ask for a file to open or save (empty when cancelled) and for a folder; tests answer them.
    // The filter is written as "Description|*.a;*.b|Other|*.c"; the suffix without a dot.
    std::function<QString(bool save, const QString& filter, const QString& defaultSuffix)> chooseFile;
    std::function<QString()> chooseFolder;
    // The design canvas's zoom, used by the metafile export.
    std::function<double()> designZoom = [] { return 1.0; };

    QGroupBox* rgPrintPos1;
    QGroupBox* rgMoveStep1;
    QCheckBox* cbPrintOnce1;
    QCheckBox* Check_AutoImport1;
    QCheckBox* Check_IgnoreFirstLine1;
    QLineEdit* Edit_ImportFileName1;
    QToolButton* ButtonClear;
    QToolButton* ButtonImport;
    QToolButton* ButtonExport;
    QToolButton* cxButton2;
    QToolButton* cxButton3;
    QToolButton* cxButton8;
    QTableView* view1;
    QLabel* lblRowCount;
    QTimer* Timer1;
    QAction* ActionImportTxt;
    QAction* ActionImportExcel;
    QAction* ActionImportCSV;
    QAction* ActionExportTxt;
    QAction* ActionExportExcel;
    QAction* ActionClearNoPrint;
    QAction* ActionClearPrint;
    QAction* ActionClearAll;
    QAction* ActionBatchGen;
    QAction* ActionFirstNoPrint;
    QAction* ActionGenBmp;

    QString sMsgSureClear;
    QString sMsgClear;
    QString sMsgExport;
    QString sMsgExportComplete;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateActions();
    void BuildLayout();
    QAction* NewAction(const QString& name, const QString& caption, void (TFmData::*handler)());
    QToolButton* MenuButton(const QString& name, const QString& caption, const QList<QAction*>& actions);
    QToolButton* ActionButton(const QString& name, QAction* action);
    // Reads into a fresh table and replaces the shared rows only when reading finished.
    void ImportWith(const std::function<bool(TMemTable&)>& read);
    void ImportFile(const QString& fileName, bool chooseSheet);
    void ClearWhere(const std::function<bool(int printCount)>& remove);
    bool AskClear();
    void ExportDone();
    void SetDialogFilters();
    void ShowRowCount();
    void FollowCurrentRow();

    std::shared_ptr<TMemTable> table_;
    TMemTableModel* model_;
    QButtonGroup* printPos_;
    QButtonGroup* moveStep_;
    QRadioButton* printPosItems_[2];
    QRadioButton* moveStepItems_[2];
    QString filterText_;
    QString filterExcelOpen_;
    QString filterExcelSave_;
};

// The data-table window while it is open.
extern TFmData* FmData;

} // namespace zentrik
