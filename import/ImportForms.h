#pragma once
// Registers the item import windows with the child-window switcher:
// the Excel import and the text import.
void RegisterImportForms();
