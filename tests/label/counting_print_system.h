#pragma once

#include "label/foundation/printer.h"

#include <QDir>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <mutex>

namespace zentrik::test {

// A print system that counts how often it is asked; its printers write PDF files into a folder.
// It reports every printer at one resolution (203 dpi unless set), taking jobs unless told not to,
// and, without printers, that it answers with none set up unless told it cannot be reached.
class CountingPrintSystem : public TPrintSystem {
public:
    CountingPrintSystem(const QString& folder, const QStringList& names) : folder_(folder), names_(names) {}

    QStringList PrinterNames() const override {
        const std::lock_guard lock(mutex_);
        ++listsAsked_;
        return names_;
    }
    QString DefaultPrinterName() const override {
        const std::lock_guard lock(mutex_);
        return names_.value(0);
    }
    std::unique_ptr<QPrinter> NewPrinter(const QString& name) const override {
        ++printersBuilt_;
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setResolution(203);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(PdfOf(name));
        return printer;
    }
    TDpi Resolution(const QString&) const override { return {dpi_, dpi_}; }
    bool AcceptsJobs(const QString&) const override { return accepting_; }
    TPrintSystemState State() const override { return state_; }

    void SetResolution(int dpi) { dpi_ = dpi; }
    void SetAcceptingJobs(bool accepting) { accepting_ = accepting; }
    void SetState(TPrintSystemState state) { state_ = state; }

    void AddPrinter(const QString& name) {
        const std::lock_guard lock(mutex_);
        names_.append(name);
    }
    QString PdfOf(const QString& name) const { return QDir(folder_).filePath(name + ".pdf"); }
    int ListsAsked() const { return listsAsked_; }
    int PrintersBuilt() const { return printersBuilt_; }

private:
    const QString folder_;
    mutable std::mutex mutex_;
    QStringList names_;
    mutable std::atomic<int> listsAsked_ = 0;
    mutable std::atomic<int> printersBuilt_ = 0;
    std::atomic<int> dpi_ = 203;
    std::atomic<bool> accepting_ = true;
    std::atomic<TPrintSystemState> state_ = TPrintSystemState::NoQueues;
};

// The process's printer asks the counting system for the length of one test.
class CountedPrintSystem {
public:
    explicit CountedPrintSystem(std::shared_ptr<CountingPrintSystem> system)
        : system_(std::move(system)), previous_(Printer().SetPrintSystem(system_)) {}
    ~CountedPrintSystem() { Printer().SetPrintSystem(previous_); }
    CountingPrintSystem& operator*() const { return *system_; }
    CountingPrintSystem* operator->() const { return system_.get(); }

private:
    std::shared_ptr<CountingPrintSystem> system_;
    std::shared_ptr<TPrintSystem> previous_;
};

} // namespace zentrik::test
