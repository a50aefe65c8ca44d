#pragma once

#include "label/elements/label_item.h"

namespace zentrik {

// Inverts a rectangle of the label: what the elements before it drew there turns from black to
// white and back, which is how white text on a black bar prints ("ConvertBox" in element names).
// Inversion needs a raster canvas; printing renders label cells through images for it.
class TLabelConvert : public TLabelItem {
public:
    explicit TLabelConvert(TLabelPrint* owner);
    QString ClassName() const override { return QStringLiteral("TLabelConvert"); }

    void DrawSelf(TCanvas& canvas, Length xOff, Length yOff, double zoom, bool isDrawSelected) override;
    void PrintSelf(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) override;
    void PrintSelf90(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) override;
    void PrintSelf180(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) override;
    void PrintSelf270(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) override;
    void Print_com(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy, int angle);
    std::unique_ptr<TLabelItem> Copy() const override;

private:
    void Invert(TCanvas& canvas, Length xOff, Length yOff, double sx, double sy, double b, int angle) const;
};

} // namespace zentrik
