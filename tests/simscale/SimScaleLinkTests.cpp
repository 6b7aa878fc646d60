// The simulated scale on real lines: the test plays the program's side with
// a real QSerialPort on the pseudo-terminal and a real QTcpSocket on the
// loopback server, writing the program's frames byte for byte, and asserts
// the scale's transcript byte for byte.
#include "SimScaleTestSupport.h"
#include "simscale/PtySimScale.h"
#include "simscale/SimScale.h"
#include "simscale/TcpSimScale.h"

#include <QCoreApplication>
#include <QDir>
#include <QSerialPort>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>

using namespace simscale;

namespace {

// Single control bytes as one-byte arrays, so they can be joined with `+` into the byte strings of
// a turn.
const QByteArray kEnq(1, ENQ), kAck(1, ACK), kNak(1, NAK), kEot(1, EOT);
// Short builders for the expected turns of conversation(): PC for what the program sent, SC for
// what the scale sent.
const Turn PC(const QByteArray& b) { return Turn{From::Program, b}; }
const Turn SC(const QByteArray& b) { return Turn{From::Scale, b}; }

// The program's end of a line: what it writes and what it has read.
class Peer {
public:
    virtual ~Peer() = default;
    virtual void write(const QByteArray& bytes) = 0;
    // Bytes read from the line since the last exchange(); readyRead handlers in the subclasses
    // append to it.
    QByteArray got;

    // Writes a frame and returns the answer once `answerBytes` have come.
    QByteArray exchange(const QByteArray& frame, int answerBytes = 1)
    {
        // Any bytes left over from an earlier write are kept in `got` and returned with this
        // answer, because `got` is only cleared after the wait.
        write(frame);
        // The wait's result is not checked: if it runs out first, whatever has arrived (possibly
        // nothing) is returned and the caller's comparison fails.
        WaitFor([&] { return got.size() >= answerBytes; });
        const QByteArray answer = got;
        // Clearing here means bytes that come after `answerBytes` arrived are swallowed with this
        // answer or belong to the next exchange.
        got.clear();
        return answer;
    }
};

class SerialPeer : public Peer {
public:
    explicit SerialPeer(const QString& path)
    {
        port.setPortName(path);
        // On failure the port stays closed and the handlers are never connected; callers check
        // isOpen() and report port.errorString().
        if (!port.open(QIODevice::ReadWrite)) return;
        // What the program sets: "115200,e,8,1"; the pair ignores it.
        port.setBaudRate(115200);
        port.setParity(QSerialPort::EvenParity);
        port.setDataBits(QSerialPort::Data8);
        port.setStopBits(QSerialPort::OneStop);
        // The handler's context is the port itself, so it is disconnected when the port is
        // destroyed with the peer.
        QObject::connect(&port, &QSerialPort::readyRead, &port, [this] { got += port.readAll(); });
    }
    bool isOpen() const { return port.isOpen(); }
    void write(const QByteArray& bytes) override
    {
        port.write(bytes);
        // flush() pushes the bytes to the device now instead of waiting for the event loop to
        // write them.
        port.flush();
    }
    QSerialPort port;
};

class NetPeer : public Peer {
public:
    NetPeer(const QString& host, quint16 port)
    {
        // Reading is connected before connecting to the host, so nothing the scale sends right
        // after the connection is missed.
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this] { got += socket.readAll(); });
        // Any socket error ends the wait below, so a refused connection returns at once instead of
        // waiting out the timeout.
        QObject::connect(&socket, &QTcpSocket::errorOccurred, &socket, [this] { failed = true; });
        socket.connectToHost(host, port);
        // The constructor returns only when the socket is connected or has failed; isConnected()
        // tells which.
        WaitFor([&] { return failed || socket.state() == QAbstractSocket::ConnectedState; });
    }
    bool isConnected() const { return socket.state() == QAbstractSocket::ConnectedState; }
    void write(const QByteArray& bytes) override { socket.write(bytes); }
    QTcpSocket socket;
    bool failed = false;
};

// Waits until the scale has heard `n` frames in all (the program's closing
// frames are not answered, so there is nothing else to wait on).
bool heardFrames(SimScale& scale, int n)
{
    // Counts every frame heard, including unanswered EOTs and rejected frames, because frames()
    // holds all of them.
    return WaitFor([&] { return scale.frames().size() >= n; });
}

QByteArray versionReplySerial(const QByteArray& text)
{
    // Serial version reply: ESC, command "99", length field " 20", the 20 text bytes, a
    // two-character checksum, CR. That is 1 + 5 + 20 + 2 + 1 = 29 bytes, the count the version
    // test waits for.
    return ESC + QByteArray("99 20") + text + Sum2(text) + CR;
}

// A simulated scale whose transcript is printed when a test fails.
class LinkTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The readable transcript goes to stderr only for failed tests, so passing runs stay
        // quiet.
        if (HasFailure()) std::cerr << scale.transcriptText().toStdString();
    }
    // Declared in the fixture before the adapters, which the subclasses create in SetUp, so the
    // scale outlives them as its adapters require.
    SimScale scale;
};

}  // namespace

// ---- serial line --------------------------------------------------------------

class SerialLink : public LinkTest {
protected:
    void SetUp() override
    {
        // The adapter is made before the peer, because the peer opens the slave path the adapter
        // provides.
        pty = std::make_unique<PtySimScale>(scale);
        // ASSERT in SetUp stops the test before its body runs with no line.
        ASSERT_TRUE(pty->isOpen()) << pty->errorString().toStdString();
        peer = std::make_unique<SerialPeer>(pty->slavePath());
        ASSERT_TRUE(peer->isOpen()) << peer->port.errorString().toStdString();
    }
    std::unique_ptr<PtySimScale> pty;
    std::unique_ptr<SerialPeer> peer;
};

TEST_F(SerialLink, SendAllConversation)
{
    const QByteArray plu = serialRecord("00", pluData());
    const QByteArray group = serialRecord("04", " 3MEAT" + sp(16));
    EXPECT_EQ(peer->exchange(kEnq), kAck);
    EXPECT_EQ(peer->exchange(plu), kAck);
    // An ENQ right after an ACKed record starts the next kind; the ENQ is still answered with ACK.
    EXPECT_EQ(peer->exchange(kEnq), kAck);   // the kind is finished
    peer->write(kEot);
    EXPECT_EQ(peer->exchange(kEnq), kAck);
    EXPECT_EQ(peer->exchange(group), kAck);
    EXPECT_EQ(peer->exchange(kEnq), kAck);
    peer->write(kEot);
    peer->write(kEot);
    // Nine frames are heard: ENQ, PLU, ENQ, EOT, ENQ, group, ENQ, EOT, EOT. The closing EOTs get
    // no answer, so waiting on the frame count is the only way to know they arrived.
    ASSERT_TRUE(heardFrames(scale, 9));

    // The unanswered EOT and the next ENQ are consecutive program chunks, so they join into one
    // turn, as do the two closing EOTs.
    EXPECT_EQ(scale.conversation(), (Turns{PC(kEnq), SC(kAck), PC(plu), SC(kAck), PC(kEnq), SC(kAck),
                                           PC(kEot + kEnq), SC(kAck), PC(group), SC(kAck), PC(kEnq),
                                           SC(kAck), PC(kEot + kEot)}));
    ASSERT_EQ(scale.count(Kind::Plu), 1);
    const ScaleRecord item = scale.received(Kind::Plu)[0];
    // raw() returns the PLU field as the program wrote it, right-aligned with blanks, not
    // zero-padded like the scale's own records.
    EXPECT_EQ(item.raw("plu"), "      12");
    EXPECT_EQ(item.raw("price"), "     150");
    EXPECT_EQ(item.text("name1"), "APPLE");
    // No name2 field is recorded when the record does not carry a second name line.
    EXPECT_FALSE(item.has("name2"));
    ASSERT_EQ(scale.count(Kind::Group), 1);
    EXPECT_EQ(scale.received(Kind::Group)[0].text("name"), "MEAT");
}

TEST_F(SerialLink, ReceiveConversation)
{
    scale.setUploadItems({ScaleItem{.plu = 12, .price = 150, .name1 = "APPLE"}});
    scale.setUploadGroups({{3, "MEAT"}, {4, "FISH"}});
    // The scale's default zero padding: PLU "   00012" in its last five places and price "
    // 000150" in its last six. The data comes to 2+8+8+6+3+3+3+5+2+28 = 68 bytes, hence the length
    // field " 68".
    const QByteArray apple = "00" + QByteArray("   00012") + "  000150" + "000000" + "  0" + "000" + "  0"
                             + "00000" + "00" + "APPLE" + sp(23);
    // The whole record is 1 + 5 + 68 + 2 + 1 = 77 bytes, the count exchange() waits for.
    const QByteArray itemRecord = ESC + QByteArray("50 68") + apple + Sum2(apple) + CR;
    // Group data " 3MEAT" plus 16 blanks is 22 bytes, so the length is " 22" and the frame is 1 +
    // 5 + 22 + 2 + 1 = 31 bytes.
    const QByteArray meat = ESC + QByteArray("54 22 3MEAT") + sp(16) + "90" + CR;
    const QByteArray fish = ESC + QByteArray("54 22 4FISH") + sp(16) + Sum2(" 4FISH" + sp(16)) + CR;
    // ESC, the kind digits, CR, LF and NUL form one upload request frame, so the LF and NUL are
    // not heard as separate frames.
    const QByteArray askItems = ESC + QByteArray("50") + CR + LF + '\0';
    const QByteArray askGroups = ESC + QByteArray("54") + CR + LF + '\0';

    EXPECT_EQ(peer->exchange(kEnq), kAck);
    EXPECT_EQ(peer->exchange(askItems, 77), itemRecord);
    // With one item held, the program's ACK to it is answered with the closing EOT.
    EXPECT_EQ(peer->exchange(kAck), kEot);
    EXPECT_EQ(peer->exchange(kEnq), kAck);
    EXPECT_EQ(peer->exchange(askGroups, 31), meat);
    EXPECT_EQ(peer->exchange(kAck, 31), fish);
    EXPECT_EQ(peer->exchange(kAck), kEot);
    peer->write(kEot + kEot);
    // Nine frames: ENQ, item request, ACK, ENQ, group request, ACK, ACK, EOT, EOT.
    ASSERT_TRUE(heardFrames(scale, 9));

    EXPECT_EQ(scale.conversation(),
              (Turns{PC(kEnq), SC(kAck), PC(askItems), SC(itemRecord), PC(kAck), SC(kEot), PC(kEnq), SC(kAck),
                     PC(askGroups), SC(meat), PC(kAck), SC(fish), PC(kAck), SC(kEot), PC(kEot + kEot)}));
}

TEST_F(SerialLink, VersionConversation)
{
    scale.setVersionBytes(QByteArray("TEVRA LS-100 V2.10  "));
    const QByteArray request = ESC + QByteArray("99") + CR + LF + '\0';
    const QByteArray reply = versionReplySerial("TEVRA LS-100 V2.10  ");
    EXPECT_EQ(peer->exchange(kEnq), kAck);
    EXPECT_EQ(peer->exchange(request, 29), reply);
    // On the serial line the program's ACK to the version reply is not answered, so the test waits
    // on the frame count (ENQ, request, ACK).
    peer->write(kAck);
    ASSERT_TRUE(heardFrames(scale, 3));
    EXPECT_EQ(scale.conversation(), (Turns{PC(kEnq), SC(kAck), PC(request), SC(reply), PC(kAck)}));
}

TEST_F(SerialLink, RecordNakedTwiceIsTakenAtTheThirdTry)
{
    // With nth at its default of 0, the rule arms at the first PLU record and applies twice: the
    // first send and its first repeat get NAK, and the third is taken.
    scale.misbehave(FrameRule{.on = Kind::Plu, .fault = Fault::Nak, .times = 2});
    const QByteArray plu = serialRecord("00", pluData());
    EXPECT_EQ(peer->exchange(kEnq), kAck);
    EXPECT_EQ(peer->exchange(plu), kNak);
    EXPECT_EQ(peer->exchange(plu), kNak);
    EXPECT_EQ(peer->exchange(plu), kAck);
    EXPECT_EQ(scale.conversation(),
              (Turns{PC(kEnq), SC(kAck), PC(plu), SC(kNak), PC(plu), SC(kNak), PC(plu), SC(kAck)}));
    // NAKed tries are not taken, so only the third try counts as received.
    EXPECT_EQ(scale.count(Kind::Plu), 1);
}

TEST_F(SerialLink, RefusedRecord)
{
    scale.misbehave(FrameRule{.on = Kind::Group, .fault = Fault::Refuse});
    const QByteArray group = serialRecord("04", " 3MEAT" + sp(16));
    EXPECT_EQ(peer->exchange(kEnq), kAck);
    // Refuse answers with EOT instead of ACK and the group is not kept.
    EXPECT_EQ(peer->exchange(group), kEot);
    peer->write(kEot);
    ASSERT_TRUE(heardFrames(scale, 3));
    EXPECT_EQ(scale.conversation(), (Turns{PC(kEnq), SC(kAck), PC(group), SC(kEot), PC(kEot)}));
    EXPECT_EQ(scale.count(Kind::Group), 0);
}

TEST_F(SerialLink, SilentLateAndNoisyAnswers)
{
    // Each rule counts ENQs from the moment it was added, so these three apply to the first, third
    // and fourth ENQ. The second ENQ is answered normally.
    scale.misbehave(FrameRule{.on = Kind::Enq, .nth = 0, .fault = Fault::Silent});
    scale.misbehave(FrameRule{.on = Kind::Enq, .nth = 2, .fault = Fault::Late, .ms = 60});
    scale.misbehave(FrameRule{.on = Kind::Enq, .nth = 3, .fault = Fault::Noise, .noise = '\x7F'});
    // The silent rule swallows this ENQ, so there is nothing to exchange and the test waits for
    // the frame to be heard instead.
    peer->write(kEnq);   // not answered
    ASSERT_TRUE(heardFrames(scale, 1));
    EXPECT_EQ(peer->exchange(kEnq), kAck);
    EXPECT_EQ(peer->exchange(kEnq), kAck);
    EXPECT_EQ(peer->exchange(kEnq, 2), "\x7F" + kAck);
    // The unanswered first ENQ and the second ENQ form one program turn; the late ACK shows as a
    // plain ACK turn.
    EXPECT_EQ(scale.conversation(), (Turns{PC(kEnq + kEnq), SC(kAck), PC(kEnq), SC(kAck), PC(kEnq),
                                           SC("\x7F" + kAck)}));
    const auto& t = scale.transcript();
    ASSERT_GE(t.size(), 6);
    // Transcript chunks: [0] ENQ, [1] ENQ, [2] ACK, [3] third ENQ, [4] its late ACK, so entries 3
    // and 4 must be at least 60 ms apart.
    EXPECT_GE(t[4].atMs - t[3].atMs, 60);   // the late ACK
}

TEST_F(SerialLink, UploadRecordInPiecesAndWithABadSum)
{
    scale.setUploadOperators({{1, "ABC"}, {2, "DEF"}});
    // Split with its default of two pieces sends the first operator record in two writes 30 ms
    // apart; the second rule breaks the checksum of the next record.
    scale.misbehave(FrameRule{.on = Kind::OperatorUpload, .nth = 0, .fault = Fault::Split, .ms = 30});
    scale.misbehave(FrameRule{.on = Kind::OperatorUpload, .nth = 1, .fault = Fault::BadChecksum});
    // Operator data " 1ABC" plus 7 blanks is 12 bytes: 1 + 5 + 12 + 2 + 1 = 21 bytes, the count
    // awaited below.
    const QByteArray abc = ESC + QByteArray("52 12 1ABC") + sp(7) + " 3" + CR;
    const QByteArray defData = " 2DEF" + sp(7);
    // The expected bad checksum is computed over the data with one letter changed, not over
    // defData itself.
    const QByteArray defBad = ESC + QByteArray("52 12") + defData + Sum2(" 2DEG" + sp(7)) + CR;
    const QByteArray def = ESC + QByteArray("52 12") + defData + Sum2(defData) + CR;
    const QByteArray request = ESC + QByteArray("52") + CR + LF + '\0';
    EXPECT_EQ(peer->exchange(kEnq), kAck);
    EXPECT_EQ(peer->exchange(request, 21), abc);
    EXPECT_EQ(peer->exchange(kAck, 21), defBad);
    // The BadChecksum rule applied only once, so the repeat after NAK carries the right sum.
    EXPECT_EQ(peer->exchange(kNak, 21), def);   // a repeat comes sound
    EXPECT_EQ(peer->exchange(kAck), kEot);
    int scaleWritesOfAbc = 0;
    // Counts scale writes that are proper parts of the first record. With two pieces, exactly two
    // such chunks are expected.
    for (const TranscriptEntry& e : scale.transcript())
        if (e.from == From::Scale && abc.contains(e.bytes) && e.bytes.size() < abc.size()) ++scaleWritesOfAbc;
    EXPECT_EQ(scaleWritesOfAbc, 2);
}

TEST_F(SerialLink, PortClosedAndOpenedAgainKeepsTheLine)
{
    EXPECT_EQ(peer->exchange(kEnq), kAck);
    // Closing the program's port does not close the scale's line: the reopened port continues the
    // same conversation without a new ENQ turn.
    peer.reset();
    peer = std::make_unique<SerialPeer>(pty->slavePath());
    ASSERT_TRUE(peer->isOpen()) << peer->port.errorString().toStdString();
    EXPECT_EQ(peer->exchange(kEnq), kAck);
    EXPECT_EQ(scale.conversation(), (Turns{PC(kEnq), SC(kAck), PC(kEnq), SC(kAck)}));
}

TEST_F(SerialLink, LateAnswerAfterTheCloseCanBeDiscarded)
{
    scale.misbehave(FrameRule{.on = Kind::Enq, .fault = Fault::Late, .ms = 50});
    peer->write(kEnq);
    ASSERT_TRUE(heardFrames(scale, 1));
    peer.reset();   // the program gives up and closes its port
    // Waits until the late ACK has left the scale's queue and nothing is left unwritten in the
    // adapter.
    ASSERT_TRUE(WaitFor([&] { return !scale.hasPendingOutput() && pty->unwritten() == 0; }));
    // Without this the reopened port could read the old late ACK in front of the answer to its own
    // ENQ.
    pty->discardPending();
    peer = std::make_unique<SerialPeer>(pty->slavePath());
    ASSERT_TRUE(peer->isOpen());
    EXPECT_EQ(peer->exchange(kEnq), kAck);   // only the answer to this ENQ
}

TEST_F(SerialLink, SymbolicLinkNamesTheSlave)
{
    // The process id in the name keeps parallel test runs from sharing one link path.
    const QString link = QDir::tempPath() + QStringLiteral("/simscale-tty-%1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(pty->linkAs(link));
    // The first port is closed before the slave is opened again through the link.
    peer.reset();
    SerialPeer viaLink(link);
    ASSERT_TRUE(viaLink.isOpen()) << viaLink.port.errorString().toStdString();
    EXPECT_EQ(viaLink.exchange(kEnq), kAck);
}

// ---- network ------------------------------------------------------------------

class NetworkLink : public LinkTest {
protected:
    void SetUp() override
    {
        tcp = std::make_unique<TcpSimScale>(scale);
        ASSERT_TRUE(tcp->isListening()) << tcp->errorString().toStdString();
        peer = std::make_unique<NetPeer>(tcp->address(), tcp->port());
        ASSERT_TRUE(peer->isConnected());
        // The client socket can be connected before the server has taken the connection, so the
        // test also waits for the adapter's side.
        ASSERT_TRUE(WaitFor([&] { return tcp->isConnected(); }));
    }
    std::unique_ptr<TcpSimScale> tcp;
    std::unique_ptr<NetPeer> peer;
};

TEST_F(NetworkLink, ListensOnALoopbackAddressAndPortOfItsOwn)
{
    EXPECT_TRUE(tcp->address().startsWith("127.0.0."));
    EXPECT_NE(tcp->address(), "127.0.0.1");
    EXPECT_GE(tcp->port(), 1024);
    EXPECT_LE(tcp->port(), 9999);
}

TEST_F(NetworkLink, SendEngineConversation)
{
    const QByteArray plu = networkRecord("02", "00" + pluData());
    // Length field "112" counts the data "SHOP" plus 52 and 56 blanks, 4 + 52 + 56 = 112; command
    // "06" is the store name.
    const QByteArray store = STX + QByteArray("11206SHOP") + sp(52) + sp(56) + "  4" + ETX + CR;
    EXPECT_EQ(peer->exchange(kEnq), kAck);
    EXPECT_EQ(peer->exchange(plu), kAck);
    peer->write(kEot);
    EXPECT_EQ(peer->exchange(kEnq), kAck);
    EXPECT_EQ(peer->exchange(store), kAck);
    peer->write(kEot);
    // The closing EOT is not answered, so disconnecting and waiting for the adapter to see it
    // ensures the EOT was read first.
    peer->socket.disconnectFromHost();
    ASSERT_TRUE(WaitFor([&] { return !tcp->isConnected(); }));
    EXPECT_EQ(scale.conversation(), (Turns{PC(kEnq), SC(kAck), PC(plu), SC(kAck), PC(kEot + kEnq), SC(kAck),
                                           PC(store), SC(kAck), PC(kEot)}));
    ASSERT_EQ(scale.count(Kind::Plu), 1);
    // The network PLU record starts with a two-character prefix ahead of the item fields.
    EXPECT_EQ(scale.received(Kind::Plu)[0].raw("prefix"), "00");
    EXPECT_EQ(scale.received(Kind::Plu)[0].number("plu"), 12);
    EXPECT_EQ(scale.received(Kind::StoreName)[0].text("line1"), "SHOP");
}

TEST_F(NetworkLink, ItemReceiveConversationWithARefusedReply)
{
    scale.setUploadItems({ScaleItem{.plu = 123, .price = 1250, .name1 = "APPLE"},
                          ScaleItem{.plu = 7, .price = 99, .group = 2, .name1 = "PEAR", .name2 = "GREEN"}});
    // The rule's times default of 1 spoils only the first PLU reply; the repeat after NAK is
    // sound.
    scale.misbehave(FrameRule{.on = Kind::PluReply, .fault = Fault::BadChecksum});
    // A PLU range request: length " 18" for prefix "00", from "       0" and to "   99999".
    const QByteArray request = STX + QByteArray(" 1816") + "00" + "       0" + "   99999" + "  9" + ETX + CR;
    // PEAR (PLU 7) comes first, then APPLE; the trailer between data and ETX
    // has four characters.
    const QByteArray pear = "00" + QByteArray("   00007") + "  000099" + "02" + "000000" + "  0" + "000" + "  0"
                            + "00000" + "00" + "PEAR" + sp(24) + "GREEN" + sp(23);
    const QByteArray apple = "00" + QByteArray("   00123") + "  001250" + "00" + "000000" + "  0" + "000" + "  0"
                             + "00000" + "00" + "APPLE" + sp(23);
    // Pear data is 2+8+8+2+6+3+3+3+5+2+28+28 = 98 bytes, hence " 98". With command "16" and the
    // four-character trailer, the frame is 1 + 3 + 2 + 98 + 4 + 2 = 110 bytes.
    const QByteArray pearOk = STX + QByteArray(" 9816") + pear + Xor(pear, 4) + ETX + CR;
    const int pearXor = Xor(pear, 4).trimmed().toInt();
    // The bad trailer is the good value plus one, wrapped at 256, right-aligned in four
    // characters.
    const QByteArray pearBad = STX + QByteArray(" 9816") + pear
                               + (sp(4) + QByteArray::number((pearXor + 1) % 256)).right(4) + ETX + CR;
    // Apple has no second name line, so its data is 98 − 28 = 70 bytes and the frame is 82 bytes.
    const QByteArray appleOk = STX + QByteArray(" 7016") + apple + Xor(apple, 4) + ETX + CR;

    EXPECT_EQ(peer->exchange(kEnq), kAck);
    EXPECT_EQ(peer->exchange(request, 110), pearBad);
    // After a NAK the same record is sent again.
    EXPECT_EQ(peer->exchange(kNak, 110), pearOk);
    EXPECT_EQ(peer->exchange(kAck, 82), appleOk);
    EXPECT_EQ(peer->exchange(kAck), kEot);
    // The program's EOT after the scale's closing EOT is answered with ACK on the network.
    EXPECT_EQ(peer->exchange(kEot), kAck);
    EXPECT_EQ(scale.conversation(), (Turns{PC(kEnq), SC(kAck), PC(request), SC(pearBad), PC(kNak), SC(pearOk),
                                           PC(kAck), SC(appleOk), PC(kAck), SC(kEot), PC(kEot), SC(kAck)}));
    EXPECT_EQ(scale.received(Kind::PluRequest)[0].number("to"), 99999);
}

TEST_F(NetworkLink, VersionConversation)
{
    // Raw bytes with NULs fill all 20 places, so no blank padding is added.
    scale.setVersionBytes(QByteArray("V2.10") + QByteArray(15, '\0'));
    const QByteArray request = STX + QByteArray("  899       0 16") + ETX + CR;
    const QByteArray text = QByteArray("V2.10") + QByteArray(15, '\0');
    // 20 text bytes with the three-character trailer: 1 + 3 + 2 + 20 + 3 + 2 = 31 bytes.
    const QByteArray reply = STX + QByteArray(" 2099") + text + Xor(text, 3) + ETX + CR;
    EXPECT_EQ(peer->exchange(kEnq), kAck);
    EXPECT_EQ(peer->exchange(request, 31), reply);
    // On the network the program's ACK to the version reply gets an ACK back.
    EXPECT_EQ(peer->exchange(kAck), kAck);
    peer->write(kEot);
    // Four frames: ENQ, request, ACK, and the unanswered EOT.
    ASSERT_TRUE(heardFrames(scale, 4));
    EXPECT_EQ(scale.conversation(), (Turns{PC(kEnq), SC(kAck), PC(request), SC(reply), PC(kAck), SC(kAck),
                                           PC(kEot)}));
}

TEST_F(NetworkLink, SpeedKeyReceiveConversation)
{
    QList<ScaleKey> keys;
    for (int k = 1; k <= 12; ++k) keys.append({k, 100 + k});
    scale.setUploadSpeedKeys(keys);
    const QByteArray request = STX + QByteArray("  835       0 16") + ETX + CR;
    QByteArray block0 = " 0";
    // Block 0 holds keys 1 to 10, each PLU right-aligned in five places: 2 + 10 × 5 = 52 bytes,
    // hence " 52".
    for (int k = 1; k <= 10; ++k) block0 += "  " + QByteArray::number(100 + k);
    // Block 1 has keys 11 and 12 and eight empty places written as "    0", also 52 bytes.
    const QByteArray block1 = " 1  111  112" + QByteArray("    0").repeated(8);
    const QByteArray frame0 = STX + QByteArray(" 5235") + block0 + Xor(block0, 4) + ETX + CR;
    const QByteArray frame1 = STX + QByteArray(" 5235") + block1 + Xor(block1, 4) + ETX + CR;
    EXPECT_EQ(peer->exchange(kEnq), kAck);
    EXPECT_EQ(peer->exchange(request, 64), frame0);
    // With L = 52, ETX sits at 1 + 3 + 2 + 52 + 4 = 62, which the four-character trailer makes
    // equal to L + 10.
    EXPECT_EQ(frame0.indexOf(ETX), 62);   // the program looks for it at L + 10
    EXPECT_EQ(peer->exchange(kAck, 64), frame1);
    EXPECT_EQ(peer->exchange(kAck), kEot);
    EXPECT_EQ(peer->exchange(kEot), kAck);
}

TEST_F(NetworkLink, LabelBlocksSentBackToBackAreEachAcknowledged)
{
    QByteArray file;
    for (int i = 0; i < 1500; ++i) file += char('0' + i % 10);
    // Length field "  0", command "15", block count 2, block number 1, then the block's own length
    // "1400" and its 1400 file bytes.
    const QByteArray first = STX + QByteArray("  01521") + "1400" + file.left(1400) + Xor(file.left(1400), 3) + ETX + CR;
    const QByteArray last = STX + QByteArray("  01522") + " 100" + file.mid(1400) + Xor(file.mid(1400), 3) + ETX + CR;
    EXPECT_EQ(peer->exchange(kEnq), kAck);
    peer->write(first);
    // The first block is written without waiting, so both ACKs come together and two bytes are
    // awaited.
    EXPECT_EQ(peer->exchange(last, 2), kAck + kAck);
    peer->write(kEot);
    ASSERT_TRUE(heardFrames(scale, 4));
    const QList<ScaleRecord> blocks = scale.received(Kind::LabelBlock);
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(blocks[0].raw("file") + blocks[1].raw("file"), file);
    // The last block of 1500 bytes carries the remaining 100 bytes as block 2.
    EXPECT_EQ(blocks[1].raw("blockNumber"), "2");
    EXPECT_EQ(blocks[1].number("blockLength"), 100);
}

TEST_F(NetworkLink, RefusedRecordAndANewConnectionStartingAfresh)
{
    scale.setUploadItems({ScaleItem{.plu = 1, .name1 = "A"}});
    scale.misbehave(FrameRule{.on = Kind::Group, .fault = Fault::Refuse});
    EXPECT_EQ(peer->exchange(kEnq), kAck);
    // The refused group does not end the connection; the same socket goes on to request items.
    EXPECT_EQ(peer->exchange(networkRecord("07", " 3MEAT" + sp(16))), kEot);
    // An upload left half way: the next connection is a new conversation.
    EXPECT_EQ(peer->exchange(networkRecord("16", "00" + QByteArray("       0") + "   99999"), 82).size(), 82);
    NetPeer second(tcp->address(), tcp->port());
    ASSERT_TRUE(second.isConnected());
    // Waits until the adapter has taken the second connection before writing on it.
    ASSERT_TRUE(WaitFor([&] { return tcp->connectionCount() == 2; }));
    // The new conversation has no upload in progress, so the stray ACK gets no answer and only the
    // ENQ is ACKed.
    EXPECT_EQ(second.exchange(kAck + kEnq), kAck);   // the ACK belongs to nothing now
    // The test expects the adapter to drop the first connection once the second is taken.
    EXPECT_TRUE(WaitFor([&] { return peer->socket.state() == QAbstractSocket::UnconnectedState; }));
}

TEST_F(NetworkLink, ScaleDroppingTheLineAndRefusingConnections)
{
    bool closed = false;
    QObject::connect(&peer->socket, &QTcpSocket::disconnected, [&] { closed = true; });
    // The scale drops the line on its own, with no frame involved.
    tcp->closeConnection();
    EXPECT_TRUE(WaitFor([&] { return closed; }));
    tcp->stopListening();
    NetPeer refused(tcp->address(), tcp->port());
    // With listening stopped the connection attempt fails, and the NetPeer constructor returns on
    // the error.
    EXPECT_FALSE(refused.isConnected());
    ASSERT_TRUE(tcp->listenAgain());
    NetPeer again(tcp->address(), tcp->port());
    EXPECT_TRUE(again.isConnected());
    EXPECT_EQ(again.exchange(kEnq), kAck);
}

TEST_F(NetworkLink, HangingUpInsteadOfOrBehindTheAnswer)
{
    bool closed = false;
    QObject::connect(&peer->socket, &QTcpSocket::disconnected, [&] { closed = true; });
    // AnswerAndHangUp sends the ACK first and takes the group, unlike HangUp.
    scale.misbehave(FrameRule{.on = Kind::Group, .fault = Fault::AnswerAndHangUp});
    EXPECT_EQ(peer->exchange(kEnq), kAck);
    peer->write(networkRecord("07", " 3MEAT" + sp(16)));
    EXPECT_TRUE(WaitFor([&] { return closed; }));
    // Bytes that arrived just before the disconnect may not have passed through readyRead yet, so
    // they are read here.
    peer->got += peer->socket.readAll();
    EXPECT_EQ(peer->got, kAck);   // the answer came before the hang-up
    EXPECT_EQ(scale.count(Kind::Group), 1);

    NetPeer second(tcp->address(), tcp->port());
    ASSERT_TRUE(second.isConnected());
    bool secondClosed = false;
    QObject::connect(&second.socket, &QTcpSocket::disconnected, [&] { secondClosed = true; });
    // The rule is added now, so its nth of 0 is the next ENQ, the one sent on the second
    // connection.
    scale.misbehave(FrameRule{.on = Kind::Enq, .fault = Fault::HangUp});
    second.write(kEnq);
    EXPECT_TRUE(WaitFor([&] { return secondClosed; }));
    // HangUp sends nothing before dropping the line.
    EXPECT_EQ(second.got, QByteArray());   // no answer, only the hang-up
}

TEST_F(NetworkLink, IgnoredConnectionStaysConnectingUntilListeningAgain)
{
    tcp->ignoreConnections();
    ASSERT_TRUE(WaitFor([&] { return tcp->isIgnoringConnections(); }));
    QTcpSocket waiting;
    waiting.connectToHost(tcp->address(), tcp->port());
    // Nothing answers: the socket neither connects nor fails.
    EXPECT_FALSE(WaitFor([&] { return waiting.state() != QAbstractSocket::ConnectingState; }, 300));
    // Aborting before listening again keeps the pending attempt from being taken as a connection.
    waiting.abort();
    ASSERT_TRUE(tcp->listenAgain());
    NetPeer again(tcp->address(), tcp->port());
    ASSERT_TRUE(again.isConnected());
    EXPECT_EQ(again.exchange(kEnq), kAck);
}

TEST(NetworkScales, SeveralScalesListenAndTalkAtOnce)
{
    SimScale first, second;
    first.setVersionBytes(QByteArray("FIRST"));
    second.setVersionBytes(QByteArray("SECOND"));
    TcpSimScale a(first), b(second);
    ASSERT_TRUE(a.isListening());
    ASSERT_TRUE(b.isListening());
    // Two adapters pick different loopback addresses, so both scales are reachable at once.
    EXPECT_NE(a.address(), b.address());
    NetPeer pa(a.address(), a.port()), pb(b.address(), b.port());
    ASSERT_TRUE(pa.isConnected());
    ASSERT_TRUE(pb.isConnected());
    const QByteArray request = STX + QByteArray("  899       0 16") + ETX + CR;
    pa.write(kEnq);
    pb.write(kEnq);
    ASSERT_TRUE(WaitFor([&] { return pa.got == kAck && pb.got == kAck; }));
    pa.got.clear();
    pb.got.clear();
    pa.write(request);
    pb.write(request);
    ASSERT_TRUE(WaitFor([&] { return pa.got.size() >= 31 && pb.got.size() >= 31; }));
    // The text starts after STX, the three-character length and the two-character command (offset
    // 6) and is padded with blanks to 20.
    EXPECT_EQ(pa.got.mid(6, 20), "FIRST" + sp(15));
    EXPECT_EQ(pb.got.mid(6, 20), "SECOND" + sp(14));
    // Each scale heard only its own peer: ENQ, ACK, request and reply make four turns.
    EXPECT_EQ(first.conversation().size(), 4);
    EXPECT_EQ(second.conversation().size(), 4);
}
