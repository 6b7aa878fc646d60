#include "speedkeys/SpeedKeyForms.h"

#include "mainwindow/ChildWindows.h"
#include "speedkeys/SpeedKeyLayoutEditor.h"
#include "speedkeys/ScaleSpeedKeyEditor.h"

void RegisterSpeedKeyForms()
{
    RegisterChildForm(2021, [] { return new SpeedKeyLayoutEditor; });
    RegisterChildForm(2022, [] { return new ScaleSpeedKeyEditor; });
    RegisterChildForm(202, [] { return new SixtyKeyLayoutEditor; });
}
