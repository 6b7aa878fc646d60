#pragma once
// Registers the item import windows with the child-window switcher:
// 103 Excel import, 1031 text import.
void RegisterImportForms();
