// Qel51: the back-office program of the Tevra label printing scales.
#include "core/ProgramVersion.h"
#include "mainwindow/StartUp.h"

#include <QApplication>

#ifdef QEL_HAS_SERIAL
#include "serial/SerialForms.h"
#endif
#ifdef QEL_HAS_NETWORK
#include "network/NetworkForms.h"
#endif
#ifdef QEL_HAS_EDITORS
#include "editors/EditorForms.h"
#endif
#ifdef QEL_HAS_SPEEDKEYS
#include "speedkeys/SpeedKeyForms.h"
#endif
#ifdef QEL_HAS_KEYSHEET
#include "keysheet/KeySheetForms.h"
#endif
#ifdef QEL_HAS_IMPORT
#include "import/ImportForms.h"
#endif

namespace {

void RegisterForms()
{
#ifdef QEL_HAS_SERIAL
    RegisterSerialForms();
#endif
#ifdef QEL_HAS_NETWORK
    RegisterNetworkForms();
#endif
#ifdef QEL_HAS_EDITORS
    RegisterEditorForms();
#endif
#ifdef QEL_HAS_SPEEDKEYS
    RegisterSpeedKeyForms();
#endif
#ifdef QEL_HAS_KEYSHEET
    RegisterKeySheetForms();
#endif
#ifdef QEL_HAS_IMPORT
    RegisterImportForms();
#endif
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(kProgramTitle);
    QApplication::setApplicationVersion(
        QStringLiteral("%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision));
    // The program ends through Quit's way (the command, the frame's close,
    // the end of the session), which closes the database and stores the
    // window's place first; never merely because its last window closed.
    QApplication::setQuitOnLastWindowClosed(false);

    RegisterForms();
    if (!Main())
        return 0;
    return QApplication::exec();
}
