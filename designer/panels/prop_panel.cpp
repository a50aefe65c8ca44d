/*
 * Carries values both ways between a panel's controls and the object it shows. UpdateShow fills
 * the controls with loading_ set, so signals raised by the filling stop at MayHandle. An edit runs
 * the other way: its signal passes MayHandle, the handler calls Change, and Change writes, marks
 * the document, tells the listeners and refills the controls. Captions take a separate path,
 * through the key table that UpdateMsg walks.
 */
#include "designer/panels/prop_panel.h"

#include "binding/lang_section.h"
#include "binding/number_edit.h"
#include "platform/user_message.h"

#include <QAbstractButton>
#include <QFormLayout>
#include <QLabel>
#include <QScopedValueRollback>
#include <QToolButton>

namespace zentrik {

TCloseUpCombo::TCloseUpCombo(QWidget* parent) : QComboBox(parent) {
    connect(this, &QComboBox::activated, this, &TCloseUpCombo::CloseUp);
}

TPropPanel::TPropPanel(const QString& section, QWidget* parent) : QWidget(parent), section_(section) {
    setWindowFlags(Qt::Widget | Qt::FramelessWindowHint);
}

TPropPanel::~TPropPanel() {
    // MayHandle tests closing_ before HasOwner, so a late signal does not call OwnerLabel, which
    // is pure virtual again once the derived part is gone.
    closing_ = true;
}

void TPropPanel::UpdateShow() {
    // A refill that a listener asks for during Change is dropped here; with TRefill::None this
    // also keeps the text being typed from being overwritten.
    if (!HasOwner() || telling_)
        return;
    {
        const QScopedValueRollback blocking(loading_, true);
        ShowValues();
    }
    UpdateState();
}

void TPropPanel::UpdateState() {
    const TLabelPrint* label = OwnerLabel();
    if (!label)
        return;
    for (QWidget* control : editables_)
        control->setEnabled(!label->IsLock);
}

void TPropPanel::UpdateMsg() {
    // Each key opens its own section, since AddKeyOf may name another than section_; where that is
    // missing, the caption keeps its last text.
    for (const TKey& k : keys_) {
        const TLangSection section(k.section);
        if (section.Exists())
            k.set(section.Text(k.key, k.builtIn));
    }
    if (TLangSection(section_).Exists())
        UpdateItems();
}

void TPropPanel::ForgetGone() {
    if (!HasOwner())
        ClearOwner();
}

void TPropPanel::Change(const std::function<bool()>& write, unsigned after, TRefill refill) {
    TLabelPrint* label = OwnerLabel();
    if (!label)
        return;
    bool changed = false;
    try {
        changed = write();
    } catch (...) {
        // A value the object refuses changes nothing; the refill below shows what it holds.
    }
    if (changed) {
        label->IsModified = true;
        // The flag must drop at the end of this block: still set, it would make the UpdateShow
        // below return at once.
        const QScopedValueRollback telling(telling_, true);
        emit Modified();
        Request(after);
    }
    if (refill == TRefill::All)
        UpdateShow();
}

void TPropPanel::Request(unsigned after) {
    // Flags combine: after = 5 (1 + 4) emits InvalidateRequested, then UpdateSizeRequested.
    if (after & aInvalidate)
        emit InvalidateRequested();
    if (after & aUpdateRuler)
        emit UpdateRulerRequested();
    if (after & aUpdateSize)
        emit UpdateSizeRequested();
    if (after & aUpdateRulerPos)
        emit UpdateRulerPosRequested();
    if (after & aRelayout)
        PostMainFormMessage(UM_RELAYOUT);
}

void TPropPanel::OnApply(TVecNumberEdit* edit, const std::function<void()>& handler) {
    connect(edit, &TVecNumberEdit::Apply, this, [this, handler] {
        if (MayHandle())
            handler();
    });
}

void TPropPanel::OnCloseUp(TCloseUpCombo* combo, const std::function<void()>& handler) {
    connect(combo, &TCloseUpCombo::CloseUp, this, [this, handler] {
        if (MayHandle())
            handler();
    });
}

// A check box follows its state however it changed: a screen reader's toggle action or a program
// turns it without a click, and the element must not keep the old value behind a ticked box.
void TPropPanel::OnClick(QAbstractButton* button, const std::function<void()>& handler) {
    const auto handle = [this, handler] {
        if (MayHandle())
            handler();
    };
    // The signal is picked once, here, so a button must be made checkable before it is passed in.
    if (button->isCheckable())
        connect(button, &QAbstractButton::toggled, this, handle);
    else
        connect(button, &QAbstractButton::clicked, this, handle);
}

void TPropPanel::OnEditText(QComboBox* box, const std::function<void()>& handler) {
    connect(box, &QComboBox::editTextChanged, this, [this, handler] {
        if (MayHandle())
            handler();
    });
}

void TPropPanel::AddKey(const QString& key, const QString& builtIn,
                        const std::function<void(const QString&)>& set) {
    AddKeyOf(section_, key, builtIn, set);
}

void TPropPanel::AddKeyOf(const QString& section, const QString& key, const QString& builtIn,
                          const std::function<void(const QString&)>& set) {
    set(builtIn);
    // UpdateMsg calls set again later, so what it captures, such as AddRow's caption, must live as
    // long as the panel.
    keys_.push_back({section, key, builtIn, set});
}

QLabel* TPropPanel::AddRow(QFormLayout* form, const QString& key, const QString& builtIn, QWidget* control) {
    auto* caption = new QLabel(form->parentWidget());
    AddKey(key, builtIn, [caption](const QString& text) { caption->setText(text); });
    form->addRow(caption, control);
    return caption;
}

void TPropPanel::SetRaised(QToolButton* button, bool on) {
    button->setAutoRaise(!on);
}

} // namespace zentrik
