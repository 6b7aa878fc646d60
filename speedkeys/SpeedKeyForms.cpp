/*
 * Registers three child-form factories with the main window's switcher; only the scale editor uses
 * the session it is handed, and the two layout editors are built without a parent.
 */
#include "speedkeys/SpeedKeyForms.h"

#include "mainwindow/ChildWindows.h"
#include "speedkeys/SpeedKeyLayoutEditor.h"
#include "speedkeys/ScaleSpeedKeyEditor.h"

void RegisterSpeedKeyForms()
{
    RegisterChildForm(ChildForm::SpeedKeyLayout, [](Session&) { return new SpeedKeyLayoutEditor; });
    RegisterChildForm(ChildForm::ScaleSpeedKeys, [](Session& session) { return new ScaleSpeedKeyEditor(session); });
    RegisterChildForm(ChildForm::SixtyKeyLayout, [](Session&) { return new SixtyKeyLayoutEditor; });
}
