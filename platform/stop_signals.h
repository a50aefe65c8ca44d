#pragma once

#include <QObject>
#include <csignal>

class QSocketNotifier;

namespace zentrik {

// Turns the signals that ask a program to end (SIGTERM from a service manager or kill, SIGINT from
// Ctrl+C, SIGHUP when its terminal closes) into a Qt signal on the thread that made this object, so
// the program can stop its work in order instead of dying at once. The handler only writes the
// signal's number to a pipe; everything else runs in the event loop. One object at a time; the
// previous handlers come back when it goes. Each signal is caught once; the next one of its kind
// ends the program at once.
class TStopSignals : public QObject {
    Q_OBJECT
public:
    explicit TStopSignals(QObject* parent = nullptr);
    ~TStopSignals() override;
    TStopSignals(const TStopSignals&) = delete;
    TStopSignals& operator=(const TStopSignals&) = delete;

    // The signal's name as the shell's kill names it, e.g. "SIGTERM".
    static QString Name(int signal);

signals:
    void Received(int signal);

private:
    void ReadPipe();

    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
    struct sigaction previous_[std::size(kSignals)] = {};
    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace zentrik
