#include "editors/EditorForms.h"

#include "editors/DepartmentEditor.h"
#include "editors/CodeNameEditors.h"
#include "editors/ItemEditor.h"
#include "editors/ScaleEditor.h"
#include "editors/ShopNameEditor.h"
#include "mainwindow/ChildWindows.h"

void RegisterEditorForms()
{
    RegisterChildForm(105, [] { return new ScaleEditor; });
    RegisterChildForm(106, [] { return new DepartmentEditor; });
    RegisterChildForm(201, [] { return new ItemEditor; });
    RegisterChildForm(204, [] { return new ShopNameEditor; });
    RegisterChildForm(205, [] { return new GroupEditor; });
    RegisterChildForm(206, [] { return new OperatorEditor; });
}
