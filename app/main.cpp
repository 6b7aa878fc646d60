// Qel51: the back-office program of the Tevra label printing scales.
#include "core/frmAbout.h"
#include "core/mdlFUNC.h"

#include <QApplication>

#ifdef QEL_HAS_SERIAL
#include "serial/SerialForms.h"
#endif

namespace {

void RegisterForms()
{
#ifdef QEL_HAS_SERIAL
    RegisterSerialForms();
#endif
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(kProgramTitle);
    QApplication::setApplicationVersion(
        QStringLiteral("%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision));
    // Only the Quit command ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    RegisterForms();
    if (!Main())
        return 0;
    return QApplication::exec();
}
