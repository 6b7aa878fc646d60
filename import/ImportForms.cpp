#include "import/ImportForms.h"

#include "import/ExcelImportWindow.h"
#include "import/ImportLayouts.h"
#include "import/TextImportWindow.h"
#include "mainwindow/ChildWindows.h"
#include "mainwindow/StartUp.h"

void RegisterImportForms()
{
    RegisterChildForm(ChildForm::ExcelImport, [] { return new ExcelImportWindow; });
    RegisterChildForm(ChildForm::TextImport, [] { return new TextImportWindow; });
    // A first start finds the default Excel layout stored.
    AddStartStep([] { InitExcelFormat(); });
}
