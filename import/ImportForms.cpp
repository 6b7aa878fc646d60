#include "import/ImportForms.h"

#include "import/frmExcelImport.h"
#include "import/frmTextImport.h"
#include "mainwindow/ChildWindows.h"

void RegisterImportForms()
{
    RegisterChildForm(103, [] { return new frmExcelImport; });
    RegisterChildForm(1031, [] { return new frmTextImport; });
}
