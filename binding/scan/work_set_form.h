#pragma once

#include "binding/lang_section.h"
#include "binding/vexo_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QSpinBox>
#include <QString>
#include <QStringList>

class QAction;
class QGridLayout;
class QLabel;
class QLayout;
class QPlainTextEdit;

namespace zentrik {

// The frame of the work modes' settings dialogs: Save and Cancel in a bar along the top, over the
// dialog's body. Save writes the settings and closes with OK; the texts come from the dialog's
// language section.
class TWorkSetForm : public TVexoForm<QDialog> {
public:
    QAction* ActionSave;
    QAction* ActionCancel;

protected:
    TWorkSetForm(const QString& section, QWidget* parent);

    virtual void SaveSetting() = 0;
    // Puts the top bar over the body.
    void SetBody(QLayout* body);
    // The caption and the texts of Save and Cancel.
    void UpdateFrameMsg(const QString& caption);
    QString Text(const char* key, const QString& builtIn) const { return section_.Text(key, builtIn); }
    QStringList Items(const char* key) const { return section_.Items(key); }
    QStringList Entries(const char* name, const QStringList& builtIn) const {
        return section_.Entries(name, builtIn);
    }

private:
    TLangSection section_;
};

// The settings of a work mode that prints copies for each scanned code, read from the keyboard or
// from a serial port: an explanation on the left, the settings grid on the right.
class TScanPrintSetForm : public TWorkSetForm {
public:
    QPlainTextEdit* cxMemo1;
    QSpinBox* txtCnt;
    QCheckBox* ckEnableCom;
    QComboBox* cmbCom;
    QComboBox* cmbBaud;

protected:
    TScanPrintSetForm(const QString& section, QWidget* parent);

    // Lays the grid out beside the explanation; keyboard focus follows the grid's rows.
    void SetGrid(QGridLayout* grid);
    // The texts both dialogs share, the explanation from the section's own items.
    void UpdateSharedMsg(const QString& caption, const QStringList& explanation);

    template <class TSet> void ReadShared(const TSet& set) {
        txtCnt->setValue(set.RepeatCnt);
        ckEnableCom->setChecked(set.EnableCom != 0);
        cmbCom->setCurrentIndex(set.ComPort);
        cmbBaud->setCurrentIndex(set.ComBaud);
    }
    // A copies text that is no number stores one copy.
    template <class TSet> void SaveShared(TSet& set) const {
        bool ok = false;
        const int copies = txtCnt->text().toInt(&ok);
        set.RepeatCnt = ok ? copies : 1;
        set.EnableCom = ckEnableCom->isChecked() ? 1 : 0;
        set.ComPort = cmbCom->currentIndex();
        set.ComBaud = cmbBaud->currentIndex();
    }

    QLabel* copiesLabel;
    QLabel* portLabel;
};

} // namespace zentrik
