#pragma once

#include "label/document/label_print.h"
#include "platform/database.h"

#include <QDate>
#include <QDialog>

class QAction;
class QDateEdit;
class QStandardItemModel;
class QTableView;

namespace zentrik {

// The rows of the label's print-record table printed within a date range, with the save items'
// captions. Keeps its built-in texts.
class TFmDataBrow : public QDialog {
    Q_OBJECT
public:
    // Both dates start at today.
    TFmDataBrow(TDbConnection& connection, QDate today, QWidget* parent = nullptr);

    // Shows the items' columns and searches.
    void SetList(const QString& aTableName, const TOwnList<TLabelSaveItem>* aList);
    // Searches the days from the start to the end date, at most six calendar months.
    void ActionSearchExecute();

    // The columns of the grid after the row number, in order.
    static QStringList GridFields();

    QDateEdit* dateStart;
    QDateEdit* dateEnd;
    QAction* ActionSearch;
    QStandardItemModel* memData;
    QTableView* viewD;
    TDbQuery qrData;

private:
    void LimitDates();
    void ShowRows();

    QString msTableName;
    const TOwnList<TLabelSaveItem>* mList = nullptr;
};

} // namespace zentrik
