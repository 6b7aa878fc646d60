/*
 * Keeps two registries of window factories, child windows by number and modal windows by name,
 * each a static map made on first use, so it exists whenever registration runs. Registering a code
 * twice keeps the last factory; an empty factory removes the entry.
 */
#include "core/ChildForms.h"

#include <QDialog>
#include <QWidget>

#include <map>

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
    // The factory's result is returned as it comes; an unregistered code gives nullptr without
    // calling anything.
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
    // The owner is passed through to the factory unchanged.
    return it == modalForms().end() ? nullptr : it->second(owner);
}
