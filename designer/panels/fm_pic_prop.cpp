/*
 * Builds the property panel of a picture and carries its edits to the element. The constructor
 * lays out the groups and binds the controls to handlers. A handler passes Change a small function
 * that writes to OwnerObj and returns whether anything changed, together with flags for what has
 * to be refreshed. ShowValues goes the other way, from the element to the controls. The element is
 * fetched through OwnerObj at the moment of use and not kept here, so a handler acts on the
 * picture that is current when it runs.
 */
#include "designer/panels/fm_pic_prop.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>

namespace zentrik {

namespace {

// For changes that can alter the picture's outline: a new size, a turn or a fit. Changes that
// leave the outline alone pass aInvalidate by itself, or aNothing.
constexpr unsigned kRedraw = aInvalidate | aUpdateRuler;

QPushButton* Button(QWidget* parent, const char* name) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

} // namespace

TFmPicProp::TFmPicProp(QWidget* parent) : TElementPanel(QStringLiteral("PropertyImage"), parent) {
    auto* column = new QVBoxLayout(this);
    BuildPathGroup(column);
    QFormLayout* form = AddPosition(column);
    OnApply(txtWidth, [this] { ApplySize(txtWidth, true, kRedraw); });
    OnApply(txtHeight, [this] { ApplySize(txtHeight, false, kRedraw); });
    bt1 = MakeChoiceButton(this, QStringLiteral("bt1"), QStringLiteral("↔"));
    bt2 = MakeChoiceButton(this, QStringLiteral("bt2"), QStringLiteral("↕"));
    // The fit buttons have no caption of their own: their tooltips name what they do.
    NameByTip(bt1, QStringLiteral("SyncWidth"), QStringLiteral("宽度 = 高度 × 比例"));
    NameByTip(bt2, QStringLiteral("SyncHeight"), QStringLiteral("高度 = 宽度 ÷ 比例"));
    auto* fits = new QHBoxLayout;
    fits->addWidget(bt1);
    fits->addWidget(bt2);
    fits->addStretch();
    form->addRow(fits);
    AddEditable(bt1);
    AddEditable(bt2);
    // Both fits go through one method that takes the member function to call, so the steps after
    // the fit are the same for either side.
    OnClick(bt1, [this] { Fit(&TLabelPic::SyncWidth); });
    OnClick(bt2, [this] { Fit(&TLabelPic::SyncHeight); });
    BuildOtherGroup(column);
    column->addStretch();
}

void TFmPicProp::BuildPathGroup(QVBoxLayout* column) {
    auto* group = new QGroupBox(this);
    AddKey(QStringLiteral("GroupBoxPathPara"), QStringLiteral("路径参数"),
           [group](const QString& text) { group->setTitle(text); });
    column->addWidget(group);
    auto* line = new QHBoxLayout(group);
    txtPathPara = new QLineEdit(group);
    txtPathPara->setObjectName(QStringLiteral("txtPathPara"));
    txtPathPara->setReadOnly(true);
    ButtonSelectPara = Button(group, "ButtonSelectPara");
    AddKey(QStringLiteral("ButtonSelectPara"), QStringLiteral("选择参数"),
           [this](const QString& text) { ButtonSelectPara->setText(text); });
    btClearPara = MakeChoiceButton(group, QStringLiteral("btClearPara"), QStringLiteral("×"));
    NameByTip(btClearPara, QStringLiteral("ClearPara"), QStringLiteral("清除参数"));
    line->addWidget(txtPathPara);
    line->addWidget(btClearPara);
    line->addWidget(ButtonSelectPara);
    OnClick(ButtonSelectPara, [this] {
        // The picker is a hook that may be unset: calling an empty std::function would throw, so
        // the click then does nothing. A cancelled pick returns no value and leaves the stored
        // name as it was.
        if (!SelectParaName)
            return;
        if (const std::optional<QString> name = SelectParaName(*OwnerLabel()))
            SetPathPara(*name);
    });
    // Clearing is storing an empty name, so it passes the same comparison as a choice, and
    // clearing twice reports no change the second time.
    OnClick(btClearPara, [this] { SetPathPara(QString()); });
}

void TFmPicProp::BuildOtherGroup(QVBoxLayout* column) {
    QFormLayout* form = AddGroup(column, QStringLiteral("GroupOther"), QStringLiteral("其它"));
    ckIsJustShow = new QCheckBox(this);
    ckIsJustShow->setObjectName(QStringLiteral("ckIsJustShow"));
    AddKey(QStringLiteral("JustShow"), QStringLiteral("作为背景(不打印)"),
           [this](const QString& text) { ckIsJustShow->setText(text); });
    // Until a language is read the box keeps its own caption, written with full-width brackets.
    ckIsJustShow->setText(QStringLiteral("作为背景（不打印）"));
    bt3 = Button(this, "bt3");
    bt4 = Button(this, "bt4");
    AddKey(QStringLiteral("RotateRight"), QStringLiteral("右旋转"),
           [this](const QString& text) { bt3->setText(text); });
    AddKey(QStringLiteral("RotateLeft"), QStringLiteral("左旋转"),
           [this](const QString& text) { bt4->setText(text); });
    ckIsBlack = new QCheckBox(this);
    ckIsBlack->setObjectName(QStringLiteral("ckIsBlack"));
    AddKey(QStringLiteral("Convert"), QStringLiteral("彩色转黑白"),
           [this](const QString& text) { ckIsBlack->setText(text); });
    auto* turns = new QHBoxLayout;
    turns->addWidget(bt3);
    turns->addWidget(bt4);
    form->addRow(ckIsJustShow);
    form->addRow(turns);
    form->addRow(ckIsBlack);
    AddEditable(ckIsJustShow);
    OnClick(bt3, [this] { Turn(&TLabelPic::Rotate); });
    OnClick(bt4, [this] { Turn(&TLabelPic::Rotate2); });
    OnClick(ckIsJustShow, [this] {
        Change([this] { return Assign(OwnerObj()->IsJustShow, ckIsJustShow->isChecked()); }, aInvalidate);
    });
    OnClick(ckIsBlack, [this] {
        Change(
            [this] {
                TLabelPic& pic = *OwnerObj();
                // The bits are rebuilt after the flag is stored, so that they are made with the
                // new value. When Assign reports no change the rebuild is skipped.
                if (!Assign(pic.IsBlack, ckIsBlack->isChecked()))
                    return false;
                pic.UpdatePicBits();
                return true;
            },
            aInvalidate);
    });
}

void TFmPicProp::SetPathPara(const QString& name) {
    // The path is read when the label prints, so the canvas needs no redraw.
    Change(
        [this, &name] {
            TLabelPic& pic = *OwnerObj();
            // Choosing the name that is already stored reports no change. The function holds name
            // by reference, so it has to run before SetPathPara returns.
            if (pic.PathPara() == name)
                return false;
            pic.SetPathPara(name);
            return true;
        },
        aNothing);
}

// The member function returns nothing and no old value is compared, so a turn counts as a change
// each time. The ruler flag is needed because a quarter turn can swap the extents along the two
// axes.
void TFmPicProp::Turn(void (TLabelPic::*turn)()) {
    Change(
        [this, turn] {
            (OwnerObj()->*turn)();
            return true;
        },
        kRedraw);
}

void TFmPicProp::Fit(void (TLabelPic::*fit)()) {
    Change(
        [this, fit] {
            TLabelPic& pic = *OwnerObj();
            (pic.*fit)();
            // Comes after the fit so that the bits are refreshed with the new size already in
            // place.
            pic.UpdatePicBits();
            return true;
        },
        kRedraw);
}

void TFmPicProp::ShowValues() {
    const TLabelPic* pic = OwnerObj();
    ShowPosition();
    // In Qt setChecked can emit toggled but not clicked, so filling the boxes does not look like a
    // user's click.
    ckIsJustShow->setChecked(pic->IsJustShow);
    ckIsBlack->setChecked(pic->IsBlack);
    txtPathPara->setText(pic->PathPara());
}

} // namespace zentrik
