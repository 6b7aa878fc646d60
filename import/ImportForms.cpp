#include "import/ImportForms.h"

#include "import/ExcelImportWindow.h"
#include "import/TextImportWindow.h"
#include "mainwindow/ChildWindows.h"

void RegisterImportForms()
{
    RegisterChildForm(ChildForm::ExcelImport, [] { return new ExcelImportWindow; });
    RegisterChildForm(ChildForm::TextImport, [] { return new TextImportWindow; });
}
