#pragma once

#include <QObject>
#include <memory>

namespace zentrik {

class TLabelPrint;

// Owns the label document the designer shows. Canvas, panels, rulers and command states listen to
// its signals instead of polling the document; edits still run through the document's own
// operations, so this adds no second model.
class TDocumentController : public QObject {
    Q_OBJECT
public:
    explicit TDocumentController(QObject* parent = nullptr);
    ~TDocumentController() override;

    TLabelPrint* Document() const { return doc_.get(); }
    // Takes the new document (or none) and tells every listener that all of it changed.
    void Replace(std::unique_ptr<TLabelPrint> doc);
    // After an edit of the document: emits changed, and modifiedChanged when the flag turned.
    void NotifyChanged();
    void NotifySelectionChanged();

signals:
    void changed();
    void selectionChanged();
    void modifiedChanged(bool modified);

private:
    void EmitModifiedIfTurned();

    std::unique_ptr<TLabelPrint> doc_;
    bool modified_ = false;
};

} // namespace zentrik
