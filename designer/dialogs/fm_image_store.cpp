/*
 * Fills a two-pane picker: choosing a category on the left renders its icons on the right,
 * choosing an icon copies its SVG text into sSvgText, and a button closes the dialog with a result
 * code that says what the caller should use. The rows of the icon view and the entries of
 * svgTexts_ run in parallel, so both are rebuilt together with the view's signals held back.
 * Captions are refreshed each time the dialog is run, while the selection stays as it was.
 */
#include "designer/dialogs/fm_image_store.h"

#include "binding/lang_section.h"
#include "label/foundation/dm_bar.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace zentrik {

namespace {

constexpr int kIconSize = 64;
constexpr int kCategoryWidth = 250;

// The position decides the category: row 0 asks the library for list 1, row 21 for list 22. Moving
// a caption without moving its pictures would show the wrong icons under it, and the language
// file's item keys follow the same order.
const char* const kCategories[] = {"1 办公",  "2 单位",  "3 公共",  "4 警告",  "5 禁止",  "6 电力",
                                   "7 通信",  "8 包装",  "9 生活",  "10 音乐", "11 天气", "12 上下标",
                                   "13 符号", "14 形状", "15 安全", "16 标点", "17 希腊", "18 次序",
                                   "19 食物", "20 动物", "21 手机", "22 数字"};

// The language file's built-in captions carry a leading zero below 10.
QByteArray BuiltInItemText(int index) {
    const QByteArray caption(kCategories[index]);
    // Index 8 gives "09 生活"; index 9 already has two digits and stays "10 音乐".
    return index < 9 ? QByteArray("0") + caption : caption;
}

} // namespace

TFmImageStore::TFmImageStore(QWidget* parent)
    : QDialog(parent), ListView1(new QListWidget(this)), ListView2(new QListWidget(this)),
      btSelectFile(new QPushButton(QStringLiteral("选择图片文件"), this)),
      btCancel(new QPushButton(QStringLiteral("取消"), this)),
      btOK(new QPushButton(QStringLiteral("确定"), this)) {
    setObjectName(QStringLiteral("FmImageStore"));
    setWindowTitle(QStringLiteral("选择图片"));
    resize(743, 421);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView2->setObjectName(QStringLiteral("ListView2"));
    ListView1->setFixedWidth(kCategoryWidth);
    ListView1->setIconSize(QSize(32, 32));
    const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
    for (const char* caption : kCategories)
        new QListWidgetItem(folder, QString::fromUtf8(caption), ListView1);
    ListView2->setViewMode(QListView::IconMode);
    ListView2->setIconSize(QSize(kIconSize, kIconSize));
    ListView2->setResizeMode(QListView::Adjust);
    ListView2->setMovement(QListView::Static);
    auto* lists = new QHBoxLayout;
    lists->addWidget(ListView1);
    lists->addWidget(ListView2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btSelectFile);
    buttons->addStretch();
    buttons->addWidget(btCancel);
    buttons->addWidget(btOK);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(buttons);
    connect(ListView1, &QListWidget::currentRowChanged, this, &TFmImageStore::ListView1SelectItem);
    connect(ListView2, &QListWidget::currentRowChanged, this, &TFmImageStore::ListView2SelectItem);
    connect(ListView2, &QListWidget::itemDoubleClicked, this, &TFmImageStore::ActionOK);
    connect(btOK, &QPushButton::clicked, this, &TFmImageStore::ActionOK);
    connect(btCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(btSelectFile, &QPushButton::clicked, this, [this] { done(mrFile); });
    // Comes after the connections, because this first selection is what fills the icon view and
    // gives sSvgText its first value.
    ListView1->setCurrentRow(0);
}

int TFmImageStore::exec() {
    // The dialog outlives a single use, so the captions are read again before each run.
    UpdateMsg();
    return QDialog::exec();
}

void TFmImageStore::UpdateMsg() {
    const TLangSection section(QStringLiteral("FmImageStore"));
    if (!section.Exists())
        return;
    setWindowTitle(section.Text("Caption", "选择图片"));
    btOK->setText(section.Text("ActionOK", "确定"));
    btCancel->setText(section.Text("ActionCancel", "取消"));
    btSelectFile->setText(section.Text("ActionSelectFile", "选择图片文件"));
    for (int i = 0; i < ListView1->count(); ++i) {
        // The number is padded to two digits: row 0 reads Item01, row 21 reads Item22.
        const QByteArray key = QStringLiteral("Item%1").arg(i + 1, 2, 10, QLatin1Char('0')).toLatin1();
        ListView1->item(i)->setText(section.Text(key.constData(), BuiltInItemText(i).constData()));
    }
}

// Only the chosen category's icons are rendered; the text of each stays the library's own.
void TFmImageStore::ListView1SelectItem() {
    const int row = ListView1->currentRow();
    // The list reports row -1 when nothing is current.
    if (row < 0)
        return;
    // Clearing and refilling must not reach ListView2SelectItem while the view and svgTexts_ hold
    // different categories, or a row could pick a text of the other one.
    QSignalBlocker blocker(ListView2);
    ListView2->clear();
    svgTexts_.clear();
    for (const TSvgLibraryPicture& picture : TdmBar::SvgList(row + 1)) {
        svgTexts_.append(picture.SvgText);
        auto* item = new QListWidgetItem(ListView2);
        item->setIcon(QIcon(QPixmap::fromImage(TdmBar::RenderSvg(picture.SvgText, kIconSize))));
        item->setToolTip(picture.Name);
    }
    // Signals must flow again before the row is set, since this selection puts the first icon's
    // text into sSvgText. In an empty category no row becomes current, sSvgText keeps its former
    // text, and ActionOK answers with mrCancel.
    blocker.unblock();
    ListView2->setCurrentRow(0);
}

void TFmImageStore::ListView2SelectItem() {
    const int row = ListView2->currentRow();
    if (row >= 0 && row < svgTexts_.size())
        sSvgText = svgTexts_[row];
}

// Without an icon (an empty category) there is nothing to return but Cancel.
void TFmImageStore::ActionOK() {
    done(ListView2->currentRow() < 0 ? mrCancel : mrOK);
}

} // namespace zentrik
