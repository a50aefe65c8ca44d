#pragma once

#include "label/elements/label_item.h"
#include "label/foundation/picture.h"

#include <QImage>

namespace zentrik {

// A picture on the label: a raster picture or metafile kept as its original bytes, or an SVG
// picture kept as its source; turned by quarter turns, optionally black and white, optionally
// shown in the design view only, optionally reloaded from the file a label parameter names.
class TLabelPic : public TLabelItem {
public:
    explicit TLabelPic(TLabelPrint* owner);
    QString ClassName() const override { return QStringLiteral("TLabelPic"); }

    bool IsJustShow = false;
    QString PathParaValue;
    QString FileType;
    // The picture's own quarter-turn code 0..3 (counter-clockwise).
    int Angle = 0;
    bool IsBlack = false;

    const QString& PathPara() const { return pathPara_; }
    void SetPathPara(const QString& value) { pathPara_ = value; }

    const TPicture& Picture() const { return img_; }
    const TSvgPicture& Svg() const { return fsvg_; }
    bool IsSvg() const { return FileType == QLatin1String("svg"); }
    // The design bitmap (label resolution) and the print bitmap (printer resolution).
    const QImage& Bits() const { return bits_; }
    const QImage& BitsP() const { return bitsP_; }

    // Renders the picture upright at dx dots per millimetre, turned by theAngle, white transparent.
    void GenBits(double dx, int theAngle, QImage& theBits) const;
    // Loads a picture file; a file that cannot be read leaves the element as it was and returns
    // false.
    bool LoadImageFromFile(const QString& sFileName);
    // Makes the element an SVG picture of that source; a source that does not parse leaves the
    // element as it was and returns false.
    bool LoadSvgText(const QByteArray& source);
    void Rotate();
    void Rotate2();
    // Throw EConvertError when the element has no picture to take the proportions from.
    void SyncWidth();
    void SyncHeight();
    // The document's rendering of the design bitmap after a load, and of the print bitmap before a
    // job at the printer's dots per millimetre and the label's rotation code.
    void UpdatePicBits();
    void UpdatePicBitsP(double dx, int labelAngle);

    void DrawSelf(TCanvas& canvas, Length xOff, Length yOff, double zoom, bool isDrawSelected) override;
    void PrintSelf(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) override;
    void PrintSelf90(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) override;
    void PrintSelf180(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) override;
    void PrintSelf270(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy) override;
    void Print_com(TCanvas& canvas, Length xOff, Length yOff, double dx, double dy, int angle);
    std::unique_ptr<TLabelItem> Copy() const override;
    void StopSizing() override;
    void Save2Node(TXmlNode node) const override;
    void Load4Node(TXmlNode node) override;

private:
    // What a bitmap was rendered for; a bitmap is rendered again only when this changes.
    struct TBitsKey {
        double Dx = 0;
        int Angle = -1;
        Length Width, Height;
        quint64 Picture = 0;
        bool operator==(const TBitsKey&) const = default;
    };
    TBitsKey KeyFor(double dx, int angle) const;
    void RenderBits(double dx, int angle, QImage& theBits, TBitsKey& key);
    // The value of the path parameter, or an empty text when there is none.
    QString PathParaCurrentValue() const;
    double PictureRatio() const;
    void PictureChanged() { ++pictureVersion_; }

    QString pathPara_;
    TPicture img_;
    TSvgPicture fsvg_;
    QImage bits_;
    QImage bitsP_;
    TBitsKey bitsKey_;
    TBitsKey bitsPKey_;
    quint64 pictureVersion_ = 1;
};

} // namespace zentrik
