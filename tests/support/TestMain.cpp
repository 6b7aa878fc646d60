// The main of every test program: a QApplication (headless unless the
// environment says otherwise), then all tests.
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

namespace {

// Stands in for the desktop's dialogs outside any TestEnv, so that a box or
// dialog nobody scripted fails the test instead of waiting for a click that
// never comes. A TestEnv installs its own seam over this one.
class UnscriptedSeam : public ScriptedSeam {
public:
    int messageBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) override
    {
        report("message box", text);
        return ScriptedSeam::messageBox(text, buttons, icon, title);
    }
    QString openFileName(const FileDialogRequest& req) override
    {
        report("open file dialog", req.title);
        return ScriptedSeam::openFileName(req);
    }
    QString saveFileName(const FileDialogRequest& req) override
    {
        report("save file dialog", req.title);
        return ScriptedSeam::saveFileName(req);
    }
    bool chooseColor(QColor& color, const QString& title) override
    {
        report("colour dialog", title);
        return ScriptedSeam::chooseColor(color, title);
    }
    bool chooseFont(QFont& font, const QString& title) override
    {
        report("font dialog", title);
        return ScriptedSeam::chooseFont(font, title);
    }
    bool choosePrinter(QPrinter& printer) override
    {
        report("printer dialog", QString());
        return ScriptedSeam::choosePrinter(printer);
    }
    int execModal(QDialog& dialog) override
    {
        report("modal window", dialog.objectName());
        return ScriptedSeam::execModal(dialog);
    }

private:
    static void report(const char* what, const QString& text)
    {
        if (::testing::UnitTest::GetInstance()->current_test_info())
            ADD_FAILURE() << what << " outside a TestEnv: " << text.toStdString();
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Qel51"));
    static UnscriptedSeam unscripted;
    SetSeam(&unscripted);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    SetSeam(nullptr);
    return result;
}
