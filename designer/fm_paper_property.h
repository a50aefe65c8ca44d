#pragma once

#include "binding/vexo_form.h"
#include "designer/paper_presets.h"

#include <QDialog>
#include <QImage>
#include <QString>
#include <functional>
#include <span>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace zentrik {

class TLabelPrint;
class TVecCurrenceEdit;
class TVecIntegerEdit;

// The resolution a label takes: the lowest the rulers and printing work with, and the one a text
// that is no number gives.
constexpr int kMinDPI = 48;
constexpr int kDefaultDPI = 200;

// The dots per inch of the printer the user chose: the default printer, or the installed one of
// that name (a name no printer has fails with the "printer does not exist" message); 0 when the
// print system reports no resolution for it, which leaves the label's own. The printer is only
// asked, not selected: a print-service job may be printing on it.
int ChosenPrinterDpi(bool isDefault, const QString& name);

// The label setup dialog: printer and resolution, paper and label size, margins, the labels'
// columns and rows with their gaps, the label's quarter turn and four switches, with a preview of
// the sheet and ready-made layouts. Nothing reaches the document before OK.
class TFmPaperProperty : public TVexoForm<QDialog> {
    Q_OBJECT
public:
    explicit TFmPaperProperty(QWidget* parent = nullptr);

    // Fills the dialog from the document, which OK writes.
    void SetLabel(TLabelPrint* _aLabel);
    // The presets the printer takes, into the preset box.
    void AddPapersToCombo(const QString& PrinterName);
    // Draws the sheet preview and the two size lines from the edits.
    void DrawPaper();
    void UpdateMsg();

    // The last preview drawn (also shown in Image1).
    const QImage& PreviewImage() const { return preview_; }

    QString sMsgSizeError;

    QTabWidget* PageControl;
    QComboBox* ComboPrinter;
    QPushButton* Action_PrinterProperty;
    TVecIntegerEdit* Edit_DPI;
    QToolButton* btSyncDPI;
    QComboBox* ComboPaper;
    TVecCurrenceEdit* Edit_PaperWidth;
    TVecCurrenceEdit* Edit_PaperHeight;
    TVecCurrenceEdit* Edit_Width;
    TVecCurrenceEdit* Edit_Height;
    TVecCurrenceEdit* Edit_Left;
    TVecCurrenceEdit* Edit_Top;
    QSpinBox* Edit_ColumnCount;
    QSpinBox* Edit_RowCount;
    TVecCurrenceEdit* Edit_ColumnMargin;
    TVecCurrenceEdit* Edit_RowMargin;
    QRadioButton* Radio_RotateAngle[4];
    QCheckBox* Check_PrintRect;
    QCheckBox* Check_IsLock;
    QCheckBox* Check_AutoWidth;
    QCheckBox* Check_AutoHeight;
    QLabel* Image1;
    QLineEdit* Edit_PaperSize;
    QLineEdit* Edit_LabelSize;
    QPushButton* ActionOK;
    QPushButton* ActionCancel;

private:
    struct TKey {
        QString key;
        QString builtIn;
        std::function<void(const QString&)> set;
    };
    void Key(const QString& key, const QString& builtIn, const std::function<void(const QString&)>& set);
    template <class W> W* Captioned(W* widget, const QString& key, const QString& builtIn);
    QWidget* BuildPreview();
    QWidget* BuildPaperPage();
    QWidget* BuildOtherPage();
    QWidget* BuildPrinterGroup();
    QWidget* BuildPaperGroup();
    QWidget* BuildLayoutGroup();
    TVecCurrenceEdit* MmEdit(QGridLayout* grid, int row, int column, const QString& name, const QString& key,
                             const QString& builtIn);
    // The printer text: empty for the default-printer item.
    QString PrinterText() const;
    bool IsDefaultItem() const;
    std::span<const TPaperPreset> Presets(const QString& printer) const;
    void ComboPrinterChange();
    void ComboPaperChange();
    void ApplyPreset(const TPaperPreset& preset);
    void ActionPrinterPropertyExecute();
    void btSyncDPIClick();
    void ActionOKExecute();
    void WriteLabel();

    TLabelPrint* aLabel = nullptr;
    QString OldPrinterName;
    std::vector<TKey> keys_;
    QImage preview_;
    bool loading_ = false;
};

// The dialog while it runs; empty otherwise.
extern TFmPaperProperty* FmPaperProperty;

// Runs the label setup dialog on the document; true when OK wrote it (the document is then
// marked modified).
bool ExecPaperProperty(TLabelPrint& doc, QWidget* parent);

} // namespace zentrik
