#pragma once

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <functional>
#include <utility>
#include <vector>

class QAction;
class QScrollArea;
class QToolButton;

namespace zentrik {

class TLabelPrint;

// The page picture of the preview: the page rendered at the printer's resolution, stretched to
// the label's size without smoothing, so the printer's dots stay visible.
class TPreviewImage : public QLabel {
public:
    using QLabel::QLabel;
    void SetPage(const QImage& page);
    const QImage& Page() const { return page_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage page_;
};

// Shows page by page the sheets a print of the label with the given counts would give, at a
// chosen magnification, and can start that print.
class TFmPreview : public QDialog {
    Q_OBJECT
public:
    explicit TFmPreview(QWidget* parent = nullptr);

    // The date of a print started here; the current time unless a test fixes it.
    std::function<QDateTime()> Clock;
    // Runs after a print from here, also after a failing one (the owner saves what it advanced).
    std::function<void()> AfterPrint;
    // The label's file, locked from before a print here until AfterPrint has saved; empty for a
    // label without one.
    QString LabelFile;

    // Binds the document and the counts; the record count is capped by what the sources that
    // advance per record still hold. Throws the sources' messages.
    void SetLabel(TLabelPrint* label, int repeat, int count);
    void DrawPaper();

    int PageCnt() const { return PageCnt_; }
    int RecordCnt() const { return nCnt; }
    int idxPage = 0;
    int Scale = 100;
    bool AutoScale = false;
    int wheelMode = 1;

    QAction* Action_Print;
    QAction* Action_Large;
    QAction* Action_Small;
    QAction* Action_Close;
    QAction* Action_Auto;
    QAction* Action_Prev;
    QAction* Action_Next;
    // The scale menu's preset of that percentage; null for another.
    QAction* ScaleAction(int percent) const;
    QLabel* Label_PageIdx;
    QLabel* Label_Scale;
    QWidget* Panel_Client;
    QScrollArea* ScrollBox1;
    TPreviewImage* Image1;

    void Action_AutoExecute();
    void Action_LargeExecute();
    void Action_SmallExecute();
    void Action_NextExecute();
    void Action_PrevExecute();
    void Action_PrintExecute();
    void SetScale(int scale);
    void UpdateMsg();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QAction* NewAction(const char* name, const char* caption);
    QToolButton* NewButton(QAction* action, int width);
    QWidget* CreateTopPanel();
    QWidget* CreateBottomPanel();
    void UpdatePageButtons();
    bool WheelEvent(class QWheelEvent* event);

    std::vector<std::pair<int, QAction*>> scaleActions_;
    TLabelPrint* aLabel = nullptr;
    int nRepeat = 1;
    int nCnt = 0;
    int PageCnt_ = 0;
};

} // namespace zentrik
