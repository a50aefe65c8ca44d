/*
 * Checks an enhanced metafile held in memory and paints its ellipses with a QPainter. The
 * constructor walks the records once and accepts the data only if their sizes fit and an end
 * record is reached. Play relies on that: it walks them again without testing against the end of
 * the data, tracking created objects and the selected pen and brush. Records of other types are
 * passed over by their size.
 */
#include "platform/emf_player.h"

#include "platform/emf_records.h"
#include "platform/round.h"
#include "platform/tcolor.h"

#include <QtEndian>
#include <map>

namespace zentrik {

namespace {

constexpr int MinHeaderSize = 88;
constexpr uint32_t BS_NULL = 1;
constexpr uint32_t PS_NULL = 5;

// Works at any alignment and on any host byte order. There is no bounds check: the caller must
// make sure that four bytes follow the offset.
int32_t At(const QByteArray& bytes, qsizetype offset) {
    return qFromLittleEndian<int32_t>(bytes.constData() + offset);
}

// A QRect built from two points includes both, so its width() is right - left + 1; the users of
// this rectangle subtract that 1.
QRect RectAt(const QByteArray& bytes, qsizetype offset) {
    return QRect(QPoint(At(bytes, offset), At(bytes, offset + 4)),
                 QPoint(At(bytes, offset + 8), At(bytes, offset + 12)));
}

// A pen or brush as the records define it: a null style draws nothing.
struct TGdiObject {
    bool IsPen = false;
    bool Null = false;
    TColor Color = clBlack;
    int Width = 1;
};

// A handle outside these nine, including a lower one that wraps round in the unsigned subtraction,
// gives false and leaves object untouched.
bool StockObjectFor(uint32_t handle, TGdiObject& object) {
    switch (handle - EmfStockObject) {
    case 0:
        object = {false, false, clWhite, 0};
        return true;
    case 1:
        object = {false, false, 0xC0C0C0, 0};
        return true;
    case 2:
        object = {false, false, 0x808080, 0};
        return true;
    case 3:
        object = {false, false, 0x404040, 0};
        return true;
    case 4:
        object = {false, false, clBlack, 0};
        return true;
    case 5:
        object = {false, true, clBlack, 0};
        return true;
    case 6:
        object = {true, false, clWhite, 1};
        return true;
    case 7:
        object = {true, false, clBlack, 1};
        return true;
    case 8:
        object = {true, true, clBlack, 1};
        return true;
    default:
        return false;
    }
}

} // namespace

bool IsEmfData(const QByteArray& bytes) {
    return bytes.size() >= MinHeaderSize && At(bytes, 0) == EMR_HEADER &&
           uint32_t(At(bytes, 40)) == EmfSignature;
}

TEmfPlayer::TEmfPlayer(const QByteArray& bytes) : bytes_(bytes) {
    if (!IsEmfData(bytes))
        return;
    qsizetype pos = 0;
    bool ended = false;
    while (pos + 8 <= bytes.size() && !ended) {
        const uint32_t type = uint32_t(At(bytes, pos));
        const uint32_t size = uint32_t(At(bytes, pos + 4));
        // A size below 8 could stop the walk from advancing, and one beyond the remaining bytes
        // would lead outside the data.
        if (size < 8 || size % 4 != 0 || size > uint64_t(bytes.size() - pos))
            return;
        ended = type == EMR_EOF;
        pos += size;
    }
    frame_ = RectAt(bytes, 24);
    // The frame is inclusive and in 0.01 mm; the reference screen has 96 pixels per inch.
    size_ = QSize(MulDiv(frame_.width() - 1, 96, 2540), MulDiv(frame_.height() - 1, 96, 2540));
    // A frame from 0 to 2540 has width() 2541 and so gives 2540 * 96 / 2540 = 96 pixels. Both
    // sides must be positive because Play divides by them.
    valid_ = ended && size_.width() > 0 && size_.height() > 0;
}

void TEmfPlayer::Play(QPainter& painter, const QRectF& target) const {
    if (!valid_)
        return;
    painter.save();
    painter.translate(target.topLeft());
    // A target 192 wide for a picture of 96 pixels doubles every x, counted from the target's left
    // edge.
    painter.scale(target.width() / size_.width(), target.height() / size_.height());
    std::map<uint32_t, TGdiObject> handles;
    // A GDI device context also starts with a black pen and a white brush.
    TGdiObject pen{true, false, clBlack, 1};
    TGdiObject brush{false, false, clWhite, 0};
    qsizetype pos = 0;
    for (;;) {
        const uint32_t type = uint32_t(At(bytes_, pos));
        const uint32_t size = uint32_t(At(bytes_, pos + 4));
        if (type == EMR_EOF)
            break;
        const qsizetype body = pos + 8;
        // 28 bytes cover the last field read, the colour: 8 of record header, 16 of offset and 4
        // of value.
        if (type == EMR_CREATEPEN && size >= 28)
            handles[uint32_t(At(bytes_, body))] = {true, uint32_t(At(bytes_, body + 4)) == PS_NULL,
                                                   TColor(At(bytes_, body + 16)), At(bytes_, body + 8)};
        else if (type == EMR_CREATEBRUSHINDIRECT && size >= 24)
            handles[uint32_t(At(bytes_, body))] = {false, uint32_t(At(bytes_, body + 4)) == BS_NULL,
                                                   TColor(At(bytes_, body + 8)), 0};
        else if (type == EMR_DELETEOBJECT && size >= 12)
            handles.erase(uint32_t(At(bytes_, body)));
        else if (type == EMR_SELECTOBJECT && size >= 12) {
            const uint32_t handle = uint32_t(At(bytes_, body));
            TGdiObject object;
            // The object is copied, so deleting its handle later does not change the selected pen
            // or brush. An unknown handle selects the current pen again, which changes nothing.
            const auto found = handles.find(handle);
            if (found != handles.end())
                object = found->second;
            else if (!StockObjectFor(handle, object))
                object = pen;
            (object.IsPen ? pen : brush) = object;
        } else if (type == EMR_ELLIPSE && size >= 24) {
            painter.setPen(pen.Null ? QPen(Qt::NoPen) : QPen(ToQColor(pen.Color), qMax(1, pen.Width)));
            painter.setBrush(brush.Null ? QBrush(Qt::NoBrush) : QBrush(ToQColor(brush.Color)));
            // GDI's box leaves out its right and bottom edges.
            const QRect box = RectAt(bytes_, body).normalized();
            // Corners at 10 and 30 have width() 21, so the ellipse is 20 wide and spans 10 to 30.
            painter.drawEllipse(QRectF(box.left(), box.top(), box.width() - 1, box.height() - 1));
        }
        pos += size;
    }
    painter.restore();
}

} // namespace zentrik
