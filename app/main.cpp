#include "salesprogram.h"

#include <QByteArray>
#include <QtGlobal>

#include <cfenv>

int main(int argc, char** argv)
{
    // Floating-point exceptions stay masked for the whole process: a division by zero
    // yields an infinity, as the system's money code expects, never a trap.
    std::feclearexcept(FE_ALL_EXCEPT);

    // Without any display the window system's platform could not even start; the program
    // then runs offscreen and says what it has to say on standard error.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    return RunSalesProgram(argc, argv);
}
