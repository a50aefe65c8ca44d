#include "platform/gdi_font.h"

#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <optional>
#include <utility>

namespace zentrik {

namespace {

// Fonts are measured on a small raster image of the calling thread, never on a screen, so that
// measuring works in print-service threads and headless runs alike.
const QImage& ScratchDevice() {
    thread_local const QImage image(1, 1, QImage::Format_RGB32);
    return image;
}

int CellHeight(const QFont& font) {
    QFontMetrics metrics(font, &ScratchDevice());
    return metrics.ascent() + metrics.descent();
}

struct PixelSizeKey {
    QString face;
    int weight;
    bool italic;
    int cellHeight;
    bool operator==(const PixelSizeKey&) const = default;
};

size_t qHash(const PixelSizeKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.face, key.weight, key.italic, key.cellHeight);
}

// The pixel size whose cell height comes closest to the wanted one (not above it when two are
// equally close), found from the face's cell-to-size ratio and checked by measuring.
int PixelSizeForCell(QFont font, int cellHeight) {
    constexpr int reference = 1000;
    font.setPixelSize(reference);
    const int referenceCell = std::max(CellHeight(font), 1);
    const int estimate = std::max(1, int(std::lround(double(cellHeight) * reference / referenceCell)));
    int best = estimate;
    int bestError = -1;
    for (int size = std::max(1, estimate - 2); size <= estimate + 2; ++size) {
        font.setPixelSize(size);
        const int cell = CellHeight(font);
        const int error = std::abs(cell - cellHeight) * 2 + (cell > cellHeight ? 1 : 0);
        if (bestError < 0 || error < bestError) {
            best = size;
            bestError = error;
        }
    }
    return best;
}

int CachedPixelSize(const QFont& font, int cellHeight) {
    static std::mutex mutex;
    static QHash<PixelSizeKey, int> cache;
    const PixelSizeKey key{font.family(), font.weight(), font.italic(), cellHeight};
    {
        std::lock_guard lock(mutex);
        auto it = cache.constFind(key);
        if (it != cache.constEnd())
            return *it;
    }
    const int size = PixelSizeForCell(font, cellHeight);
    std::lock_guard lock(mutex);
    cache.insert(key, size);
    return size;
}

// The last few results of a thread, newest replacing oldest. Printing a label asks for the same
// fonts and measures the same lines again and again (fitting, aligning, drawing), and each font
// or measure costs microseconds of font matching or shaping.
template <class Key, class Value, size_t Size = 8> class TRecentResults {
public:
    const Value* Find(const Key& key) const {
        for (const auto& entry : entries_)
            if (entry && entry->first == key)
                return &entry->second;
        return nullptr;
    }
    const Value& Add(const Key& key, Value value) {
        auto& entry = entries_[next_];
        next_ = (next_ + 1) % Size;
        entry.emplace(key, std::move(value));
        return entry->second;
    }

private:
    std::array<std::optional<std::pair<Key, Value>>, Size> entries_;
    size_t next_ = 0;
};

TGdiFont MatchQFont(const TLogFont& logFont) {
    QFont font;
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setFamilies({SubstituteFaceName(logFont.lfFaceName)});
    const int weight = logFont.lfWeight <= 0 ? 400 : std::min(logFont.lfWeight, 1000);
    font.setWeight(QFont::Weight(weight));
    font.setItalic(logFont.lfItalic != 0);
    font.setUnderline(logFont.lfUnderline != 0);
    font.setStrikeOut(logFont.lfStrikeOut != 0);
    font.setKerning(false);
    int cellHeight = logFont.lfHeight == 0 ? kDefaultFontCellHeight : logFont.lfHeight;
    if (cellHeight < 0) {
        font.setPixelSize(-cellHeight);
        cellHeight = CellHeight(font);
    } else {
        font.setPixelSize(CachedPixelSize(font, cellHeight));
    }
    if (logFont.lfWidth != 0) {
        const int natural = std::max(QFontMetrics(font, &ScratchDevice()).averageCharWidth(), 1);
        const int stretch = int(std::lround(std::abs(logFont.lfWidth) * 100.0 / natural));
        font.setStretch(std::clamp(stretch, 1, 4000));
    }
    return {font, cellHeight};
}

struct TAdvanceKey {
    QFont font;
    int charExtra;
    QString text;
    bool operator==(const TAdvanceKey&) const = default;
};

int Advance(const QFont& font, int charExtra, const QString& text) {
    thread_local TRecentResults<TAdvanceKey, int> recent;
    TAdvanceKey key{font, charExtra, text};
    if (const int* width = recent.Find(key))
        return *width;
    QFont spaced = font;
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, charExtra);
    return recent.Add(key, QFontMetrics(spaced, &ScratchDevice()).horizontalAdvance(text));
}

} // namespace

QString SubstituteFaceName(const QString& faceName) {
    static const QHash<QString, QString> substitutes{
        {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("微软雅黑"), QStringLiteral("WenQuanYi Zen Hei")},
        {QStringLiteral("宋体"), QStringLiteral("WenQuanYi Zen Hei")},
        {QStringLiteral("黑体"), QStringLiteral("WenQuanYi Zen Hei")},
    };
    return substitutes.value(faceName, faceName);
}

TGdiFont MakeQFont(const TLogFont& logFont) {
    thread_local TRecentResults<TLogFont, TGdiFont> recent;
    if (const TGdiFont* font = recent.Find(logFont))
        return *font;
    return recent.Add(logFont, MatchQFont(logFont));
}

QSize TextExtent(const TGdiFont& font, int charExtra, const QString& text) {
    return QSize(text.isEmpty() ? 0 : Advance(font.Font, charExtra, text), font.CellHeight);
}

} // namespace zentrik
