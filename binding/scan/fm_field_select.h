#pragma once

#include "binding/vexo_form.h"

#include <QDialog>
#include <QString>

class QAction;
class QTableWidget;

namespace zentrik {

// The field chooser of search-and-print: the data table's twenty fields, shown in the current
// language and chosen by their language-independent name "FieldN".
class TFmFieldSelect : public TVexoForm<QDialog> {
    Q_OBJECT
public:
    explicit TFmFieldSelect(QWidget* parent = nullptr);

    QAction* ActionOK;
    QAction* ActionCancel;
    QTableWidget* viewS;
    QString FieldName;

private:
    void UpdateMsg();
    void Choose();
};

// Shows the chooser; false when it was cancelled, else name holds the chosen field.
bool SelectDataField(QString& name, QWidget* parent = nullptr);

} // namespace zentrik
