#pragma once
// The simulated Tevra scale: the scale's side of the serial and the network
// link, for the transfer tests.
//
// SimScale is a state machine without a transport: bytes go in through
// feed(), timed bytes come out through the transmit() signal (QTimer driven,
// never blocking). Two adapters put it on a real line:
//   PtySimScale  - a pseudo-terminal pair; the program opens slavePath() with
//                  its real QSerialPort.
//   TcpSimScale  - a QTcpServer on a loopback address and port of its own
//                  (127.0.0.x, 1024-9999), so several scales can run at once.
//
// Typical use in a transfer test:
//
//   using namespace simscale;
//   SimScale scale;
//   scale.setUploadItems({ScaleItem{.plu = 12, .price = 150, .name1 = "APPLE"}});
//   scale.setVersionText("TEVRA LS V2.10");
//   scale.misbehave(FrameRule{.on = Kind::Plu, .nth = 1, .fault = Fault::Nak, .times = 2});
//
//   PtySimScale pty(scale);                  // serial: point the program's
//   pty.slavePath();                         //   port at this device path
//   TcpSimScale tcp(scale);                  // network: register
//   tcp.address(); tcp.port();               //   "127.0.0.x" and the port
//
//   ... drive the program's window; wait with WaitUntil on
//   ... scale.received(Kind::Plu).size() or on the program's message box ...
//
//   EXPECT_EQ(scale.received(Kind::Plu).size(), 3);
//   EXPECT_EQ(scale.received(Kind::Plu)[0].text("name1"), "APPLE");
//   EXPECT_EQ(scale.conversation(), (Turns{{From::Program, "\x05"},
//                                          {From::Scale, "\x06"}, ...}));
//   qDebug().noquote() << scale.transcriptText();   // readable, for failures
//
// What the scale does (both links, one conversation per link at a time):
// - ENQ is answered with ACK.
// - A data record of the program (PLU, speed key, key block, store name,
//   group, operator, label format, label block) whose length, terminator and
//   checksum hold is kept (received(kind)) and answered with ACK; a broken
//   one is answered with NAK and shows in frames() only.
// - An upload request (serial ESC "5" digit CR LF NUL; network PLU range
//   request "16" and speed key request "35") starts an upload: one record of
//   the held data per ACK, the same record again after a NAK, EOT after the
//   last (at once when nothing is held).
// - A version request (serial ESC "99" CR LF NUL; network "99") is answered
//   with the version reply. On the network the program's ACK to the reply is
//   answered with ACK.
// - On the network the program's EOT that follows the scale's own closing
//   EOT is answered with ACK. Any other EOT ends what was going on and is not
//   answered (the program does not wait for an answer to it).
// - Other bytes (LF and NUL after a command frame, stray bytes) are not
//   answered. An unfinished frame is dropped after resyncTimeout() ms of
//   silence.
// - Answers go out at once (setAnswerDelay for a slower scale). What the
//   program downloads is not kept as held data unless setKeepDownloads(true).
// - The scale's own frames follow the record layouts of the link; where they
//   differ from the program's frames (the four-character trailer of the
//   network PLU reply and key blocks, zero-padded numbers) is told in
//   SimScale.cpp above uploadCount().
//
// Misbehaviour on demand: misbehave(FrameRule) picks frames by kind and
// occurrence and changes what the scale answers or how it sends its record
// (see Fault).
//
// An adapter holds a reference to its scale: make the scale first and let it
// outlive its adapters (declare it before them).
#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <array>
#include <deque>
#include <vector>
#include <iosfwd>

namespace simscale {

enum class Link { Serial, Network };
enum class From { Program, Scale };

// Control bytes of both links.
constexpr char STX = 0x02, ETX = 0x03, EOT = 0x04, ENQ = 0x05, ACK = 0x06,
               CR = 0x0D, LF = 0x0A, ESC = 0x1B, NAK = 0x15;

// Every kind of frame on the two links. The first group is what the program
// sends (and what rules on inbound frames match); the second what the scale
// sends.
enum class Kind {
    // control bytes (from the program)
    Enq, Ack, Nak, Eot,
    // records of the program
    Plu,             // serial "00", network "02"
    SpeedKey,        // serial "01"
    SpeedKeyBlock,   // network "05"
    StoreName,       // serial "06", network "06"
    Group,           // serial "04", network "07"
    Operator,        // serial "02", network "10"
    LabelFormat,     // serial "07" (four-character length field)
    LabelBlock,      // network "15" ("  0" length field, own block length)
    UploadRequest,   // serial command frame ESC "5" kind-digit CR LF NUL
    VersionRequest,  // serial ESC "99" CR LF NUL; network "99"
    PluRequest,      // network "16"
    SpeedKeyRequest, // network "35"
    Unknown,         // a whole frame with a command the scale does not know
    Garbled,         // a frame whose length field, terminator or checksum fails
    Stray,           // a byte outside any frame
    // records of the scale
    PluUpload,       // serial "50"
    SpeedKeyUpload,  // serial "51"
    StoreNameUpload, // serial "56"
    GroupUpload,     // serial "54"
    OperatorUpload,  // serial "52"
    VersionReply,    // serial and network "99"
    PluReply,        // network "16"
    SpeedKeyReply,   // network "35"
    // pseudo-kinds for rules
    AnyRecord,       // any data record of the program
    AnyUpload,       // any record of the scale
};
QString kindName(Kind kind);

// Held data that the scale uploads. Numbers are written the way the scale
// writes them (see SimScale::setZeroPadded).
struct ScaleItem {
    qint64 plu = 0;
    qint64 price = 0;      // hundredths
    int group = 0;
    int itemCode = 0;
    int shelfLife = 0;     // days
    int tare = 0;          // thousandths
    QString name1{}, name2{};
    QStringList ingredients{};   // up to ten lines
};
struct ScaleKey { int key = 0; qint64 plu = 0; };
struct ScaleGroup { int code = 0; QString name{}; };
struct ScaleOperator { int code = 0; QString name{}; };

// One frame the scale heard (frames(), received()).
struct ScaleRecord {
    Kind kind = Kind::Stray;
    Link link = Link::Serial;
    qint64 atMs = 0;         // since the scale was made
    QByteArray frame;        // the whole frame as it came
    QByteArray command;      // two command characters; empty for control bytes
    QByteArray data;         // the data bytes (label block: the file bytes)
    bool accepted = false;   // the scale took it (answered it as meant)
    QString problem;         // why a Garbled frame failed
    // Where each named field lies; its bytes are cut out when asked for, not
    // when the frame is heard: a fleet of scales hears thousands of frames.
    struct FieldPlace {
        const char* name;
        qsizetype at;
        qsizetype width;
        bool inFrame;        // counted in the whole frame, else in the data
    };
    std::vector<FieldPlace> fields;
    QByteArray codePage;     // the scale's page, for text()

    // Field names by kind:
    //  Plu:  prefix (network "00"), group, plu, price, itemCode, shelfLife,
    //        tare, name1, name2, ingredient1 .. ingredient10 (present ones)
    //  SpeedKey: key, plu          SpeedKeyBlock: block, plu1 .. plu10
    //  StoreName: line1, line2     Group / Operator: code, name
    //  LabelFormat: file           LabelBlock: blockCount, blockNumber,
    //                                          blockLength, file
    //  UploadRequest: digit        PluRequest: prefix, from, to
    //  VersionRequest / SpeedKeyRequest (network): data
    QByteArray raw(const QByteArray& name) const;
    bool has(const QByteArray& name) const { return place(name) != nullptr; }
    // Decoded from the scale's code page, NUL bytes dropped, trailing blanks
    // removed.
    QString text(const QByteArray& name) const;
    // Leading blanks skipped, then an optional minus and digits; 0 otherwise.
    qint64 number(const QByteArray& name) const;

private:
    const FieldPlace* place(const QByteArray& name) const;
};

// "Group accepted <ESC>04 22 3MEAT..." in GoogleTest failure messages.
void PrintTo(const ScaleRecord& record, std::ostream* os);

// One chunk of the line, as it passed (transcript()).
struct TranscriptEntry {
    Link link = Link::Serial;
    From from = From::Program;
    qint64 atMs = 0;
    QByteArray bytes;
};

// One turn of the conversation: consecutive chunks of one side joined.
struct Turn {
    From from = From::Program;
    QByteArray bytes;
    bool operator==(const Turn&) const = default;
};
using Turns = QList<Turn>;
// Readable turns ("PC <ENQ>", "SC <ACK>") in GoogleTest failure messages.
void PrintTo(const Turn& turn, std::ostream* os);

enum class Fault {
    // How the scale answers a frame (rules on the program's frames), or
    // whether and when it sends its own record (rules on the scale's kinds).
    Refuse,      // EOT instead of the answer; the frame is not taken
    Nak,         // NAK instead of the answer; the frame is not taken
    Silent,      // no answer at all; the frame is not taken
    Late,        // the answer goes out `ms` later than it would
    Noise,       // the byte `noise` goes out right before the answer
    Trailing,    // the byte `noise` goes out right behind the answer
    Split,       // the answer goes out in `pieces` parts, `ms` apart
    Tail,        // the answer's last byte (with Trailing: the trailing
                 // byte) goes out `ms` after the rest, in a write of its own
    // How the scale builds its record (an upload record, the version reply).
    BadChecksum, // checksum characters off by one
    BadLength,   // length field one more than the data
    LowLength,   // length field one less than the data
    Short,       // data cut to `keep` bytes, length and checksum to match
    Quote,       // a single quote in place of the first byte of the first
                 // text field (name line 1, store line 1, group or operator
                 // name, version text)
    Glue,        // the next record (or the closing EOT) goes out in the same
                 // write, without waiting for the ACK of this one
    // How the scale's record reaches the line.
    CrApart,     // the answer's closing CR goes out `ms` after the rest, in
                 // a write of its own (a control answer gets a CR behind it)
    Trickle,     // the record's first `keep` bytes go out, then the byte
                 // `noise` every `ms` ms, `pieces` times; the rest of the
                 // record (its ETX) never
    Endless,     // the record goes out one byte every `ms` and never ends:
                 // its end (serial CR; network ETX, CR) is left off and
                 // blanks follow, one every `ms`, until the program answers
    // The line (network; the serial line stays).
    HangUp,      // no answer: the scale drops the connection instead; the
                 // frame is not taken
    AnswerAndHangUp, // the answer goes out and the scale drops the
                 // connection right behind it, before the program can answer
};

// A rule watches the frames of one kind: frames of the program (their
// answers change) or records of the scale. It is armed at the nth such frame
// after it was added (0 = the first; -1 = every frame, without end) and then
// applies to that frame and the following ones of the kind until it has
// applied `times` times (-1: without end). So {Kind::Plu, 0, Fault::Nak, 2}
// makes the scale NAK the first PLU record and its first repeat.
struct FrameRule {
    Kind on = Kind::AnyRecord;
    int nth = 0;
    Fault fault = Fault::Nak;
    int times = 1;
    int ms = 50;            // Late: delay; Split: pause between the parts;
                            // CrApart: the CR's lateness; Tail: pause before
                            // the last byte; Trickle, Endless: pause per byte
    int pieces = 2;         // Split; Trickle: bytes after the first ones
    char noise = '?';       // Noise, Trailing, Trickle
    int keep = 10;          // Short; Trickle: bytes of the record that go out
};

class SimScale : public QObject {
    Q_OBJECT
public:
    explicit SimScale(QObject* parent = nullptr);
    ~SimScale() override;

    // ---- what the scale holds ----
    void setUploadItems(const QList<ScaleItem>& items);
    void setUploadSpeedKeys(const QList<ScaleKey>& keys);
    void setUploadStoreName(const QString& line1, const QString& line2);
    void clearUploadStoreName();
    void setUploadGroups(const QList<ScaleGroup>& groups);
    void setUploadOperators(const QList<ScaleOperator>& operators);
    // Raw data bytes (between length field and checksum) of each record of
    // an upload kind (PluUpload .. OperatorUpload, PluReply, SpeedKeyReply),
    // used instead of the held data of that kind; an empty list goes back to
    // the held data.
    void setUploadRecords(Kind uploadKind, const QList<QByteArray>& dataParts);
    // The version reply's 20 bytes: a text in the scale's code page, or raw
    // bytes (NUL bytes allowed); padded with blanks or cut to 20.
    void setVersionText(const QString& text);
    void setVersionText(const char* text) { setVersionText(QString::fromUtf8(text)); }
    void setVersionText(const QByteArray& bytes) { setVersionBytes(bytes); }
    void setVersionBytes(const QByteArray& bytes);
    QByteArray versionText() const { return version_; }
    // iconv name of the scale's code page for texts (default WINDOWS-1254).
    void setCodePage(const QByteArray& iconvName) { codePage_ = iconvName; }
    QByteArray codePage() const { return codePage_; }
    // PLU number and price go out zero-padded in their last five and six
    // places ("   00012", "  000150", as a scale writes them; default) or as
    // plain right-aligned numbers ("      12"). Group, item code, shelf life
    // and tare of an item follow the same choice.
    void setZeroPadded(bool zeros) { zeroPadded_ = zeros; }
    // Keeps what the program downloads as the held data, the way a scale
    // stores it: an item replaces the held item of its PLU number, a key or
    // key block its keys, a group or operator the one of its code, the store
    // name record the store name (off by default).
    void setKeepDownloads(bool keep) { keepDownloads_ = keep; }
    const QList<ScaleItem>& uploadItems() const { return items_; }
    const QList<ScaleKey>& uploadSpeedKeys() const { return keys_; }
    const QList<ScaleGroup>& uploadGroups() const { return groups_; }
    const QList<ScaleOperator>& uploadOperators() const { return operators_; }

    // Serial uploads: the scale sends ENQ before each record and the record
    // after the program's ACK to it (off by default: records follow the
    // request and each ACK at once).
    void setEnqBeforeUploadRecords(bool on) { enqBeforeUpload_ = on; }

    // ---- timing ----
    void setAnswerDelay(int ms) { answerDelay_ = ms; }   // default 0
    void setResyncTimeout(int ms) { resyncMs_ = ms; }    // default 500
    int resyncTimeout() const { return resyncMs_; }

    // ---- misbehaviour ----
    void misbehave(const FrameRule& rule);
    void clearMisbehaviour();

    // ---- what happened ----
    const QList<TranscriptEntry>& transcript() const { return transcript_; }
    Turns conversation() const;                 // both links, in order
    Turns conversation(Link link) const;
    QByteArray bytesFrom(From from) const;      // everything one side sent
    QString transcriptText() const;             // readable, one turn a line
    static QString render(const QByteArray& bytes);   // "<ENQ>", "<ESC>00 68..."
    void clearTranscript();

    QList<ScaleRecord> received(Kind kind) const;   // accepted frames of a kind
    QList<ScaleRecord> received() const;             // every accepted record
    const QList<ScaleRecord>& frames() const { return frames_; }  // all heard
    int count(Kind kind) const { return received(kind).size(); }
    void clearReceived();

    // ---- transport side (used by the adapters) ----
    void feed(Link link, const QByteArray& bytes);
    void linkOpened(Link link);   // a new conversation begins on the link
    void linkClosed(Link link);   // pending output for the link is dropped
    bool isLinkOpen(Link link) const;
    bool hasPendingOutput() const { return !queue_.empty(); }
    void discardPendingOutput(Link link);

    // Frame building as the scale writes it (also for tests that want to
    // compare or to feed raw data).
    static QByteArray serialFrame(const QByteArray& cmd, const QByteArray& data);
    // trailerWidth: 3 for the version reply; 4 for the PLU reply and the
    // speed key reply, whose frames carry one character more between data
    // and ETX than the program's frames (the program finds ETX at L + 10).
    static QByteArray networkFrame(const QByteArray& cmd, const QByteArray& data,
                                   int trailerWidth = 3);
    QByteArray uploadData(Kind uploadKind, int index) const;   // held data, built
    int uploadCount(Kind uploadKind) const;

signals:
    void transmit(simscale::Link link, const QByteArray& bytes);
    void heard(const simscale::ScaleRecord& frame);   // every frame parsed
    void sent(simscale::Link link, const QByteArray& bytes);   // after transmit
    void uploadEnded(simscale::Link link, simscale::Kind uploadKind);
    // The scale drops the line (Fault::HangUp, AnswerAndHangUp); the
    // network adapter closes the connection.
    void hangUp(simscale::Link link);

private:
    struct Out;
    struct Session;
    struct RuleState { FrameRule rule; int seen = 0; int applied = 0; };
    struct Faults;

    Session& session(Link link);
    void parse(Link link);
    bool parseSerial(Session& s, qint64 now);
    bool parseNetwork(Session& s, qint64 now);
    bool takeLoneByte(Session& s, qint64 now);
    bool dropGarbled(Session& s, qint64 now, const QByteArray& cmd, const QString& why);
    void onFrame(Session& s, ScaleRecord rec);
    void answer(Session& s, const Faults& fin, QList<Out> outs);
    void answerOnly(Session& s, const Faults& fin, QList<Out> outs);
    void startUpload(Session& s, Kind uploadKind, const ScaleRecord& req);
    QList<Out> nextUploadOuts(Session& s);
    Faults faultsFor(Kind kind, bool program);
    QByteArray build(const Out& out, const Faults& f) const;
    void enqueue(Link link, const QByteArray& bytes, qint64 notBeforeMs, int gapMs = 0);
    void pump();
    void fillFields(ScaleRecord& rec) const;
    void keep(const ScaleRecord& rec);
    QByteArray encodeText(const QString& text, int width) const;
    QByteArray numberText(qint64 value, int width) const;
    QList<int> uploadOrder(Kind uploadKind, const ScaleRecord& req) const;
    qint64 now() const { return clock_.elapsed(); }

    QElapsedTimer clock_;
    QByteArray codePage_ = "WINDOWS-1254";
    bool zeroPadded_ = true;
    bool enqBeforeUpload_ = false;
    bool keepDownloads_ = false;
    int answerDelay_ = 0;
    int resyncMs_ = 500;

    QList<ScaleItem> items_;
    QList<ScaleKey> keys_;
    bool hasStore_ = false;
    QString store1_, store2_;
    QList<ScaleGroup> groups_;
    QList<ScaleOperator> operators_;
    QMap<Kind, QList<QByteArray>> rawUploads_;
    QByteArray version_;

    QList<RuleState> rules_;
    QList<TranscriptEntry> transcript_;
    QList<ScaleRecord> frames_;

    std::array<Session*, 2> sessions_{};
    struct Pending { Link link; QByteArray bytes; qint64 due; int gap; bool hangUp = false; };
    std::deque<Pending> queue_;
    QTimer pumpTimer_;
    QTimer resyncTimer_;
};

}  // namespace simscale
