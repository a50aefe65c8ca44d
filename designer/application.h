#pragma once

#include <QApplication>

namespace zentrik {

// The program's application object: an error escaping an event handler goes to the
// application-wide error handler instead of ending the program.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace zentrik
