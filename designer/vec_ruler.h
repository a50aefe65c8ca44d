#pragma once

#include <QWidget>

namespace zentrik {

// What the ruler's unit setting may name; the scale is always drawn in millimetres.
enum TVecRulerUnits { ruCM, ruInches, ruPixels, ruChars };

// A ruler strip in millimetres with centimetre numbers beside the design canvas. It follows the
// label's position (Offset), the zoom (Scale, DPI) and the scroll position (Start), and marks the
// current element's extent with a black band.
class TVecRuler : public QWidget {
    Q_OBJECT
public:
    explicit TVecRuler(Qt::Orientation orientation, QWidget* parent = nullptr);

    Qt::Orientation Orientation() const { return orientation_; }
    int Offset() const { return FOffset; }
    void SetOffset(int value);
    long double Scale() const { return FScale; }
    void SetScale(long double value);
    int DPI() const { return FDPI; }
    void SetDPI(int value);
    long double Start() const { return FStart; }
    void SetStart(long double value);
    TVecRulerUnits Units() const { return FUnits; }
    void SetUnits(TVecRulerUnits value);
    long double Position() const { return FPosition; }
    void SetPosition(long double value);
    int Size() const { return FSize; }
    void SetSize(int value);

    // The band in millimetres; a negative length marks towards smaller values.
    void SetBlackArea(long double startBlack, long double lenBlack, bool isShowBlack);
    long double StartBlack() const { return FStartBlack; }
    long double LenBlack() const { return FLenBlack; }
    bool IsShowBlack() const { return FIsShowBlack; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    long double PixelsPerMm() const;
    int Length() const;
    int PosOf(long double mm) const;
    void DrawScale(QPainter& painter) const;
    void DrawTick(QPainter& painter, int pos, int length) const;
    void DrawNumber(QPainter& painter, int pos, int number) const;
    void DrawBand(QPainter& painter) const;

    Qt::Orientation orientation_;
    int FOffset = 0;
    long double FScale = 1.0L;
    int FDPI = 300;
    long double FStart = 0;
    TVecRulerUnits FUnits = ruCM;
    long double FPosition = 0;
    int FSize = 0;
    long double FStartBlack = 0;
    long double FLenBlack = 0;
    bool FIsShowBlack = false;
};

} // namespace zentrik
