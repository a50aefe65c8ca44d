#pragma once

#include "binding/combo_items.h"
#include "binding/lang_section.h"
#include "binding/number_edit.h"
#include "designer/panels/prop_panel.h"

#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <QVBoxLayout>
#include <initializer_list>
#include <vector>

namespace zentrik {

// The list's index to show for a stored value: none when the value lies outside the list.
void ShowIndex(QComboBox* combo, int value);
// A flat choice or toggle button that shows a small picture of our own and names itself.
QToolButton* MakeChoiceButton(QWidget* parent, const QString& objectName, const QString& glyph);

// An element panel: the frame plus the position group every element panel opens with (left, top,
// width, height). Left and top move the element through Offset so its size stays; width and
// height are wired by each panel, because what follows a new size differs.
template <class T> class TElementPanel : public TObjPanel<T> {
public:
    using TObjPanel<T>::TObjPanel;

    TVecCurrenceEdit* txtLeft = nullptr;
    TVecCurrenceEdit* txtTop = nullptr;
    TVecCurrenceEdit* txtWidth = nullptr;
    TVecCurrenceEdit* txtHeight = nullptr;

protected:
    // A group of form rows under a caption from the key table.
    QFormLayout* AddGroup(QVBoxLayout* column, const QString& key, const QString& builtIn) {
        auto* group = new QGroupBox(this);
        this->AddKey(key, builtIn, [group](const QString& text) { group->setTitle(text); });
        column->addWidget(group);
        return new QFormLayout(group);
    }

    // Builds the position group; sizeLocks tells whether the lock disables the size edits too.
    QFormLayout* AddPosition(QVBoxLayout* column, bool sizeLocks = true) {
        QFormLayout* form = AddGroup(column, QStringLiteral("GroupPositon"), QStringLiteral("位置大小"));
        txtLeft = AddLengthRow(form, "txtLeft", QStringLiteral("MarginLeft"), QStringLiteral("左边距"));
        txtTop = AddLengthRow(form, "txtTop", QStringLiteral("MarginTop"), QStringLiteral("顶边距"));
        txtWidth = AddLengthRow(form, "txtWidth", QStringLiteral("Width"), QStringLiteral("宽度"), sizeLocks);
        txtHeight =
            AddLengthRow(form, "txtHeight", QStringLiteral("Height"), QStringLiteral("高度"), sizeLocks);
        this->OnApply(txtLeft, [this] { MoveTo(txtLeft, true); });
        this->OnApply(txtTop, [this] { MoveTo(txtTop, false); });
        return form;
    }

    TVecCurrenceEdit* AddLengthRow(QFormLayout* form, const char* name, const QString& key,
                                   const QString& builtIn, bool locks = true) {
        auto* edit = new TVecCurrenceEdit(this);
        edit->setObjectName(QLatin1String(name));
        this->AddRow(form, key, builtIn, edit);
        if (locks)
            this->AddEditable(edit);
        return edit;
    }

    void ShowPosition() {
        const T* item = this->OwnerObj();
        txtLeft->SetLength(item->Left);
        txtTop->SetLength(item->Top);
        txtWidth->SetLength(item->Width());
        txtHeight->SetLength(item->Height());
    }

    // Applies a size edit strictly: a text that is no number (also a blank one) or a size the
    // element cannot draw changes nothing, and the refill shows the old value back.
    void ApplySize(TVecCurrenceEdit* edit, bool width, unsigned after,
                   const std::function<void(T&)>& follow = {}) {
        this->Change(
            [this, edit, width, follow] {
                bool ok = false;
                const Length value = edit->ToLength(&ok);
                T& item = *this->OwnerObj();
                if (!ok || value == (width ? item.Width() : item.Height()))
                    return false;
                if (!item.DrawsAtSize(width ? value : item.Width(), width ? item.Height() : value))
                    return false;
                width ? item.SetWidth(value) : item.SetHeight(value);
                if (follow)
                    follow(item);
                return true;
            },
            after);
    }

    // Applies a secondary length: a text that is no number stores the fallback.
    void ApplyLength(TVecCurrenceEdit* edit, Length T::*field, unsigned after, Length fallback = Length(),
                     const std::function<void(T&)>& follow = {}) {
        this->Change(
            [this, edit, field, fallback, follow] {
                bool ok = false;
                Length value = edit->ToLength(&ok);
                T& item = *this->OwnerObj();
                const bool changed = this->Assign(item.*field, ok ? value : fallback);
                if (changed && follow)
                    follow(item);
                return changed;
            },
            after);
    }

    // Runs handler when a text edit is finished (Enter, or leaving it changed), while an object is shown.
    void OnApplyText(QLineEdit* edit, const std::function<void()>& handler) {
        QObject::connect(edit, &QLineEdit::editingFinished, this, [this, handler] {
            if (this->MayHandle())
                handler();
        });
    }

    // A button that shows only a picture is named by its tooltip, a text of the key table.
    void NameByTip(QToolButton* button, const QString& key, const QString& builtIn) {
        this->AddKey(key, builtIn, [button](const QString& text) {
            button->setToolTip(text);
            button->setAccessibleName(text);
        });
    }

    struct TChoice {
        const char* name;
        const char* glyph;
        const char* tip;
    };
    // A form row of flat picture buttons under a caption from the key table; the lock disables them.
    std::vector<QToolButton*> AddChoiceRow(QFormLayout* form, const QString& key, const QString& builtIn,
                                           std::initializer_list<TChoice> choices) {
        auto* row = new QWidget(this);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        std::vector<QToolButton*> buttons;
        for (const TChoice& choice : choices) {
            QToolButton* button =
                MakeChoiceButton(row, QLatin1String(choice.name), QString::fromUtf8(choice.glyph));
            NameByTip(button, QLatin1String(choice.name), QString::fromUtf8(choice.tip));
            line->addWidget(button);
            this->AddEditable(button);
            buttons.push_back(button);
        }
        line->addStretch();
        this->AddRow(form, key, builtIn, row);
        return buttons;
    }

    // The "Rotate" list of the four quarter turns; the lock disables it.
    TCloseUpCombo* AddRotation(QFormLayout* form) {
        auto* combo = new TCloseUpCombo(this);
        combo->setObjectName(QStringLiteral("cbRotate"));
        combo->addItems(
            {QStringLiteral("0"), QStringLiteral("90"), QStringLiteral("180"), QStringLiteral("270")});
        this->AddRow(form, QStringLiteral("Rotate"), QStringLiteral("旋转角度"), combo);
        this->AddEditable(combo);
        return combo;
    }

    // Turns the element to a direction (0 to 3): a quarter turn swaps its width and height.
    void Turn(int T::*direction, int to, unsigned after) {
        this->Change(
            [this, direction, to] {
                T& item = *this->OwnerObj();
                if (item.*direction == to)
                    return false;
                if (to % 2 != item.*direction % 2) {
                    const Length width = item.Width();
                    item.SetWidth(item.Height());
                    item.SetHeight(width);
                }
                item.*direction = to;
                return true;
            },
            after);
    }

    // A length edit that writes a field strictly: a text that is no number changes nothing.
    void OnStrictLength(TVecCurrenceEdit* edit, Length T::*field, unsigned after) {
        this->OnApply(edit, [this, edit, field, after] {
            this->Change(
                [this, edit, field] {
                    bool ok = false;
                    const Length value = edit->ToLength(&ok);
                    return ok && this->Assign(this->OwnerObj()->*field, value);
                },
                after);
        });
    }

    // A list whose chosen index is the field's value.
    void OnIndex(TCloseUpCombo* combo, int T::*field, unsigned after) {
        this->OnCloseUp(combo, [this, combo, field, after] {
            const int index = combo->currentIndex();
            this->Change([this, field, index] { return this->Assign(this->OwnerObj()->*field, index); },
                         after);
        });
    }

private:
    void MoveTo(TVecCurrenceEdit* edit, bool horizontal) {
        this->Change(
            [this, edit, horizontal] {
                bool ok = false;
                const Length value = edit->ToLength(&ok);
                T& item = *this->OwnerObj();
                const Length by = value - (horizontal ? item.Left : item.Top);
                if (!ok || by == Length())
                    return false;
                horizontal ? item.Offset(by, Length()) : item.Offset(Length(), by);
                return true;
            },
            aInvalidate | aUpdateRuler);
    }
};

} // namespace zentrik
