#include "label/document/label_print.h"
#include "label/elements/item_registry.h"
#include "label/elements/label_grid.h"
#include "label/elements/label_line.h"
#include "platform/exception.h"
#include "platform/table_bounds.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace zentrik;

namespace {

using Bounds = TTableBounds;

const char* const kClasses[] = {"TLabelLine",  "TLabelRect",  "TLabelConvert", "TLabelText",
                                "TLabelBar1D", "TLabelBar2D", "TLabelPic",     "TLabelGrid"};

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// count copies of one entry, as another program might write a list.
QByteArray Repeated(const QByteArray& entry, qsizetype count) {
    QByteArray bytes;
    bytes.reserve(entry.size() * count);
    for (qsizetype i = 0; i < count; ++i)
        bytes += entry;
    return bytes;
}

QByteArray LabelXml(const QByteArray& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LablePrint>" + body + "</LablePrint>\n";
}

qsizetype Markup(const QByteArray& bytes) {
    return bytes.count('<') + bytes.count('=');
}

// The message of the exception the call raises; empty when it raises none.
QString MessageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

// A grid whose two lists are each at the list bound, as another program might write it.
QByteArray FullGrid() {
    const QByteArray list = Repeated("1,", Bounds::kMaxLabelListEntries);
    return "<TLabelGrid><RowHeights>" + list + "</RowHeights><ColumnWidths>" + list +
           "</ColumnWidths></TLabelGrid>";
}

// Grids enough that the entries of their lists alone pass the markup bound.
const qsizetype kGridsPastMarkup = Bounds::kMaxLabelMarkup / (2 * Bounds::kMaxLabelListEntries) + 1;

// A document with a list entry of every kind, so a file it loads over shows whether it changed.
void FillDocument(TLabelPrint& doc) {
    doc.Paras.push_back(std::make_unique<TLabelPara>(QStringLiteral("kept"), QStringLiteral("v"), 0));
    doc.SNs.push_back(std::make_unique<TLabelSN>(QStringLiteral("SN1")));
    doc.Items.push_back(std::make_unique<TLabelLine>(&doc));
    doc.Items.back()->Name = QStringLiteral("Line1");
}

} // namespace

// A label with each list at its bound, every element of the class with the most markup: it saves,
// takes under half the markup bound, and loads back whole.
TEST(LabelFileBounds, ALabelAtTheBoundsSavesAndLoads) {
    QTemporaryDir dir;
    const QString path = dir.filePath("full.zlt");
    // The element class whose saved form holds the most markup.
    QString widest;
    qsizetype widestMarkup = 0;
    for (const char* name : kClasses) {
        TLabelPrint one;
        one.Items.push_back(FindItemClass(QString::fromLatin1(name))->Create(&one));
        one.SaveToFile(path);
        if (const qsizetype markup = Markup(ReadFile(path)); markup > widestMarkup) {
            widestMarkup = markup;
            widest = QString::fromLatin1(name);
        }
    }
    TLabelPrint doc;
    for (qsizetype i = 0; i < Bounds::kMaxLabelItems; ++i) {
        doc.Items.push_back(FindItemClass(widest)->Create(&doc));
        doc.Items.back()->Name = QStringLiteral("E%1").arg(i);
        doc.Items.back()->Order = int(i) + 1;
    }
    for (qsizetype i = 0; i < Bounds::kMaxLabelListEntries; ++i) {
        const QString name = QStringLiteral("N%1").arg(i);
        doc.Paras.push_back(std::make_unique<TLabelPara>(name, QStringLiteral("value"), int(i)));
        doc.SNs.push_back(std::make_unique<TLabelSN>(name));
        doc.SaveItems.push_back(std::make_unique<TLabelSaveItem>());
        doc.ExpItems.push_back(std::make_unique<TLabelExp>());
        doc.CheckItems.push_back(std::make_unique<TLabelCheck>());
        doc.LabelScanStrategy->StrategyItems.emplace_back();
    }
    doc.SaveToFile(path);
    const QByteArray bytes = ReadFile(path);
    EXPECT_LT(Markup(bytes), Bounds::kMaxLabelMarkup / 2) << widest.toStdString();

    TLabelPrint loaded;
    loaded.LoadFromFile(path);
    EXPECT_EQ(qsizetype(loaded.Items.size()), Bounds::kMaxLabelItems);
    EXPECT_EQ(loaded.Items.back()->ClassName(), widest);
    for (const size_t size :
         {loaded.Paras.size(), loaded.SNs.size(), loaded.SaveItems.size(), loaded.ExpItems.size(),
          loaded.CheckItems.size(), loaded.LabelScanStrategy->StrategyItems.size()})
        EXPECT_EQ(qsizetype(size), Bounds::kMaxLabelListEntries);
    loaded.SaveToFile(path);
    EXPECT_EQ(ReadFile(path), bytes);
}

// A grid's lists at the list bound load whole and save again as they were, a trailing comma
// adding no entry on either side.
TEST(LabelFileBounds, AGridWithListsAtTheBoundLoadsAndSavesAgain) {
    QTemporaryDir dir;
    const QString path = dir.filePath("grid.zlt");
    const QByteArray heights = Repeated("1,", Bounds::kMaxLabelListEntries);
    const QByteArray widths = heights.chopped(1);
    WriteFile(path, LabelXml("<Items><TLabelGrid><RowHeights>" + heights + "</RowHeights><ColumnWidths>" +
                             widths + "</ColumnWidths></TLabelGrid></Items>"));
    TLabelPrint doc;
    doc.LoadFromFile(path);
    ASSERT_EQ(doc.Items.size(), 1u);
    const auto* grid = static_cast<const TLabelGrid*>(doc.Items.front().get());
    EXPECT_EQ(grid->RowCnt(), Bounds::kMaxLabelListEntries);
    EXPECT_EQ(grid->ColumnCnt(), Bounds::kMaxLabelListEntries);
    doc.SaveToFile(path);
    TLabelPrint again;
    again.LoadFromFile(path);
    EXPECT_EQ(static_cast<const TLabelGrid*>(again.Items.front().get())->RowHeights(),
              QString::fromLatin1(heights));
}

// A file past a bound is refused with the bound's message before the label is read, and neither
// the document nor the file changes.
TEST(LabelFileBounds, AFilePastABoundIsRefusedWithItsMessage) {
    const qsizetype listPast = Bounds::kMaxLabelListEntries + 1;
    const struct {
        const char* what;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"elements", LabelXml("<Items>" + Repeated("<TLabelLine/>", Bounds::kMaxLabelItems + 1) + "</Items>"),
         QStringLiteral("标签的元素超过 %1 个").arg(Bounds::kMaxLabelItems)},
        {"parameters", LabelXml("<Paras>" + Repeated("<TLabelPara/>", listPast) + "</Paras>"),
         QStringLiteral("标签的列表\"Paras\"超过 %1 项").arg(Bounds::kMaxLabelListEntries)},
        {"serial numbers", LabelXml("<SNs>" + Repeated("<TLabelSN/>", listPast) + "</SNs>"),
         QStringLiteral("标签的列表\"SNs\"超过 %1 项").arg(Bounds::kMaxLabelListEntries)},
        {"save items", LabelXml("<SaveItems>" + Repeated("<a/>", listPast) + "</SaveItems>"),
         QStringLiteral("标签的列表\"SaveItems\"超过 %1 项").arg(Bounds::kMaxLabelListEntries)},
        {"expressions", LabelXml("<ExpItems>" + Repeated("<a/>", listPast) + "</ExpItems>"),
         QStringLiteral("标签的列表\"ExpItems\"超过 %1 项").arg(Bounds::kMaxLabelListEntries)},
        {"content checks", LabelXml("<CheckItems>" + Repeated("<a/>", listPast) + "</CheckItems>"),
         QStringLiteral("标签的列表\"CheckItems\"超过 %1 项").arg(Bounds::kMaxLabelListEntries)},
        {"scan-strategy items",
         LabelXml("<LabelScanStrategy><StrategyItems>" + Repeated("<a/>", listPast) +
                  "</StrategyItems></LabelScanStrategy>"),
         QStringLiteral("标签的列表\"StrategyItems\"超过 %1 项").arg(Bounds::kMaxLabelListEntries)},
        {"markup",
         LabelXml("<Global><PrinterName>" + QByteArray(Bounds::kMaxLabelMarkup + 1, '=') +
                  "</PrinterName></Global>"),
         QStringLiteral("标签文件的标记和属性超过 %1 个").arg(Bounds::kMaxLabelMarkup)},
        {"grid column widths",
         LabelXml("<Items><TLabelGrid><ColumnWidths>" + Repeated("1,", listPast) +
                  "</ColumnWidths></TLabelGrid></Items>"),
         QStringLiteral("标签的列表\"ColumnWidths\"超过 %1 项").arg(Bounds::kMaxLabelListEntries)},
        {"grid row heights",
         LabelXml("<Items><TLabelGrid><RowHeights>" + Repeated("1,", listPast - 1) +
                  "1</RowHeights></TLabelGrid></Items>"),
         QStringLiteral("标签的列表\"RowHeights\"超过 %1 项").arg(Bounds::kMaxLabelListEntries)},
        {"grid lists with the markup",
         LabelXml("<Items>" + Repeated(FullGrid(), kGridsPastMarkup) + "</Items>"),
         QStringLiteral("标签文件的标记和属性超过 %1 个").arg(Bounds::kMaxLabelMarkup)},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("past.zlt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(path, c.bytes);
        TLabelPrint doc;
        FillDocument(doc);
        const QString before = doc.SaveToString();
        EXPECT_EQ(MessageOf([&] { doc.LoadFromFile(path); }), c.message + ": " + path);
        EXPECT_EQ(doc.SaveToString(), before);
        EXPECT_EQ(ReadFile(path), c.bytes);
    }
}

// The size is checked before a byte is read: a file of holes past the bound is refused at once.
TEST(LabelFileBounds, AFileLargerThanTheBoundIsRefusedUnread) {
    QTemporaryDir dir;
    const QString path = dir.filePath("huge.zlt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.write(LabelXml("")) > 0);
    ASSERT_TRUE(file.resize(Bounds::kMaxLabelFileBytes + 1));
    file.close();
    TLabelPrint doc;
    FillDocument(doc);
    const QString before = doc.SaveToString();
    EXPECT_EQ(MessageOf([&] { doc.LoadFromFile(path); }),
              QStringLiteral("标签文件大于 %1 MiB: %2").arg(Bounds::kMaxLabelFileBytes >> 20).arg(path));
    EXPECT_EQ(doc.SaveToString(), before);
}

// A label file of a root and a table whose packed text is dataSize copies of "A" (a table kept
// packed is never unpacked), written a piece at a time; the file's size.
qsizetype WriteLabelWithData(const QString& path, qsizetype dataSize) {
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LablePrint><Table1><Data>";
    const QByteArray tail = "</Data></Table1></LablePrint>\n";
    const QByteArray piece(1 << 20, 'A');
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(head);
    for (qsizetype left = dataSize; left > 0; left -= piece.size())
        file.write(piece.constData(), std::min(left, piece.size()));
    file.write(tail);
    return file.size();
}

// A label loads only when its own save fits within the bounds, so what loads also saves and
// prints; a refusal names the bound the save would pass. The save's size is found from a small
// label of the same form, saved.
TEST(LabelFileBounds, ALabelLoadsOnlyWhenItsOwnSaveFits) {
    QTemporaryDir dir;
    const QString path = dir.filePath("edge.zlt");
    // What the file and its save hold besides the table's text.
    const qsizetype fileBesidesData = WriteLabelWithData(path, 1) - 1;
    TLabelPrint small;
    small.LoadFromFile(path, TLabelPrint::TTableLoad::KeepPacked);
    small.SaveToFile(path);
    const qsizetype saveBesidesData = ReadFile(path).size() - 1;
    const QString sizeMessage =
        QStringLiteral("标签保存后将大于 %1 MiB").arg(Bounds::kMaxLabelFileBytes >> 20);
    const struct {
        const char* what;
        std::function<void()> write;
        QString message;
    } cases[] = {
        {"a file at the size bound, saved larger",
         [&] {
             EXPECT_EQ(WriteLabelWithData(path, Bounds::kMaxLabelFileBytes - fileBesidesData),
                       Bounds::kMaxLabelFileBytes);
         },
         sizeMessage},
        {"saved one byte past the size bound",
         [&] { WriteLabelWithData(path, Bounds::kMaxLabelFileBytes - saveBesidesData + 1); }, sizeMessage},
        {"saved at the size bound",
         [&] { WriteLabelWithData(path, Bounds::kMaxLabelFileBytes - saveBesidesData); }, QString()},
        {"references the save writes as markup",
         [&] {
             WriteFile(path, LabelXml("<Global><PrinterName>" + Repeated("&#61;", Bounds::kMaxLabelMarkup) +
                                      "</PrinterName></Global>"));
         },
         QStringLiteral("标签文件的标记和属性超过 %1 个").arg(Bounds::kMaxLabelMarkup)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.write();
        TLabelPrint doc;
        EXPECT_EQ(MessageOf([&] { doc.LoadFromFile(path, TLabelPrint::TTableLoad::KeepPacked); }),
                  c.message.isEmpty() ? QString() : c.message + ": " + path);
    }
}

// What could not load again is not saved, and the old file stays.
TEST(LabelFileBounds, ALabelPastABoundIsNotSaved) {
    const struct {
        const char* what;
        std::function<void(TLabelPrint&)> grow;
        QString message;
    } cases[] = {
        {"elements",
         [](TLabelPrint& doc) {
             while (qsizetype(doc.Items.size()) <= Bounds::kMaxLabelItems)
                 doc.Items.push_back(std::make_unique<TLabelLine>(&doc));
         },
         QStringLiteral("标签的元素超过 %1 个").arg(Bounds::kMaxLabelItems)},
        {"parameters",
         [](TLabelPrint& doc) {
             while (qsizetype(doc.Paras.size()) <= Bounds::kMaxLabelListEntries)
                 doc.Paras.push_back(std::make_unique<TLabelPara>());
         },
         QStringLiteral("标签的列表\"Paras\"超过 %1 项").arg(Bounds::kMaxLabelListEntries)},
        {"scan-strategy items",
         [](TLabelPrint& doc) {
             doc.LabelScanStrategy->StrategyItems.resize(Bounds::kMaxLabelListEntries + 1);
         },
         QStringLiteral("标签的列表\"StrategyItems\"超过 %1 项").arg(Bounds::kMaxLabelListEntries)},
        {"markup",
         [](TLabelPrint& doc) { doc.PrinterName = QString(Bounds::kMaxLabelMarkup, QLatin1Char('=')); },
         QStringLiteral("标签文件的标记和属性超过 %1 个").arg(Bounds::kMaxLabelMarkup)},
        {"grid column widths",
         [](TLabelPrint& doc) {
             auto grid = std::make_unique<TLabelGrid>(&doc);
             grid->SetColumnCnt(int(Bounds::kMaxLabelListEntries) + 1);
             doc.Items.push_back(std::move(grid));
         },
         QStringLiteral("标签的列表\"ColumnWidths\"超过 %1 项").arg(Bounds::kMaxLabelListEntries)},
        {"grid lists with the markup",
         [](TLabelPrint& doc) {
             auto grid = std::make_unique<TLabelGrid>(&doc);
             grid->SetRowCnt(int(Bounds::kMaxLabelListEntries));
             grid->SetColumnCnt(int(Bounds::kMaxLabelListEntries));
             for (qsizetype i = 1; i < kGridsPastMarkup; ++i)
                 doc.Items.push_back(grid->Copy());
             doc.Items.push_back(std::move(grid));
         },
         QStringLiteral("标签文件的标记和属性超过 %1 个").arg(Bounds::kMaxLabelMarkup)},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("kept.zlt");
    TLabelPrint().SaveToFile(path);
    const QByteArray old = ReadFile(path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TLabelPrint doc;
        c.grow(doc);
        EXPECT_EQ(MessageOf([&] { doc.SaveToFile(path); }), c.message + ": " + path);
        EXPECT_EQ(ReadFile(path), old);
    }
}

// A load measures its own save only when the file could pass a bound by what a save adds: the
// defaults of the children a file leaves out. The label itself and each kind of element and list
// entry, saved with nothing but defaults, stay within what the load allows for them.
TEST(LabelFileBounds, DefaultsSaveWithinWhatALoadAllowsForThem) {
    QTemporaryDir dir;
    const auto saved = [&](const std::function<void(TLabelPrint&)>& add) {
        TLabelPrint doc;
        add(doc);
        const QString path = dir.filePath(QStringLiteral("defaults.zlt"));
        doc.SaveToFile(path);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        return std::pair{bytes.size(), bytes.count('<') + bytes.count('=')};
    };
    const auto [labelBytes, labelMarkup] = saved([](TLabelPrint&) {});
    EXPECT_LE(labelBytes, TLabelPrint::kMaxDefaultLabelBytes);
    EXPECT_LE(labelMarkup, TLabelPrint::kMaxDefaultLabelMarkup);
    std::vector<std::pair<QString, std::function<void(TLabelPrint&)>>> entries = {
        {"Paras", [](TLabelPrint& l) { l.Paras.push_back(std::make_unique<TLabelPara>()); }},
        {"SaveItems", [](TLabelPrint& l) { l.SaveItems.push_back(std::make_unique<TLabelSaveItem>()); }},
        {"ExpItems", [](TLabelPrint& l) { l.ExpItems.push_back(std::make_unique<TLabelExp>()); }},
        {"CheckItems", [](TLabelPrint& l) { l.CheckItems.push_back(std::make_unique<TLabelCheck>()); }},
        {"SNs", [](TLabelPrint& l) { l.SNs.push_back(std::make_unique<TLabelSN>()); }},
        {"StrategyItems", [](TLabelPrint& l) { l.LabelScanStrategy->StrategyItems.emplace_back(); }},
    };
    for (const char* name : {"TLabelBar1D", "TLabelBar2D", "TLabelConvert", "TLabelGrid", "TLabelLine",
                             "TLabelPic", "TLabelRect", "TLabelText"})
        entries.emplace_back(QString::fromLatin1(name), [name](TLabelPrint& l) {
            l.AddItem(FindItemClass(QString::fromLatin1(name))->Create(&l));
        });
    for (const auto& [name, add] : entries) {
        SCOPED_TRACE(name.toStdString());
        const auto [bytes, markup] = saved(add);
        EXPECT_LE(bytes - labelBytes, TLabelPrint::kMaxDefaultEntryBytes);
        EXPECT_LE(markup - labelMarkup, TLabelPrint::kMaxDefaultEntryMarkup);
    }
}
