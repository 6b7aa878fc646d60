/*
 * Plays the scale side of a serial and a network conversation with the program under test. Bytes
 * from the program enter through feed into that link's Session buffer. parseSerial or parseNetwork
 * cuts frames off the buffer, fillFields names their fields, and onFrame decides the answer and
 * moves the session through an upload. answerOnly turns that answer into timed writes, shaped by
 * the faults that faultsFor collects from the FrameRule list, and enqueue and pump later emit
 * those writes through transmit. The held items, keys, store name, groups, operators and raw
 * records feed the uploads, and accepted downloads can be folded back into them while frames_ and
 * transcript_ keep everything for assertions.
 */
#include "SimScale.h"

#include <QPair>
#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <optional>
#include <ostream>

namespace simscale {

// ---------------------------------------------------------------------------
// Small helpers

namespace {

// Returns the input unchanged with ok false when iconv cannot open the pair of encodings.
// Otherwise each invalid or incomplete source byte becomes one '?', conversion carries on after
// it, and ok is set false.
QByteArray convert(const QByteArray& in, const QByteArray& to, const QByteArray& from, bool* ok = nullptr)
{
    if (ok) *ok = true;
    iconv_t cd = iconv_open(to.constData(), from.constData());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        if (ok) *ok = false;
        return in;
    }
    QByteArray out(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = size_t(in.size());
    char* dst = out.data();
    size_t dstLeft = size_t(out.size());
    while (srcLeft > 0) {
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != size_t(-1))
            break;
        if (errno == EILSEQ || errno == EINVAL) {
            if (ok) *ok = false;
            if (dstLeft > 0) { *dst++ = '?'; --dstLeft; }
            ++src; --srcLeft;   // skip one byte and go on
            continue;
        }
        break;   // E2BIG cannot happen with the size chosen above
    }
    // dstLeft is what the buffer still had free, so this cut keeps exactly the converted bytes.
    out.truncate(out.size() - int(dstLeft));
    iconv_close(cd);
    return out;
}

// Number field: decimal, right-aligned and padded with blanks, the last
// `width` characters kept.
QByteArray numberField(qint64 value, int width)
{
    // Example: 12 at width 5 gives "   12", and 123456 at width 3 keeps only "456" because right()
    // takes the last places.
    return (QByteArray(width, ' ') + QByteArray::number(value)).right(width);
}

// Digits padded with zeros to `width`, the last `width` kept.
QByteArray zeroField(qint64 value, int width)
{
    // Example: 7 at width 5 gives "00007", and 1234567 at width 5 gives "34567".
    QByteArray digits = QByteArray::number(value);
    if (digits.size() > width) return digits.right(width);
    return digits.rightJustified(width, '0');
}

// Skips leading blanks and takes one optional sign and then digits. ok needs at least one digit
// and nothing after them, so " -12" reads -12 with ok true, while "12 " and "12a" read 12 with ok
// false. Callers that check ok trim first.
qint64 valOf(const QByteArray& bytes, bool* ok = nullptr)
{
    int i = 0;
    while (i < bytes.size() && bytes[i] == ' ') ++i;
    bool negative = false;
    if (i < bytes.size() && (bytes[i] == '-' || bytes[i] == '+')) negative = bytes[i++] == '-';
    qint64 value = 0;
    int digits = 0;
    while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') {
        value = value * 10 + (bytes[i] - '0');
        ++i; ++digits;
    }
    if (ok) *ok = digits > 0 && i == bytes.size();
    return negative ? -value : value;
}

// The serial check is this byte sum modulo 100. Example: "AB" sums to 65 + 66 = 131, which gives
// 31.
int sumOf(const QByteArray& bytes)
{
    int total = 0;
    for (char c : bytes) total += static_cast<unsigned char>(c);
    return total;
}

// The network check is this XOR over the data bytes only, without the length or the command.
int xorOf(const QByteArray& bytes)
{
    int x = 0;
    for (char c : bytes) x ^= static_cast<unsigned char>(c);
    return x;
}

// The two frame layouts, with the length and check as given (a fault may
// make either wrong).
QByteArray serialBytes(const QByteArray& cmd, const QByteArray& data, int length, int sum)
{
    // Length and check come in as arguments and are not recomputed, so build can pass deliberately
    // wrong values. Example: 22 data bytes under "04" make a frame of 3 + 3 + 22 + 2 + 1 = 31
    // bytes.
    return ESC + cmd + numberField(length, 3) + data + numberField(sum, 2) + CR;
}

QByteArray networkBytes(const QByteArray& cmd, const QByteArray& data, int length, int check,
                        int trailerWidth)
{
    // Unlike the serial layout, the length sits in front of the command, and the width of the
    // check is chosen by the caller.
    return STX + numberField(length, 3) + cmd + data + numberField(check, trailerWidth) + ETX + CR;
}

// Held data are kept in the order of their key member.
template <typename T, typename Key>
QList<T> sortedBy(QList<T> list, Key T::*key)
{
    // The sort is stable, so entries with equal keys keep the order they were given in.
    std::stable_sort(list.begin(), list.end(), [key](const T& a, const T& b) { return a.*key < b.*key; });
    return list;
}

// The list with `fresh` in place of the entries of the same key.
template <typename T, typename Key>
QList<T> withReplaced(QList<T> list, const T& fresh, Key T::*key)
{
    // Drops every entry with the fresh key and appends the fresh one at the end. The setUpload*
    // setters then sort the list again.
    list.removeIf([&](const T& x) { return x.*key == fresh.*key; });
    list.append(fresh);
    return list;
}

// Consecutive chunks of one side joined into a turn; only those of `link`
// when one is given.
Turns joinedTurns(const QList<TranscriptEntry>& transcript, std::optional<Link> link)
{
    // Example: program "A", program "B", scale "C" become two turns, "AB" and "C". With a link
    // filter, entries of the other link are skipped before joining, so chunks on either side of
    // them merge.
    Turns turns;
    for (const TranscriptEntry& e : transcript) {
        if (link && e.link != *link) continue;
        if (!turns.isEmpty() && turns.last().from == e.from)
            turns.last().bytes += e.bytes;
        else
            turns.append(Turn{e.from, e.bytes});
    }
    return turns;
}

// These tests compare by the declaration order of Kind, so a kind added inside one of these ranges
// silently joins it.
bool isProgramKind(Kind k) { return k >= Kind::Enq && k <= Kind::SpeedKeyRequest; }
bool isProgramRecord(Kind k) { return k >= Kind::Plu && k <= Kind::SpeedKeyRequest; }
bool isUploadKind(Kind k) { return k >= Kind::PluUpload && k <= Kind::SpeedKeyReply; }

QByteArray uploadCommand(Kind k)
{
    // An empty command would make the Out look like a control frame to isRecord.
    switch (k) {
    case Kind::PluUpload: return "50";
    case Kind::SpeedKeyUpload: return "51";
    case Kind::StoreNameUpload: return "56";
    case Kind::GroupUpload: return "54";
    case Kind::OperatorUpload: return "52";
    case Kind::VersionReply: return "99";
    case Kind::PluReply: return "16";
    case Kind::SpeedKeyReply: return "35";
    default: return {};
    }
}

// Where the first text field of a scale record starts in its data.
int firstTextOffset(Kind k)
{
    // Offsets are measured in the data that uploadData builds. For PluUpload, 2 group + 8 PLU + 8
    // price + 6 item code + 3 + 3 shelf life + 3 + 5 tare + 2 come to 40. PluReply puts "00" in
    // front, which makes 42. The value -1 makes the Quote fault a no-op.
    switch (k) {
    case Kind::PluUpload: return 40;
    case Kind::PluReply: return 42;
    case Kind::StoreNameUpload: return 0;
    case Kind::GroupUpload:
    case Kind::OperatorUpload: return 2;
    case Kind::VersionReply: return 0;
    default: return -1;
    }
}

Kind serialRecordKind(const QByteArray& cmd)
{
    // The same command means different kinds on the two links, as "02" shows: it is Operator here
    // and Plu in networkRecordKind.
    if (cmd == "00") return Kind::Plu;
    if (cmd == "01") return Kind::SpeedKey;
    if (cmd == "02") return Kind::Operator;
    if (cmd == "04") return Kind::Group;
    if (cmd == "06") return Kind::StoreName;
    if (cmd == "07") return Kind::LabelFormat;
    return Kind::Unknown;
}

Kind networkRecordKind(const QByteArray& cmd)
{
    if (cmd == "02") return Kind::Plu;
    if (cmd == "05") return Kind::SpeedKeyBlock;
    if (cmd == "06") return Kind::StoreName;
    if (cmd == "07") return Kind::Group;
    if (cmd == "10") return Kind::Operator;
    if (cmd == "15") return Kind::LabelBlock;
    if (cmd == "16") return Kind::PluRequest;
    if (cmd == "35") return Kind::SpeedKeyRequest;
    if (cmd == "99") return Kind::VersionRequest;
    return Kind::Unknown;
}

// The serial upload kinds by the kind digit of the request.
Kind uploadKindOfDigit(char digit)
{
    // The digit is the second character of a serial "5x" request. An unknown digit gives Unknown,
    // which onFrame answers with EOT.
    switch (digit) {
    case '0': return Kind::PluUpload;
    case '1': return Kind::SpeedKeyUpload;
    case '6': return Kind::StoreNameUpload;
    case '4': return Kind::GroupUpload;
    case '2': return Kind::OperatorUpload;
    default: return Kind::Unknown;
    }
}

}  // namespace

QString kindName(Kind kind)
{
    // The array is indexed by the numeric value of Kind and must follow its declaration order. An
    // index outside the array gives an empty string.
    static const char* const names[] = {
        "Enq", "Ack", "Nak", "Eot", "Plu", "SpeedKey", "SpeedKeyBlock", "StoreName", "Group",
        "Operator", "LabelFormat", "LabelBlock", "UploadRequest", "VersionRequest", "PluRequest",
        "SpeedKeyRequest", "Unknown", "Garbled", "Stray", "PluUpload", "SpeedKeyUpload",
        "StoreNameUpload", "GroupUpload", "OperatorUpload", "VersionReply", "PluReply",
        "SpeedKeyReply", "AnyRecord", "AnyUpload"};
    const int i = static_cast<int>(kind);
    return i >= 0 && i < int(std::size(names)) ? QString::fromLatin1(names[i]) : QString();
}

const ScaleRecord::FieldPlace* ScaleRecord::place(const QByteArray& name) const
{
    // Linear search: when a name appears twice, the first place wins.
    for (const FieldPlace& p : fields)
        if (name == p.name) return &p;
    return nullptr;
}

QByteArray ScaleRecord::raw(const QByteArray& name) const
{
    const FieldPlace* p = place(name);
    // inFrame places count from the start of the whole frame (the upload digit, the label block
    // header), all others from the data. mid clips at the end, so a short record gives a shorter
    // or empty value, and an unknown name gives an empty one.
    return p ? (p->inFrame ? frame : data).mid(p->at, p->width) : QByteArray();
}

QString ScaleRecord::text(const QByteArray& name) const
{
    QByteArray bytes = raw(name);
    bytes.replace('\0', QByteArray());
    // NUL bytes are removed first. An empty code page on the record is read as WINDOWS-1254, and
    // only trailing blanks are trimmed.
    const QByteArray utf8 = convert(bytes, "UTF-8", codePage.isEmpty() ? "WINDOWS-1254" : codePage);
    QString s = QString::fromUtf8(utf8);
    while (s.endsWith(QLatin1Char(' '))) s.chop(1);
    return s;
}

qint64 ScaleRecord::number(const QByteArray& name) const
{
    // The ok flag is ignored here: a blank or missing field reads as 0, and "12x" reads as 12.
    return valOf(raw(name));
}

// ---------------------------------------------------------------------------
// Internal types

struct SimScale::Faults {
    // These are the merged effects of every rule matching one frame. Flags OR together, Late
    // delays add up, and Noise and Trailing bytes concatenate, while Split, Short, CrApart,
    // Trickle, Tail and Endless keep the values of the last rule added.
    bool refuse = false, nak = false, silent = false;
    bool badChecksum = false, badLength = false, lowLength = false, quote = false, glue = false;
    bool hangUp = false, hangUpAfter = false;
    int late = 0;
    QByteArray before, after;
    int pieces = 1, pieceMs = 0;
    int keep = -1;
    int crApartMs = -1;
    int trickleKeep = -1, trickleCount = 0, trickleMs = 0;
    char trickleByte = '?';
    int tailMs = -1, endlessMs = -1;

    void add(const FrameRule& r)
    {
        switch (r.fault) {
        case Fault::Refuse: refuse = true; break;
        case Fault::Nak: nak = true; break;
        case Fault::Silent: silent = true; break;
        case Fault::Late: late += std::max(0, r.ms); break;
        case Fault::Noise: before += r.noise; break;
        case Fault::Trailing: after += r.noise; break;
        case Fault::Split: pieces = std::max(2, r.pieces); pieceMs = std::max(0, r.ms); break;
        case Fault::BadChecksum: badChecksum = true; break;
        case Fault::BadLength: badLength = true; break;
        case Fault::LowLength: lowLength = true; break;
        case Fault::Short: keep = std::max(0, r.keep); break;
        case Fault::Quote: quote = true; break;
        case Fault::Glue: glue = true; break;
        case Fault::CrApart: crApartMs = std::max(0, r.ms); break;
        case Fault::Trickle:
            trickleKeep = std::max(0, r.keep);
            trickleCount = std::max(0, r.pieces);
            trickleMs = std::max(0, r.ms);
            trickleByte = r.noise;
            break;
        case Fault::Tail: tailMs = std::max(0, r.ms); break;
        case Fault::Endless: endlessMs = std::max(1, r.ms); break;
        case Fault::HangUp: hangUp = true; break;
        case Fault::AnswerAndHangUp: hangUpAfter = true; break;
        }
    }
    // A frame from the program is acted on only when no matching rule refuses it, NAKs it, ignores
    // it or hangs up on it.
    bool takes() const { return !refuse && !nak && !silent && !hangUp; }
};

// One frame the scale is to send: a control byte or a record.
struct SimScale::Out {
    Kind kind = Kind::Ack;
    QByteArray control;     // the byte of a control frame
    QByteArray cmd, data;   // a record
    Link link = Link::Serial;
    // build reads this width only for network records, and serial records always carry two check
    // places.
    int trailer = 2;
    Faults faults;
    bool isRecord() const { return !cmd.isEmpty(); }

    static Out controlFrame(Kind kind, Link link, char byte)
    {
        Out o;
        o.kind = kind;
        o.link = link;
        o.control = QByteArray(1, byte);
        return o;
    }
};

// There is one session per link, holding the receive buffer and the state of the upload in
// progress.
struct SimScale::Session {
    enum class Phase { Idle, Uploading, UploadDone, VersionSent };
    Link link = Link::Serial;
    bool open = false;
    QByteArray buf;
    qint64 lastByteMs = 0;
    Phase phase = Phase::Idle;
    Kind uploadKind = Kind::Unknown;
    // order holds indices into the held list, chosen when the upload starts, and cursor indexes
    // into order.
    QList<int> order;
    int cursor = 0;
    bool enqSent = false;    // ENQ before the record at the cursor went out
    bool enqAcked = false;   // and the program answered it
    bool trickling = false;  // an Endless record is going out
};

// ---------------------------------------------------------------------------

SimScale::SimScale(QObject* parent) : QObject(parent)
{
    clock_.start();
    // The version reply always carries 20 bytes, and this default text fills them until a test
    // sets another.
    setVersionBytes("TEVRA LS-100 V2.10");
    for (int i = 0; i < 2; ++i) {
        sessions_[i] = new Session;
        // Index 0 is the serial session and index 1 the network one, the same mapping that
        // session() and isLinkOpen use.
        sessions_[i]->link = i == 0 ? Link::Serial : Link::Network;
    }
    pumpTimer_.setSingleShot(true);
    pumpTimer_.setTimerType(Qt::PreciseTimer);
    connect(&pumpTimer_, &QTimer::timeout, this, &SimScale::pump);
    resyncTimer_.setSingleShot(true);
    // Drops a partial frame once no byte has arrived for resyncMs_. The drop goes straight to
    // frames_ and heard, not through onFrame, so it is never answered and no rule counts it. Other
    // partial buffers rearm the timer for the earliest one due. Example: with resyncMs_ 200, a
    // last byte at 1000 and now 1150, the timer is set to 50.
    connect(&resyncTimer_, &QTimer::timeout, this, [this] {
        const qint64 t = now();
        qint64 nextDue = -1;
        for (Session* s : sessions_) {
            if (s->buf.isEmpty()) continue;
            if (t - s->lastByteMs >= resyncMs_) {
                ScaleRecord rec;
                rec.kind = Kind::Garbled;
                rec.link = s->link;
                rec.atMs = t;
                rec.frame = s->buf;
                rec.problem = QStringLiteral("unfinished frame dropped");
                rec.codePage = codePage_;
                s->buf.clear();
                frames_.append(rec);
                emit heard(rec);
            } else {
                const qint64 due = s->lastByteMs + resyncMs_ - t;
                nextDue = nextDue < 0 ? due : std::min(nextDue, due);
            }
        }
        if (nextDue >= 0) resyncTimer_.start(int(nextDue));
    });
}

SimScale::~SimScale()
{
    for (Session* s : sessions_) delete s;
}

SimScale::Session& SimScale::session(Link link)
{
    return *sessions_[link == Link::Serial ? 0 : 1];
}

// ---- held data --------------------------------------------------------------

void SimScale::setUploadItems(const QList<ScaleItem>& items)
{
    // Kept sorted by PLU so uploads go out in number order.
    items_ = sortedBy(items, &ScaleItem::plu);
}

void SimScale::setUploadSpeedKeys(const QList<ScaleKey>& keys)
{
    keys_ = sortedBy(keys, &ScaleKey::key);
}

void SimScale::setUploadStoreName(const QString& line1, const QString& line2)
{
    hasStore_ = true;
    store1_ = line1;
    store2_ = line2;
}

void SimScale::clearUploadStoreName()
{
    hasStore_ = false;
    store1_.clear();
    store2_.clear();
}

void SimScale::setUploadGroups(const QList<ScaleGroup>& groups)
{
    groups_ = sortedBy(groups, &ScaleGroup::code);
}

void SimScale::setUploadOperators(const QList<ScaleOperator>& operators)
{
    operators_ = sortedBy(operators, &ScaleOperator::code);
}

void SimScale::setUploadRecords(Kind uploadKind, const QList<QByteArray>& dataParts)
{
    // Raw data parts replace the built records of that kind, and an empty list brings the built
    // records back.
    if (dataParts.isEmpty())
        rawUploads_.remove(uploadKind);
    else
        rawUploads_[uploadKind] = dataParts;
}

void SimScale::setVersionBytes(const QByteArray& bytes)
{
    // Always exactly 20 bytes: longer input is cut and shorter input is padded with blanks.
    version_ = bytes.left(20);
    if (version_.size() < 20) version_ += QByteArray(20 - version_.size(), ' ');
}

void SimScale::setVersionText(const QString& text)
{
    setVersionBytes(encodeText(text, 20));
}

// Text field: the text without trailing blanks in the scale's code page, cut
// to `width` bytes between two characters and padded with blanks.
QByteArray SimScale::encodeText(const QString& text, int width) const
{
    // Converts one character at a time, keeping a surrogate pair together, with //TRANSLIT.
    // Conversion stops at the first character whose bytes would pass the width, so a multi-byte
    // character is never cut. Example: "abcde" at width 4 gives "abcd", and "ab" gives "ab  ".
    QString t = text;
    while (t.endsWith(QLatin1Char(' '))) t.chop(1);
    QByteArray out;
    for (int i = 0; i < t.size();) {
        const int len = (t[i].isHighSurrogate() && i + 1 < t.size()) ? 2 : 1;
        const QByteArray one = convert(t.mid(i, len).toUtf8(), codePage_ + "//TRANSLIT", "UTF-8");
        if (out.size() + one.size() > width) break;
        out += one;
        i += len;
    }
    return out + QByteArray(width - out.size(), ' ');
}

QByteArray SimScale::numberText(qint64 value, int width) const
{
    return zeroPadded_ ? zeroField(value, width) : numberField(value, width);
}

// The records the scale sends, and where they differ from the program's:
// - Serial upload records "50" (items), "51" (keys), "56" (store name), "54"
//   (groups), "52" (operators): ESC, command, length of three places, data in
//   the layout of the matching download record, sum of two places, CR - the
//   program's own serial frame with "5" and the kind digit as command.
// - Serial version reply "99": the same frame with the 20 bytes of the
//   version text.
// - Network PLU reply "16": STX, length, command, data, then FOUR characters
//   before ETX and CR, where the program's frames have the three of their XOR
//   check (the program finds ETX at L + 10 and checks no checksum; the scale
//   writes its XOR there in four places). Its data begin with "00" like the
//   program's PLU record, but the group stands behind the price (PLU at
//   frame offset 8, price 16, group 24), not in front of the PLU number.
// - Network key blocks "35": the layout of the program's key blocks "05"
//   (block number, ten PLU numbers of five places) with the four-character
//   trailer of the PLU reply.
// - Network version reply "99": the program's network frame exactly (three
//   characters of XOR; the program finds ETX at L + 9).
// - Numbers: a scale writes the PLU number and the price zero-padded in their
//   last five and six places ("   00012", "  000150"), where the program
//   sends its stored columns padded with blanks.
int SimScale::uploadCount(Kind uploadKind) const
{
    // A raw override decides the count by itself. SpeedKeyReply sends blocks of ten up to the
    // highest key, which is last because keys_ is sorted: a top key of 23 gives (23 + 9) / 10 = 3
    // blocks, numbered 0 to 2.
    if (rawUploads_.contains(uploadKind)) return rawUploads_.value(uploadKind).size();
    switch (uploadKind) {
    case Kind::PluUpload:
    case Kind::PluReply: return items_.size();
    case Kind::SpeedKeyUpload: return keys_.size();
    case Kind::SpeedKeyReply: {
        const int top = keys_.isEmpty() ? 0 : keys_.last().key;
        return top <= 0 ? 0 : (top + 9) / 10;
    }
    case Kind::StoreNameUpload: return hasStore_ ? 1 : 0;
    case Kind::GroupUpload: return groups_.size();
    case Kind::OperatorUpload: return operators_.size();
    case Kind::VersionReply: return 1;
    default: return 0;
    }
}

QByteArray SimScale::uploadData(Kind uploadKind, int index) const
{
    // value(index) gives an empty record when the index is beyond the raw list.
    if (rawUploads_.contains(uploadKind)) return rawUploads_.value(uploadKind).value(index);
    switch (uploadKind) {
    case Kind::PluUpload:
    case Kind::PluReply: {
        const ScaleItem& it = items_.at(index);
        // Both spellings fill eight places. Example: PLU 12 becomes "   00012" when zero-padded
        // and "      12" otherwise.
        const QByteArray plu = zeroPadded_ ? "   " + zeroField(it.plu, 5) : numberField(it.plu, 8);
        const QByteArray price = zeroPadded_ ? "  " + zeroField(it.price, 6) : numberField(it.price, 8);
        const QByteArray group = numberText(it.group, 2);
        QByteArray d;
        // The serial upload record keeps the layout of the program's PLU
        // record: group first. The network reply puts "00" first and the
        // group behind the price.
        if (uploadKind == Kind::PluUpload)
            d = group + plu + price;
        else
            d = "00" + plu + price + group;
        // The rest follows the layout that fillFields reads: item code at 18, shelf life at 27 and
        // tare at 33, each behind its filler, then "00" to reach 40 (42 for the reply).
        d += numberText(it.itemCode, 6) + "  0" + numberText(it.shelfLife, 3) + "  0"
             + numberText(it.tare, 5) + "00";
        d += encodeText(it.name1, 28);
        // Ingredients are written up to the last non-blank one among the first ten, and blank ones
        // before it still take their 56 places. name2 is written when it has text or when any
        // ingredient follows it, because ingredients sit at fixed offsets behind it.
        int lastIngredient = 0;
        for (int n = 0; n < std::min<int>(10, it.ingredients.size()); ++n)
            if (!it.ingredients[n].trimmed().isEmpty()) lastIngredient = n + 1;
        const bool name2 = !it.name2.trimmed().isEmpty();
        if (lastIngredient > 0 || name2) d += encodeText(it.name2, 28);
        for (int n = 0; n < lastIngredient; ++n) d += encodeText(it.ingredients[n], 56);
        return d;
    }
    case Kind::SpeedKeyUpload: {
        const ScaleKey& k = keys_.at(index);
        return numberField(k.key, 2) + numberField(k.plu, 6);
    }
    case Kind::SpeedKeyReply: {
        // Block index b covers keys b*10+1 to b*10+10, and a key that is not held sends PLU 0.
        // Example: block 1 carries keys 11 to 20. When a key appears twice, its last entry wins.
        QByteArray d = numberField(index, 2);
        for (int k = 1; k <= 10; ++k) {
            const int key = index * 10 + k;
            qint64 plu = 0;
            for (const ScaleKey& sk : keys_)
                if (sk.key == key) plu = sk.plu;
            d += numberField(plu, 5);
        }
        return d;
    }
    case Kind::StoreNameUpload: return encodeText(store1_, 56) + encodeText(store2_, 56);
    case Kind::GroupUpload: {
        const ScaleGroup& g = groups_.at(index);
        return numberField(g.code, 2) + encodeText(g.name, 20);
    }
    case Kind::OperatorUpload: {
        const ScaleOperator& o = operators_.at(index);
        return numberField(o.code, 2) + encodeText(o.name, 10);
    }
    case Kind::VersionReply: return version_;
    default: return {};
    }
}

QList<int> SimScale::uploadOrder(Kind uploadKind, const ScaleRecord& req) const
{
    QList<int> order;
    const int n = uploadCount(uploadKind);
    for (int i = 0; i < n; ++i) {
        // The PLU range request selects the held items by number.
        if (uploadKind == Kind::PluReply && !rawUploads_.contains(uploadKind)) {
            const qint64 plu = items_.at(i).plu;
            if (plu < req.number("from") || plu > req.number("to")) continue;
        }
        order.append(i);
    }
    return order;
}

// ---- frames -----------------------------------------------------------------

QByteArray SimScale::serialFrame(const QByteArray& cmd, const QByteArray& data)
{
    // The correct serial frame: the real length and the byte sum modulo 100.
    return serialBytes(cmd, data, int(data.size()), sumOf(data) % 100);
}

QByteArray SimScale::networkFrame(const QByteArray& cmd, const QByteArray& data, int trailerWidth)
{
    return networkBytes(cmd, data, int(data.size()), xorOf(data), trailerWidth);
}

QByteArray SimScale::build(const Out& out, const Faults& f) const
{
    // A control frame is its single byte, and faults that shape records do not touch it.
    if (!out.isRecord()) return out.control;
    QByteArray data = out.data;
    const int textAt = firstTextOffset(out.kind);
    // Quote overwrites the first byte of the first text field with an apostrophe, and only when
    // that offset lies inside the data.
    if (f.quote && textAt >= 0 && textAt < data.size()) data[textAt] = '\'';
    if (f.keep >= 0 && f.keep < data.size()) data.truncate(f.keep);
    // The length is taken after any Short truncation, so it matches the kept data unless BadLength
    // or LowLength shifts it by one.
    const int length = int(data.size()) + (f.badLength ? 1 : 0) - (f.lowLength ? 1 : 0);
    if (out.link == Link::Serial) {
        const int sum = (sumOf(data) + (f.badChecksum ? 1 : 0)) % 100;
        return serialBytes(out.cmd, data, length, sum);
    }
    // A check of 255 plus the BadChecksum offset wraps to 0.
    const int x = (xorOf(data) + (f.badChecksum ? 1 : 0)) % 256;
    return networkBytes(out.cmd, data, length, x, out.trailer);
}

// ---- rules ------------------------------------------------------------------

void SimScale::misbehave(const FrameRule& rule)
{
    // Every rule starts with no sightings and no applications.
    rules_.append(RuleState{rule, 0, 0});
}

void SimScale::clearMisbehaviour()
{
    rules_.clear();
}

// Each call counts a sighting for every matching rule, so calling it has side effects. It is
// called once per program frame heard and once per upload record built, so a record sent again
// after a NAK is seen again.
SimScale::Faults SimScale::faultsFor(Kind kind, bool program)
{
    Faults f;
    for (RuleState& rs : rules_) {
        const Kind on = rs.rule.on;
        bool match = on == kind;
        // AnyRecord on a program frame matches every program record kind, AnyUpload matches the
        // scale's upload kinds, and a rule on an upload kind never matches a program frame.
        if (program && on == Kind::AnyRecord) match = isProgramRecord(kind);
        if (!program && on == Kind::AnyUpload) match = isUploadKind(kind);
        if (program && isUploadKind(on)) match = false;
        if (!match) continue;
        const int seen = rs.seen++;
        // A negative nth applies on every sighting and ignores times.
        if (rs.rule.nth < 0) {
            f.add(rs.rule);
            continue;
        }
        // Otherwise the first nth sightings are skipped, and then at most times applications
        // follow, with a negative times meaning no limit. Example: nth 1 and times 2 skip sighting
        // 0, apply on sightings 1 and 2, and skip every later one.
        if (seen < rs.rule.nth) continue;
        if (rs.rule.times >= 0 && rs.applied >= rs.rule.times) continue;
        ++rs.applied;
        f.add(rs.rule);
    }
    return f;
}

// ---- input ------------------------------------------------------------------

void SimScale::linkOpened(Link link)
{
    // Opening a link clears its buffer and upload state but leaves output already queued for it.
    Session& s = session(link);
    s.open = true;
    s.buf.clear();
    s.phase = Session::Phase::Idle;
    s.order.clear();
    s.cursor = 0;
}

void SimScale::linkClosed(Link link)
{
    Session& s = session(link);
    // Closing a link also drops the output queued for it, and pump skips anything due on a closed
    // link.
    s.open = false;
    s.buf.clear();
    s.phase = Session::Phase::Idle;
    discardPendingOutput(link);
}

bool SimScale::isLinkOpen(Link link) const
{
    return sessions_[link == Link::Serial ? 0 : 1]->open;
}

void SimScale::discardPendingOutput(Link link)
{
    // Queued hang-ups for the link are removed along with its data.
    std::erase_if(queue_, [link](const Pending& p) { return p.link == link; });
}

void SimScale::feed(Link link, const QByteArray& bytes)
{
    // Empty input does nothing. Input on a closed link opens it first, which resets its session.
    if (bytes.isEmpty()) return;
    Session& s = session(link);
    if (!s.open) linkOpened(link);
    const qint64 t = now();
    // Any byte from the program while an Endless record is going out cancels that link's remaining
    // queued output.
    if (s.trickling) {   // the program's answer ends the endless record
        discardPendingOutput(link);
        s.trickling = false;
    }
    // The bytes are logged before parsing, so the transcript shows the program's bytes ahead of
    // the answer they cause.
    transcript_.append(TranscriptEntry{link, From::Program, t, bytes});
    s.buf += bytes;
    s.lastByteMs = t;
    parse(link);
    // A running timer is not restarted, because it re-arms itself from each buffer's lastByteMs.
    if (!s.buf.isEmpty() && !resyncTimer_.isActive()) resyncTimer_.start(resyncMs_);
}

void SimScale::parse(Link link)
{
    Session& s = session(link);
    const qint64 t = now();
    // Keeps cutting frames until the buffer is empty or the parser reports that it needs more
    // bytes.
    while (!s.buf.isEmpty()) {
        const bool progressed = link == Link::Serial ? parseSerial(s, t) : parseNetwork(s, t);
        if (!progressed) break;
    }
}

namespace {

ScaleRecord makeRecord(Kind kind, Link link, qint64 t, const QByteArray& frame, const QByteArray& codePage)
{
    ScaleRecord rec;
    rec.kind = kind;
    rec.link = link;
    rec.atMs = t;
    rec.frame = frame;
    rec.codePage = codePage;
    return rec;
}

Kind controlKind(char c)
{
    switch (c) {
    case ENQ: return Kind::Enq;
    case ACK: return Kind::Ack;
    case NAK: return Kind::Nak;
    case EOT: return Kind::Eot;
    default: return Kind::Stray;
    }
}

}  // namespace

// A byte in front of the buffer that starts no frame: a control frame is
// heard, the tail of a frame (CR, LF, NUL) dropped, anything else heard as
// stray.
bool SimScale::takeLoneByte(Session& s, qint64 t)
{
    // Always consumes exactly one byte, so parse makes progress on any junk.
    QByteArray& b = s.buf;
    const char c = b[0];
    if (c == ENQ || c == ACK || c == NAK || c == EOT)
        onFrame(s, makeRecord(controlKind(c), s.link, t, b.left(1), codePage_));
    else if (c != CR && c != LF && c != '\0')
        onFrame(s, makeRecord(Kind::Stray, s.link, t, b.left(1), codePage_));
    b.remove(0, 1);
    return true;
}

// The whole buffer heard as one garbled frame of the command `cmd`.
bool SimScale::dropGarbled(Session& s, qint64 t, const QByteArray& cmd, const QString& why)
{
    // The whole buffer goes, including any later frames already in it, and onFrame answers it as a
    // garbled frame.
    QByteArray& b = s.buf;
    ScaleRecord rec = makeRecord(Kind::Garbled, s.link, t, b, codePage_);
    rec.command = cmd;
    rec.problem = why;
    b.clear();
    onFrame(s, rec);
    return true;
}

// One frame off the front of the serial buffer. False: wait for more bytes.
bool SimScale::parseSerial(Session& s, qint64 t)
{
    QByteArray& b = s.buf;
    if (b[0] != ESC) return takeLoneByte(s, t);   // CR, LF, NUL: the tail of a command frame
    // Four bytes tell a command frame (CR at offset 3) apart from a record.
    if (b.size() < 4) return false;
    const QByteArray cmd = b.mid(1, 2);
    // Command frames: ESC, two characters, CR, LF, NUL.
    if ((cmd[0] == '5' || cmd == "99") && b[3] == CR) {
        int used = 4;
        if (b.size() > used && b[used] == LF) ++used;
        if (b.size() > used && b[used] == '\0') ++used;
        ScaleRecord rec = makeRecord(cmd == "99" ? Kind::VersionRequest : Kind::UploadRequest,
                                     s.link, t, b.left(used), codePage_);
        rec.command = cmd;
        // The upload digit is read from the frame itself, at offset 2.
        if (rec.kind == Kind::UploadRequest) rec.fields.push_back({"digit", 2, 1, true});
        b.remove(0, used);
        onFrame(s, rec);
        return true;
    }
    // Records: ESC, command, length (four places for the label format).
    const int width = cmd == "07" ? 4 : 3;
    if (b.size() < 3 + width) return false;
    bool ok = false;
    const qint64 length = valOf(b.mid(3, width).trimmed(), &ok);
    if (!ok || length < 0) return dropGarbled(s, t, cmd, QStringLiteral("length field not a number"));
    // Three header bytes, the length field, the data, two sum places and CR. Example: "04" with
    // length 22 needs 3 + 3 + 22 + 3 = 31 bytes.
    const qint64 total = 3 + width + length + 3;
    if (b.size() < total) return false;
    const QByteArray frame = b.left(total);
    const QByteArray data = frame.mid(3 + width, length);
    ScaleRecord rec = makeRecord(serialRecordKind(cmd), s.link, t, frame, codePage_);
    rec.command = cmd;
    rec.data = data;
    // When the length points to a byte that is not CR, the frame end cannot be found, so the whole
    // buffer is reported as garbled.
    if (frame[total - 1] != CR) {
        rec.kind = Kind::Garbled;
        rec.problem = QStringLiteral("no CR where the length field puts the end");
        rec.frame = b;
        b.clear();
        onFrame(s, rec);
        return true;
    }
    bool sumOk = false;
    const qint64 sum = valOf(frame.mid(3 + width + length, 2).trimmed(), &sumOk);
    // A wrong sum still consumes exactly this frame and fills its fields, and the Garbled kind
    // makes onFrame answer NAK.
    if (!sumOk || sum != sumOf(data) % 100) {
        rec.kind = Kind::Garbled;
        rec.problem = QStringLiteral("sum check differs");
    }
    b.remove(0, total);
    fillFields(rec);
    onFrame(s, rec);
    return true;
}

// One frame off the front of the network buffer. False: wait for more bytes.
bool SimScale::parseNetwork(Session& s, qint64 t)
{
    QByteArray& b = s.buf;
    if (b[0] != STX) return takeLoneByte(s, t);   // CR, LF, NUL: the CR behind an ETX
    // STX, three length places and the two command characters have to be present first.
    if (b.size() < 6) return false;
    const QByteArray cmd = b.mid(4, 2);
    auto garbled = [&](const QString& why) { return dropGarbled(s, t, cmd, why); };
    qint64 dataAt = 6, length = 0;
    if (cmd == "15") {
        // Label block: "  0" in the length field, the block's own length of
        // four places behind the two digits; the checksum covers the file
        // bytes only.
        if (b.size() < 12) return false;
        bool ok = false;
        length = valOf(b.mid(8, 4).trimmed(), &ok);
        if (!ok || length < 0) return garbled(QStringLiteral("block length not a number"));
        dataAt = 12;
    } else {
        bool ok = false;
        length = valOf(b.mid(1, 3).trimmed(), &ok);
        if (!ok || length < 0) return garbled(QStringLiteral("length field not a number"));
    }
    // The data are followed by three check places and then ETX. Example: a length of 20 puts ETX
    // at 6 + 20 + 3 = 29.
    const qint64 etxAt = dataAt + length + 3;
    if (b.size() < etxAt + 1) return false;
    if (b[etxAt] != ETX) return garbled(QStringLiteral("no ETX where the length field puts it"));
    qint64 used = etxAt + 1;
    // The CR after ETX is optional and taken only if it is already here. One that arrives later is
    // dropped by takeLoneByte.
    if (b.size() > used && b[used] == CR) ++used;
    const QByteArray frame = b.left(used);
    ScaleRecord rec = makeRecord(networkRecordKind(cmd), s.link, t, frame, codePage_);
    rec.command = cmd;
    rec.data = frame.mid(dataAt, length);
    bool xorOk = false;
    // The check is read from three places behind the data and compared with the XOR of the data
    // alone.
    const qint64 x = valOf(frame.mid(dataAt + length, 3).trimmed(), &xorOk);
    if (!xorOk || x != xorOf(rec.data)) {
        rec.kind = Kind::Garbled;
        rec.problem = QStringLiteral("XOR check differs");
    }
    if (cmd == "15") {
        // The label block header fields are placed in the frame, not in the data.
        rec.fields.push_back({"blockCount", 6, 1, true});
        rec.fields.push_back({"blockNumber", 7, 1, true});
        rec.fields.push_back({"blockLength", 8, 4, true});
    }
    b.remove(0, used);
    fillFields(rec);
    onFrame(s, rec);
    return true;
}

void SimScale::fillFields(ScaleRecord& rec) const
{
    static const char* const ingredients[] = {"ingredient1", "ingredient2", "ingredient3", "ingredient4",
                                              "ingredient5", "ingredient6", "ingredient7", "ingredient8",
                                              "ingredient9", "ingredient10"};
    static const char* const plus[] = {"plu1", "plu2", "plu3", "plu4", "plu5",
                                       "plu6", "plu7", "plu8", "plu9", "plu10"};
    const QByteArray& d = rec.data;
    rec.fields.reserve(rec.fields.size() + 20);
    // A field is added only when it starts inside the data. One that runs past the end is still
    // added and gets clipped by raw, and keep relies on this through has().
    auto put = [&](const char* name, int at, int width) {
        if (at < d.size()) rec.fields.push_back({name, at, width, false});
    };
    switch (rec.kind) {
    case Kind::Plu: {
        // The network PLU record has a two-character prefix, so every offset shifts by two. The
        // gaps at 24 to 27 and 30 to 33 are the fillers that uploadData writes. Ingredient n
        // starts at base + 96 + 56*(n-1), so the tenth starts at base + 600.
        int base = 0;
        if (rec.link == Link::Network) {
            put("prefix", 0, 2);
            base = 2;
        }
        put("group", base, 2);
        put("plu", base + 2, 8);
        put("price", base + 10, 8);
        put("itemCode", base + 18, 6);
        put("shelfLife", base + 27, 3);
        put("tare", base + 33, 5);
        put("name1", base + 40, 28);
        put("name2", base + 68, 28);
        for (int n = 1; n <= 10; ++n)
            put(ingredients[n - 1], base + 96 + 56 * (n - 1), 56);
        break;
    }
    case Kind::SpeedKey:
        put("key", 0, 2);
        put("plu", 2, 6);
        break;
    case Kind::SpeedKeyBlock:
        put("block", 0, 2);
        for (int k = 1; k <= 10; ++k)
            put(plus[k - 1], 2 + 5 * (k - 1), 5);
        break;
    case Kind::StoreName:
        put("line1", 0, 56);
        put("line2", 56, 56);
        break;
    case Kind::Group:
        put("code", 0, 2);
        put("name", 2, 20);
        break;
    case Kind::Operator:
        put("code", 0, 2);
        put("name", 2, 10);
        break;
    case Kind::LabelFormat:
    case Kind::LabelBlock:
        // The file field covers all the data and is added even when the data are empty.
        rec.fields.push_back({"file", 0, d.size(), false});
        break;
    case Kind::PluRequest:
        put("prefix", 0, 2);
        put("from", 2, 8);
        put("to", 10, 8);
        break;
    case Kind::VersionRequest:
    case Kind::SpeedKeyRequest:
        rec.fields.push_back({"data", 0, d.size(), false});
        break;
    default:
        break;
    }
}

// ---- the conversation ---------------------------------------------------------

void SimScale::onFrame(Session& s, ScaleRecord rec)
{
    using Phase = Session::Phase;
    // Only kinds in isProgramKind's range see rules. Unknown, garbled and stray frames get none,
    // so they are always answered by NAK or by nothing.
    const Faults fin = isProgramKind(rec.kind) ? faultsFor(rec.kind, true) : Faults{};
    const bool takes = fin.takes();
    const bool network = s.link == Link::Network;
    auto control = [&](Kind k, char byte) { return Out::controlFrame(k, s.link, byte); };
    QList<Out> outs;
    // A frame that a fault refuses is still recorded, but as not accepted.
    bool accepted = takes;

    switch (rec.kind) {
    case Kind::Enq:
        if (takes) {
            // ENQ resets the phase to Idle even in the middle of an upload, which abandons that
            // upload.
            s.phase = Phase::Idle;
            outs.append(control(Kind::Ack, ACK));
        }
        break;
    case Kind::Ack:
        if (!takes) break;
        if (s.phase == Phase::Uploading) {
            // While an ENQ waits for its answer, an ACK answers the ENQ and the record follows.
            // Otherwise the ACK confirms the record and the cursor moves on.
            if (s.enqSent && !s.enqAcked) {
                s.enqAcked = true;   // the ENQ is answered: the record follows
            } else {
                ++s.cursor;
                s.enqSent = s.enqAcked = false;
            }
            outs = nextUploadOuts(s);
        } else if (s.phase == Phase::VersionSent) {
            s.phase = Phase::Idle;
            // The network side answers the ACK that closes the version exchange with an ACK of its
            // own, and the serial side stays quiet.
            if (network) outs.append(control(Kind::Ack, ACK));
        }
        break;
    case Kind::Nak:
        if (!takes) break;
        if (s.phase == Phase::Uploading) {
            // Clearing enqSent with enqAcked still false makes nextUploadOuts send the ENQ again,
            // while a NAK after the record sends the record again. A NAK in Idle is ignored.
            if (s.enqSent && !s.enqAcked) s.enqSent = false;   // the ENQ again
            outs = nextUploadOuts(s);   // the same frame again
        } else if (s.phase == Phase::VersionSent) {
            s.cursor = 0;   // the version reply again
            outs = nextUploadOuts(s);
        }
        break;
    case Kind::Eot:
        if (!takes) break;
        // EOT gets a network ACK only right after a finished upload, and it ends any phase.
        if (network && s.phase == Phase::UploadDone) outs.append(control(Kind::Ack, ACK));
        s.phase = Phase::Idle;
        break;
    case Kind::Plu:
    case Kind::SpeedKey:
    case Kind::SpeedKeyBlock:
    case Kind::StoreName:
    case Kind::Group:
    case Kind::Operator:
    case Kind::LabelFormat:
    case Kind::LabelBlock:
        if (takes) outs.append(control(Kind::Ack, ACK));
        break;
    case Kind::UploadRequest: {
        const QByteArray digit = rec.raw("digit");
        // An unknown upload digit is answered with EOT and the request counts as not accepted.
        const Kind kind = uploadKindOfDigit(digit.isEmpty() ? '\0' : digit[0]);
        if (!takes) break;
        if (kind == Kind::Unknown) {
            outs.append(control(Kind::Eot, EOT));
            accepted = false;
        } else {
            startUpload(s, kind, rec);
            outs = nextUploadOuts(s);
        }
        break;
    }
    case Kind::PluRequest:
    case Kind::SpeedKeyRequest:
        if (!takes) break;
        startUpload(s, rec.kind == Kind::PluRequest ? Kind::PluReply : Kind::SpeedKeyReply, rec);
        outs = nextUploadOuts(s);
        break;
    case Kind::VersionRequest:
        if (!takes) break;
        // The version reply is a one-record upload without a closing EOT:
        // the program's ACK ends it.
        startUpload(s, Kind::VersionReply, rec);
        outs = nextUploadOuts(s);
        // The phase is still Uploading only when the single record went out, and VersionSent then
        // lets the program's ACK end the exchange.
        if (s.phase == Phase::Uploading) s.phase = Phase::VersionSent;
        break;
    case Kind::Unknown:
    case Kind::Garbled:
        accepted = false;
        if (takes) outs.append(control(Kind::Nak, NAK));
        break;
    default:   // stray bytes are not answered
        accepted = false;
        break;
    }

    rec.accepted = accepted;
    // Only accepted frames are kept, and only when keepDownloads_ is set. Every frame is recorded
    // and emitted before its answer is queued.
    if (accepted && keepDownloads_) keep(rec);
    frames_.append(rec);
    emit heard(rec);
    answer(s, fin, outs);
}

// A downloaded record becomes held data (setKeepDownloads).
void SimScale::keep(const ScaleRecord& rec)
{
    switch (rec.kind) {
    case Kind::Plu: {
        ScaleItem it;
        it.plu = rec.number("plu");
        it.price = rec.number("price");
        it.group = int(rec.number("group"));
        it.itemCode = int(rec.number("itemCode"));
        it.shelfLife = int(rec.number("shelfLife"));
        it.tare = int(rec.number("tare"));
        it.name1 = rec.text("name1");
        it.name2 = rec.text("name2");
        for (int n = 1; n <= 10; ++n) {
            const QByteArray name = "ingredient" + QByteArray::number(n);
            // Only the ingredients that the record actually reaches are kept, in order.
            if (rec.has(name)) it.ingredients.append(rec.text(name));
        }
        // An item with the same PLU is replaced, and the list is sorted again.
        setUploadItems(withReplaced(items_, it, &ScaleItem::plu));
        break;
    }
    case Kind::SpeedKey:
    case Kind::SpeedKeyBlock: {
        QList<ScaleKey> fresh;
        if (rec.kind == Kind::SpeedKey) {
            fresh.append({int(rec.number("key")), rec.number("plu")});
        } else {
            const int block = int(rec.number("block"));
            for (int k = 1; k <= 10; ++k)
                fresh.append({block * 10 + k, rec.number("plu" + QByteArray::number(k))});
        }
        QList<ScaleKey> keys = keys_;
        for (const ScaleKey& f : fresh) keys = withReplaced(keys, f, &ScaleKey::key);
        setUploadSpeedKeys(keys);
        break;
    }
    case Kind::StoreName:
        setUploadStoreName(rec.text("line1"), rec.text("line2"));
        break;
    case Kind::Group: {
        setUploadGroups(withReplaced(groups_, {int(rec.number("code")), rec.text("name")},
                                     &ScaleGroup::code));
        break;
    }
    case Kind::Operator: {
        setUploadOperators(withReplaced(operators_, {int(rec.number("code")), rec.text("name")},
                                        &ScaleOperator::code));
        break;
    }
    default:
        break;
    }
}

void SimScale::startUpload(Session& s, Kind uploadKind, const ScaleRecord& req)
{
    s.uploadKind = uploadKind;
    // The order is fixed here, while uploadData reads the held lists by index when each record is
    // built.
    s.order = uploadOrder(uploadKind, req);
    s.cursor = 0;
    s.enqSent = s.enqAcked = false;
    s.phase = Session::Phase::Uploading;
}

// The record at the upload's cursor (and the ones glued to it), or the
// closing EOT when none is left.
QList<SimScale::Out> SimScale::nextUploadOuts(Session& s)
{
    QList<Out> outs;
    for (;;) {
        // Past the last record the upload ends with EOT, UploadDone and uploadEnded. The version
        // reply ends without any of these.
        if (s.cursor >= s.order.size()) {
            if (s.uploadKind == Kind::VersionReply) break;   // no closing EOT
            outs.append(Out::controlFrame(Kind::Eot, s.link, EOT));
            s.phase = Session::Phase::UploadDone;
            emit uploadEnded(s.link, s.uploadKind);
            break;
        }
        // Only serial uploads, not the version reply, send an ENQ first when enqBeforeUpload_ is
        // set. The program's ACK sets enqAcked, and the next call sends the record.
        if (enqBeforeUpload_ && s.link == Link::Serial && s.uploadKind != Kind::VersionReply
            && !s.enqAcked) {
            outs.append(Out::controlFrame(Kind::Enq, s.link, ENQ));
            s.enqSent = true;
            break;
        }
        Out o;
        o.kind = s.uploadKind;
        o.link = s.link;
        o.cmd = uploadCommand(s.uploadKind);
        o.data = uploadData(s.uploadKind, s.order[s.cursor]);
        o.trailer = s.link == Link::Serial ? 2
                    : (s.uploadKind == Kind::VersionReply ? 3 : 4);
        o.faults = faultsFor(s.uploadKind, false);
        outs.append(o);
        // A Glue fault appends the next record to the same answer, without an ENQ between them.
        // The loop runs until a record without Glue or the end, and the end adds the closing EOT
        // to the same answer.
        if (!o.faults.glue) break;
        ++s.cursor;
        s.enqSent = false;
        s.enqAcked = true;   // a glued record comes without its ENQ
        if (s.uploadKind == Kind::VersionReply) break;
    }
    return outs;
}

// Puts the answer on the output queue with the faults of the frame it
// answers (fin) and of each record in it.
void SimScale::answer(Session& s, const Faults& fin, QList<Out> outs)
{
    answerOnly(s, fin, std::move(outs));
    // A hang-up is queued behind everything already waiting, even when answerOnly sent nothing,
    // and pump turns it into the hangUp signal.
    if (fin.hangUp || fin.hangUpAfter) {
        // Behind whatever answer went before it on the queue.
        const qint64 due = std::max(now(), queue_.empty() ? 0 : queue_.back().due);
        queue_.push_back(Pending{s.link, QByteArray(), due, 0, true});
        if (!pumpTimer_.isActive()) pumpTimer_.start(int(std::max<qint64>(0, queue_.front().due - now())));
    }
}

void SimScale::answerOnly(Session& s, const Faults& fin, QList<Out> outs)
{
    // Silent and HangUp on the answered frame write nothing. Refuse and Nak replace the whole
    // answer with a single EOT or NAK.
    if (fin.silent || fin.hangUp) return;
    if (fin.refuse || fin.nak) {
        outs = {Out::controlFrame(fin.refuse ? Kind::Eot : Kind::Nak, s.link, fin.refuse ? EOT : NAK)};
    }
    if (outs.isEmpty()) return;

    // gap: the least pause after the write before it, as it really went out.
    struct Write { qint64 at; QByteArray bytes; int gap = 0; };
    QList<Write> writes;
    // Writes are timed from now plus the general answer delay plus any Late delay on the answered
    // frame.
    qint64 t = now() + answerDelay_ + fin.late;
    QByteArray pending;
    // Consecutive bytes without a timing fault are collected and go out as one write at t.
    auto flush = [&] {
        if (!pending.isEmpty()) writes.append({t, pending, 0});
        pending.clear();
    };
    // bytes in up to `pieces` writes pieceMs apart, the first at `at`.
    auto split = [&](const QByteArray& bytes, int pieces, int pieceMs, qint64& at) {
        const int n = std::min<int>(pieces, int(bytes.size()));
        const int step = (int(bytes.size()) + n - 1) / std::max(1, n);
        for (int i = 0; i < bytes.size(); i += step) {
            writes.append({at, bytes.mid(i, step), i == 0 ? 0 : pieceMs});
            if (i + step < bytes.size()) at += pieceMs;
        }
    };
    // The closing CR of the last write on its own, ms after the rest.
    auto crApart = [&](int ms) {
        // A CR is added as its own write even when the last write did not end with one. The ms
        // becomes its gap, which pump counts from the moment the write before it went out.
        Write& last = writes.last();
        if (last.bytes.endsWith(CR)) last.bytes.chop(1);
        writes.append({last.at, QByteArray(1, CR), ms});
    };
    // the last byte of the writes so far goes out tailMs after them
    auto tailApart = [&](int tailMs) {
        // The last byte is cut off the final write and sent tailMs after the later of t and that
        // write's time.
        flush();
        if (writes.isEmpty()) return;
        const Write last = writes.takeLast();
        if (last.bytes.size() > 1) writes.append({last.at, last.bytes.chopped(1), last.gap});
        t = std::max(t, last.at) + tailMs;
        writes.append({t, last.bytes.right(1), tailMs});
    };
    for (const Out& out : outs) {
        Faults f = out.faults;
        // Faults that shape record content on the answered frame pass to each record in the
        // answer, but not to control frames.
        if (out.isRecord()) {   // faults on the answered frame that shape a record
            f.badChecksum |= fin.badChecksum;
            f.badLength |= fin.badLength;
            f.lowLength |= fin.lowLength;
            f.quote |= fin.quote;
            if (fin.keep >= 0) f.keep = fin.keep;
        }
        if (f.silent) continue;
        // A per-record Refuse or Nak sends that single byte in place of the record.
        QByteArray bytes = f.refuse ? QByteArray(1, EOT) : f.nak ? QByteArray(1, NAK) : build(out, f);
        bytes = f.before + bytes + f.after;
        if (f.late > 0) {
            flush();
            t += f.late;
        }
        // Only the first trickleKeep bytes of the frame go out, then trickleCount copies of
        // trickleByte trickleMs apart. The rest of the frame is never sent.
        if (out.isRecord() && f.trickleKeep >= 0) {
            pending += bytes.left(f.trickleKeep);
            flush();
            for (int i = 0; i < f.trickleCount; ++i) {
                t += f.trickleMs;
                writes.append({t, QByteArray(1, f.trickleByte), f.trickleMs});
            }
        } else if (f.crApartMs >= 0) {
            flush();
            writes.append({t, bytes, 0});
            crApart(f.crApartMs);
        } else if (f.endlessMs > 0 && out.isRecord()) {
            flush();
            // The frame end is removed (CR on serial, ETX and CR on network), and every byte
            // becomes its own write endlessMs apart.
            bytes.chop(out.link == Link::Serial ? 1 : 2);
            bytes += QByteArray(10000, ' ');   // far longer than any test waits
            split(bytes, int(bytes.size()), f.endlessMs, t);
            s.trickling = true;
        } else if (f.pieces > 1) {
            flush();
            split(bytes, f.pieces, f.pieceMs, t);
        } else {
            // Plain output waits in pending, so it shares a write with whatever follows it until a
            // timing fault flushes.
            pending += bytes;
            if (f.tailMs >= 0) tailApart(f.tailMs);
        }
    }
    flush();
    if (writes.isEmpty()) return;
    // Noise and Trailing on the answered frame wrap the whole answer, not each record.
    writes.first().bytes.prepend(fin.before);
    writes.last().bytes.append(fin.after);
    if (fin.crApartMs >= 0) crApart(fin.crApartMs);
    // A Split on the answered frame re-cuts the whole answer regardless of earlier write
    // boundaries. Only the first write's time survives, and the gaps before it had been applied
    // are lost.
    if (fin.pieces > 1) {
        QByteArray all;
        for (const Write& w : writes) all += w.bytes;
        qint64 at = writes.first().at;
        writes.clear();
        split(all, fin.pieces, fin.pieceMs, at);
    }
    if (fin.tailMs >= 0) tailApart(fin.tailMs);
    for (const Write& w : writes) enqueue(s.link, w.bytes, w.at, w.gap);
}

// ---- output -------------------------------------------------------------------

void SimScale::enqueue(Link link, const QByteArray& bytes, qint64 notBeforeMs, int gapMs)
{
    qint64 due = notBeforeMs;
    // No item is due before the last one queued, so writes leave in the order they were queued.
    if (!queue_.empty()) due = std::max(due, queue_.back().due);   // keep the order
    queue_.push_back(Pending{link, bytes, due, gapMs});
    if (!pumpTimer_.isActive()) pumpTimer_.start(int(std::max<qint64>(0, queue_.front().due - now())));
}

void SimScale::pump()
{
    // Sends everything now due. Items for a closed link are dropped, and a hang-up only emits
    // hangUp.
    while (!queue_.empty() && queue_.front().due <= now()) {
        const Pending p = queue_.front();
        queue_.pop_front();
        if (!isLinkOpen(p.link)) continue;
        if (p.hangUp) {
            emit hangUp(p.link);
            continue;
        }
        const qint64 at = now();
        // The transcript takes the actual send time. transmit and sent both carry the same bytes.
        transcript_.append(TranscriptEntry{p.link, From::Scale, at, p.bytes});
        emit transmit(p.link, p.bytes);
        emit sent(p.link, p.bytes);
        // A pause between two parts counts from the moment the first went.
        if (!queue_.empty() && queue_.front().gap > 0)
            queue_.front().due = std::max(queue_.front().due, at + queue_.front().gap);
    }
    if (!queue_.empty()) pumpTimer_.start(int(std::max<qint64>(0, queue_.front().due - now())));
}

// ---- what happened --------------------------------------------------------------

QList<ScaleRecord> SimScale::received(Kind kind) const
{
    QList<ScaleRecord> out;
    for (const ScaleRecord& r : frames_) {
        // Only accepted frames count here, and AnyRecord selects every program record kind.
        if (!r.accepted) continue;
        if (r.kind == kind || (kind == Kind::AnyRecord && isProgramRecord(r.kind))) out.append(r);
    }
    return out;
}

QList<ScaleRecord> SimScale::received() const
{
    return received(Kind::AnyRecord);
}

void SimScale::clearReceived()
{
    // This clears every heard frame, garbled and unaccepted ones included, but leaves the
    // transcript.
    frames_.clear();
}

void SimScale::clearTranscript()
{
    transcript_.clear();
}

Turns SimScale::conversation() const
{
    return joinedTurns(transcript_, std::nullopt);
}

Turns SimScale::conversation(Link link) const
{
    return joinedTurns(transcript_, link);
}

QByteArray SimScale::bytesFrom(From from) const
{
    QByteArray all;
    // Both links are mixed here, in the order the chunks were logged.
    for (const TranscriptEntry& e : transcript_)
        if (e.from == from) all += e.bytes;
    return all;
}

QString SimScale::render(const QByteArray& bytes)
{
    QString out;
    for (char ch : bytes) {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case 0x00: out += QStringLiteral("<NUL>"); break;
        case 0x02: out += QStringLiteral("<STX>"); break;
        case 0x03: out += QStringLiteral("<ETX>"); break;
        case 0x04: out += QStringLiteral("<EOT>"); break;
        case 0x05: out += QStringLiteral("<ENQ>"); break;
        case 0x06: out += QStringLiteral("<ACK>"); break;
        case 0x0A: out += QStringLiteral("<LF>"); break;
        case 0x0D: out += QStringLiteral("<CR>"); break;
        case 0x15: out += QStringLiteral("<NAK>"); break;
        case 0x1B: out += QStringLiteral("<ESC>"); break;
        default:
            // Other non-printable bytes and all bytes from 0x7F up are shown as two lowercase hex
            // digits. Example: 0x7F becomes "<7f>".
            if (c < 0x20 || c >= 0x7F)
                out += QStringLiteral("<%1>").arg(c, 2, 16, QLatin1Char('0'));
            else
                out += QLatin1Char(char(c));
        }
    }
    return out;
}

// Google Test finds these PrintTo overloads in the same namespace and uses them to show turns and
// records in failure messages.
void PrintTo(const Turn& turn, std::ostream* os)
{
    *os << (turn.from == From::Program ? "PC " : "SC ") << SimScale::render(turn.bytes).toStdString();
}

void PrintTo(const ScaleRecord& record, std::ostream* os)
{
    *os << kindName(record.kind).toStdString() << (record.accepted ? " accepted " : " not taken ")
        << SimScale::render(record.frame).toStdString();
    if (!record.problem.isEmpty()) *os << " (" << record.problem.toStdString() << ")";
}

QString SimScale::transcriptText() const
{
    QString out;
    for (const TranscriptEntry& e : transcript_) {
        // The time is right-aligned in six places, followed by the link, the direction and the
        // rendered bytes, one chunk per line.
        out += QStringLiteral("%1 %2 %3 %4\n")
                   .arg(e.atMs, 6)
                   .arg(e.link == Link::Serial ? QStringLiteral("ser") : QStringLiteral("net"))
                   .arg(e.from == From::Program ? QStringLiteral("PC>") : QStringLiteral("SC>"))
                   .arg(render(e.bytes));
    }
    return out;
}

}  // namespace simscale
