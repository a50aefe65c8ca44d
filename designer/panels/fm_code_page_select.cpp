/*
 * Fills a modal table from a built-in list of code pages and hands the picked number back as text.
 * SelectCodePage creates the dialog, runs it and reads CodePage after acceptance. The constructor
 * builds the model, the view and the buttons first, because LoadCodePages and UpdateMsg work on
 * those objects. Both OK and a double click go through Choose, which stores the current row's
 * number before it closes the dialog. Captions come from the language section with Chinese
 * fallbacks, while the rows stay as they are written in the list.
 */
#include "designer/panels/fm_code_page_select.h"

#include "binding/lang_section.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

namespace zentrik {

namespace {

// The code pages as Windows names them: number, short name and full name, tab-separated.
const char* const kCodePages[] = {
    "37\tIBM037\tIBM EBCDIC (US-Canada)",
    "437\tIBM437\tOEM United States",
    "500\tIBM500\tIBM EBCDIC (International)",
    "708\tASMO-708\tArabic (ASMO 708)",
    "720\tDOS-720\tArabic (DOS)",
    "737\tibm737\tGreek (DOS)",
    "775\tibm775\tBaltic (DOS)",
    "850\tibm850\tWestern European (DOS)",
    "852\tibm852\tCentral European (DOS)",
    "855\tIBM855\tOEM Cyrillic",
    "857\tibm857\tTurkish (DOS)",
    "858\tIBM00858\tOEM Multilingual Latin I",
    "860\tIBM860\tPortuguese (DOS)",
    "861\tibm861\tIcelandic (DOS)",
    "862\tDOS-862\tHebrew (DOS)",
    "863\tIBM863\tFrench Canadian (DOS)",
    "864\tIBM864\tArabic (864)",
    "865\tIBM865\tNordic (DOS)",
    "866\tcp866\tCyrillic (DOS)",
    "869\tibm869\tGreek, Modern (DOS)",
    "870\tIBM870\tIBM EBCDIC (Multilingual Latin-2)",
    "874\twindows-874\tThai (Windows)",
    "875\tcp875\tIBM EBCDIC (Greek Modern)",
    "932\tshift_jis\tJapanese (Shift-JIS)",
    "936\tgb2312\tChinese Simplified (GB2312)",
    "949\tks_c_5601-1987\tKorean",
    "950\tbig5\tChinese Traditional (Big5)",
    "1026\tIBM1026\tIBM EBCDIC (Turkish Latin-5)",
    "1047\tIBM01047\tIBM Latin-1",
    "1140\tIBM01140\tIBM EBCDIC (US-Canada-Euro)",
    "1141\tIBM01141\tIBM EBCDIC (Germany-Euro)",
    "1142\tIBM01142\tIBM EBCDIC (Denmark-Norway-Euro)",
    "1143\tIBM01143\tIBM EBCDIC (Finland-Sweden-Euro)",
    "1144\tIBM01144\tIBM EBCDIC (Italy-Euro)",
    "1145\tIBM01145\tIBM EBCDIC (Spain-Euro)",
    "1146\tIBM01146\tIBM EBCDIC (UK-Euro)",
    "1147\tIBM01147\tIBM EBCDIC (France-Euro)",
    "1148\tIBM01148\tIBM EBCDIC (International-Euro)",
    "1149\tIBM01149\tIBM EBCDIC (Icelandic-Euro)",
    "1200\tutf-16\tUnicode",
    "1201\tunicodeFFFE\tUnicode (Big-Endian)",
    "1250\twindows-1250\tCentral European (Windows)",
    "1251\twindows-1251\tCyrillic (Windows)",
    "1252\tWindows-1252\tWestern European (Windows)",
    "1253\twindows-1253\tGreek (Windows)",
    "1254\twindows-1254\tTurkish (Windows)",
    "1255\twindows-1255\tHebrew (Windows)",
    "1256\twindows-1256\tArabic (Windows)",
    "1257\twindows-1257\tBaltic (Windows)",
    "1258\twindows-1258\tVietnamese (Windows)",
    "1361\tJohab\tKorean (Johab)",
    "10000\tmacintosh\tWestern European (Mac)",
    "10001\tx-mac-japanese\tJapanese (Mac)",
    "10002\tx-mac-chinesetrad\tChinese Traditional (Mac)",
    "10003\tx-mac-korean\tKorean (Mac)",
    "10004\tx-mac-arabic\tArabic (Mac)",
    "10005\tx-mac-hebrew\tHebrew (Mac)",
    "10006\tx-mac-greek\tGreek (Mac)",
    "10007\tx-mac-cyrillic\tCyrillic (Mac)",
    "10008\tx-mac-chinesesimp\tChinese Simplified (Mac)",
    "10010\tx-mac-romanian\tRomanian (Mac)",
    "10017\tx-mac-ukrainian\tUkrainian (Mac)",
    "10021\tx-mac-thai\tThai (Mac)",
    "10029\tx-mac-ce\tCentral European (Mac)",
    "10079\tx-mac-icelandic\tIcelandic (Mac)",
    "10081\tx-mac-turkish\tTurkish (Mac)",
    "10082\tx-mac-croatian\tCroatian (Mac)",
    "20000\tx-Chinese-CNS\tChinese Traditional (CNS)",
    "20001\tx-cp20001\tTCA Taiwan",
    "20002\tx-Chinese-Eten\tChinese Traditional (Eten)",
    "20003\tx-cp20003\tIBM5550 Taiwan",
    "20004\tx-cp20004\tTeleText Taiwan",
    "20005\tx-cp20005\tWang Taiwan",
    "20105\tx-IA5\tWestern European (IA5)",
    "20106\tx-IA5-German\tGerman (IA5)",
    "20107\tx-IA5-Swedish\tSwedish (IA5)",
    "20108\tx-IA5-Norwegian\tNorwegian (IA5)",
    "20127\tus-ascii\tUS-ASCII",
    "20261\tx-cp20261\tT.61",
    "20269\tx-cp20269\tISO-6937",
    "20273\tIBM273\tIBM EBCDIC (Germany)",
    "20277\tIBM277\tIBM EBCDIC (Denmark-Norway)",
    "20278\tIBM278\tIBM EBCDIC (Finland-Sweden)",
    "20280\tIBM280\tIBM EBCDIC (Italy)",
    "20284\tIBM284\tIBM EBCDIC (Spain)",
    "20285\tIBM285\tIBM EBCDIC (UK)",
    "20290\tIBM290\tIBM EBCDIC (Japanese katakana)",
    "20297\tIBM297\tIBM EBCDIC (France)",
    "20420\tIBM420\tIBM EBCDIC (Arabic)",
    "20423\tIBM423\tIBM EBCDIC (Greek)",
    "20424\tIBM424\tIBM EBCDIC (Hebrew)",
    "20833\tx-EBCDIC-KoreanExtended\tIBM EBCDIC (Korean Extended)",
    "20838\tIBM-Thai\tIBM EBCDIC (Thai)",
    "20866\tkoi8-r\tCyrillic (KOI8-R)",
    "20871\tIBM871\tIBM EBCDIC (Icelandic)",
    "20880\tIBM880\tIBM EBCDIC (Cyrillic Russian)",
    "20905\tIBM905\tIBM EBCDIC (Turkish)",
    "20924\tIBM00924\tIBM Latin-1",
    "20932\tEUC-JP\tJapanese (JIS 0208-1990 and 0212-1990)",
    "20936\tx-cp20936\tChinese Simplified (GB2312-80)",
    "20949\tx-cp20949\tKorean Wansung",
    "21025\tcp1025\tIBM EBCDIC (Cyrillic Serbian-Bulgarian)",
    "21866\tkoi8-u\tCyrillic (KOI8-U)",
    "28591\tiso-8859-1\tWestern European (ISO)",
    "28592\tiso-8859-2\tCentral European (ISO)",
    "28593\tiso-8859-3\tLatin 3 (ISO)",
    "28594\tiso-8859-4\tBaltic (ISO)",
    "28595\tiso-8859-5\tCyrillic (ISO)",
    "28596\tiso-8859-6\tArabic (ISO)",
    "28597\tiso-8859-7\tGreek (ISO)",
    "28598\tiso-8859-8\tHebrew (ISO-Visual)",
    "28599\tiso-8859-9\tTurkish (ISO)",
    "28603\tiso-8859-13\tEstonian (ISO)",
    "28605\tiso-8859-15\tLatin 9 (ISO)",
    "29001\tx-Europa\tEuropa",
    "38598\tiso-8859-8-i\tHebrew (ISO-Logical)",
    "50220\tiso-2022-jp\tJapanese (JIS)",
    "50221\tcsISO2022JP\tJapanese (JIS-Allow 1 byte Kana)",
    "50222\tiso-2022-jp\tJapanese (JIS-Allow 1 byte Kana - SO/SI)",
    "50225\tiso-2022-kr\tKorean (ISO)",
    "50227\tx-cp50227\tChinese Simplified (ISO-2022)",
    "51932\teuc-jp\tJapanese (EUC)",
    "51936\tEUC-CN\tChinese Simplified (EUC)",
    "51949\teuc-kr\tKorean (EUC)",
    "52936\thz-gb-2312\tChinese Simplified (HZ)",
    "54936\tGB18030\tChinese Simplified (GB18030)",
    "57002\tx-iscii-de\tISCII Devanagari",
    "57003\tx-iscii-be\tISCII Bengali",
    "57004\tx-iscii-ta\tISCII Tamil",
    "57005\tx-iscii-te\tISCII Telugu",
    "57006\tx-iscii-as\tISCII Assamese",
};

// Language keys of the column headers. They run in parallel with kColumnCaptions and with the
// fields of a kCodePages line, so a new column needs an entry in both arrays, a larger model and a
// higher loop bound in UpdateMsg.
const char* const kFields[] = {"CODE_PAGE", "SHORT_NAME", "FULL_NAME"};
// Fallback captions for when the language section has no text for the key at the same index. The
// short-name and full-name columns share one caption here.
const char* const kColumnCaptions[] = {"代码页", "说明", "说明"};

} // namespace

// Order matters here: the view gets its model before the rows are loaded, so that the first row
// can be made current, and the buttons exist before UpdateMsg sets their texts.
TFmCodePageSelect::TFmCodePageSelect(QWidget* parent) : TVexoForm<QDialog>(parent) {
    setObjectName(QStringLiteral("FmCodePageSelect"));
    setWindowTitle(QStringLiteral("选择代码页"));
    auto* column = new QVBoxLayout(this);
    // The three columns are fixed at creation, which lets UpdateMsg set headers whether or not
    // there are rows. The dialog is the parent and deletes the model.
    table = new QStandardItemModel(0, 3, this);
    grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setModel(table);
    // Without this a double click would open a cell editor, since items of a QStandardItemModel
    // are editable by default, and the same gesture is used here to choose a row.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One row at most is selected. Choose reads the current cell rather than the selection, and
    // single selection keeps the highlight in step with it.
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    column->addWidget(grid);
    auto* buttons = new QDialogButtonBox(this);
    btOK = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    btCancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    btOK->setObjectName(QStringLiteral("btOK"));
    btCancel->setObjectName(QStringLiteral("btCancel"));
    column->addWidget(buttons);
    // OK is wired to Choose and not straight to accept, so that CodePage is filled before exec
    // returns Accepted.
    connect(btOK, &QPushButton::clicked, this, &TFmCodePageSelect::Choose);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The first press of a double click already makes that cell current, so Choose finds the right
    // row without using the index that the signal carries.
    connect(grid, &QTableView::doubleClicked, this, &TFmCodePageSelect::Choose);
    LoadCodePages();
    UpdateMsg();
    // A fixed dialog frame: the table scrolls, the window does not grow.
    setFixedSize(560, 420);
}

// Appends one row for each list line and does not clear the table first, so a second call would
// double the rows. The constructor calls it once.
void TFmCodePageSelect::LoadCodePages() {
    for (const char* line : kCodePages) {
        // A line is cut at its tabs: "437\tIBM437\tOEM United States" becomes the cells "437",
        // "IBM437" and "OEM United States". A further tab inside a name would produce a fourth
        // cell. Latin-1 decoding is enough because the list holds plain ASCII.
        QList<QStandardItem*> row;
        for (const QString& field : QString::fromLatin1(line).split(QLatin1Char('\t')))
            row << new QStandardItem(field);
        // The model takes ownership of the items, so the raw pointers in row need no delete.
        table->appendRow(row);
    }
    // The first row starts as current, so OK pressed at once returns "37". With no rows the index
    // would be invalid and Choose would see row -1.
    grid->setCurrentIndex(table->index(0, 0));
}

// Can be called again after a language change: it replaces the title, the button texts and the
// headers and leaves the rows and the current cell alone.
void TFmCodePageSelect::UpdateMsg() {
    const TLangSection section(QStringLiteral("FmCodePageSelect"));
    setWindowTitle(section.Text("Caption", "选择代码页"));
    btOK->setText(section.Text("btOK", "确定"));
    btCancel->setText(section.Text("btCancel", "取消"));
    for (int i = 0; i < 3; ++i)
        table->setHeaderData(i, Qt::Horizontal, section.Text(kFields[i], kColumnCaptions[i]));
}

// Ends the dialog in one of two ways: accepted with CodePage set, or rejected with CodePage
// untouched.
void TFmCodePageSelect::Choose() {
    // An invalid current index reports row -1, which the test below catches before item() could
    // return null.
    const int row = grid->currentIndex().row();
    if (row < 0 || row >= table->rowCount()) {
        reject();
        return;
    }
    // Column 0 holds the number, so the result is the same whichever cell of the row is current.
    // For the row of windows-1251 it is the text "1251", not an integer.
    CodePage = table->item(row, 0)->text();
    accept();
}

// The result stays text because the table stores text; a caller that needs a number has to convert
// it.
std::optional<QString> SelectCodePage() {
    // The active window becomes the parent so the dialog opens over it. With no active window the
    // pointer is null and the dialog is a top-level window without a parent.
    auto picker = std::make_unique<TFmCodePageSelect>(QApplication::activeWindow());
    if (picker->exec() != QDialog::Accepted)
        return std::nullopt;
    // The text is copied into the optional before picker is destroyed at the end of the scope.
    return picker->CodePage;
}

} // namespace zentrik
