#include "editors/EditorForms.h"

#include "editors/frmInDepart.h"
#include "editors/frmInGroupName.h"
#include "editors/frmInItemMaster.h"
#include "editors/frmInSacle.h"
#include "editors/frmInShopName.h"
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
