#include "import/ImportForms.h"

#include "import/ExcelImportWindow.h"
#include "import/ImportLayouts.h"
#include "import/TextImportWindow.h"
#include "mainwindow/ChildWindows.h"
#include "mainwindow/StartUp.h"

void RegisterImportForms()
{
    RegisterChildForm(103, [] { return new ExcelImportWindow; });
    RegisterChildForm(1031, [] { return new TextImportWindow; });
    // A first start finds the default Excel layout stored.
    AddStartStep([] { InitExcelFormat(); });
}
