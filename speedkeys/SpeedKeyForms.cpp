#include "speedkeys/SpeedKeyForms.h"

#include "mainwindow/ChildWindows.h"
#include "speedkeys/SpeedKeyLayoutEditor.h"
#include "speedkeys/ScaleSpeedKeyEditor.h"

void RegisterSpeedKeyForms()
{
    RegisterChildForm(2021, [] { return new frmInSpeedKeyNew; });
    RegisterChildForm(2022, [] { return new frmInSpeedKeyNewTCP; });
    RegisterChildForm(202, [] { return new frmInSpeedKey; });
}
