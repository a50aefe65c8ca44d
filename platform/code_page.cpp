#include "platform/code_page.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <map>

namespace zentrik {

namespace {

QByteArray CodecName(int codePage) {
    if (codePage == 65001)
        return "UTF-8";
    return "CP" + QByteArray::number(codePage == 0 ? 1252 : codePage);
}

// The converter substitutes what the page cannot hold (ICU writes SUB or '?'); a character is held only
// when its bytes read back as itself. (The converters' error flag is no help: it stays set.)
bool RoundTrips(QStringEncoder& encoder, QStringDecoder& decoder, QStringView text, QByteArray& bytes) {
    encoder.resetState();
    decoder.resetState();
    bytes = encoder.encode(text);
    return QString(decoder.decode(bytes)) == text;
}

struct TConverters {
    explicit TConverters(const QByteArray& name) : encoder(name.constData()), decoder(name.constData()) {}
    QStringEncoder encoder;
    QStringDecoder decoder;
};

// A few code pages serve a whole run.
constexpr size_t kKeptCodePages = 16;

// Opening a code page's converters costs more than converting a symbol's text with them, so each
// thread keeps those of the code pages it used last; a stored file may name any number, so they are
// dropped after a few.
TConverters& ConvertersFor(int codePage) {
    thread_local std::map<int, TConverters> kept;
    auto found = kept.find(codePage);
    if (found != kept.end())
        return found->second;
    if (kept.size() >= kKeptCodePages)
        kept.clear();
    return kept.try_emplace(codePage, CodecName(codePage)).first->second;
}

} // namespace

std::optional<TCodePageBytes> ToCodePage(const QString& text, int codePage, char replacement) {
    TConverters& converters = ConvertersFor(codePage);
    QStringEncoder& encoder = converters.encoder;
    QStringDecoder& decoder = converters.decoder;
    if (!encoder.isValid() || !decoder.isValid())
        return std::nullopt;
    TCodePageBytes result;
    if (RoundTrips(encoder, decoder, text, result.bytes))
        return result;
    result.bytes.clear();
    QByteArray one;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        if (RoundTrips(encoder, decoder, QStringView(text).mid(i, n), one)) {
            result.bytes += one;
        } else {
            result.bytes += replacement;
            ++result.unmappable;
        }
        i += n - 1;
    }
    return result;
}

} // namespace zentrik
