#include "label/foundation/file_routines.h"

#include "platform/exception.h"
#include "platform/locale_info.h"

#include <QFile>
#include <zlib.h>

namespace zentrik {

namespace {

constexpr qsizetype kLineLength = 76;

QByteArray Deflate(const QByteArray& bytes) {
    uLongf size = compressBound(uLong(bytes.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(bytes.constData()), uLong(bytes.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        throw EConvertError(QStringLiteral("Cannot compress the data"));
    out.resize(qsizetype(size));
    return out;
}

// Inflates in chunks: the packed form carries no length, and a hostile text must not make us
// allocate more than its data actually expands to.
QByteArray Inflate(const QByteArray& packed) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        throw EConvertError(QStringLiteral("Cannot unpack the data"));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    zs.avail_in = uInt(packed.size());
    QByteArray out;
    char chunk[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(chunk);
        zs.avail_out = sizeof chunk;
        status = inflate(&zs, Z_NO_FLUSH);
        out.append(chunk, qsizetype(sizeof chunk - zs.avail_out));
    }
    inflateEnd(&zs);
    if (status != Z_STREAM_END)
        throw EConvertError(QStringLiteral("The packed data is damaged"));
    return out;
}

} // namespace

QString DetectFileEncoding(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return SystemCodePage();
    const QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QStringLiteral("UTF-8");
    if (bytes.startsWith("\xFF\xFE"))
        return QStringLiteral("UTF-16LE");
    if (bytes.startsWith("\xFE\xFF"))
        return QStringLiteral("UTF-16BE");
    return EncodingWithoutBom(bytes);
}

QString PackBytes(const QByteArray& bytes) {
    const QByteArray base64 = Deflate(bytes).toBase64();
    QByteArray lines;
    for (qsizetype i = 0; i < base64.size(); i += kLineLength) {
        if (i > 0)
            lines += "\r\n";
        lines += base64.mid(i, kLineLength);
    }
    return QString::fromLatin1(lines);
}

QByteArray UnpackText(const QString& text) {
    QByteArray base64 = text.toLatin1();
    base64.replace("\r", "").replace("\n", "").replace(" ", "");
    const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw EConvertError(QStringLiteral("The packed text is not Base64"));
    return Inflate(*decoded);
}

QString StreamToPackedText(QIODevice& stream) {
    stream.seek(0);
    return PackBytes(stream.readAll());
}

void PackedTextToStream(const QString& text, QIODevice& stream) {
    const QByteArray bytes = UnpackText(text);
    if (stream.write(bytes) != bytes.size())
        throw EFileError(QStringLiteral("Cannot write the unpacked data: %1").arg(stream.errorString()));
}

} // namespace zentrik
