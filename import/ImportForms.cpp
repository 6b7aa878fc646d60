#include "import/ImportForms.h"

#include "core/ChildForms.h"
#include "import/frmExcelImport.h"
#include "import/frmTextImport.h"

void RegisterImportForms()
{
    RegisterChildForm(103, [] { return new frmExcelImport; });
    RegisterChildForm(1031, [] { return new frmTextImport; });
}
