#pragma once

#include <QString>

namespace zentrik {

// A resolution in dots per inch; 0 where the print system names none.
struct TDpi {
    int x = 0;
    int y = 0;
};

// What the print system (CUPS) answers about its queues that Qt does not report. Each question is
// a round trip to the server that CUPS_SERVER (or the client's configuration) names.
enum class TPrintSystemState { Unreachable, NoQueues, HasQueues };
TPrintSystemState CupsServerState();

// The resolution the queue's jobs are rendered at: the Resolution option a job for it carries (the
// user's or the queue's defaults), else the queue's default resolution, else its PPD's
// DefaultResolution; none when the print system names none or does not know the queue.
TDpi CupsQueueResolution(const QString& queue);

// False only when the print system says the queue refuses jobs: a queue or server that cannot be
// asked leaves the answer to the job itself.
bool CupsQueueAcceptsJobs(const QString& queue);

// Reads a resolution as CUPS options and PPDs write it: "203dpi", "300x600dpi", "80dpcm".
TDpi ParseCupsResolution(const QString& text);

} // namespace zentrik
