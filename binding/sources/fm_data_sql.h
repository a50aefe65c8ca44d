#pragma once

#include "binding/lang_section.h"
#include "binding/vexo_form.h"
#include "label/foundation/sql_source.h"
#include "label/settings/label_sql.h"
#include "platform/mem_table.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QStandardItemModel;
class QTableView;

namespace zentrik {

// Edits the label's database source and works with the shared connection, read query and
// write-back command that printing uses: tests the connection, shows the read statement's rows,
// runs the write-back statement against the clicked row and copies the rows into the data table.
class TFmDataSql : public TVexoForm<QDialog> {
    Q_OBJECT
public:
    // The most query columns the data table takes.
    static constexpr int kTableFields = 20;

    TFmDataSql(TSqlSource& source, TMemTable& dataTable, QWidget* parent = nullptr);

    void SetData(TLabelSql* aLabelSql);

    void ActionTestExecute();
    void ActionGetDataExecute();
    void ActionTestWriteExecute();
    void ActionSaveAs1Execute();
    void ActionSaveExecute();
    void UpdateMsg();
    void UpdateState();

    QComboBox* cmbDriverID;
    QLineEdit* txtServer;
    QLineEdit* txtUser;
    QLineEdit* txtPass;
    QLineEdit* txtDBName;
    QComboBox* cmbBeginPos;
    QComboBox* cmbRecStep;
    QCheckBox* ckEnabeWrite;
    QPlainTextEdit* txtSqlRead;
    QPlainTextEdit* txtSqlWrite;
    QStandardItemModel* gridData;
    QTableView* viewS;
    QAction* ActionSave;
    QAction* ActionTest;
    QAction* ActionCancel;
    QAction* ActionGetData;
    QAction* ActionTestWrite;
    QAction* ActionSaveAs1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildLayout();
    void ReadSetting();
    void SaveSetting();
    void Connect();
    void OpenRead();
    void ShowRows();
    QString Message(const char* key) const;

    TSqlSource& source_;
    TMemTable& dataTable_;
    TLabelSql* aSet = nullptr;
    std::vector<TLangCaption> labels_;
};

} // namespace zentrik
