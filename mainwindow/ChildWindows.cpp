#include "mainwindow/ChildWindows.h"

#include "core/MainWindowPort.h"
#include "db/DataAccess.h"
#include "db/DatabaseFile.h"
#include "desktop/DatabaseDialogs.h"
#include "desktop/ErrorMessage.h"
#include "desktop/ReportedDataAccess.h"

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <iterator>
#include <map>

int16_t CurrentChild = 0;

namespace {

// A child window shown without a main window (only in tests of single
// windows): kept so that the next switch closes it.
QPointer<QWidget>& orphanChild()
{
    static QPointer<QWidget> child;
    return child;
}

// The codes that name a child window; any other code opens nothing, even
// when a window happens to be registered under it.
bool isChildWindowCode(int code)
{
    static constexpr int kWindowCodes[] = {103,  105,  106,  107,  201,  202,  204,  205,   206,  301,  302,
                                           303,  401,  1031, 2021, 2022, 3011, 3021, 3031, 4011, 30111, 30211};
    return std::find(std::begin(kWindowCodes), std::end(kWindowCodes), code) != std::end(kWindowCodes);
}

void closeChildWindow()
{
    if (MainWindowPort* main = InstalledMainWindow()) {
        main->CloseChildWindow();
    } else if (QWidget* child = orphanChild()) {
        orphanChild().clear();
        child->close();
    }
}

// The child takes the whole child area and grows and shrinks with the main
// window, now and whenever it becomes the active child again (after a key
// sheet or another window of the area was in front).
void fillChildArea(QWidget* child)
{
    auto* frame = qobject_cast<QMdiSubWindow*>(child->parentWidget());
    if (!frame || !frame->mdiArea())
        return;
    QObject::connect(frame->mdiArea(), &QMdiArea::subWindowActivated, child, [frame](QMdiSubWindow* active) {
        if (active == frame && !frame->isMaximized())
            frame->showMaximized();
    });
    frame->showMaximized();
}

void showChildWindow(QWidget* child)
{
    if (MainWindowPort* main = InstalledMainWindow()) {
        main->ShowChildWindow(child);
        fillChildArea(child);
        return;
    }
    child->setAttribute(Qt::WA_DeleteOnClose);
    orphanChild() = child;
    child->show();
    child->setFocus();
}

} // namespace

bool OpenChildForm(int code)
{
    try {
        closeChildWindow();
        CurrentChild = static_cast<int16_t>(code);
        if (code == 101) {
            if (DbOpen)
                CloseDatabase();
            OpenDatabase(false);
        } else if (code == 102) {
            if (DbOpen)
                CloseDatabase();
            CompactDatabase();
        } else if (isChildWindowCode(code) && HasChildForm(code)) {
            if (QWidget* child = CreateChildForm(code))
                showChildWindow(child);
        }
        return true;
    } catch (const std::exception& e) {
        ShowErrorMessage(e); // an AppError keeps its number
    }
    return false;
}

namespace {

std::map<int, ChildFormFactory>& childForms()
{
    static std::map<int, ChildFormFactory> forms;
    return forms;
}

std::map<QString, ModalFormFactory>& modalForms()
{
    static std::map<QString, ModalFormFactory> forms;
    return forms;
}

} // namespace

void RegisterChildForm(int code, ChildFormFactory factory)
{
    if (factory)
        childForms()[code] = std::move(factory);
    else
        childForms().erase(code);
}

bool HasChildForm(int code)
{
    return childForms().count(code) != 0;
}

QWidget* CreateChildForm(int code)
{
    const auto it = childForms().find(code);
    return it == childForms().end() ? nullptr : it->second();
}

void RegisterModalForm(const QString& name, ModalFormFactory factory)
{
    if (factory)
        modalForms()[name] = std::move(factory);
    else
        modalForms().erase(name);
}

QDialog* CreateModalForm(const QString& name, QWidget* owner)
{
    const auto it = modalForms().find(name);
    return it == modalForms().end() ? nullptr : it->second(owner);
}
