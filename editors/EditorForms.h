#pragma once
// Registers the master data editors with the child-window switcher.
void RegisterEditorForms();
