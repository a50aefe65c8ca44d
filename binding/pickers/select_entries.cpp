/*
 * Runs one picker dialog per call and turns the chosen row into placeholder text or a bare name.
 * Simple pickers go through Pick, which builds the window on the stack, fills it, shows it modally
 * and reads the choice before the window is destroyed. The database-field and table-field pickers
 * live in globals instead: Kept creates or reuses the window and Free deletes it once the entry
 * has ended normally. An exception skips Free, which is how those windows and their state survive
 * a failure until the next call.
 */
#include "binding/pickers/select_entries.h"

#include "binding/pickers/field_pickers.h"
#include "binding/pickers/list_pickers.h"
#include "label/document/label_print.h"
#include "label/foundation/glang.h"
#include "platform/exception.h"

#include <QApplication>

namespace zentrik {

// Null except while an entry runs or after one has failed.
TFmSqlFieldSelect* FmSqlFieldSelect = nullptr;
TFmTableFieldSelect* FmTableFieldSelect = nullptr;

namespace {

// Shows a fresh picker modally; on OK the result is taken from it.
template <class TWindow, class TFill, class TTake> TPickResult Pick(TFill fill, TTake take) {
    // The active window becomes the parent, so the dialog is modal over the window the user called
    // it from.
    TWindow window(QApplication::activeWindow());
    fill(window);
    // A default TPickResult has Cancelled set, so leaving the dialog without OK returns no text.
    if (window.exec() != QDialog::Accepted)
        return {};
    return {false, take(window)};
}

// For pickers that need no data from the label: the fill step does nothing.
template <class TWindow, class TTake> TPickResult Pick(TTake take) {
    return Pick<TWindow>([](TWindow&) {}, take);
}

// Joins the delimiters and the name without escaping: "[#%", "Lot" and "%#]" give "[#%Lot%#]".
QString Wrap(const char* open, const QString& name, const char* close) {
    return QString::fromLatin1(open) + name + QString::fromLatin1(close);
}

// The picker lives in its global from the first call until an entry ends without failing. It has
// no parent: the window it was called from may close before the next call.
template <class TWindow> TWindow& Kept(TWindow*& global) {
    if (!global)
        global = new TWindow;
    return *global;
}

// Clearing the pointer after the delete makes the next Kept build a new window rather than return
// a dead one.
template <class TWindow> void Free(TWindow*& global) {
    delete global;
    global = nullptr;
}

// The window is created before the database settings are checked, so it also outlives the error
// for missing settings. A throw from SetData leaves it alive in the same way.
TPickResult PickSqlField(const TLabelPrint& label, const char* open, const char* close) {
    TFmSqlFieldSelect& window = Kept(FmSqlFieldSelect);
    if (!label.LabelSql)
        throw Exception(GLangMsg(&TGLang::sMsgConnectToSqlError));
    window.SetData(*label.LabelSql, *label.DataContext().sqlSource);
    TPickResult result;
    if (window.exec() == QDialog::Accepted)
        result = {false, Wrap(open, window.FieldName(), close)};
    // Must follow the read of FieldName, which comes from the window deleted here. A cancel gets
    // here too, so only a failure keeps the window.
    Free(FmSqlFieldSelect);
    return result;
}

} // namespace

TPickResult SelectParaTag(const TLabelPrint& label) {
    return Pick<TFmParaSelect>([&](TFmParaSelect& w) { w.SetData(label); },
                               [](const TFmParaSelect& w) { return Wrap("[#%", w.ParaName(), "%#]"); });
}

TPickResult SelectParaName(const TLabelPrint& label) {
    return Pick<TFmParaSelect>([&](TFmParaSelect& w) { w.SetData(label); },
                               [](const TFmParaSelect& w) { return w.ParaName(); });
}

TPickResult SelectSNTag(const TLabelPrint& label) {
    return Pick<TFmSNSelect>([&](TFmSNSelect& w) { w.SetData(label); },
                             [](const TFmSNSelect& w) { return Wrap("[#&", w.SNName(), "&#]"); });
}

TPickResult SelectSqlFieldTag(const TLabelPrint& label) {
    return PickSqlField(label, "[#$", "$#]");
}

TPickResult SelectSqlFieldName(const TLabelPrint& label) {
    return PickSqlField(label, "", "");
}

TPickResult SelectControlCharTag() {
    return Pick<TFmControlCharSelect>(
        [](const TFmControlCharSelect& w) { return Wrap("[#{", w.CharName(), "}#]"); });
}

TPickResult SelectDateTimeTag(TLabelPrint& label) {
    // Evaluates a format by asking the label for the text of its placeholder: "hh:nn" is looked up
    // as "[#@hh:nn@#]". The label is captured by reference, which holds because the picker closes
    // before this function returns.
    const auto valueOf = [&label](const QString& format) {
        return label.GetTextValue(Wrap("[#@", format, "@#]"), false);
    };
    return Pick<TFmAddDateTime>([&](TFmAddDateTime& w) { w.SetData(valueOf); },
                                [](const TFmAddDateTime& w) { return Wrap("[#@", w.FmtName(), "@#]"); });
}

TPickResult SelectTableFieldTag() {
    TFmTableFieldSelect& window = Kept(FmTableFieldSelect);
    TPickResult result;
    // Token is read while the window still exists; if it throws, Free is not reached and the
    // user's entries are there on the next call.
    if (window.exec() == QDialog::Accepted)
        result = {false, window.Token()};
    Free(FmTableFieldSelect);
    return result;
}

TPickResult SelectSysVarTag() {
    return Pick<TFmAddSysVar>([](const TFmAddSysVar& w) { return Wrap("[#<", w.VarName(), ">#]"); });
}

TPickResult SelectTxtFieldTag() {
    return Pick<TFmTxtFieldSelect>(
        [](const TFmTxtFieldSelect& w) { return Wrap("[#T", w.FieldName(), "T#]"); });
}

TPickResult SelectExpTag(const TLabelPrint& label) {
    return Pick<TFmLabelExpSelect>(
        [&](TFmLabelExpSelect& w) { w.SetData(label); },
        [](const TFmLabelExpSelect& w) { return Wrap("[#?", w.ExpName(), "?#]"); });
}

TPickResult SelectAITag() {
    return Pick<TFmAddAI>([](const TFmAddAI& w) { return w.AIName(); });
}

} // namespace zentrik
