/*
 * Maps six ChildForm values, one per master data editor, to factories that build that editor for a
 * given Session.
 */
#include "editors/EditorForms.h"

#include "editors/DepartmentEditor.h"
#include "editors/CodeNameEditors.h"
#include "editors/ItemEditor.h"
#include "editors/ScaleEditor.h"
#include "editors/ShopNameEditor.h"
#include "mainwindow/ChildWindows.h"

// Each lambda creates a new editor without a parent, using the Session it is handed; the editor is
// built only when the factory is called.
void RegisterEditorForms()
{
    RegisterChildForm(ChildForm::ScaleEditor, [](Session& session) { return new ScaleEditor(session); });
    RegisterChildForm(ChildForm::DepartmentEditor, [](Session& session) { return new DepartmentEditor(session); });
    RegisterChildForm(ChildForm::ItemEditor, [](Session& session) { return new ItemEditor(session); });
    RegisterChildForm(ChildForm::ShopNameEditor, [](Session& session) { return new ShopNameEditor(session); });
    RegisterChildForm(ChildForm::GroupEditor, [](Session& session) { return new GroupEditor(session); });
    RegisterChildForm(ChildForm::OperatorEditor, [](Session& session) { return new OperatorEditor(session); });
}
