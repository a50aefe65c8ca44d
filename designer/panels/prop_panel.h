#pragma once

#include "designer/label_design.h"
#include "label/document/label_print.h"

#include <QComboBox>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <type_traits>
#include <vector>

class QAbstractButton;
class QFormLayout;
class QLabel;
class QToolButton;

namespace zentrik {

class TVecNumberEdit;

// A drop-down list that reports each choice a person makes: an item clicked or taken with Enter in
// the open list, or stepped to with the keys or the wheel on the closed list. Qt closes the list
// before it sets the chosen index, so the report waits for the index; filling the list from the
// object reports nothing.
class TCloseUpCombo : public QComboBox {
    Q_OBJECT
public:
    explicit TCloseUpCombo(QWidget* parent = nullptr);

signals:
    void CloseUp();
};

// What the canvas and the main window do after a panel changed its object.
enum TAfter : unsigned {
    aNothing = 0,
    aInvalidate = 1,     // redraw the label
    aUpdateRuler = 2,    // mark the current element's extent on the rulers
    aUpdateSize = 4,     // resize the canvas to the label
    aUpdateRulerPos = 8, // move the rulers' zero to the margins
    aRelayout = 16,      // post UM_RELAYOUT to the main window: apply the zoom again
};

// The frame every docked property panel shares. A panel shows one object (an element, or the
// label document for the paper panel), writes each change into it at once and asks the canvas for
// a redraw. Derive through TObjPanel<T> and:
//  - build the controls in the constructor, captions through AddRow/AddKey (the key table of the
//    panel's language section, built-in texts beside their keys) and the controls that the label's
//    lock disables through AddEditable;
//  - write the controls from OwnerObj() in ShowValues (the frame blocks the handlers meanwhile);
//  - wire every control through OnApply, OnCloseUp, OnClick or OnEditText and write the object in
//    Change.
// While no object is shown, or the shown one has left the canvas's document (deleted, also by
// undo, or the document replaced), every handler does nothing.
class TPropPanel : public QWidget {
    Q_OBJECT
public:
    // section: the panel's language section, e.g. "PropertyPaper".
    explicit TPropPanel(const QString& section, QWidget* parent = nullptr);
    ~TPropPanel() override;

    // The design canvas, set once by the main window. Its document is the one whose objects the
    // panel may touch; without a canvas the panel shows nothing.
    TLabelDesign* OwnerDesigner = nullptr;

    // Writes every control from the object, then UpdateState; nothing while none is shown.
    void UpdateShow();
    // Enables the editing controls exactly when the object's document is not locked.
    void UpdateState();
    // Captions from the language section; the built-in texts stay when the section is missing.
    void UpdateMsg();
    // Whether an object is shown and still belongs to the canvas's document.
    bool HasOwner() const { return OwnerLabel() != nullptr; }
    // Drops the object once it has gone, so no stale pointer is kept.
    void ForgetGone();

    const QString& Section() const { return section_; }

signals:
    void InvalidateRequested();
    void UpdateRulerRequested();
    void UpdateSizeRequested();
    void UpdateRulerPosRequested();
    // A change was written and the document marked modified: a completed edit for the controller.
    void Modified();

protected:
    enum class TRefill { All, None };

    // The document of the shown object; null while none is shown or it has gone.
    virtual TLabelPrint* OwnerLabel() const = 0;
    virtual void ClearOwner() = 0;
    virtual void ShowValues() = 0;
    // Rewrites list items that follow the language; UpdateMsg calls it when the section exists.
    virtual void UpdateItems() {}

    // Runs write while an object is shown; it returns whether it changed the object (a throw
    // counts as no change and is swallowed). A change marks the document modified, without an
    // undo snapshot, and is followed by the requests in after. Then the panel is filled again
    // (unless refill is None, for a control typed in that applies on every keystroke), so no
    // control keeps a number that leaving it would write back.
    void Change(const std::function<bool()>& write, unsigned after, TRefill refill = TRefill::All);

    // Runs handler when the edit applies (Enter, leaving it), while an object is shown.
    void OnApply(TVecNumberEdit* edit, const std::function<void()>& handler);
    // Runs handler when the user chose an item of the list, while an object is shown.
    void OnCloseUp(TCloseUpCombo* combo, const std::function<void()>& handler);
    // Runs handler on a click of a button, or on every turn of a check box, while an object is shown.
    void OnClick(QAbstractButton* button, const std::function<void()>& handler);
    // Runs handler on every change of an editable box's text (a font name applies as it is
    // typed; its Change passes TRefill::None), while an object is shown and not while filling.
    void OnEditText(QComboBox* box, const std::function<void()>& handler);

    // A key of the language section: set receives the text (built-in first, then on UpdateMsg).
    void AddKey(const QString& key, const QString& builtIn, const std::function<void(const QString&)>& set);
    // The same for a key of another section (a button named after the dialog it opens).
    void AddKeyOf(const QString& section, const QString& key, const QString& builtIn,
                  const std::function<void(const QString&)>& set);
    // A form row: a caption from the key table beside the control.
    QLabel* AddRow(QFormLayout* form, const QString& key, const QString& builtIn, QWidget* control);
    // A control the label's lock disables.
    void AddEditable(QWidget* control) { editables_.push_back(control); }

    // A toggle or choice button looks raised when on (or chosen), flat when off.
    static void SetRaised(QToolButton* button, bool on);
    // Assigns value and tells whether the field changed.
    template <class T, class V> static bool Assign(T& field, const V& value) {
        if (field == value)
            return false;
        field = value;
        return true;
    }

    // Whether a handler may act: an object is shown, and the panel is neither filling nor closing.
    bool MayHandle() const { return !loading_ && !closing_ && HasOwner(); }

private:
    struct TKey {
        QString section;
        QString key;
        QString builtIn;
        std::function<void(const QString&)> set;
    };
    void Request(unsigned after);

    QString section_;
    std::vector<TKey> keys_;
    std::vector<QWidget*> editables_;
    bool loading_ = false;
    // Set while a change is told to the listeners: the refill they ask for is the change's own.
    bool telling_ = false;
    // Set while the panel is destroyed: closing takes the focus from an edit, which must not
    // reach the object through a half-destroyed panel.
    bool closing_ = false;
};

// A panel of objects of class T: the label document or one element class.
template <class T> class TObjPanel : public TPropPanel {
public:
    using TPropPanel::TPropPanel;

    // The shown object; null while none is shown or once it has gone.
    T* OwnerObj() const { return OwnerLabel() ? obj_ : nullptr; }
    void SetOwnerObj(T* obj) { obj_ = obj; }

protected:
    TLabelPrint* OwnerLabel() const override {
        TLabelPrint* current = OwnerDesigner ? OwnerDesigner->Document() : nullptr;
        if (!obj_ || !current)
            return nullptr;
        if constexpr (std::is_same_v<T, TLabelPrint>) {
            return obj_ == current ? current : nullptr;
        } else {
            const auto& items = current->Items;
            const bool present = std::any_of(items.begin(), items.end(), [this](const auto& item) {
                return item.get() == static_cast<const TLabelItem*>(obj_);
            });
            return present ? current : nullptr;
        }
    }
    void ClearOwner() override { obj_ = nullptr; }

private:
    T* obj_ = nullptr;
};

} // namespace zentrik
