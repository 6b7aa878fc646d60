#include "editors/EditorForms.h"

#include "editors/DepartmentEditor.h"
#include "editors/CodeNameEditors.h"
#include "editors/ItemEditor.h"
#include "editors/ScaleEditor.h"
#include "editors/ShopNameEditor.h"
#include "mainwindow/ChildWindows.h"

void RegisterEditorForms()
{
    RegisterChildForm(105, [] { return new frmInSacle; });
    RegisterChildForm(106, [] { return new frmInDepart; });
    RegisterChildForm(201, [] { return new frmInItemMaster; });
    RegisterChildForm(204, [] { return new frmInShopName; });
    RegisterChildForm(205, [] { return new frmInGroupName; });
    RegisterChildForm(206, [] { return new frmInOperatorName; });
}
