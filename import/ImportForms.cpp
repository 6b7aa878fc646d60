#include "import/ImportForms.h"

#include "import/ExcelImportWindow.h"
#include "import/TextImportWindow.h"
#include "mainwindow/ChildWindows.h"

void RegisterImportForms()
{
    RegisterChildForm(103, [] { return new ExcelImportWindow; });
    RegisterChildForm(1031, [] { return new TextImportWindow; });
}
