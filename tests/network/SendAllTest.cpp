// Send all over TCP/IP: every kind to scales of different departments with
// a PLU range, scales that refuse, stay silent, NAK, hang up, never connect
// or connect late beside healthy ones, nothing to send, closing mid-run.
#include "NetworkTestSupport.h"

#include "core/ProgramSettings.h"
#include "StampingPeer.h"

#include "core/Settings.h"
#include "grid/SpreadGrid.h"
#include "network/SendOptions.h"
#include "network/NetworkSendAllWindow.h"
#include "network/SendAllProcessWindow.h"
#include "tests/support/MainWindowSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>

using simscale::Fault;
using simscale::FrameRule;
using simscale::From;
using simscale::Kind;

namespace {

class SendAllTest : public NetworkWindowTest {
protected:
    // Chooses the kinds (and the range) in the options window and sends.
    SendAllProcessWindow* Send(bool plu, bool store, bool groups, bool operators, int from = 0, int to = 0)
    {
        // Opens the options window through the main window; the check boxes, combo box and range
        // fields are looked up by object name, so renaming a widget breaks every test that uses
        // this helper.
        auto* options = OpenChild<NetworkSendAllWindow>(ChildForm::NetworkSendAll);
        EXPECT_NE(options, nullptr);
        options->findChild<QCheckBox*>("chkItemMaster")->setChecked(plu);
        options->findChild<QCheckBox*>("chkShopName")->setChecked(store);
        options->findChild<QCheckBox*>("chkGroupName")->setChecked(groups);
        options->findChild<QCheckBox*>("chkOperator")->setChecked(operators);
        // Passing both bounds as zero leaves the options on their default, whole-data mode.
        if (from || to) {
            // Index 1 switches the PLU choice to a range, which also enables the start and end
            // fields.
            options->findChild<QComboBox*>("cboItemMaster")->setCurrentIndex(1);
            options->findChild<QLineEdit*>("mskStart")->setText(QString::number(from));
            options->findChild<QLineEdit*>("mskEnd")->setText(QString::number(to));
        }
        options->findChild<QPushButton*>("cmdSend")->click();
        // Pressing send replaces the options window with the process window as the main window's
        // child, and that window is returned.
        auto* engine = qobject_cast<SendAllProcessWindow*>(main->ChildWindow());
        EXPECT_NE(engine, nullptr);
        return engine;
    }
    // Rows and columns are counted from 1, as the grid model uses them.
    static QString Cell(SendAllProcessWindow* w, int row, int col) { return w->Grid().Model()->CellText(row, col); }
    // Items of department "  0" go to every scale, and a scale of department "  0" takes every
    // department's items. PLU 300 sits outside the 1–200 range the first test sends.
    void FillMasterData()
    {
        AddDepartment("  0", "All Depart");
        AddDepartment("  1", "MEAT");
        AddDepartment("  2", "FISH");
        InsertItem(5, "BREAD", "  0");
        InsertItem(10, "BEEF", "  1");
        InsertItem(20, "TUNA", "  2");
        InsertItem(150, "LAMB", "  1");
        InsertItem(300, "SALT", "  0");
        Exec("INSERT INTO ShopName (cShopNa1, cShopNa2, cShopNa3) VALUES ('SHOP', 'STREET', 'THIRD')");
        // The groups are inserted out of code order so that the tests can show they are sent
        // sorted by code.
        Exec("INSERT INTO GroupName (cGroupCo, cGroupNa) VALUES (' 2', 'DRINKS')");
        Exec("INSERT INTO GroupName (cGroupCo, cGroupNa) VALUES (' 1', 'FOOD')");
        Exec("INSERT INTO OperatorName (cOperaCo, cOperaNa) VALUES (' 1', 'ADA')");
    }
};

TEST_F(SendAllTest, EveryKindGoesToEachScaleForItsDepartmentWithinTheRange)
{
    FillMasterData();
    NetScale& meat = AddScale("  1");
    NetScale& fish = AddScale("  2");
    NetScale& all = AddScale("  0");
    // The last argument leaves this row unselected, so no scale is ever asked at that address.
    AddScaleRow("127.0.0.250", "5000", "  1", false);  // not selected: never asked

    SendAllProcessWindow* w = Send(true, true, true, true, 1, 200);
    EXPECT_EQ(w->windowTitle(), "Send Data(PC => Scale)");
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is completed");
    EXPECT_EQ(MessageCount(), 1);
    EXPECT_TRUE(MenusEnabled());

    // The "  0" scale gets every item in 1–200 (300 is out of range). Meat gets 5 from department
    // "  0" plus its own 10 and 150. Fish gets 5 and 20.
    EXPECT_EQ(all.Plus(), (QList<qint64>{5, 10, 20, 150}));
    EXPECT_EQ(meat.Plus(), (QList<qint64>{5, 10, 150}));
    EXPECT_EQ(fish.Plus(), (QList<qint64>{5, 20}));
    for (NetScale* s : {&meat, &fish, &all}) {
        ASSERT_EQ(s->sim->count(Kind::StoreName), 1);
        EXPECT_EQ(s->sim->received(Kind::StoreName)[0].text("line1"), "SHOP");
        ASSERT_EQ(s->sim->count(Kind::Group), 2);
        // FOOD (' 1') comes before DRINKS (' 2') although it was inserted second, so groups go in
        // code order.
        EXPECT_EQ(s->sim->received(Kind::Group)[0].text("name"), "FOOD");
        EXPECT_EQ(s->sim->received(Kind::Group)[1].text("name"), "DRINKS");
        ASSERT_EQ(s->sim->count(Kind::Operator), 1);
        EXPECT_EQ(s->sim->received(Kind::Operator)[0].text("name"), "ADA");
        // One connection per scale carries every kind.
        EXPECT_EQ(s->tcp->connectionCount(), 1);
    }

    // What one scale saw, turn by turn: ENQ, a record per ACK, EOT and ENQ
    // between the kinds, the final EOT.
    EXPECT_TRUE(WaitUntil([&] { return fish.sim->bytesFrom(From::Program).endsWith(kEot); }));
    QByteArray expected;
    const QList<simscale::ScaleRecord> frames = fish.sim->frames();
    QByteArray kinds;
    for (const auto& f : frames)
        kinds += f.kind == Kind::Enq ? 'E' : f.kind == Kind::Eot ? 'T' : f.kind == Kind::Plu ? 'P'
               : f.kind == Kind::StoreName ? 'S' : f.kind == Kind::Group ? 'G' : f.kind == Kind::Operator ? 'O' : '?';
    // Traced for fish: ENQ, PLU 5, PLU 20, EOT; ENQ, store, EOT; ENQ, FOOD, DRINKS, EOT; ENQ, ADA,
    // EOT.
    EXPECT_EQ(kinds, "EPPTESTEGGTEOT");
    // The scale is given 10 ms between the EOT of a kind and the next ENQ.
    for (int i = 1; i < frames.size(); ++i) {
        if (frames[i - 1].kind == Kind::Eot && frames[i].kind == Kind::Enq) {
            // Checking for 9 ms instead of 10 leaves 1 ms of slack for clock granularity.
            EXPECT_GE(frames[i].atMs - frames[i - 1].atMs, 9);
        }
    }

    // The rows: department order, then address; the last texts.
    ASSERT_EQ(w->Grid().MaxRows(), 3);
    // Department "  0" sorts first, so the all-department scale takes row 1.
    EXPECT_EQ(Cell(w, 1, 1), "  0");
    EXPECT_EQ(Cell(w, 1, 2), "All Depart");
    EXPECT_EQ(Cell(w, 1, 3), all.ip);
    EXPECT_EQ(Cell(w, 2, 3), meat.ip);
    EXPECT_EQ(Cell(w, 3, 2), "FISH");
    for (int row = 1; row <= 3; ++row) {
        // Column 4 holds the last kind sent, and operators are the last kind in the order.
        EXPECT_EQ(Cell(w, row, 4), "Operator");
        EXPECT_EQ(Cell(w, row, 5), "Transmission is completed");
    }

    // Activating the window again does not send again.
    main->MdiArea()->activateNextSubWindow();
    main->MdiArea()->activatePreviousSubWindow();
    // Lets events run for 100 ms so that a second send, if activation triggered one, would show up
    // in the counts below.
    WaitUntil([] { return false; }, 100);
    EXPECT_EQ(all.tcp->connectionCount(), 1);
    EXPECT_EQ(MessageCount(), 1);
}

// Only groups are chosen, yet the frames read "ETEGT": an empty ENQ/EOT exchange comes first, then
// the group conversation.
TEST_F(SendAllTest, APluKindWithoutItemsStillOpensTheConversation)
{
    AddDepartment("  1", "MEAT");
    Exec("INSERT INTO GroupName (cGroupCo, cGroupNa) VALUES (' 1', 'FOOD')");
    NetScale& s = AddScale("  1");
    Send(false, false, true, false);
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is completed");
    // The wait stops at five frames even if the stream never ends in two EOTs, so the check below
    // still runs.
    EXPECT_TRUE(WaitUntil([&] { return s.sim->bytesFrom(From::Program).endsWith(kEot + kEot) ||
                                       s.sim->frames().size() >= 5; }));
    QByteArray kinds;
    for (const auto& f : s.sim->frames())
        kinds += f.kind == Kind::Enq ? 'E' : f.kind == Kind::Eot ? 'T' : f.kind == Kind::Group ? 'G' : '?';
    EXPECT_EQ(kinds, "ETEGT");
}

// A CR that comes apart from the scale's answer completes nothing: no frame
// goes out again for it.
TEST_F(SendAllTest, ALineEndThatComesApartSendsNothingAgain)
{
    AddDepartment("  1", "MEAT");
    InsertItem(10, "BEEF", "  1");
    InsertItem(11, "LAMB", "  1");
    NetScale& s = AddScale("  1");
    for (Kind kind : {Kind::Enq, Kind::Plu})
        s.sim->misbehave(FrameRule{.on = kind, .nth = 0, .fault = Fault::CrApart, .times = -1, .ms = 30});
    SendAllProcessWindow* w = Send(true, false, false, false);
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is completed");
    EXPECT_EQ(Cell(w, 1, 5), "Transmission is completed");
    EXPECT_EQ(s.sim->received(Kind::Plu).size(), 2);
    // Exactly one ENQ shows that the late CR did not restart the conversation.
    EXPECT_EQ(s.sim->bytesFrom(From::Program).count(kEnq), 1);
}

TEST_F(SendAllTest, NothingToSendSaysSoAtOnce)
{
    AddDepartment("  1", "MEAT");
    AddScale("  1");
    // With nothing to send, the text ends in a period, unlike the completed text of a run that
    // sent data. The row still names "PLU Data", the kind the run starts with.
    SendAllProcessWindow* w = Send(false, true, false, false);  // store name chosen, ShopName empty
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is completed.");
    EXPECT_EQ(Cell(w, 1, 4), "PLU Data");
    EXPECT_EQ(Cell(w, 1, 5), "Data is Empty.");
    EXPECT_TRUE(MenusEnabled());
    // No connection is made when there is nothing to send.
    EXPECT_EQ(scales[0]->tcp->connectionCount(), 0);
}

TEST_F(SendAllTest, AScaleWithNothingToSendBesideOthersNamesTheKindItStartsWith)
{
    AddDepartment("  1", "MEAT");
    AddDepartment("  2", "FISH");
    InsertItem(10, "BEEF", "  1");
    AddScale("  1");
    NetScale& empty = AddScale("  2");
    // The FISH scale has no items (BEEF is department 1, and there are no department "  0" items).
    // It ends with "Data is Empty." and is never connected, while the run as a whole still
    // completes.
    SendAllProcessWindow* w = Send(true, false, false, false);
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is completed");
    EXPECT_EQ(Cell(w, 1, 5), "Transmission is completed");
    EXPECT_EQ(Cell(w, 2, 4), "PLU Data");
    EXPECT_EQ(Cell(w, 2, 5), "Data is Empty.");
    EXPECT_EQ(empty.tcp->connectionCount(), 0);
}

// Neither time-out of a scale ends sooner than ErrorTime: counted from the
// scale's last bytes (its ACK to the ENQ), or from the send for a scale that
// never takes the connection.
TEST_F(SendAllTest, TimeOutsNeverEndEarly)
{
    AddDepartment("  1", "MEAT");
    InsertItem(10, "BEEF", "  1");
    // The first pass measures the reply time-out; the second measures the connect time-out.
    for (const bool connects : {true, false}) {
        SCOPED_TRACE(connects ? "reply time-out" : "connect time-out");
        env.seam().clear();
        // Each pass starts with only the scale it adds.
        Exec("DELETE FROM ScaleName");
        NetScale& s = AddScale("  1");
        // The scale answers the ENQ and then stays silent on the PLU, so the reply time-out runs
        // from its ACK.
        s.sim->misbehave(FrameRule{.on = Kind::Plu, .fault = Fault::Silent});
        if (!connects) {
            s.tcp->ignoreConnections();
            // Waiting until the listener really ignores connections keeps the send from racing it.
            ASSERT_TRUE(WaitUntil([&] { return s.tcp->isIgnoringConnections(); }));
        }
        EndingClock ending(*main, *s.sim);
        ending.Mark();
        SendAllProcessWindow* w = Send(true, false, false, false);
        ASSERT_TRUE(WaitForMessage());
        EXPECT_EQ(Cell(w, 1, 5), connects ? "Transmission is incomplete - no answer within 2 s"
                                          : "Connect Error - no connection within 2 s");
        ASSERT_TRUE(ending.Ended());
        // transferTimeout is in milliseconds, so multiplying by 1,000,000 gives the lower bound in
        // nanoseconds. The next check bounds the overshoot at one second.
        EXPECT_GE(ending.Ns(), Settings().transferTimeout * 1000000LL);
        EXPECT_LT(ending.Ms(), Settings().transferTimeout + 1000);
        // Closing the process window lets the next pass open a fresh one.
        main->CloseChildWindow();
    }
}

// 1,000 items and a kind switch to a scale that answers at once: no two
// frames reach it less than 1 ms apart, whatever path sent them (record,
// EOT, ENQ after the pause, the final EOT).
TEST_F(SendAllTest, FramesReachAScaleAtLeastOneMillisecondApart)
{
    AddDepartment("  1", "MEAT");
    // One statement: a thousand commits would take longer than the send.
    Exec("INSERT INTO ItemMaster (cPluNumb, cItmNam1, cGroupCo, cItmCode, cUnitPri, cShelfDt, cNativeC, "
         "cTareWei, cTitleNo, cShelfTm, cDatePrn, cImageNo, cDepartC, cSelectF) "
         "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 1000) "
         "SELECT printf('%5d', x), 'ITEM', ' 1', '   123', '   150', '  3', '  0', '    5', ' 0', ' 0', "
         "'0', ' 0', '  1', 'O' FROM n");
    Exec("INSERT INTO GroupName (cGroupCo, cGroupNa) VALUES (' 1', 'FOOD')");
    // The peer ACKs every frame except EOT, which gets no reply, and stamps each arrival time.
    StampingPeer peer([](const QByteArray& frame) { return frame == kEot ? QByteArray() : kAck; });
    AddScaleRow("127.0.0.1", QString::number(peer.Port()), "  1");
    SendAllProcessWindow* w = Send(true, false, true, false);
    // A longer wait, as a thousand records take far more than the default.
    ASSERT_TRUE(WaitForMessage(60000));
    EXPECT_EQ(Cell(w, 1, 5), "Transmission is completed");
    // ENQ, 1,000 items, EOT, ENQ, the group, the final EOT.
    ASSERT_TRUE(WaitUntil([&] { return peer.FrameCount() == 1005; }));
    QByteArray before, after;
    const qint64 shortest = peer.ShortestGapNs(&before, &after);
    // 1,000,000 ns is 1 ms. On failure, the first 8 bytes of the two frames with the shortest gap
    // are printed in hex.
    EXPECT_GE(shortest, 1000000) << before.left(8).toHex().toStdString() << " then "
                                 << after.left(8).toHex().toStdString();
}

TEST_F(SendAllTest, NoScaleSelectedIsToldAndNothingRuns)
{
    AddDepartment("  1", "MEAT");
    // The false leaves the only scale unselected, so the run finds nothing to transmit.
    AddScale("  1", false);
    Send(true, false, false, false);
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "There is no scale to transmit.\r\nPlease Check.");
    EXPECT_TRUE(MenusEnabled());
}

// Each failing scale ends with its own text while a healthy one beside it
// gets everything, and the run ends as incomplete.
TEST_F(SendAllTest, FailingScalesEndOnTheirOwnBesideAHealthyOne)
{
    AddDepartment("  0", "All Depart");
    for (int plu = 1; plu <= 6; ++plu)
        InsertItem(plu, QString("ITEM%1").arg(plu));
    NetScale& healthy = AddScale("  0");
    NetScale& refusing = AddScale("  0");
    // nth counts from 0, so the refusal starts at the second PLU. ITEM1 gets through and ITEM2 is
    // refused on every try.
    refusing.sim->misbehave(FrameRule{.on = Kind::Plu, .nth = 1, .fault = Fault::Refuse, .times = -1});
    NetScale& naking = AddScale("  0");
    naking.sim->misbehave(FrameRule{.on = Kind::Plu, .nth = 2, .fault = Fault::Nak, .times = -1});
    NetScale& silent = AddScale("  0");
    // Naking from the third PLU lets 1 and 2 through. Silence starts at the fourth PLU.
    silent.sim->misbehave(FrameRule{.on = Kind::Plu, .nth = 3, .fault = Fault::Silent, .times = -1});
    NetScale& hangsUp = AddScale("  0");
    QObject::connect(hangsUp.sim.get(), &simscale::SimScale::heard, hangsUp.tcp.get(),
                     [&hangsUp](const simscale::ScaleRecord& r) {
                         // Hangs up once two PLUs have been heard.
                         if (r.kind == Kind::Plu && hangsUp.sim->count(Kind::Plu) == 2)
                             hangsUp.tcp->closeConnection();
                     });
    NetScale& refusesConnect = AddScale("  0");
    // Not listening makes the connect fail at once with "Connection refused". The next scale
    // accepts nothing, so its connect can only time out.
    refusesConnect.tcp->stopListening();
    NetScale& neverConnects = AddScale("  0");
    neverConnects.tcp->ignoreConnections();
    ASSERT_TRUE(WaitUntil([&] { return neverConnects.tcp->isIgnoringConnections(); }));
    // Port "0" and the five-part address fail the window's own checks before any connection is
    // tried.
    AddScaleRow("127.0.0.251", "0", "  0");
    AddScaleRow("127.0.0.1.2", "5000", "  0");

    SendAllProcessWindow* w = Send(true, false, false, false);
    // The healthy scale is done long before the silent one's time-out.
    ASSERT_TRUE(WaitUntil([&] { return healthy.sim->count(Kind::Plu) == 6; }, 5000));
    EXPECT_TRUE(MenusDisabled());
    EXPECT_EQ(MessageCount(), 0);
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is incomplete");
    EXPECT_EQ(MessageCount(), 1);
    EXPECT_TRUE(MenusEnabled());

    // Returns 0 when no row holds the address.
    auto rowOf = [&](const QString& ip) {
        for (int row = 1; row <= w->Grid().MaxRows(); ++row)
            if (Cell(w, row, 3) == ip)
                return row;
        return 0;
    };
    // Each failure in words after the window's own text for it.
    EXPECT_EQ(Cell(w, rowOf(healthy.ip), 5), "Transmission is completed");
    EXPECT_EQ(Cell(w, rowOf(refusing.ip), 5), "Transmission is incomplete - refused by the scale");
    EXPECT_EQ(Cell(w, rowOf(naking.ip), 5), "Transmission is incomplete - refused by the scale");
    EXPECT_EQ(Cell(w, rowOf(silent.ip), 5), "Transmission is incomplete - no answer within 2 s");
    EXPECT_EQ(Cell(w, rowOf(hangsUp.ip), 5), "Transmission is incomplete - the scale closed the connection");
    EXPECT_EQ(Cell(w, rowOf(refusesConnect.ip), 5), "Transmission is incomplete(Socket) - Connection refused");
    EXPECT_EQ(Cell(w, rowOf(neverConnects.ip), 5), "Connect Error - no connection within 2 s");
    EXPECT_EQ(Cell(w, rowOf("127.0.0.251"), 5), "Port is not a number 1-9999");
    EXPECT_EQ(Cell(w, rowOf("127.0.0.1.2"), 5), "IP address is not valid");

    EXPECT_EQ(healthy.Plus(), (QList<qint64>{1, 2, 3, 4, 5, 6}));
    // A refused record went out once and then ResendLimit (3) times again.
    int refusedSends = 0;
    for (const auto& f : refusing.sim->frames())
        refusedSends += f.kind == Kind::Plu && f.data.contains("ITEM2");
    // 4 sends = the first one plus ResendLimit (3) resends of the refused ITEM2.
    EXPECT_EQ(refusedSends, 4);
    EXPECT_EQ(naking.Plus(), (QList<qint64>{1, 2}));
}

// A record that cannot be built ends its scale with the failure text, and
// the other scale is served in full.
TEST_F(SendAllTest, ARecordThatCannotBeBuiltEndsOnlyItsScale)
{
    AddDepartment("  1", "MEAT");
    AddDepartment("  2", "FISH");
    InsertItem(10, "BEEF", "  1");
    InsertItem(20, "TUNA", "  2");
    // A NULL unit price makes PLU 20's record impossible to build. Only the fish scale is
    // affected, and its row gets the build-failure text.
    Exec("UPDATE ItemMaster SET cUnitPri = NULL WHERE cPluNumb = '   20'");
    NetScale& meat = AddScale("  1");
    NetScale& fish = AddScale("  2");
    SendAllProcessWindow* w = Send(true, false, false, false);
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(LastMessage(), "Transmission is incomplete");
    EXPECT_EQ(meat.Plus(), (QList<qint64>{10}));
    EXPECT_EQ(fish.Plus(), QList<qint64>{});
    EXPECT_EQ(Cell(w, 1, 5), "Transmission is completed");
    EXPECT_EQ(Cell(w, 2, 5), "Transmission is incomplete - the record could not be built");
    EXPECT_TRUE(MenusEnabled());
}

TEST_F(SendAllTest, AScaleThatConnectsLateIsServedInFull)
{
    // The time-out is raised so that the late scale's connect wait outlasts the early scale's
    // whole conversation.
    SetTimeout(6000);
    AddDepartment("  0", "All Depart");
    InsertItem(1, "ONE");
    InsertItem(2, "TWO");
    NetScale& early = AddScale("  0");
    NetScale& late = AddScale("  0");
    late.tcp->ignoreConnections();
    ASSERT_TRUE(WaitUntil([&] { return late.tcp->isIgnoringConnections(); }));
    SendAllProcessWindow* w = Send(true, false, false, false);
    ASSERT_TRUE(WaitUntil([&] { return early.sim->count(Kind::Plu) == 2; }));
    // The late scale starts accepting only after the early one has taken both items.
    late.tcp->listenAgain();
    // The wait covers the raised time-out.
    ASSERT_TRUE(WaitForMessage(10000));
    EXPECT_EQ(LastMessage(), "Transmission is completed");
    EXPECT_EQ(late.Plus(), (QList<qint64>{1, 2}));
    EXPECT_EQ(Cell(w, 2, 5), "Transmission is completed");
}

TEST_F(SendAllTest, ClosingTheWindowMidRunStopsEveryLinkAndGivesTheMenusBack)
{
    AddDepartment("  0", "All Depart");
    for (int plu = 1; plu <= 5; ++plu)
        InsertItem(plu, "X");
    NetScale& a = AddScale("  0");
    NetScale& b = AddScale("  0");
    // Both scales go silent from their second PLU, leaving each link waiting mid-conversation.
    for (NetScale* s : {&a, &b})
        s->sim->misbehave(FrameRule{.on = Kind::Plu, .nth = 1, .fault = Fault::Silent, .times = -1});
    Send(true, false, false, false);
    // Three frames (ENQ, PLU 1, PLU 2) mean both links are inside their wait.
    ASSERT_TRUE(WaitUntil([&] { return a.sim->frames().size() >= 3 && b.sim->frames().size() >= 3; }));
    EXPECT_TRUE(MenusDisabled());
    main->CloseChildWindow();
    // The menus come back at once on close, not after a time-out.
    EXPECT_TRUE(MenusEnabled());
    EXPECT_TRUE(WaitUntil([&] { return !a.tcp->isConnected() && !b.tcp->isConnected(); }));
    // Waits twice the test time-out so that any reply time-out still pending would have shown its
    // box.
    WaitUntil([] { return false; }, 2 * kTestTimeoutMs);  // no time-out box after the close
    EXPECT_EQ(MessageCount(), 0);
}

TEST_F(SendAllTest, TheOptionsWindowStartsAsDesignedAndCancelGivesTheMenusBack)
{
    auto* w = OpenChild<NetworkSendAllWindow>(ChildForm::NetworkSendAll);
    ASSERT_NE(w, nullptr);
    // The defaults are whole data with range 1–99999, and the range fields are disabled until
    // index 1 is chosen.
    EXPECT_EQ(w->findChild<QComboBox*>("cboItemMaster")->currentText(), "All Data");
    EXPECT_EQ(w->findChild<QLineEdit*>("mskStart")->text(), "    1");
    EXPECT_EQ(w->findChild<QLineEdit*>("mskEnd")->text(), "99999");
    EXPECT_FALSE(w->findChild<QLineEdit*>("mskStart")->isEnabled());
    w->findChild<QComboBox*>("cboItemMaster")->setCurrentIndex(1);
    EXPECT_TRUE(w->findChild<QLineEdit*>("mskEnd")->isEnabled());
    auto* from = w->findChild<QLineEdit*>("mskStart");
    from->setText("12");
    emit from->editingFinished();
    // On editing finished, "12" is right-aligned to the five-character width: "   12".
    EXPECT_EQ(from->text(), "   12");
    w->findChild<QPushButton*>("cmdCancel")->click();
    EXPECT_TRUE(MenusEnabled());
    // Cancel hands on no other form; the child window itself goes only once events have run.
    EXPECT_EQ(CurrentChildForm(), ChildForm::NetworkSendAll); // nothing handed on
    EXPECT_TRUE(WaitUntil([&] { return main->ChildWindow() == nullptr; }));
}

// Tab goes down the kind check boxes before it reaches the PLU mode and range.
TEST_F(SendAllTest, TabGoesDownTheKindsBeforeThePluModeAndRange)
{
    auto* w = OpenChild<NetworkSendAllWindow>(ChildForm::NetworkSendAll);
    ASSERT_NE(w, nullptr);
    const QStringList expected{"chkItemMaster", "chkShopName", "chkGroupName", "chkOperator",
                               "cboItemMaster", "mskStart",    "mskEnd"};
    QStringList order;
    QWidget* at = w->findChild<QWidget*>("chkItemMaster");
    // Walks the focus chain from the first check box, at most 100 steps, keeping the expected
    // names in the order met. It stops at a null widget or once all seven are found.
    for (int step = 0; step < 100 && at && order.size() < expected.size(); ++step, at = at->nextInFocusChain())
        if (expected.contains(at->objectName()))
            order << at->objectName();
    EXPECT_EQ(order, expected);
}

} // namespace

namespace {

// The scale's row of a grid whose column 3 holds the addresses.
int RowOfAddress(SpreadGrid& grid, const QString& ip)
{
    // Column 3 holds each scale's address. Returns 0 when none matches.
    for (int row = 1; row <= grid.MaxRows(); ++row)
        if (grid.Model()->CellText(row, 3) == ip)
            return row;
    return 0;
}

} // namespace

// From its start a scale's row tells what it does, and at its end why it
// failed: one that takes no connection reads " Connecting..." until it
// fails, one that connects but never answers " Start ".
TEST_F(SendAllTest, ASilentScalesRowSaysWhatItDoesAndWhyItFailed)
{
    AddDepartment("  0", "All Depart");
    InsertItem(1, "BREAD");
    NetScale& silent = AddScale("  0");
    // Silent on ENQ: the scale takes the connection but never answers, so its row stays at " Start
    // ".
    silent.sim->misbehave(FrameRule{.on = Kind::Enq, .fault = Fault::Silent, .times = -1});
    NetScale& unreachable = AddScale("  0");
    unreachable.tcp->ignoreConnections();
    ASSERT_TRUE(WaitUntil([&] { return unreachable.tcp->isIgnoringConnections(); }));
    SendAllProcessWindow* w = Send(true, false, false, false);
    ASSERT_TRUE(WaitUntil([&] { return w->Grid().MaxRows() == 2; }));
    const int silentRow = RowOfAddress(w->Grid(), silent.ip);
    const int unreachableRow = RowOfAddress(w->Grid(), unreachable.ip);
    ASSERT_TRUE(silentRow && unreachableRow);
    // The leading and trailing spaces are part of the row texts. Right after the rows appear, the
    // unreachable scale already reads " Connecting...".
    EXPECT_EQ(Cell(w, unreachableRow, 5), " Connecting...");
    EXPECT_TRUE(WaitUntil([&] { return Cell(w, silentRow, 5) == " Start "; }));
    // The unreachable row keeps its text until its connect time-out ends it.
    EXPECT_EQ(Cell(w, unreachableRow, 5), " Connecting...");
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(Cell(w, silentRow, 5), "Transmission is incomplete - no answer within 2 s");
    EXPECT_EQ(Cell(w, unreachableRow, 5), "Connect Error - no connection within 2 s");
}

// Every column of the send window shows its texts whole; the progress
// column takes the width the others leave.
TEST_F(SendAllTest, EveryColumnShowsItsWholeTextAndTheLastTakesTheRest)
{
    // Gives the main window a 1024×768 screen so that the column widths are checked at that size.
    SizeAsOnScreen(*main, {1024, 768}, 0);
    AddDepartment("  1", "FRESH MEAT COUNTER");
    InsertItem(10, "BEEF", "  1");
    NetScale& healthy = AddScale("  1");
    NetScale& refusing = AddScale("  1");
    // A scale that refuses the connection supplies the long socket failure text, the widest text a
    // row shows here.
    refusing.tcp->stopListening();
    SendAllProcessWindow* w = Send(true, false, false, false);
    ASSERT_TRUE(WaitForMessage());
    ASSERT_EQ(healthy.Plus(), (QList<qint64>{10}));
    SpreadGrid& grid = w->Grid();
    ASSERT_TRUE(ShownWholeInChildArea(*main, grid));
    const QFontMetrics metrics(grid.font());
    for (int col = 1; col <= grid.MaxCols(); ++col)
        for (int row = 1; row <= grid.MaxRows(); ++row)
            EXPECT_GT(grid.columnWidth(col - 1), metrics.horizontalAdvance(Cell(w, row, col)))
                << "row " << row << " column " << col << " " << Cell(w, row, col).toStdString();
    // Qt column 4 (grid column 5, the progress column) must end exactly at the viewport's right
    // edge.
    EXPECT_EQ(grid.columnViewportPosition(4) + grid.columnWidth(4), grid.viewport()->width());
}
