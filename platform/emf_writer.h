#pragma once

#include "platform/tcolor.h"

#include <QByteArray>
#include <QRect>
#include <QString>
#include <cstdint>

namespace zentrik {

// Writes an enhanced metafile (EMF) record by record. Linux has no metafile device, so the file
// is built from the public record layout: header, object records, drawing records, end record.
// Coordinates are pixels of a 96-dpi reference screen; the header's frame is derived from them
// in 0.01 mm, so other programs show the picture at its intended physical size.
class TEmfWriter {
public:
    static constexpr int ReferencePixelsPerInch = 96;
    static constexpr uint32_t WhiteBrush = 0x80000000; // stock objects
    static constexpr uint32_t BlackPen = 0x80000007;

    // A picture of width x height reference pixels.
    TEmfWriter(int width, int height);

    // Object records return the handle-table index of the new object.
    uint32_t CreatePen(TColor color, int width);
    uint32_t CreateBrush(TColor color);
    void SelectObject(uint32_t handle);
    void DeleteObject(uint32_t handle);
    void Ellipse(int left, int top, int right, int bottom);

    // The complete file: the header filled in and the end record appended.
    QByteArray Bytes() const;
    // Replaces the file in one step; throws EFileError when it cannot be written.
    void SaveToFile(const QString& fileName) const;

private:
    void BeginRecord(uint32_t type, uint32_t size);
    void Put(uint32_t value);
    void PutRect(int left, int top, int right, int bottom);

    int width_;
    int height_;
    QByteArray records_;
    uint32_t recordCount_ = 0;
    uint32_t nextHandle_ = 1;
    QRect bounds_;
};

} // namespace zentrik
