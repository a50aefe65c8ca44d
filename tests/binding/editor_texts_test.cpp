/*
 * Checks the captions of the editor and picker windows against the language files. One test
 * demands the same sections from four files; the other two build windows with and without English
 * texts and compare captions. The windows reach their texts through the shared pointer gLang, so a
 * test that redirects it has to put it back, or the built-in captions expected last would not
 * appear.
 */
#include "binding/editors/fm_content.h"
#include "binding/editors/fm_label_exp.h"
#include "binding/editors/template_edit.h"
#include "binding/pickers/field_pickers.h"
#include "binding/pickers/list_pickers.h"
#include "label/foundation/glang.h"

#include <QComboBox>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace zentrik;

namespace {

// Every name here is demanded of each language file, so adding one means adding the section to all
// four.
const char* const kSections[] = {
    "FmParaSelect",       "FmSNSelect",     "FmSqlFieldSelect", "FmControlCharSelect", "FmAddDateTime",
    "FmTableFieldSelect", "FmAddSysVar",    "FmTxtFieldSelect", "FmLabelExpSelect",    "FmContent",
    "FmLabelExpList",     "FmLabelExpEdit", "FmLabelCheckList", "FmLabelCheckEdit"};

QString LanguageFile(const char* name) {
    return QStringLiteral(ZENTRIK_SOURCE_DIR "/resources/Language/") + name;
}

TEST(EditorTexts, EveryLanguageHasTheSections) {
    for (const char* file : {"chinese.txt", "english.txt", "Korean.txt", "portugal.txt"}) {
        TGLang language;
        language.LoadFile(LanguageFile(file));
        for (const char* section : kSections)
            EXPECT_FALSE(language.FindNode(section).IsNull()) << file << " " << section;
        EXPECT_EQ(language.Items("FmLabelCheckList", "memActionREMARK", {}).size(), 6) << file;
    }
}

TEST(EditorTexts, WindowsReadTheirSection) {
    TGLang english;
    english.LoadFile(LanguageFile("english.txt"));
    // The swap spans only the constructors. It ends before the first expectation because `english`
    // is local and gLang would otherwise outlive it. The later checks, even the rows filled by
    // SetData, thus need texts taken during construction.
    TGLang* previous = gLang;
    gLang = &english;
    TFmContent content;
    TFmLabelExpEdit expEdit;
    TFmAddDateTime dates;
    TFmAddSysVar variables;
    TFmTableFieldSelect fields;
    gLang = previous;
    EXPECT_EQ(content.windowTitle(), "Content");
    EXPECT_EQ(content.edit->btInsertPara->text(), "Parameter");
    EXPECT_EQ(content.btCancel->text(), "Cancel");
    EXPECT_EQ(expEdit.txtText->btInsertGs1Tag->text(), "GS1 AI");
    EXPECT_EQ(expEdit.ButtonOK->text(), "OK");
    dates.SetData([](const QString&) { return QString(); });
    EXPECT_EQ(dates.memData.Value(15, 2).toString(), "Last digit of the year");
    EXPECT_EQ(variables.memData.Value(6, 1).toString(), "GS1-128 function character");
    // Entries count from 0, so index 19 is the twentieth, Field20.
    EXPECT_EQ(fields.cbFieldName->itemText(19), "Field20");
}

TEST(EditorTexts, WithoutTheSectionTheBuiltInCaptionsStay) {
    TFmContent content;
    EXPECT_EQ(content.windowTitle(), QStringLiteral("内容"));
    EXPECT_EQ(content.edit->btSelectControlChar->text(), QStringLiteral("插入特殊字符"));
    EXPECT_EQ(content.btOK->text(), QStringLiteral("确定"));
}

} // namespace
