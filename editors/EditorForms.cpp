#include "editors/EditorForms.h"

#include "editors/DepartmentEditor.h"
#include "editors/CodeNameEditors.h"
#include "editors/ItemEditor.h"
#include "editors/ScaleEditor.h"
#include "editors/ShopNameEditor.h"
#include "mainwindow/ChildWindows.h"

void RegisterEditorForms()
{
    RegisterChildForm(ChildForm::ScaleEditor, [] { return new ScaleEditor; });
    RegisterChildForm(ChildForm::DepartmentEditor, [] { return new DepartmentEditor; });
    RegisterChildForm(ChildForm::ItemEditor, [] { return new ItemEditor; });
    RegisterChildForm(ChildForm::ShopNameEditor, [] { return new ShopNameEditor; });
    RegisterChildForm(ChildForm::GroupEditor, [] { return new GroupEditor; });
    RegisterChildForm(ChildForm::OperatorEditor, [] { return new OperatorEditor; });
}
