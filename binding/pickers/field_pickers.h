#pragma once

#include "binding/vexo_form.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace zentrik {

class TVecIntegerEdit;

// A data-table field ("字段1" to "字段20"), optionally read in part: from a position, for a
// length, counted from the back.
class TFmTableFieldSelect : public TVexoForm<QDialog> {
    Q_OBJECT
public:
    explicit TFmTableFieldSelect(QWidget* parent = nullptr);
    // "Field1" to "Field20".
    QString FieldName() const;
    // The placeholder for the choice. Raises sMsgFromCannot0 for a part read without a position.
    QString Token() const;
    void UpdateMsg();

    QLabel* labField;
    QComboBox* cbFieldName;
    QCheckBox* ckPartRead;
    QLabel* cxLabel2;
    TVecIntegerEdit* txtPos1;
    QLabel* cxLabel3;
    TVecIntegerEdit* txtLen1;
    QCheckBox* ckFromBack;
    QPushButton* btOK;
    QPushButton* btCancel;
};

// A column of the text file ("字段1" to "字段20").
class TFmTxtFieldSelect : public TVexoForm<QDialog> {
    Q_OBJECT
public:
    explicit TFmTxtFieldSelect(QWidget* parent = nullptr);
    // The 0-based column as decimal text.
    QString FieldName() const;
    void UpdateMsg();

    QLabel* labField;
    QComboBox* cbFieldName;
    QPushButton* btOK;
    QPushButton* btCancel;
};

} // namespace zentrik
