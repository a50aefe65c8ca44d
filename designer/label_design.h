#pragma once

#include "designer/canvas_openers.h"
#include "label/elements/label_item.h"

#include <QImage>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QRubberBand;
class QScrollArea;
class QTimer;

namespace zentrik {

class TDocumentController;
class TLabelPrint;
class TPropertyHolder;
class TVecRuler;

// What a left-button press does (decided while hovering) or is doing; the last four name the
// corner being dragged.
enum TLabelMouseState {
    SELECTING,
    MS_MOVING,
    MS_SIZING,
    MS_SELECT_MOVING,
    MS_SELECT_CTRL,
    LEFTTOPSIZING,
    RIGHTTOPSIZING,
    RIGHTBOTTOMSIZING,
    LEFTBOTTOMSIZING
};

// The design canvas inside the main window's scroll box: shows the controller's document at the
// zoom and turns mouse and keyboard gestures into edits run through the controller. It follows
// the controller's news: a change or a new selection redraws it, marks the rulers and fills the
// property holder's page. The main window sizes it (SetZoom).
class TLabelDesign : public QWidget {
    Q_OBJECT
public:
    explicit TLabelDesign(TDocumentController& controller, QWidget* parent = nullptr);

    // 1.0 shows the label at its own resolution, DPI / 25.4 pixels per millimetre.
    long double Zoom() const { return FZoom; }
    void SetZoom(long double zoom);

    TDocumentController& Controller() const { return controller_; }
    // The controller's current document; null without one.
    TLabelPrint* Document() const;
    // The windows a double click opens, provided by the main window.
    TCanvasOpeners Openers;
    TVecRuler* ruX = nullptr;
    TVecRuler* ruY = nullptr;
    QLabel* Panel_CheckResult = nullptr;
    TPropertyHolder* holder = nullptr;

    TLabelMouseState OPeratingType = SELECTING;
    TLabelMouseState SizingDerection = SELECTING;
    QPointF MovingStartPos;
    QPointF MovingLastPos;
    // While a modal picture window opened from here runs, the mouse is ignored.
    bool IsBusy = false;
    // For a second after UpdateSize every button but the middle one is ignored.
    bool IsSizing = false;
    // 1: the mouse wheel scrolls the view; 0: it zooms.
    int wheelMode = 1;

    QString sMsgPropPaper;
    QString sMsgPropBarcode;
    QString sMsgProp2D;
    QString sMsgPropText;
    QString sMsgPropShape;
    QString sMsgPropLine;
    QString sMsgPropGrid;
    QString sMsgPropImage;
    QString sMsgPropReverse;
    QString sMsgPictureFile;
    // The keys of the language section "PropertyHolder" with their built-in texts.
    static QList<std::pair<QString, QString>> BuiltInTexts();
    void UpdateMsg();

    // Screen pixels per millimetre: DPI / 25.4 x zoom; 0 without a document.
    long double PixelsPerMm() const;
    // A canvas pixel position as label units (1/10000 mm, the label's margin taken off); false
    // when the document's scale gives no pixels per millimetre.
    bool ToLabel(QPointF pixel, Length& X, Length& Y) const;

    void SelectObj(QPointF pixel);
    void UpdateEditor();
    void UpdateRuler();
    void UpdateRulerPos();
    void UpdateSize();
    // Every text that sizes itself to its content measures itself again (the fonts of the
    // screen may have changed while the window was inactive).
    void UpdateTextSize();
    void UpdateCheckResult();
    // The document changed: its picture is drawn again at the next paint.
    void Invalidate();

    // The one-second period after UpdateSize; its timeout ends IsSizing.
    QTimer* SizingTimer() const { return timer1; }
    QRubberBand* RubberBand() const { return band_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    struct TRenderKey {
        const TLabelPrint* doc = nullptr;
        int dpi = 0;
        QSize size;
        long double zoom = 0;
        bool operator==(const TRenderKey&) const = default;
    };

    QScrollArea* ScrollBox() const;
    void SetWheelCursor();
    void ToggleWheelMode();
    void Hover(QPointF pixel, Qt::KeyboardModifiers modifiers);
    void PressLeft(QPointF pixel);
    void StartSizingAtCorner(QPointF pixel);
    std::optional<TLabelMouseState> HandleUnder(QPointF pixel) const;
    // The zoom the label engine draws the selection frames at: its view scale is 4 pixels per
    // millimetre.
    double FrameZoom() const;
    void DragTo(QPointF pixel);
    void MoveSelection(QPointF pixel);
    void ScrollAlongSelection(QPointF pixel);
    void SizeCurrent(QPointF pixel);
    void ShowBand();
    void SelectBand(bool toggle);
    bool CtrlKey(const QKeyEvent& event);
    bool AltKey(const QKeyEvent& event);
    bool PlainKey(const QKeyEvent& event);
    void Nudge(Length dx, Length dy);
    void ResizeSelected(Length dx, Length dy);
    void ResizeFont(Length dy);
    void KeyEdit(const std::function<void(TLabelPrint&)>& edit);
    void AfterEdit();
    void AfterSelect();
    void FollowDocument();
    void OpenContentEditor(TLabelItem& item);
    void OpenPictureLibrary(TLabelItem& item);
    void OpenLabelSetup();
    void RenderLabel();

    TDocumentController& controller_;
    long double FZoom = 1.0L;
    QTimer* timer1 = nullptr;
    QRubberBand* band_ = nullptr;
    QImage picture_;
    TRenderKey rendered_;
    bool dirty_ = true;
};

} // namespace zentrik
