#include "mainwindow/ChildWindows.h"

#include "core/MainWindowPort.h"
#include "db/DataAccess.h"
#include "db/DatabaseFile.h"
#include "desktop/DatabaseDialogs.h"
#include "desktop/ErrorMessage.h"
#include "desktop/ReportedDataAccess.h"
#include "mainwindow/MainWindow.h"

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

#include <map>
#include <stdexcept>

namespace {

ChildForm& currentChild()
{
    static ChildForm current = ChildForm::None;
    return current;
}

// A child window shown without a main window (only in tests of single
// windows): kept so that the next switch closes it.
QPointer<QWidget>& orphanChild()
{
    static QPointer<QWidget> child;
    return child;
}

// A value cast from outside the names opens nothing, even when a window
// happens to be registered under it.
bool namesAWindow(ChildForm form)
{
    return form > ChildForm::CompactDatabase && form <= ChildForm::NetworkReceive;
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

Session& MainWindowSession()
{
    if (MainWindow* main = ShownMainWindow())
        return main->DbSession();
    throw std::logic_error("no main window holds a session");
}

ChildForm CurrentChildForm()
{
    return currentChild();
}

void ForgetCurrentChildForm()
{
    currentChild() = ChildForm::None;
}

bool OpenChildForm(ChildForm form)
{
    return OpenChildForm(form, ChildFormFactory());
}

bool OpenChildForm(ChildForm form, const ChildFormFactory& make)
{
    try {
        closeChildWindow();
        currentChild() = form;
        if (form == ChildForm::OpenDatabase) {
            Session& session = MainWindowSession();
            if (session.dbOpen)
                CloseDatabase(session);
            OpenDatabase(session, false);
        } else if (form == ChildForm::CompactDatabase) {
            Session& session = MainWindowSession();
            if (session.dbOpen)
                CloseDatabase(session);
            CompactDatabase(session);
        } else if (namesAWindow(form) && (make || HasChildForm(form))) {
            if (QWidget* child = make ? make() : CreateChildForm(form))
                showChildWindow(child);
        }
        return true;
    } catch (const std::exception& e) {
        ShowErrorMessage(e); // an AppError keeps its number
    }
    return false;
}

namespace {

std::map<ChildForm, ChildFormFactory>& childForms()
{
    static std::map<ChildForm, ChildFormFactory> forms;
    return forms;
}

std::map<QString, ModalFormFactory>& modalForms()
{
    static std::map<QString, ModalFormFactory> forms;
    return forms;
}

} // namespace

void RegisterChildForm(ChildForm form, ChildFormFactory factory)
{
    if (factory)
        childForms()[form] = std::move(factory);
    else
        childForms().erase(form);
}

bool HasChildForm(ChildForm form)
{
    return childForms().count(form) != 0;
}

QWidget* CreateChildForm(ChildForm form)
{
    const auto it = childForms().find(form);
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
