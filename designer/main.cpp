#include "designer/application.h"
#include "designer/start_up.h"
#include "designer/widget_message_box.h"
#include "platform/open_files_limit.h"
#include "platform/process_temp_folder.h"

#include <QDir>

int main(int argc, char* argv[]) {
    // First of all: every temporary file of the process, print spool files included, goes into a
    // folder of its own that the next start removes should this process be killed.
    const zentrik::TProcessTempFolder temporaryFolder(QDir::tempPath());
    zentrik::RaiseOpenFilesLimit();
    zentrik::TApplication app(argc, argv);
    zentrik::TApplication::setApplicationName("Zentrik");
    // The main window may sit hidden in the tray while other windows close: only closing the
    // main window ends the program.
    zentrik::TApplication::setQuitOnLastWindowClosed(false);
    zentrik::InstallWidgetMessageBox();
    return zentrik::RunProgram(zentrik::TApplication::arguments().mid(1));
}
