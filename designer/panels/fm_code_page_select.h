#pragma once

#include "binding/vexo_form.h"

#include <QString>
#include <optional>

class QStandardItemModel;
class QTableView;
class QPushButton;

namespace zentrik {

// The picker of a Windows code page for the 2D symbologies that encode bytes: a read-only table
// of the code pages with their short and full names.
class TFmCodePageSelect : public TVexoForm<QDialog> {
    Q_OBJECT
public:
    explicit TFmCodePageSelect(QWidget* parent = nullptr);

    // The code page of the current row after OK.
    QString CodePage;

    QTableView* grid = nullptr;
    QStandardItemModel* table = nullptr;
    QPushButton* btOK = nullptr;
    QPushButton* btCancel = nullptr;

    void UpdateMsg();

private:
    void LoadCodePages();
    void Choose();
};

// Shows the picker modally: the chosen code page as text, or nothing when cancelled. OK on an
// empty table counts as Cancel, since no code page was chosen.
std::optional<QString> SelectCodePage();

} // namespace zentrik
