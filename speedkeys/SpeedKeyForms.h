#pragma once
// Registers the speed key editors with the main window's switcher.
void RegisterSpeedKeyForms();
