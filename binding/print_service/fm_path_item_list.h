#pragma once

#include "binding/vexo_form.h"
#include "label/foundation/gset.h"

#include <QDialog>
#include <QList>

class QAction;
class QStandardItemModel;
class QTableView;

namespace zentrik {

class TFmPathItemEdit;

// The list of file short names. It edits a copy of the settings' list and writes it back, rows
// without a short name dropped, when it closes; closing only hides it for the next opening.
class TFmPathItemList : public TVexoForm<QDialog> {
    Q_OBJECT
public:
    explicit TFmPathItemList(QWidget* parent = nullptr);

    // The most bytes of a short name in GB18030, where a double-byte character counts two.
    static constexpr int kMaxNameBytes = 50;
    // The longest prefix of name that fits into kMaxNameBytes; a character is never split.
    static QString CutName(const QString& name);

    // Binds the settings whose list the window edits and fills the table from it; null binds
    // nothing and leaves the table as it is.
    void SetList(TGSET* alist);
    // The rows of the table in order.
    QList<TPathItem> Rows() const;

    void ActionAddExecute();
    void ActionEditExecute();
    void ActionDelExecute();
    void ActionRefreshExecute();
    void ActionExitExecute();
    void UpdateState();
    void UpdateMsg();

    // Writes the list back and saves the settings, then hides the window.
    void done(int result) override;

    // The entry dialog, created on first use and kept.
    TFmPathItemEdit* FmPathItemEdit() const { return edit_; }

    QStandardItemModel* memItem;
    QTableView* gridS;
    QAction* ActionExit;
    QAction* ActionAdd;
    QAction* ActionDel;
    QAction* ActionEdit;
    QAction* ActionRefresh;

private:
    TFmPathItemEdit& EditDialog();
    void SetRow(int row, const QString& name, const QString& path);
    int CurrentRow() const;

    TGSET* list = nullptr;
    TFmPathItemEdit* edit_ = nullptr;
};

} // namespace zentrik
