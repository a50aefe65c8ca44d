#pragma once

#include "binding/lists/key_texts.h"
#include "label/document/label_print.h"
#include "platform/database.h"

#include <QDate>
#include <QDialog>
#include <functional>

class QAction;
class QDateEdit;
class QLabel;
class QStandardItemModel;
class QTableView;

namespace zentrik {

// The rows of the label's print-record table printed within a date range, with the save items'
// captions.
class TFmDataBrow : public QDialog {
    Q_OBJECT
public:
    // Both dates start at today.
    TFmDataBrow(TDbConnection& connection, QDate today, QWidget* parent = nullptr);

    // Shows the items' columns and searches.
    void SetList(const QString& aTableName, const TOwnList<TLabelSaveItem>* aList);
    // Searches the days from the start to the end date, at most six calendar months.
    void ActionSearchExecute();
    // Writes the rows to a workbook the user names: the items' columns by name, then the operator
    // and the print time.
    void ActionExportExecute();

    // The save dialog; replaced by tests. Returns the chosen path or an empty text.
    std::function<QString(const QString& filter)> chooseFile;

    // Reads the texts of the language section "FmDataBrow".
    void UpdateMsg();

    // The columns of the grid after the row number, in order.
    static QStringList GridFields();

    QDateEdit* dateStart;
    QDateEdit* dateEnd;
    QAction* ActionSearch;
    QAction* ActionExport;
    QStandardItemModel* memData;
    QTableView* viewD;
    // The footer under the row-number column: how many rows the search found.
    QLabel* lblRowCount;
    QLabel* LabelDateStart;
    QLabel* LabelDateEnd;
    TDbQuery qrData;
    TKeyTexts texts;

private:
    void LimitDates();
    void ShowRows();

    QString msTableName;
    const TOwnList<TLabelSaveItem>* mList = nullptr;
};

} // namespace zentrik
