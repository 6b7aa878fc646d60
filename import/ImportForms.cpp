/*
 * Registers factories for the Excel and text import child windows and a start-up step that writes
 * the default Excel layout when none is stored.
 */
#include "import/ImportForms.h"

#include "import/ExcelImportWindow.h"
#include "import/ImportLayouts.h"
#include "import/TextImportWindow.h"
#include "mainwindow/ChildWindows.h"
#include "mainwindow/StartUp.h"

void RegisterImportForms()
{
    RegisterChildForm(ChildForm::ExcelImport, [](Session& session) { return new ExcelImportWindow(session); });
    RegisterChildForm(ChildForm::TextImport, [](Session& session) { return new TextImportWindow(session); });
    // A first start finds the default Excel layout stored.
    AddStartStep([] { InitExcelFormat(); });
}
