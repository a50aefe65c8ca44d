#include "platform/workbook/xlsx_reader.h"

#include "platform/message_texts.h"
#include "platform/table_bounds.h"
#include "platform/workbook/sheet_cells.h"
#include "platform/workbook/xml_chunks.h"

#include <QDateTime>
#include <QFile>
#include <QSet>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <pugixml.hpp>
#include <string_view>
#include <zip.h>

namespace zentrik {
namespace {

// The sheet and shared-string parts are read in pieces, so their size costs time, not memory: a
// part may hold as many cells as a data table with some 64 bytes of markup each. The workbook,
// relationship and style parts are read whole and are small in any real workbook.
constexpr qsizetype kMaxPartBytes = TTableBounds::kMaxCells * 64;
constexpr qsizetype kMaxWholePartBytes = qsizetype(16) << 20;
// The markup of a cell or string item with a value takes at least this many bytes ("<c><v>1</v></c>"
// 15, "<si><t>a</t></si>" 17), so a part of n bytes holds no more than n / kMinItemBytes of them.
constexpr qsizetype kMinItemBytes = 8;

// A decimal number of digits alone, at most max; none when the text is not one.
std::optional<quint32> ParseNumber(std::string_view text, quint32 max) {
    quint32 value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > max)
        return std::nullopt;
    return value;
}

const char* LocalName(const pugi::xml_node& node) {
    const char* name = node.name();
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

bool Is(const pugi::xml_node& node, const char* localName) {
    return std::strcmp(LocalName(node), localName) == 0;
}

pugi::xml_node Child(const pugi::xml_node& node, const char* localName) {
    for (pugi::xml_node child : node.children())
        if (Is(child, localName))
            return child;
    return {};
}

// The value of an attribute by its local name, whatever prefix the writer chose.
const char* Attribute(const pugi::xml_node& node, const char* localName) {
    for (pugi::xml_attribute a : node.attributes()) {
        const char* colon = std::strrchr(a.name(), ':');
        if (std::strcmp(colon ? colon + 1 : a.name(), localName) == 0)
            return a.value();
    }
    return "";
}

// The text of a string item: its own "t" or its runs' "t" in order; phonetic runs are left out.
QString StringItemText(const pugi::xml_node& item) {
    QString text;
    for (pugi::xml_node part : item.children()) {
        if (Is(part, "t"))
            text += QString::fromUtf8(part.child_value());
        else if (Is(part, "r"))
            text += QString::fromUtf8(Child(part, "t").child_value());
    }
    return text;
}

// The cell's 0-based row and column from a reference such as "AB12"; false when it is not one or
// lies outside the sheet.
bool ParseReference(std::string_view ref, int& row, int& column) {
    const size_t letters = std::min(ref.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), ref.size());
    if (letters == 0 || letters > 3)
        return false;
    int c = 0;
    for (const char letter : ref.substr(0, letters))
        c = c * 26 + (letter - 'A' + 1);
    const std::optional<quint32> r = ParseNumber(ref.substr(letters), TSheetCells::kMaxRows);
    if (!r || *r == 0 || c > TSheetCells::kMaxColumns)
        return false;
    row = int(*r) - 1;
    column = c - 1;
    return true;
}

class TXlsxWorkbook : public TWorkbookReader {
public:
    explicit TXlsxWorkbook(const QString& fileName) {
        int error = 0;
        zip_.reset(zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &error));
        if (!zip_)
            throw EWorkbookError(MessageText(TMsg::NotXlsxWorkbook));
        ReadWorkbook();
    }

    QStringList SheetNames() const override { return names_; }
    TUsedRange UsedRange(int sheet) override { return Sheet(sheet).UsedRange(); }
    QString CellText(int sheet, int row, int column) override { return Sheet(sheet).Text(row, column); }

private:
    using ZipFile = std::unique_ptr<zip_file_t, decltype(&zip_fclose)>;

    // A part opened for reading; none when the package lacks it. A part that says it is larger
    // than maxBytes is refused before anything is unpacked.
    ZipFile Open(const std::string& name, qsizetype maxBytes) const {
        zip_stat_t stat;
        if (zip_stat(zip_.get(), name.c_str(), 0, &stat) != 0)
            return {nullptr, &zip_fclose};
        const QString part = QString::fromStdString(name);
        if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > zip_uint64_t(maxBytes))
            throw EWorkbookError(
                MessageText(TMsg::PartTooLarge).arg(part, QString::number(maxBytes / 1000000)));
        ZipFile file(zip_fopen(zip_.get(), name.c_str(), 0), &zip_fclose);
        if (!file)
            throw EWorkbookError(MessageText(TMsg::PartDamaged).arg(part));
        return file;
    }

    // The pieces of a part's container (see TXmlChunks); none when the package lacks the part.
    std::optional<TXmlChunks> Chunks(const std::string& name, const QByteArrayList& path,
                                     bool flatten) const {
        std::shared_ptr<zip_file_t> file = Open(name, kMaxPartBytes);
        if (!file)
            return std::nullopt;
        const QString part = QString::fromStdString(name);
        auto read = [file, part](char* buffer, qsizetype size) {
            const zip_int64_t n = zip_fread(file.get(), buffer, zip_uint64_t(size));
            if (n < 0)
                throw EWorkbookError(MessageText(TMsg::PartDamaged).arg(part));
            return qsizetype(n);
        };
        return TXmlChunks(read, path, flatten, part, kMaxPartBytes);
    }

    // The size a part says it unpacks to; 0 when the package lacks it.
    qsizetype Size(const std::string& name) const {
        zip_stat_t stat;
        if (zip_stat(zip_.get(), name.c_str(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            return 0;
        return qsizetype(std::min<zip_uint64_t>(stat.size, zip_uint64_t(kMaxPartBytes)));
    }

    // Parses a small part whole; false when the package lacks it.
    bool Load(pugi::xml_document& doc, const std::string& name) const {
        const ZipFile file = Open(name, kMaxWholePartBytes);
        if (!file)
            return false;
        QByteArray bytes(kMaxWholePartBytes + 1, Qt::Uninitialized);
        const zip_int64_t n = zip_fread(file.get(), bytes.data(), zip_uint64_t(bytes.size()));
        const QString part = QString::fromStdString(name);
        if (n < 0)
            throw EWorkbookError(MessageText(TMsg::PartDamaged).arg(part));
        if (n > kMaxWholePartBytes)
            throw EWorkbookError(
                MessageText(TMsg::PartTooLarge).arg(part, QString::number(kMaxWholePartBytes / 1000000)));
        if (!doc.load_buffer(bytes.constData(), size_t(n)))
            throw EWorkbookError(MessageText(TMsg::PartNotXml).arg(part));
        return true;
    }

    // Relationship targets by id, and by type ending, of a part's .rels file, as package paths.
    struct Relations {
        std::map<std::string, std::string> byId;
        std::map<std::string, std::string> byType;
    };
    Relations ReadRelations(const std::string& part) const {
        const size_t slash = part.rfind('/');
        const std::string folder = slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
        const std::string relsName = folder + "_rels/" + part.substr(folder.size()) + ".rels";
        Relations rels;
        pugi::xml_document doc;
        if (!Load(doc, relsName))
            return rels;
        for (pugi::xml_node rel : doc.document_element().children()) {
            std::string target = Attribute(rel, "Target");
            target = !target.empty() && target[0] == '/' ? target.substr(1) : folder + target;
            const std::string type = Attribute(rel, "Type");
            rels.byId[Attribute(rel, "Id")] = target;
            rels.byType[type.substr(type.rfind('/') + 1)] = target;
        }
        return rels;
    }

    void ReadWorkbook() {
        const Relations root = ReadRelations("");
        const auto office = root.byType.find("officeDocument");
        const std::string workbookPart = office != root.byType.end() ? office->second : "xl/workbook.xml";
        pugi::xml_document doc;
        if (!Load(doc, workbookPart))
            throw EWorkbookError(MessageText(TMsg::NoWorkbookPart));
        const Relations rels = ReadRelations(workbookPart);
        const pugi::xml_node workbook = doc.document_element();
        const std::string date1904 = Attribute(Child(workbook, "workbookPr"), "date1904");
        date1904_ = date1904 == "1" || date1904 == "true";
        for (pugi::xml_node sheet : Child(workbook, "sheets").children()) {
            const auto target = rels.byId.find(Attribute(sheet, "id"));
            names_ << QString::fromUtf8(Attribute(sheet, "name"));
            sheetParts_.push_back(target == rels.byId.end() ? std::string() : target->second);
        }
        ReadSharedStrings(rels);
        ReadStyles(rels);
    }

    void ReadSharedStrings(const Relations& rels) {
        const auto part = rels.byType.find("sharedStrings");
        const std::string name = part != rels.byType.end() ? part->second : "xl/sharedStrings.xml";
        std::optional<TXmlChunks> chunks = Chunks(name, {}, false);
        if (!chunks)
            return;
        sharedStrings_.Reserve(Size(name) / kMinItemBytes);
        pugi::xml_document doc;
        for (QByteArray chunk = chunks->Next(); !chunk.isEmpty(); chunk = chunks->Next()) {
            Parse(doc, chunk, chunks->Part());
            for (pugi::xml_node item : doc.document_element().children())
                if (Is(item, "si"))
                    sharedStrings_.Add(StringItemText(item));
        }
    }

    void ReadStyles(const Relations& rels) {
        const auto part = rels.byType.find("styles");
        const std::string name = part != rels.byType.end() ? part->second : "xl/styles.xml";
        pugi::xml_document doc;
        if (!Load(doc, name))
            return;
        const pugi::xml_node styles = doc.document_element();
        QSet<quint32> dateFormats;
        for (pugi::xml_node fmt : Child(styles, "numFmts").children())
            if (IsDateFormatCode(QString::fromUtf8(Attribute(fmt, "formatCode"))))
                if (const auto id = ParseNumber(Attribute(fmt, "numFmtId"), UINT32_MAX))
                    dateFormats.insert(*id);
        for (pugi::xml_node xf : Child(styles, "cellXfs").children()) {
            const auto id = ParseNumber(Attribute(xf, "numFmtId"), UINT32_MAX);
            dateStyles_.push_back(id && (IsBuiltInDateFormat(int(std::min<quint32>(*id, INT_MAX))) ||
                                         dateFormats.contains(*id)));
        }
    }

    static void Parse(pugi::xml_document& doc, QByteArray& chunk, const QString& part) {
        if (!doc.load_buffer_inplace(chunk.data(), size_t(chunk.size()), pugi::parse_default,
                                     pugi::encoding_utf8))
            throw EWorkbookError(MessageText(TMsg::PartNotXml).arg(part));
    }

    TSheetCells& Sheet(int sheet) {
        if (sheet < 0 || sheet >= names_.size())
            throw EWorkbookError(MessageText(TMsg::NoSuchSheet).arg(sheet + 1));
        auto found = sheets_.find(sheet);
        if (found == sheets_.end())
            found = sheets_.emplace(sheet, ReadSheet(sheetParts_[size_t(sheet)])).first;
        return *found->second;
    }

    // A sheet's rows come as markers, each followed by its cells (TXmlChunks' flattening).
    std::unique_ptr<TSheetCells> ReadSheet(const std::string& part) const {
        std::optional<TXmlChunks> chunks;
        if (!part.empty())
            chunks = Chunks(part, {"sheetData"}, true);
        if (!chunks)
            throw EWorkbookError(MessageText(TMsg::NoSheetPart));
        auto cells = std::make_unique<TSheetCells>(&sharedStrings_);
        cells->Reserve(Size(part) / kMinItemBytes);
        pugi::xml_document doc;
        int row = -1, column = -1;
        for (QByteArray chunk = chunks->Next(); !chunk.isEmpty(); chunk = chunks->Next()) {
            Parse(doc, chunk, chunks->Part());
            for (pugi::xml_node node : doc.document_element().children()) {
                if (Is(node, "row")) {
                    row = RowNumber(node, row);
                    column = -1;
                } else if (Is(node, "c")) {
                    ReadCell(node, std::max(row, 0), column, *cells);
                }
            }
            // Empty cells and rows are not kept but take time: they count against the same bound.
            if (chunks->Elements() > TTableBounds::kMaxCells + TSheetCells::kMaxRows)
                throw EWorkbookError(MessageText(TMsg::SheetCellsBound).arg(TTableBounds::kMaxCells));
        }
        return cells;
    }

    // A row's 0-based number: its "r", else the one after the previous row.
    static int RowNumber(const pugi::xml_node& r, int previous) {
        const std::string_view number = Attribute(r, "r");
        if (number.empty())
            return previous + 1;
        const std::optional<quint32> value = ParseNumber(number, TSheetCells::kMaxRows);
        if (!value || *value == 0)
            throw EWorkbookError(MessageText(TMsg::RowOutsideSheet)
                                     .arg(QString::fromUtf8(number.data(), qsizetype(number.size()))));
        return int(*value) - 1;
    }

    // A cell at its reference, else in the column after the previous cell of its row.
    void ReadCell(const pugi::xml_node& c, int row, int& column, TSheetCells& cells) const {
        const std::string_view ref = Attribute(c, "r");
        if (ref.empty())
            ++column;
        else if (!ParseReference(ref, row, column))
            throw EWorkbookError(MessageText(TMsg::CellRefOutsideSheet)
                                     .arg(QString::fromUtf8(ref.data(), qsizetype(ref.size()))));
        const std::string_view type = Attribute(c, "t");
        if (type == "s")
            cells.SetShared(row, column, SharedIndex(Child(c, "v").child_value()));
        else
            cells.Set(row, column, CellValue(c, type));
    }

    quint32 SharedIndex(std::string_view value) const {
        const std::optional<quint32> index = ParseNumber(value, UINT32_MAX);
        if (!index || *index >= quint32(sharedStrings_.Size()))
            throw EWorkbookError(MessageText(TMsg::MissingSharedString)
                                     .arg(QString::fromUtf8(value.data(), qsizetype(value.size()))));
        return *index;
    }

    QString CellValue(const pugi::xml_node& cell, std::string_view type) const {
        const char* value = Child(cell, "v").child_value();
        if (type == "inlineStr")
            return StringItemText(Child(cell, "is"));
        if (type == "b")
            return std::strcmp(value, "0") == 0 ? QStringLiteral("False") : QStringLiteral("True");
        if (type == "e" || type == "str")
            return QString::fromUtf8(value);
        if (type == "d")
            return IsoDateText(QString::fromUtf8(value));
        if (!*value)
            return QString();
        const double number = std::strtod(value, nullptr);
        // A cell without a style has the first.
        const std::string_view styleText = Attribute(cell, "s");
        const std::optional<quint32> style = styleText.empty() ? 0 : ParseNumber(styleText, UINT32_MAX);
        return style && *style < dateStyles_.size() && dateStyles_[*style] ? SerialDateText(number, date1904_)
                                                                           : NumberText(number);
    }

    static QString IsoDateText(const QString& value) {
        const QDateTime dt = QDateTime::fromString(value, Qt::ISODate);
        if (!dt.isValid())
            return value;
        return dt.toString(dt.time() == QTime(0, 0) ? QStringLiteral("yyyy-MM-dd")
                                                    : QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }

    std::unique_ptr<zip_t, decltype(&zip_discard)> zip_{nullptr, &zip_discard};
    bool date1904_ = false;
    QStringList names_;
    std::vector<std::string> sheetParts_;
    TStringPool sharedStrings_;
    std::vector<bool> dateStyles_;
    std::map<int, std::unique_ptr<TSheetCells>> sheets_;
};

} // namespace

std::unique_ptr<TWorkbookReader> OpenXlsxWorkbook(const QString& fileName) {
    return std::make_unique<TXlsxWorkbook>(fileName);
}

} // namespace zentrik
