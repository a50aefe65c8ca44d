/*
 * Looks up, by class name, how to create and name an element, from one table that is built on the
 * first lookup and then stays for the life of the program. The pointer handed out refers to a row
 * of that table, so it stays valid and the caller must not delete it.
 */
#include "label/elements/item_registry.h"

#include "label/elements/label_bar1d.h"
#include "label/elements/label_bar2d.h"
#include "label/elements/label_convert.h"
#include "label/elements/label_grid.h"
#include "label/elements/label_line.h"
#include "label/elements/label_pic.h"
#include "label/elements/label_rect.h"
#include "label/elements/label_text.h"

#include <array>

namespace zentrik {

namespace {

// Gives each class a function of the same signature, so that the table can hold plain function
// pointers.
template <class T> std::unique_ptr<TLabelItem> Make(TLabelPrint* owner) {
    return std::make_unique<T>(owner);
}

// Every element class of the program; a new class is one row here.
const std::array<TItemClass, 8>& ItemClasses() {
    // The size is written here and in the return type and must match the rows: one row too many
    // does not compile, while a size too large adds a row with an empty name and a null Create.
    static const std::array<TItemClass, 8> classes{{
        {QStringLiteral("TLabelLine"), QStringLiteral("Line"), &Make<TLabelLine>, {}},
        {QStringLiteral("TLabelRect"), QStringLiteral("Shape"), &Make<TLabelRect>, {}},
        {QStringLiteral("TLabelConvert"), QStringLiteral("ConvertBox"), &Make<TLabelConvert>, {}},
        {QStringLiteral("TLabelText"), QStringLiteral("Text"), &Make<TLabelText>, {}},
        {QStringLiteral("TLabelBar1D"), QStringLiteral("Barcode"), &Make<TLabelBar1D>, {}},
        {QStringLiteral("TLabelBar2D"), QStringLiteral("Barcode2D"), &Make<TLabelBar2D>, {}},
        {QStringLiteral("TLabelPic"), QStringLiteral("Picture"), &Make<TLabelPic>, {}},
        {QStringLiteral("TLabelGrid"),
         QStringLiteral("Grid"),
         &Make<TLabelGrid>,
         {QStringLiteral("RowHeights"), QStringLiteral("ColumnWidths")}},
    }};
    return classes;
}

} // namespace

const TItemClass* FindItemClass(const QString& className) {
    // The loop variable is a reference because its address is returned; a copy would be gone after
    // the loop.
    for (const TItemClass& c : ItemClasses())
        if (c.ClassName == className)
            return &c;
    return nullptr;
}

} // namespace zentrik
