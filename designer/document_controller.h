#pragma once

#include <QObject>
#include <functional>
#include <memory>

namespace zentrik {

class TLabelPrint;

// The designer's one door to the label document: it owns the current document, runs every edit
// through the document's own operations and tells the canvas, the panels, the rulers and the
// command states what changed, so none of them polls the document. It adds no second model: the
// undo list stays the document's snapshot list.
class TDocumentController : public QObject {
    Q_OBJECT
public:
    explicit TDocumentController(QObject* parent = nullptr);
    explicit TDocumentController(std::unique_ptr<TLabelPrint> doc, QObject* parent = nullptr);
    ~TDocumentController() override;

    TLabelPrint* Document() const { return doc_.get(); }
    // Takes the new document (or none) and tells every listener that all of it changed; gives
    // back the document it held, once the listeners have let go of it.
    std::unique_ptr<TLabelPrint> Replace(std::unique_ptr<TLabelPrint> doc);

    // Runs one completed edit on the document (nothing without one) and commits it.
    void Edit(const std::function<void(TLabelPrint&)>& edit);
    // An edit of the document has completed: when it moved, added or removed an element, it becomes
    // one undo step (unless the document's own operation recorded it already); then the listeners
    // hear of it.
    void CommitEdit();
    // An edit the layout undo does not hold (an element's content, and the size that follows it) has
    // completed: it is no undo step, which would change nothing shown; the present step takes the
    // layout it left. Then the listeners hear of it.
    void CommitUnheldEdit();
    // A step of a gesture still under way (a drag): the listeners redraw; the gesture's end
    // commits.
    void NotifyChanged();
    // Runs a change of the selection or the current element and tells the listeners.
    void Select(const std::function<void(TLabelPrint&)>& select);
    void NotifySelectionChanged();

    bool CanUndo() const;
    bool CanRedo() const;
    // The layout before the last completed edit, and back; a current element the step took away
    // is current no more.
    void Undo();
    void Redo();

signals:
    void changed();
    void selectionChanged();
    void modifiedChanged(bool modified);
    void undoStateChanged(bool canUndo, bool canRedo);

private:
    void RecordStep();
    void DropRemovedCurrent();
    void EmitAfterEdit();
    void EmitModifiedIfTurned();
    void EmitUndoState();

    std::unique_ptr<TLabelPrint> doc_;
    bool modified_ = false;
};

} // namespace zentrik
