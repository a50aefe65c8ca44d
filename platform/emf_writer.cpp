/*
 * Builds an enhanced metafile in memory and saves it. Each drawing or object call appends one
 * finished record to records_, while recordCount_, nextHandle_ and bounds_ gather what the header
 * must state. Bytes() assembles header, records and end record in a new array, so it can be called
 * at any point and drawing can go on afterwards. A pen or brush must be created before it is
 * selected, because records are played in order.
 */
#include "platform/emf_writer.h"

#include "platform/emf_records.h"
#include "platform/exception.h"
#include "platform/round.h"

#include <QSaveFile>
#include <QtEndian>

namespace zentrik {

namespace {

constexpr uint32_t HeaderSize = 108;
constexpr uint32_t EofSize = 20;
constexpr uint32_t EmfVersion = 0x00010000;
// The reference screen: 1920 x 1080 pixels at 96 dpi.
constexpr int DevicePixelsX = 1920;
constexpr int DevicePixelsY = 1080;

// Overwrites four bytes in place without growing the array, so it must already reach offset + 4;
// Put is the one that appends.
void PutAt(QByteArray& bytes, int offset, uint32_t value) {
    qToLittleEndian(value, bytes.data() + offset);
}

void PutRectAt(QByteArray& bytes, int offset, int left, int top, int right, int bottom) {
    PutAt(bytes, offset, uint32_t(left));
    PutAt(bytes, offset + 4, uint32_t(top));
    PutAt(bytes, offset + 8, uint32_t(right));
    PutAt(bytes, offset + 12, uint32_t(bottom));
}

// The unit of the header's frame: 96 pixels give 96 * 2540 / 96 = 2540, which is 25.4 mm.
int PixelsToHundredthMm(int pixels) {
    return MulDiv(pixels, 2540, TEmfWriter::ReferencePixelsPerInch);
}

// Both factors are scaled by ten to keep 25.4 mm per inch in integers: 1920 * 254 / 960 = 508.
int PixelsToMillimetres(int pixels) {
    return MulDiv(pixels, 254, 10 * TEmfWriter::ReferencePixelsPerInch);
}

// Keeps the fraction that whole millimetres lose: 1080 pixels are 285.75 mm, but exactly 285750
// micrometres.
int PixelsToMicrometres(int pixels) {
    return MulDiv(pixels, 25400, TEmfWriter::ReferencePixelsPerInch);
}

} // namespace

TEmfWriter::TEmfWriter(int width, int height) : width_(width), height_(height) {}

// size covers the whole record, including these eight bytes, and readers step by it to the next
// record. It must agree with the Put calls that follow: an ellipse has four values, so 8 + 4 * 4 =
// 24.
void TEmfWriter::BeginRecord(uint32_t type, uint32_t size) {
    Put(type);
    Put(size);
    ++recordCount_;
}

void TEmfWriter::Put(uint32_t value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    records_.append(bytes, 4);
}

void TEmfWriter::PutRect(int left, int top, int right, int bottom) {
    Put(uint32_t(left));
    Put(uint32_t(top));
    Put(uint32_t(right));
    Put(uint32_t(bottom));
}

uint32_t TEmfWriter::CreatePen(TColor color, int width) {
    // Handles count up from 1 and are not reused after DeleteObject, so nextHandle_ is also the
    // handle count for the header.
    const uint32_t handle = nextHandle_++;
    BeginRecord(EMR_CREATEPEN, 28);
    Put(handle);
    Put(0); // PS_SOLID
    Put(uint32_t(width));
    // The pen width is stored as a point, of which only x counts.
    Put(0);
    Put(color);
    return handle;
}

uint32_t TEmfWriter::CreateBrush(TColor color) {
    const uint32_t handle = nextHandle_++;
    BeginRecord(EMR_CREATEBRUSHINDIRECT, 24);
    Put(handle);
    Put(0); // BS_SOLID
    Put(color);
    Put(0);
    return handle;
}

void TEmfWriter::SelectObject(uint32_t handle) {
    BeginRecord(EMR_SELECTOBJECT, 12);
    Put(handle);
}

void TEmfWriter::DeleteObject(uint32_t handle) {
    BeginRecord(EMR_DELETEOBJECT, 12);
    Put(handle);
}

// The record keeps the corners as given; only bounds_ needs them sorted. The first ellipse sets
// bounds_ outright, since uniting a null QRect with another gives the other.
void TEmfWriter::Ellipse(int left, int top, int right, int bottom) {
    BeginRecord(EMR_ELLIPSE, 24);
    PutRect(left, top, right, bottom);
    // The pen straddles the box's edge, so the box itself with its far edges bounds the drawing.
    bounds_ |=
        QRect(QPoint(qMin(left, right), qMin(top, bottom)), QPoint(qMax(left, right), qMax(top, bottom)));
}

QByteArray TEmfWriter::Bytes() const {
    QByteArray file(HeaderSize, '\0');
    file += records_;
    const int eof = int(file.size());
    file += QByteArray(EofSize, '\0');
    PutAt(file, eof, EMR_EOF);
    PutAt(file, eof + 4, EofSize);
    PutAt(file, eof + 8, 0);        // no palette entries
    PutAt(file, eof + 12, 16);      // offset of the (absent) palette
    PutAt(file, eof + 16, EofSize); // size of this record, read back from the file's end

    PutAt(file, 0, EMR_HEADER);
    PutAt(file, 4, HeaderSize);
    // Bounds are inclusive device pixels; an empty picture has an empty (inverted) box.
    if (bounds_.isEmpty())
        PutRectAt(file, 8, 0, 0, -1, -1);
    else
        PutRectAt(file, 8, bounds_.left(), bounds_.top(), bounds_.right(), bounds_.bottom());
    PutRectAt(file, 24, 0, 0, PixelsToHundredthMm(width_), PixelsToHundredthMm(height_));
    PutAt(file, 40, EmfSignature);
    PutAt(file, 44, EmfVersion);
    // Taken once the end record is in place, so it is the full length: 108 + 20 = 128 for an empty
    // picture.
    PutAt(file, 48, uint32_t(file.size()));
    // Adds the header and end record, which do not pass through BeginRecord.
    PutAt(file, 52, recordCount_ + 2);
    PutAt(file, 56, nextHandle_); // handle count incl. the reserved index 0; sReserved stays 0
    PutAt(file, 72, DevicePixelsX);
    PutAt(file, 76, DevicePixelsY);
    PutAt(file, 80, uint32_t(PixelsToMillimetres(DevicePixelsX)));
    PutAt(file, 84, uint32_t(PixelsToMillimetres(DevicePixelsY)));
    PutAt(file, 100, uint32_t(PixelsToMicrometres(DevicePixelsX)));
    PutAt(file, 104, uint32_t(PixelsToMicrometres(DevicePixelsY)));
    return file;
}

void TEmfWriter::SaveToFile(const QString& fileName) const {
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failure
    // before that leaves an existing file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(Bytes()) < 0 || !file.commit())
        throw EFileError(QStringLiteral("Cannot write file %1: %2").arg(fileName, file.errorString()));
}

} // namespace zentrik
