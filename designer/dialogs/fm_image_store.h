#pragma once

#include <QByteArray>
#include <QDialog>
#include <QList>

class QListWidget;
class QPushButton;

namespace zentrik {

// Picks a picture of the built-in SVG library for a picture element, or asks for a picture file
// instead. Kept alive between uses: the last category and icon stay chosen.
class TFmImageStore : public QDialog {
    Q_OBJECT
public:
    // The dialog's results besides Rejected (2 here): an icon chosen, or a file to load instead.
    static constexpr int mrOK = 1;
    static constexpr int mrCancel = 2;
    static constexpr int mrFile = 6;

    explicit TFmImageStore(QWidget* parent = nullptr);

    QListWidget* ListView1;
    QListWidget* ListView2;
    QPushButton* btSelectFile;
    QPushButton* btCancel;
    QPushButton* btOK;

    // The SVG text of the icon last chosen; the result for mrOK.
    QByteArray sSvgText;

    void UpdateMsg();
    int exec() override;
    void reject() override { done(mrCancel); }

private:
    void ListView1SelectItem();
    void ListView2SelectItem();
    void ActionOK();

    // The SVG texts of the chosen category, in the icon view's order.
    QList<QByteArray> svgTexts_;
};

} // namespace zentrik
