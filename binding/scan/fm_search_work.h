#pragma once

#include "binding/scan/scan_work_shell.h"

namespace zentrik {

class TLabelSearchSet;

// The data-table field a stored search field names: "字段N", "FieldN" and the current language's
// form of it all name "fieldN", so a label set up under any language finds its field. Other names
// are used with "字段" replaced by "Field".
QString SearchDataFieldName(const QString& fieldName);

// Search-and-print: every scanned code selects the first record whose chosen field equals it
// (ignoring case), and the label prints for that record.
class TFmSearchWork : public TScanWorkShell {
    Q_OBJECT
public:
    explicit TFmSearchWork(TWorkHooks hooks, QWidget* parent = nullptr);

    void SetData(TLabelSearchSet* aLabelSearchSet, TLabelPrint* aLabelPrint);

private:
    void Start() override;
    void ShowSettings() override;
    void BarEntered() override;
    void ChunkReceived(const QByteArray& chunk) override;
    void ShowStopWork() override;
    // Finds and prints; the not-found message carries that caption. False when the user cancelled
    // the print's wait, so a keyboard code goes back into the field.
    bool SearchAndPrint(const QString& code, const QString& caption);
    bool Search(const QString& code);
    bool SearchSql(const QString& code);

    TLabelSearchSet* aSet = nullptr;
    TLabelPrint* aLabel = nullptr;
    QString msgNoMatch;
};

} // namespace zentrik
