#pragma once

#include <QProcess>
#include <QString>

namespace zentrik::test {

// Another process that holds a label file's lock, as a second program printing the label would,
// started from this test program. It lets the label go when released, or after a ceiling of two
// minutes, so a test that never releases it fails instead of waiting for ever.
class LabelHolderChild {
public:
    explicit LabelHolderChild(const QString& labelPath);
    ~LabelHolderChild();
    LabelHolderChild(const LabelHolderChild&) = delete;
    LabelHolderChild& operator=(const LabelHolderChild&) = delete;

    // True once the child holds the lock.
    bool Holds() const { return holds_; }
    // Ends the child; the system drops its lock as it leaves.
    void Release();

private:
    QProcess process_;
    bool holds_ = false;
};

// The body of the child: runs only when the test program was started by LabelHolderChild and
// never returns then.
void RunLabelHolderIfAsked();

} // namespace zentrik::test
