// Every window of the program on a laptop screen (1024 x 768) at the
// default font: each text of each window is shown whole. The same walk runs
// on a real X server too (run-on-x.sh, see CMakeLists.txt), at 1024 x 768
// and 1366 x 768 (QEL_TEST_SCREEN names the size). The windows are
// opened as the user opens them: the first-run dialog at start-up, the child
// windows through the menus, the dialogs through the buttons that show them.
#include "TextRoom.h"

#include "core/ProgramSettings.h"
#include "db/DataAccess.h"
#include "db/DatabaseFile.h"
#include "db/KeyDatabase.h"
#include "desktop/DatabaseDialogs.h"
#include "desktop/ReportedDataAccess.h"
#include "editors/EditorForms.h"
#include "editors/ListEditor.h"
#include "import/ImportForms.h"
#include "keysheet/KeySheetForms.h"
#include "keysheet/KeySheetWindow.h"
#include "keysheet/SheetSelection.h"
#include "mainwindow/ChildWindows.h"
#include "mainwindow/InstanceLock.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/StartUp.h"
#include "network/NetworkForms.h"
#include "grid/SpreadGrid.h"
#include "network/SendProcessWindow.h"
#include "serial/SerialForms.h"
#include "speedkeys/SpeedKeyForms.h"
#include "tests/support/MainWindowSupport.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

namespace {

// The scale list of the shop: addresses and names as long as their fields
// (15 and 20 characters), Turkish capitals among them, and short ones.
const std::vector<QStringList> kScales = {
    {"TERAZİ 6 BALIK REYON", "192.168.100.121"}, {"ŞARKÜTERİ ÖĞLE KASAP", "192.168.100.122"},
    {"MANDIRA ÜRÜN GÖZDE 2", "10.255.255.254"},   {"TERAZİ 2", "192.168.1.2"},
    {"TERAZİ 10 KASAP", "10.0.0.9"},
};

// The screen the test runs on: 1024 x 768 unless QEL_TEST_SCREEN names
// another ("1366x768").
QSize ExpectedScreen()
{
    const QStringList size = qEnvironmentVariable("QEL_TEST_SCREEN", "1024x768").split(u'x');
    return size.size() == 2 ? QSize(size[0].toInt(), size[1].toInt()) : QSize();
}

// Lays out what a window's showing left pending.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents();
}

// Answers every modal window of the program by showing it as exec() shows
// it, measuring its texts, running what the test wants done while it is
// open (opening the windows it opens in turn), then closing it.
class MeasuringSeam : public ScriptedSeam {
public:
    std::set<QString> walked;
    std::map<QString, std::function<void(QDialog&)>> whileOpen;

    void expectWhole(QWidget* window)
    {
        settle();
        const QString name = window->objectName();
        walked.insert(name);
        std::set<QString> cuts;
        for (const CutText& cut : CutTexts(window))
            cuts.insert(Describe(cut));
        // A window that picks a scale shows each scale of the list in turn,
        // chosen as the user chooses it.
        if (auto* scales = window->findChild<QComboBox*>("cbocIPAddre")) {
            for (int i = 0; i < scales->count(); ++i) {
                scales->setCurrentIndex(i);
                emit scales->activated(i);
                settle();
                for (const CutText& cut : CutTexts(window))
                    cuts.insert(Describe(cut));
            }
        }
        for (const QString& cut : cuts)
            ADD_FAILURE() << name.toStdString() << " / " << cut.toStdString();
    }

    int execModal(QDialog& dialog) override
    {
        ScriptedSeam::execModal(dialog); // recorded
        dialog.show();
        expectWhole(&dialog);
        const auto more = whileOpen.find(dialog.objectName());
        if (more != whileOpen.end())
            more->second(dialog);
        dialog.hide();
        return dialog.result();
    }
};

class WindowTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterSerialForms();
        RegisterNetworkForms();
        RegisterEditorForms();
        RegisterSpeedKeyForms();
        RegisterKeySheetForms();
        RegisterImportForms();
        const QSize screen = QGuiApplication::primaryScreen()->size();
        ASSERT_EQ(screen, ExpectedScreen()) << "run under the laptop screen (see CMakeLists.txt)";
        SetSeam(&seam);
        for (int keys : {60, 120}) {
            const auto styleDialogs = [this, keys](QDialog& sheet) { openStyleDialogs(sheet, keys); };
            seam.whileOpen[QStringLiteral("frmKeySheet%1").arg(keys)] = styleDialogs;
            seam.whileOpen[QStringLiteral("frmKeySheet%1TCP").arg(keys)] = styleDialogs;
        }

        ASSERT_TRUE(Main()); // with the first-run dialog
        ShownMainWindow()->showMaximized();
        // On a desktop the window manager maximises the window in its own
        // time: the walk starts once the window fills the screen's free area.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        ASSERT_TRUE(WaitUntil([area] {
            const MainWindow* main = ShownMainWindow();
            return main->isMaximized() && main->frameGeometry().width() == area.width();
        })) << "the main window is " << ShownMainWindow()->frameGeometry().width() << " x "
            << ShownMainWindow()->frameGeometry().height() << " on " << area.width() << " x " << area.height();
        openDatabase();
    }

    void TearDown() override
    {
        std::unique_ptr<MainWindow> main(ShownMainWindow());
        CloseMainWindow(main);
        ReleaseInstanceLock();
    }

    void openDatabase()
    {
        seam.pushFile(env.home() + "/DATA/texts.mdb");
        OpenDatabase(ShownMainWindow()->DbSession(), false);
        ASSERT_TRUE(ShownMainWindow()->DbSession().dbOpen);
    }

    QAction* menu(const char* name) { return ShownMainWindow()->MenuAction(name); }

    void expectOpened(const char* window) { EXPECT_TRUE(seam.walked.count(window)) << window << " did not open"; }

    void openChild(const char* action)
    {
        menu(action)->trigger();
        QWidget* child = ShownMainWindow()->ChildWindow();
        ASSERT_NE(child, nullptr) << action;
        // A window may fill its scale box once it has loaded.
        if (auto* scales = child->findChild<QComboBox*>("cbocIPAddre")) {
            ASSERT_TRUE(WaitUntil([scales] { return scales->count() == int(kScales.size()); })) << action;
        }
        seam.expectWhole(child);
    }

    void openChildByCode(ChildForm form)
    {
        OpenChildForm(ShownMainWindow()->DbSession(), form);
        QWidget* child = ShownMainWindow()->ChildWindow();
        ASSERT_NE(child, nullptr) << int(form);
        seam.expectWhole(child);
    }

    template <class Button>
    void click(const char* name, const char* opens)
    {
        auto* button = ShownMainWindow()->ChildWindow()->findChild<Button*>(name);
        ASSERT_NE(button, nullptr) << name;
        button->click();
        expectOpened(opens);
    }

    void openDialog(const char* action, const char* opens)
    {
        menu(action)->trigger();
        expectOpened(opens);
    }

    // Over a key sheet: the font and colour dialogs of the popup menu of its
    // first key.
    void openStyleDialogs(QDialog& sheet, int keyCount)
    {
        auto* keys = qobject_cast<KeySheetWindow*>(&sheet);
        ASSERT_NE(keys, nullptr) << sheet.objectName().toStdString();
        keys->PressKey(0, Qt::RightButton, QPoint(10, 10));
        (keyCount == 60 ? ShownMainWindow()->PopupMenu60() : ShownMainWindow()->PopupMenu120())->hide();
        const QString popup = QStringLiteral("mnuPopup%1_").arg(keyCount);
        ShownMainWindow()->MenuAction(popup + "Font")->trigger();
        ShownMainWindow()->MenuAction(popup + "Color")->trigger();
        expectOpened(keyCount == 60 ? "frmFont60" : "frmFont120");
        expectOpened(keyCount == 60 ? "frmSelect60" : "frmSelect120");
    }

    void walkSerialWindows()
    {
        openChild("mnu_File_Conv");
        click<QPushButton>("cmdExcelForm", "frmSetExcel");
        openChild("mnu_File_Conv_Text");
        click<QPushButton>("cmdExcelForm", "frmSetText");
        openDialog("mnu_File_Port", "frmChangePort");
        openDialog("mnu_File_Version", "frmVersion");
        openChild("mnu_Input_Item");
        click<QToolButton>("cmdPSet", "frmSetItemPrn");
        openChild("mnu_Input_Speedkey");
        click<QRadioButton>("optCnt_1", "frmInSpeedKeyNew");
        click<QPushButton>("cmdPrint", "frmKeySheet120");
        openChildByCode(ChildForm::SixtyKeyLayout); // the 60-key layouts
        click<QPushButton>("cmdPrint", "frmKeySheet60");
        for (const char* action : {"mnu_Input_ShopName", "mnu_Input_Group", "mnu_Input_Operator",
                                   "mnu_Trans_Item_Select", "mnu_Trans_All", "mnu_Trans_Label"})
            openChild(action);
        openDialog("mnu_Help_About", "frmAbout");
        openChild("mnu_Receive_Data"); // closes the database
        OpenChildForm(ShownMainWindow()->DbSession(), ChildForm::None);
        openDatabase();
    }

    void switchToNetwork()
    {
        seam.whileOpen["frmOption"] = [](QDialog& dialog) {
            dialog.findChild<QRadioButton*>("optCommType_1")->click();
            dialog.findChild<QPushButton*>("cmdSave")->click();
        };
        openDialog("mnu_File_Option", "frmOption");
        ASSERT_EQ(Settings().communicationType, "TCP/IP");
    }

    // A shop whose lists hold the longest texts their columns take: names
    // of the full field width, Turkish capitals, addresses of every length.
    void fillShop()
    {
        const std::vector<std::pair<QString, QVariantList>> rows = {
            {"INSERT INTO DepartName (cDepartC, cDepName, cDepDesc) VALUES (?, ?, ?)",
             {"1", "ŞARKÜTERİ BÖLÜMÜ 01", "Peynir, zeytin ve şarküteri reyonu, giriş katı"}},
            {"INSERT INTO GroupName (cGroupCo, cGroupNa) VALUES (?, ?)", {"1", "MANDIRA ÜRÜNLERİ ŞŞ"}},
            {"INSERT INTO OperatorName (cOperaCo, cOperaNa) VALUES (?, ?)", {"1", "MEHMET ALİ"}},
        };
        for (const auto& [sql, values] : rows)
            ASSERT_TRUE(ExecuteSql(sql, values)) << sql.toStdString();
        for (const QStringList& scale : kScales)
            ASSERT_TRUE(ExecuteSql("INSERT INTO ScaleName (cScaleNa, cIPAddre, cScaleDe, cSocketN, cDepartC, cSelectS) "
                                   "VALUES (?, ?, 'Şarküteri reyonu, kasanın sağındaki terazi', '5001', '1', '1')",
                                   {scale[0], scale[1]}));
        LoadDepartmentList(ShownMainWindow()->DbSession());
        LoadScaleList(ShownMainWindow()->DbSession());
    }

    // A send run's window with every scale failing, as the run writes its
    // rows: the kinds of data it goes through, then why each scale failed.
    void walkSendRun(ChildForm form, const QString& failure)
    {
        OpenChildForm(ShownMainWindow()->DbSession(), form);
        auto* window = qobject_cast<SendProcessWindow*>(ShownMainWindow()->ChildWindow());
        ASSERT_NE(window, nullptr) << int(form);
        const int scales = int(kScales.size());
        ASSERT_TRUE(WaitUntil([window, scales] { return window->Grid().MaxRows() == scales; })) << int(form);
        for (int pos = 0; pos < scales; ++pos) {
            for (const char* kind : {"PLU Data", "Store Name", "Group Name", "Operator Name"})
                emit window->Engine().kindText(pos, kind);
            emit window->Engine().progressText(pos, " Send.... (120/120)");
            emit window->Engine().progressText(pos, failure);
        }
        seam.expectWhole(window);
    }

    // Scale Registration shows each scale of the list in its boxes, as a
    // click on the scale's row shows it.
    void walkScaleRegistration()
    {
        openChild("mnu_File_Scale");
        auto* editor = qobject_cast<ListEditor*>(ShownMainWindow()->ChildWindow());
        ASSERT_NE(editor, nullptr);
        for (int row = 1; row <= int(kScales.size()); ++row) {
            emit editor->Grid()->Click(1, row);
            seam.expectWhole(editor);
            for (const char* name : {"txtcScaleNa", "txtcIPAddre"}) {
                auto* box = editor->findChild<QLineEdit*>(name);
                ASSERT_NE(box, nullptr) << name;
                EXPECT_FALSE(box->text().isEmpty()) << name << " of row " << row;
                for (const CutText& cut : TextBoxCuts(box))
                    ADD_FAILURE() << "frmInSacle / " << Describe(cut).toStdString();
            }
        }
    }

    void walkNetworkWindows()
    {
        fillShop();
        walkScaleRegistration();
        for (const char* action : {"mnu_File_DePart", "mnu_File_Select", "mnu_Input_Speedkey",
                                   "mnu_Trans_Item_Select", "mnu_Trans_All", "mnu_Trans_Label",
                                   "mnu_Receive_Data"})
            openChild(action);
        walkSendRun(ChildForm::NetworkSendSelectProcess,
                    "Transmission is incompleted. - no answer within 30 s");
        walkSendRun(ChildForm::NetworkSendAllProcess, "Transmission is incomplete - refused by the scale");
        OpenChildForm(ShownMainWindow()->DbSession(), ChildForm::None);
        openDialog("mnu_File_Version", "frmVersionTCP");

        // A scale's own key sheets, as its speed key editor shows them.
        const QString address = QStringLiteral("192.168.0.20");
        const SheetSource scale{0, address, ShownMainWindow()->DbSession().KeyDatabasePath(address)};
        CreateKeyDatabase(scale.keyDbPath);
        for (int keys : {60, 120}) {
            const QString name = QStringLiteral("frmKeySheet%1TCP").arg(keys);
            std::unique_ptr<QDialog> sheet(CreateKeySheet(name, scale, nullptr));
            ASSERT_NE(sheet, nullptr) << keys;
            Seam().execModal(*sheet);
        }
    }

    // The desktop seam's own file dialogs (the program's file choices go
    // through them): open, as File > Open asks for a database, and save.
    void walkFileDialogs()
    {
        FileDialogRequest request;
        request.title = QStringLiteral("Microsoft Access Database Open");
        request.initialDir = env.home() + "/DATA";
        request.filter = QStringLiteral("Microsoft Access MDB (*.mdb)");
        request.acceptNewName = true;
        for (bool save : {false, true}) {
            std::unique_ptr<QFileDialog> dialog = MakeFileDialog(request, save, ShownMainWindow());
            dialog->setObjectName(save ? "saveFileDialog" : "openFileDialog");
            dialog->show();
            seam.expectWhole(dialog.get());
        }
    }

    // The desktop seam's own message box, as MsgBox shows it: its title
    // (the program's name) is the longest text of a short message.
    void walkMessageBox()
    {
        std::unique_ptr<QMessageBox> box =
            MakeMessageBox("Select the Scale.", MsgButtons::OkOnly, MsgIcon::None, kAppBoxTitle, ShownMainWindow());
        box->setObjectName("messageBox");
        box->show();
        seam.expectWhole(box.get());
    }

    TestEnv env;
    MeasuringSeam seam;
};

} // namespace

TEST_F(WindowTexts, EveryWindowShowsEveryTextWholeOnALaptopScreen)
{
    seam.expectWhole(ShownMainWindow());
    walkSerialWindows();
    switchToNetwork();
    walkNetworkWindows();
    walkFileDialogs();
    walkMessageBox();

    const std::set<QString> every = {
        "frmMAIN",          "frmStartOption",   "frmOption",         "frmChangePort",     "frmAbout",
        "frmExcelImport",   "frmSetExcel",      "frmTextImport",     "frmSetText",        "frmVersion",
        "frmVersionTCP",    "frmInItemMaster",  "frmSetItemPrn",     "frmInSpeedKeyNew",  "frmInSpeedKey",
        "frmInSpeedKeyNewTCP", "frmKeySheet60", "frmKeySheet120",    "frmKeySheet60TCP",  "frmKeySheet120TCP",
        "frmFont60",        "frmFont120",       "frmSelect60",       "frmSelect120",      "frmInShopName",
        "frmInGroupName",   "frmInOperatorName",    "frmInSacle",        "frmInDepart",       "frmSendSelect",
        "frmSendAll",       "frmLabelSend",     "frmReceiveAll",     "frmSelScale",       "frmSendSelectTCP",
        "frmSendAllTCP",    "frmLabelSendTCP",  "frmReceiveAllTCP",  "frmSendProcess",    "frmSendSelProcess",
        "openFileDialog",   "saveFileDialog",   "messageBox",
    };
    for (const QString& name : every)
        EXPECT_TRUE(seam.walked.count(name)) << name.toStdString() << " was not walked";
}
