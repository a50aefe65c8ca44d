#include "designer/application.h"
#include "designer/start_up.h"
#include "designer/widget_message_box.h"
#include "label/foundation/error_handler.h"

#include <optional>

int main(int argc, char* argv[]) {
    zentrik::TApplication app(argc, argv);
    zentrik::TApplication::setApplicationName("Zentrik");
    zentrik::InstallWidgetMessageBox();
    std::optional<zentrik::TStartUp> startUp;
    try {
        startUp.emplace();
    } catch (...) {
        zentrik::HandleCurrentException();
        return 1;
    }
    // No main window exists yet, so there is no event loop to run: the start-up ends here.
    return 0;
}
