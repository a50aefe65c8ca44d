/*
 * Draws the label into an image at the zoom handed in, puts an optional plain border round it and
 * writes the result as a JPEG. The colour button and the swatch both work through borderColor_,
 * while the border width stays in its text field and is read only when the picture is rendered. OK
 * asks for the file name first and renders only after one is given. Cancelling that file dialog
 * closes this dialog too, as rejected.
 */
#include "designer/dialogs/fm_save_to_pic.h"

#include "binding/lang_section.h"
#include "designer/file_dialog.h"
#include "label/document/label_print.h"
#include "label/foundation/error_handler.h"
#include "label/foundation/glang.h"
#include "platform/canvas.h"
#include "platform/exception.h"
#include "platform/message_box.h"
#include "platform/round.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace zentrik {

namespace {

// The picture shows the label as the canvas frames it: 4 pixels per millimetre at zoom 1.
constexpr double kPixelsPerMm = 4.0;

} // namespace

// The label is held by reference and must outlive the dialog. The zoom is copied, so the picture
// keeps the scale the dialog was opened with.
TFmSaveToPic::TFmSaveToPic(TLabelPrint& label, double zoom, QWidget* parent)
    : TVexoForm<QDialog>(parent), Label2(new QLabel(QStringLiteral("边框宽度"), this)),
      txtWidth(new QLineEdit(QStringLiteral("0"), this)),
      Label3(new QLabel(QStringLiteral("边框颜色"), this)), labBorderColor(new QLabel(this)),
      cxButton2(new QPushButton(QStringLiteral("..."), this)),
      btOK(new QPushButton(QStringLiteral("确定"), this)),
      btCancel(new QPushButton(QStringLiteral("取消"), this)), label_(label), zoom_(zoom) {
    setObjectName(QStringLiteral("FmSaveToPic"));
    setWindowTitle(QStringLiteral("图片边框"));
    txtWidth->setObjectName(QStringLiteral("txtWidth"));
    labBorderColor->setObjectName(QStringLiteral("labBorderColor"));
    // A QLabel paints no background by default; without this the palette colour set in
    // SetBorderColor would not show.
    labBorderColor->setAutoFillBackground(true);
    labBorderColor->setMinimumSize(60, 20);
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label2, 0, 0);
    grid->addWidget(txtWidth, 0, 1, 1, 2);
    grid->addWidget(Label3, 1, 0);
    grid->addWidget(labBorderColor, 1, 1);
    grid->addWidget(cxButton2, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);
    grid->addLayout(buttons, 2, 0, 1, 3);
    btOK->setDefault(true);
    chooseColor = [this](const QColor& initial) { return QColorDialog::getColor(initial, this); };
    // Until a colour is chosen the border takes the dialog's button colour, so borderColor_ is set
    // from the start.
    SetBorderColor(palette().color(QPalette::Button));
    connect(btOK, &QPushButton::clicked, this, &TFmSaveToPic::btOKClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cxButton2, &QPushButton::clicked, this, &TFmSaveToPic::ActionSelectColorBorder);
    UpdateMsg();
}

void TFmSaveToPic::SetBorderColor(const QColor& colour) {
    borderColor_ = colour;
    QPalette swatch = labBorderColor->palette();
    swatch.setColor(QPalette::Window, colour);
    labBorderColor->setPalette(swatch);
}

void TFmSaveToPic::ActionSelectColorBorder() {
    const QColor colour = chooseColor(borderColor_);
    if (colour.isValid())
        SetBorderColor(colour);
}

QImage TFmSaveToPic::RenderPicture() const {
    const double scale = kPixelsPerMm * zoom_;
    // For example, a label 60 mm wide at zoom 1.5 gives 4 * 1.5 * 60 = 360 pixels.
    QImage picture(int(Round(scale * label_.Width.Mm())), int(Round(scale * label_.Height.Mm())),
                   QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the background must be laid before the label is
    // drawn.
    picture.fill(Qt::white);
    {
        // The block ends the canvas's life before the picture is returned or copied into the
        // frame.
        TCanvas canvas(picture);
        label_.DrawSelf2Bit(canvas, zoom_);
    }
    bool ok = false;
    // Spaces around the number are allowed, but it must be whole: " 5 " gives 5, while "2.5" fails
    // to convert and leaves the picture without a border.
    const int border = txtWidth->text().trimmed().toInt(&ok);
    if (!ok || border <= 0)
        return picture;
    // The border is added on both sides: a picture of 360 by 240 with a border of 5 becomes 370 by
    // 250, and the label starts at (5, 5).
    QImage framed(picture.width() + 2 * border, picture.height() + 2 * border, QImage::Format_RGB32);
    framed.fill(borderColor_);
    QPainter painter(&framed);
    painter.drawImage(border, border, picture);
    return framed;
}

// A picture that cannot be written is reported instead of the completion message, and the dialog
// stays open for another try.
void TFmSaveToPic::btOKClick() {
    const QString fileName = ExecuteFileDialog(
        TFileDialogKind::Save, this, QStringLiteral("JPEG Image File (*.jpg)|*.jpg"), QStringLiteral("jpg"));
    if (fileName.isEmpty()) {
        reject();
        return;
    }
    try {
        // QImage::save reports failure by returning false, so it is turned into an exception here
        // and takes the same path as an error thrown while rendering.
        if (!RenderPicture().save(fileName, "JPG"))
            throw EFileError(GLangMsg(&TGLang::sMsgCannotWriteFile).arg(fileName));
    } catch (...) {
        HandleCurrentException();
        return;
    }
    ShowMsgLang(sMsgSaveComplete, sMsgSaveAsImage, CurrentLangId());
    accept();
}

void TFmSaveToPic::UpdateMsg() {
    const TLangSection section(QStringLiteral("FmSaveToPic"));
    // Without a section the texts given in the constructor stay.
    if (!section.Exists())
        return;
    setWindowTitle(section.Text("Caption", "图片边框"));
    Label2->setText(section.Text("BorderWidth", "边框宽度"));
    Label3->setText(section.Text("BorderColor", "边框颜色"));
    btOK->setText(section.Text("btOK", "OK"));
    btCancel->setText(section.Text("btCancel", "取消"));
    // These two texts follow the language setting and have no key in the section.
    const bool chinese = IsChineseSetting();
    sMsgSaveComplete = chinese ? QStringLiteral("保存完成") : QStringLiteral("Save Complete");
    sMsgSaveAsImage = chinese ? QStringLiteral("保存为图片") : QStringLiteral("Save as image");
}

} // namespace zentrik
