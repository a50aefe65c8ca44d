/*
 * Both passes walk Items and run the bitmap update only on elements whose ClassName is exactly
 * TLabelPic, so a class derived from it is passed over; UpdatePicBitsP also hands on RotateAngle.
 */
#include "label/document/label_print.h"
#include "label/elements/label_pic.h"

namespace zentrik {

namespace {

TLabelPic* PictureOf(TLabelItem* item) {
    auto* pic = dynamic_cast<TLabelPic*>(item);
    return pic && pic->ClassName() == QLatin1String("TLabelPic") ? pic : nullptr;
}

} // namespace

void TLabelPrint::UpdatePicBits() {
    for (const auto& item : Items)
        if (TLabelPic* pic = PictureOf(item.get()))
            pic->UpdatePicBits();
}

void TLabelPrint::UpdatePicBitsP(double dotsPerMm) {
    for (const auto& item : Items)
        if (TLabelPic* pic = PictureOf(item.get()))
            pic->UpdatePicBitsP(dotsPerMm, RotateAngle);
}

} // namespace zentrik
