#include "common/combo_popup.h"
#include "designer/fm_main_design.h"
#include "designer/label_design.h"
#include "designer/panels/fm_bar1d_prop.h"
#include "designer/panels/fm_bar2d_prop.h"
#include "designer/panels/fm_line_prop.h"
#include "designer/panels/fm_paper_prop.h"
#include "designer/panels/fm_rect_prop.h"
#include "designer/panels/fm_text_prop.h"
#include "dialog_fixture.h"
#include "label/document/label_print.h"
#include "label/elements/label_bar1d.h"
#include "label/elements/label_bar2d.h"
#include "label/elements/label_line.h"
#include "label/elements/label_rect.h"
#include "label/elements/label_text.h"
#include "label/foundation/printer.h"

#include <QAction>
#include <QApplication>
#include <QFontComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace zentrik;
using test::TChooseBy;

namespace {

const QString kCapturePrinter = QStringLiteral("Drop-down capture");

// The label the lists work on: one element per list-bearing kind, far enough apart that none
// grows over another when a choice turns or resizes it. Positions in millimetres.
struct TPlace {
    double left, top, width, height;
};
enum TElement { kBar1D, kQr, kPdf417, kDataMatrix, kSymbology, kText, kLine, kShape, kLabel = -1 };
const TPlace kPlaces[] = {
    {5, 5, 40, 15},   // kBar1D
    {60, 5, 15, 15},  // kQr
    {85, 5, 30, 10},  // kPdf417
    {125, 5, 12, 12}, // kDataMatrix
    {60, 60, 15, 15}, // kSymbology: a QR code whose symbology the table changes
    {5, 60, 30, 8},   // kText
    {5, 95, 40, 10},  // kLine
    {60, 95, 30, 15}, // kShape
};
// An empty spot of the label: a click there shows the paper panel.
constexpr double kEmptyX = 150, kEmptyY = 110;

template <class T> T& Place(TLabelPrint& doc, TElement element) {
    auto& item = static_cast<T&>(*doc.AddItem(std::make_unique<T>(&doc)));
    const TPlace& p = kPlaces[element];
    item.Left = Length::FromMm(p.left);
    item.Top = Length::FromMm(p.top);
    item.SetWidth(Length::FromMm(p.width));
    item.SetHeight(Length::FromMm(p.height));
    return item;
}

void WriteLabel(const QString& path) {
    TLabelPrint doc;
    doc.Width = Length::FromMm(160);
    doc.Height = Length::FromMm(120);
    doc.PaperWidth = Length::FromMm(170);
    doc.PaperHeight = Length::FromMm(130);
    Place<TLabelBar1D>(doc, kBar1D).SetText(QStringLiteral("123456789012"));
    Place<TLabelBar2D>(doc, kQr).SetText(QStringLiteral("Zentrik"));
    auto& pdf = Place<TLabelBar2D>(doc, kPdf417);
    pdf.BarcodeType = TBarcode2DType::bcCodePDF417;
    pdf.SetText(QStringLiteral("Zentrik"));
    auto& dataMatrix = Place<TLabelBar2D>(doc, kDataMatrix);
    dataMatrix.BarcodeType = TBarcode2DType::bcCodeDataMatrix;
    dataMatrix.SetText(QStringLiteral("Z"));
    Place<TLabelBar2D>(doc, kSymbology).SetText(QStringLiteral("Z"));
    Place<TLabelText>(doc, kText).SetText(QStringLiteral("Zen"));
    Place<TLabelLine>(doc, kLine);
    Place<TLabelRect>(doc, kShape);
    doc.SaveToFile(path);
}

// One drop-down of one panel: the element whose panel shows it, the item chosen by mouse and the
// item then chosen by keys, and what the label file holds for the choice.
struct TListCase {
    const char* name;
    int element;
    std::function<QComboBox*(QWidget& main)> list;
    int byMouse, byKeys;
    std::function<QString(const TLabelPrint& saved)> stored;
    // What the file holds after the choice of an item; by default the item's index.
    std::function<QString(QComboBox* list, int index)> expected = [](QComboBox*, int index) {
        return QString::number(index);
    };
};

void PrintTo(const TListCase& c, std::ostream* os) {
    *os << c.name;
}

template <class TPanel, class TList> std::function<QComboBox*(QWidget&)> List(TList* TPanel::*member) {
    return [member](QWidget& main) -> QComboBox* {
        auto* panel = main.findChild<TPanel*>();
        return panel ? panel->*member : nullptr;
    };
}

template <class T> const T& Item(const TLabelPrint& doc, int element) {
    return dynamic_cast<const T&>(*doc.Items.at(size_t(element)));
}

template <class T> std::function<QString(const TLabelPrint&)> Field(int element, int T::*field) {
    return [=](const TLabelPrint& doc) { return QString::number(Item<T>(doc, element).*field); };
}

template <class T> std::function<QString(const TLabelPrint&)> FontName(int element) {
    return [=](const TLabelPrint& doc) { return Item<T>(doc, element).FontName; };
}

QString ItemText(QComboBox* list, int index) {
    return list->itemText(index);
}

QString Symbology1D(const TLabelPrint& doc) {
    return QString::number(int(Item<TLabelBar1D>(doc, kBar1D).BarcodeType()));
}

QString Symbology2D(const TLabelPrint& doc) {
    return QString::number(int(Item<TLabelBar2D>(doc, kSymbology).BarcodeType));
}

QString SavedPrinter(const TLabelPrint& doc) {
    return doc.IsDefPrinter ? QStringLiteral("default printer") : doc.PrinterName;
}

QString PrinterItem(QComboBox* list, int index) {
    return index == 0 ? QStringLiteral("default printer") : list->itemText(index);
}

const TListCase kCases[] = {
    {"Printer", kLabel, List(&TFmPaperProp::cbPrinter), 1, 0, SavedPrinter, PrinterItem},
    {"Bar1DSymbology", kBar1D, List(&TFmBar1DProp::cb1), 15, 3, Symbology1D},
    {"Bar1DRotation", kBar1D, List(&TFmBar1DProp::cbRotate), 1, 2, Field(kBar1D, &TLabelBar1D::Rotation)},
    {"Bar1DTypeSize", kBar1D, List(&TFmBar1DProp::ckFontSize), 4, 9,
     Field(kBar1D, &TLabelBar1D::FontSizeIndex)},
    {"Bar1DFont", kBar1D, List(&TFmBar1DProp::txtFontName), 1, 2, FontName<TLabelBar1D>(kBar1D), ItemText},
    {"Bar2DSymbology", kSymbology, List(&TFmBar2DProp::cb1), 1, 0, Symbology2D},
    {"Bar2DRotation", kQr, List(&TFmBar2DProp::cbRotate), 1, 3, Field(kQr, &TLabelBar2D::Rotation)},
    {"QrEncoding", kQr, List(&TFmBar2DProp::cmbQREncoding), 3, 5, Field(kQr, &TLabelBar2D::QREncoding)},
    {"QrErrorLevel", kQr, List(&TFmBar2DProp::cmbQRErrorLevels), 2, 3,
     Field(kQr, &TLabelBar2D::QRErrorLevels)},
    {"Pdf417ErrorCorrection", kPdf417, List(&TFmBar2DProp::cmbPDFErrorCorrection), 4, 7,
     Field(kPdf417, &TLabelBar2D::PDFErrorCorrection)},
    {"Pdf417Compaction", kPdf417, List(&TFmBar2DProp::cmbPDFCompactionMode), 2, 3,
     Field(kPdf417, &TLabelBar2D::PDFCompactionMode)},
    {"DataMatrixSize", kDataMatrix, List(&TFmBar2DProp::cmbDMSymbolSize), 2, 4,
     Field(kDataMatrix, &TLabelBar2D::DMSymbolSize)},
    {"DataMatrixEncoding", kDataMatrix, List(&TFmBar2DProp::cmbDMEncoding), 1, 3,
     Field(kDataMatrix, &TLabelBar2D::DMEncoding)},
    {"TextTypeSize", kText, List(&TFmTextProp::ckFontSize), 4, 10, Field(kText, &TLabelText::FontSizeIndex)},
    {"TextFont", kText, List(&TFmTextProp::txtFontName), 1, 2, FontName<TLabelText>(kText), ItemText},
    {"LinePenStyle", kLine, List(&TFmLineProp::cmbPenStyle), 2, 4, Field(kLine, &TLabelLine::PenStyle)},
    {"LineCapStart", kLine, List(&TFmLineProp::cmbCapStart), 3, 8, Field(kLine, &TLabelLine::CapStart)},
    {"LineCapEnd", kLine, List(&TFmLineProp::cmbCapEnd), 8, 1, Field(kLine, &TLabelLine::CapEnd)},
    {"LineCapDash", kLine, List(&TFmLineProp::cmbCapDash), 1, 2, Field(kLine, &TLabelLine::CapDash)},
    {"Shape", kShape, List(&TFmRectProp::cmbShape), 1, 2, Field(kShape, &TLabelRect::RectShape)},
    {"ShapePenStyle", kShape, List(&TFmRectProp::cmbPenStyle), 3, 1, Field(kShape, &TLabelRect::PenStyle)},
};

// The designer started on the table's label, with a second printer beside the default one.
class DropDownListTest : public ::testing::Test {
protected:
    void SetUp() override {
        Printer().InstallCapture(capture);
        path = fixture.folder.FilePath("lists.zlt");
        WriteLabel(path);
        fixture.startUp->CreateWindows({path});
        main = fixture.startUp->MainWindow();
        ASSERT_TRUE(main);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
        canvas = main->findChild<TLabelDesign*>();
        ASSERT_TRUE(canvas);
    }

    void TearDown() override {
        fixture.startUp.reset();
        Printer().RemoveCapture(capture);
    }

    // Points at a spot of the label and clicks it, as a person selects an element on the canvas.
    void ClickOnCanvas(double xMm, double yMm) {
        // The canvas ignores clicks for a second after it was sized; that second has passed.
        if (canvas->IsSizing) {
            QTimerEvent timeout(canvas->SizingTimer()->timerId());
            QApplication::sendEvent(canvas->SizingTimer(), &timeout);
        }
        const TLabelPrint* doc = canvas->Document();
        const double p = double(canvas->PixelsPerMm());
        const QPoint at(int(std::lround((xMm + doc->Left.Mm()) * p)),
                        int(std::lround((yMm + doc->Top.Mm()) * p)));
        QMouseEvent hover(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, {}, {});
        QApplication::sendEvent(canvas, &hover);
        QTest::mouseClick(canvas, Qt::LeftButton, {}, at);
    }

    // Clicks inside the element, away from its corners whichever way it is turned; the label's
    // empty spot for the label itself.
    void Select(int element) {
        if (element == kLabel) {
            ClickOnCanvas(kEmptyX, kEmptyY);
            return;
        }
        const TPlace& p = kPlaces[element];
        const double inset = std::min(p.width, p.height) / 2;
        ClickOnCanvas(p.left + inset, p.top + inset);
    }

    // Away and back: another element, then this one again.
    void Reselect(int element) {
        Select(element == kLabel ? kShape : kLabel);
        Select(element);
    }

    // Saves the label through the menu: a click on the menu that holds Save, then on Save.
    void ClickSave() {
        QAction* save = main->Action(QStringLiteral("ActionSave"));
        QMenuBar* bar = main->menuBar();
        for (QAction* entry : bar->actions())
            if (QMenu* menu = entry->menu(); menu && menu->actions().contains(save)) {
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(entry).center());
                ASSERT_TRUE(menu->isVisible());
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(save).center());
                ASSERT_FALSE(menu->isVisible());
                return;
            }
        FAIL() << "no menu holds Save";
    }

    std::unique_ptr<TLabelPrint> Saved() const {
        auto saved = std::make_unique<TLabelPrint>();
        saved->LoadFromFile(path);
        return saved;
    }

    std::shared_ptr<TPageCapture> capture = std::make_shared<TPageCapture>(kCapturePrinter, 300, 300);
    test::DialogFixture fixture;
    QString path;
    TFmMainDesign* main = nullptr;
    TLabelDesign* canvas = nullptr;
};

class EveryDropDownTest : public DropDownListTest, public ::testing::WithParamInterface<TListCase> {};

// A choice applies when the list closes on it, by a click or by Enter: the saved file holds it,
// and the list shows it again when the element is selected anew.
TEST_P(EveryDropDownTest, ChoiceAppliesIsSavedAndShowsAgain) {
    const TListCase& c = GetParam();
    Select(c.element);
    QComboBox* list = c.list(*main);
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->isVisible()) << "its panel is in front";
    ASSERT_GT(list->count(), std::max(c.byMouse, c.byKeys));
    ASSERT_NE(c.stored(*Saved()), c.expected(list, c.byMouse)) << "the label holds another item at first";
    for (const TChooseBy by : {TChooseBy::Mouse, TChooseBy::Keys}) {
        SCOPED_TRACE(test::ChooseByName(by));
        const int index = by == TChooseBy::Mouse ? c.byMouse : c.byKeys;
        test::Choose(list, index, by);
        ClickSave();
        EXPECT_EQ(c.stored(*Saved()), c.expected(list, index));
        Reselect(c.element);
        ASSERT_TRUE(list->isVisible());
        EXPECT_EQ(list->currentIndex(), index);
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, EveryDropDownTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The symbology chosen brings its own page of options; the others' pages go.
TEST_F(DropDownListTest, Bar2DSymbologyShowsThePageOfTheChosenSymbol) {
    Select(kSymbology);
    auto* panel = main->findChild<TFmBar2DProp*>();
    test::ChooseByMouse(panel->cb1, 1);
    EXPECT_TRUE(panel->cmbDMSymbolSize->isVisible());
    EXPECT_FALSE(panel->cmbQRErrorLevels->isVisible());
    test::ChooseByKeys(panel->cb1, 0);
    EXPECT_TRUE(panel->cmbPDFCompactionMode->isVisible());
    EXPECT_FALSE(panel->cmbDMSymbolSize->isVisible());
}

// A step of the arrow keys on the closed list is a choice as well: the list never shows an item
// the element does not hold.
TEST_F(DropDownListTest, ArrowKeyOnTheClosedListApplies) {
    Select(kQr);
    QComboBox* levels = main->findChild<TFmBar2DProp*>()->cmbQRErrorLevels;
    const int before = levels->currentIndex();
    QTest::keyClick(levels, Qt::Key_Down);
    ASSERT_EQ(levels->currentIndex(), before + 1);
    ClickSave();
    EXPECT_EQ(Item<TLabelBar2D>(*Saved(), kQr).QRErrorLevels, before + 1);
    Reselect(kQr);
    EXPECT_EQ(levels->currentIndex(), before + 1);
}

} // namespace
