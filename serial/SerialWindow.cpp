#include "serial/SerialWindow.h"

#include "core/frmMAIN.h"
#include "core/mdlADODB.h"
#include "core/mdlDEC.h"
#include "core/mdlFUNC.h"

#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>

void SetMainMenusEnabled(bool enable)
{
    EnableMainMenus(enable);
}

void ShowScaleVersionInStatusBar(const QString& version)
{
    if (MainForm)
        MainForm->SetPanelText(3, version);
}

void UnloadWindow(QWidget* window)
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        frame->close();
    else
        window->close();
}

QString TwoLines(const QString& first, const QString& second)
{
    return first + QStringLiteral("\r\n") + second;
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption, const QString& toolTip)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setToolTip(toolTip);
    return button;
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    return label;
}

long ValOf(const QString& text)
{
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    int start = i;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        ++i;
    while (i < text.size() && text.at(i).isDigit())
        ++i;
    bool ok = false;
    const long value = text.mid(start, i - start).toLong(&ok);
    return ok ? value : 0;
}

bool ClearItemMarks(Recordset& items)
{
    if (items.RecordCount() == 0)
        return true;
    QVariantList keys;
    for (items.MoveFirst(); !items.Eof(); items.MoveNext())
        keys << items.Text(QStringLiteral("cPluNumb"));
    constexpr int kChunk = 500;
    for (int from = 0; from < keys.size(); from += kChunk) {
        const QVariantList part = keys.mid(from, kChunk);
        QStringList marks;
        for (int i = 0; i < part.size(); ++i)
            marks << QStringLiteral("?");
        if (!ExecuteSql(QStringLiteral("UPDATE ItemMaster SET cSelectF = ' ' WHERE cPluNumb IN (") +
                            marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                        part))
            return false;
    }
    return true;
}
