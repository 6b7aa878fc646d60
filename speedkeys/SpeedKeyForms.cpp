#include "speedkeys/SpeedKeyForms.h"

#include "mainwindow/ChildWindows.h"
#include "speedkeys/SpeedKeyLayoutEditor.h"
#include "speedkeys/ScaleSpeedKeyEditor.h"

void RegisterSpeedKeyForms()
{
    RegisterChildForm(ChildForm::SpeedKeyLayout, [] { return new SpeedKeyLayoutEditor; });
    RegisterChildForm(ChildForm::ScaleSpeedKeys, [] { return new ScaleSpeedKeyEditor; });
    RegisterChildForm(ChildForm::SixtyKeyLayout, [] { return new SixtyKeyLayoutEditor; });
}
