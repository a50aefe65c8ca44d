#pragma once

#include "binding/pickers/fm_grid_picker.h"

#include <functional>

class QDateTime;

namespace zentrik {

class TLabelPrint;
class TLabelSql;
class TSqlSource;

// The document's parameters. Names and values are shown whole.
class TFmParaSelect : public TFmGridPicker {
    Q_OBJECT
public:
    explicit TFmParaSelect(QWidget* parent = nullptr);
    void SetData(const TLabelPrint& label);
    QString ParaName() const { return CurrentValue(QStringLiteral("NAME")); }
    void UpdateMsg();
};

// The document's serial numbers, the end action shown by its caption.
class TFmSNSelect : public TFmGridPicker {
    Q_OBJECT
public:
    explicit TFmSNSelect(QWidget* parent = nullptr);
    void SetData(const TLabelPrint& label);
    QString SNName() const { return CurrentValue(QStringLiteral("NAME")); }
    void UpdateMsg();

private:
    QStringList endActions_;
};

// The fields of the database read query, in query order.
class TFmSqlFieldSelect : public TFmGridPicker {
    Q_OBJECT
public:
    explicit TFmSqlFieldSelect(QWidget* parent = nullptr);
    // Opens the source's read query for the settings unless it is open for them, and lists its
    // fields. Raises sMsgConnectToSqlError when it cannot.
    void SetData(const TLabelSql& sql, TSqlSource& source);
    QString FieldName() const { return CurrentValue(QStringLiteral("NAME")); }
    void UpdateMsg();
};

class TFmControlCharSelect : public TFmGridPicker {
    Q_OBJECT
public:
    explicit TFmControlCharSelect(QWidget* parent = nullptr);
    QString CharName() const { return CurrentValue(QStringLiteral("VALUE_DEC")); }
    void UpdateMsg();
};

// The date formats with their value now under the document's clock.
class TFmAddDateTime : public TFmGridPicker {
    Q_OBJECT
public:
    explicit TFmAddDateTime(QWidget* parent = nullptr);
    // valueOf gives a format's current value.
    void SetData(const std::function<QString(const QString&)>& valueOf);
    QString FmtName() const { return CurrentValue(QStringLiteral("NAME")); }
    void UpdateMsg();

private:
    QStringList remarks_;
};

class TFmAddSysVar : public TFmGridPicker {
    Q_OBJECT
public:
    explicit TFmAddSysVar(QWidget* parent = nullptr);
    QString VarName() const { return CurrentValue(QStringLiteral("NAME")); }
    void UpdateMsg();
};

// The document's named expressions.
class TFmLabelExpSelect : public TFmGridPicker {
    Q_OBJECT
public:
    explicit TFmLabelExpSelect(QWidget* parent = nullptr);
    void SetData(const TLabelPrint& label);
    QString ExpName() const { return CurrentValue(QStringLiteral("Name")); }
    void UpdateMsg();
};

// The GS1 application identifiers; it has no language section.
class TFmAddAI : public TFmGridPicker {
    Q_OBJECT
public:
    explicit TFmAddAI(QWidget* parent = nullptr);
    // The identifier's token, the row's sample, and the function character when the row needs it.
    QString AIName() const;
    // Reads the texts of the language section "FmAddAI"; other languages than Chinese show the
    // identifiers' English descriptions.
    void UpdateMsg();

private:
    void ShowRows(bool english);
};

} // namespace zentrik
