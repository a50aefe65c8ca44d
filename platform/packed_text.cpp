/*
 * Packing deflates the bytes, encodes them and only then breaks the text into lines; unpacking
 * takes the same steps backwards. Both work wholly in memory and keep no state between calls. A
 * failing step throws, so a caller never receives a partial result.
 */
#include "platform/packed_text.h"

#include "platform/exception.h"

#include <zlib.h>

namespace zentrik {

namespace {

constexpr int kLineLength = 76;

QByteArray Deflate(const QByteArray& bytes) {
    // The worst-case size lets one compress2 call suffice; size goes in as the capacity and comes
    // back as the length used.
    uLongf size = compressBound(uLong(bytes.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    const int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                             reinterpret_cast<const Bytef*>(bytes.constData()), uLong(bytes.size()),
                             Z_DEFAULT_COMPRESSION);
    if (rc != Z_OK)
        throw Exception(QStringLiteral("Cannot compress data (zlib error %1)").arg(rc));
    out.resize(qsizetype(size));
    return out;
}

QByteArray Inflate(const QByteArray& packed) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        throw Exception(QStringLiteral("Cannot start zlib"));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    zs.avail_in = uInt(packed.size());
    QByteArray out;
    char chunk[64 * 1024];
    int rc = Z_OK;
    // The unpacked size is not known beforehand, so output is gathered in pieces of up to 64 KiB.
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(chunk);
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        out.append(chunk, qsizetype(sizeof chunk - zs.avail_out));
    }
    // Released before the check, so the throw does not leak zlib's state.
    inflateEnd(&zs);
    // Z_BUF_ERROR here means the input ended before the stream did.
    if (rc != Z_STREAM_END)
        throw EConvertError(QStringLiteral("The packed data is not a valid zlib stream"));
    return out;
}

} // namespace

QString StreamToPackedText(const QByteArray& bytes) {
    const QByteArray base64 = Deflate(bytes).toBase64();
    QByteArray text;
    // Room for the line breaks: 200 characters reserve 200 / 76 * 2 + 2 = 6 more bytes, and their
    // two breaks take 4.
    text.reserve(base64.size() + base64.size() / kLineLength * 2 + 2);
    for (qsizetype pos = 0; pos < base64.size(); pos += kLineLength) {
        if (pos > 0)
            text.append("\r\n");
        text.append(base64.mid(pos, kLineLength));
    }
    return QString::fromLatin1(text);
}

QByteArray PackedTextToStream(const QString& text) {
    QByteArray base64 = text.toLatin1();
    // The strict decoding below would refuse the line breaks that packing puts in.
    base64.removeIf([](char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t'; });
    auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw EConvertError(QStringLiteral("The packed data is not valid Base64 text"));
    return Inflate(*decoded);
}

} // namespace zentrik
