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

#include <exception>
#include <map>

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

ChildForm CurrentChildForm()
{
    return currentChild();
}

void ForgetCurrentChildForm()
{
    currentChild() = ChildForm::None;
}

bool OpenChildForm(Session& session, ChildForm form)
{
    return OpenChildForm(session, form, ChildFormFactory());
}

bool OpenChildForm(Session& session, ChildForm form, const ChildFormFactory& make)
{
    try {
        closeChildWindow();
        currentChild() = form;
        if (form == ChildForm::OpenDatabase) {
            if (session.dbOpen)
                CloseDatabase(session);
            OpenDatabase(session, false);
        } else if (form == ChildForm::CompactDatabase) {
            if (session.dbOpen)
                CloseDatabase(session);
            CompactDatabase(session);
        } else if (namesAWindow(form) && (make || HasChildForm(form))) {
            if (QWidget* child = make ? make(session) : CreateChildForm(form, session))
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

QWidget* CreateChildForm(ChildForm form, Session& session)
{
    const auto it = childForms().find(form);
    return it == childForms().end() ? nullptr : it->second(session);
}

void RegisterModalForm(const QString& name, ModalFormFactory factory)
{
    if (factory)
        modalForms()[name] = std::move(factory);
    else
        modalForms().erase(name);
}

QDialog* CreateModalForm(const QString& name, Session& session, QWidget* owner)
{
    const auto it = modalForms().find(name);
    return it == modalForms().end() ? nullptr : it->second(session, owner);
}
