// The C exports of libravelink.so. Every export holds the one library lock
// for its whole run and catches every exception; the poll thread only tries
// the lock, so it never reads a reply an export waits for.
#include "ecrlink/ravelink.h"

#include "ecrlink/Exports.h"
#include "ecrlink/LinkCore.h"
#include "ecrlink/Slw32.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// The link layer's failures reach the host as the link result codes.
static_assert(kSlwBadPort == RAVELINK_LINK_BAD_PORT);
// Each link code must equal its public RAVELINK_LINK_* value because the exports return the
// layer's codes unchanged; a mismatch stops the build.
static_assert(kSlwBadSettings == RAVELINK_LINK_BAD_SETTINGS);
static_assert(kSlwCannotOpen == RAVELINK_LINK_CANNOT_OPEN);
static_assert(kSlwNotSerial == RAVELINK_LINK_NOT_SERIAL);
static_assert(kSlwNotInitialised == RAVELINK_LINK_NOT_INITIALISED);
static_assert(kSlwNotOpen == RAVELINK_LINK_NOT_OPEN);
static_assert(kSlwBadMessage == RAVELINK_LINK_BAD_MESSAGE);
static_assert(kSlwWriteFailed == RAVELINK_LINK_WRITE_FAILED);
static_assert(kSlwReadFailed == RAVELINK_LINK_READ_FAILED);

namespace {

using namespace ecr;

// GetVersion returns this pointer; it points at a literal, so it stays valid for the library's
// whole life.
constexpr const char* kVersion = "1.0.1.738";
// Wait between two poll ticks; StopPoll's notify cuts the wait short, so stopping does not wait
// out the interval.
constexpr auto kPollInterval = std::chrono::milliseconds(100);

// The one process-wide state: the link core, the report store behind the report texts, and the
// poll thread that runs PollTick while the port is open. m_lock serialises exports and ticks,
// while m_pollMutex and m_wake only guard m_stop.
class Library {
public:
    Library() : m_link(Slw32Port()) {}

    // Unload: close an open port and stop the poll thread in any case, also
    // when the close fails.
    ~Library()
    {
        // The destructor takes m_lock itself because no export holds it here. Joining the poll
        // thread inside it does not hang, since the thread only try_locks m_lock and so keeps
        // looping until it sees m_stop.
        try {
            std::lock_guard guard(m_lock);
            if (m_link.IsOpen())
                m_link.CloseCom(m_link.Port());
            StopPoll();
        } catch (...) {
        }
    }

    // Not copyable: the poll thread captures this, and m_lock must be the one lock every export
    // takes.
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    std::mutex& Lock() { return m_lock; }
    Link& Core() { return m_link; }
    ReportStore& Reports() { return m_reports; }

    // The poll thread starts only when the link opened. If the thread cannot start, the port is
    // closed again and the exception goes on to Guarded, which turns it into kBadReply.
    int Open(int port)
    {
        const int rc = m_link.OpenCom(port);
        if (rc == kOk) {
            try {
                StartPoll();
            } catch (...) {
                m_link.CloseCom(port); // no poll thread: the port does not stay open without it
                throw;
            }
        }
        return rc;
    }

    int Close(int port)
    {
        // A failed close leaves the port open, so the poll thread keeps running to serve it.
        const int rc = m_link.CloseCom(port);
        if (rc == kOk)
            StopPoll();
        return rc;
    }

private:
    void StartPoll()
    {
        // Joining any earlier thread first keeps a second Open from assigning over a joinable
        // std::thread, which would call std::terminate.
        StopPoll();
        // Written without m_pollMutex because no poll thread runs at this point.
        m_stop = false;
        m_poll = std::thread([this] { PollLoop(); });
    }

    void StopPoll()
    {
        {
            // Set under m_pollMutex so the loop cannot test the predicate, miss this store and
            // then sleep through the notify.
            std::lock_guard guard(m_pollMutex);
            m_stop = true;
        }
        m_wake.notify_all();
        // Also reached with no thread, as from the destructor or a repeated Close; joinable guards
        // the join.
        if (m_poll.joinable())
            m_poll.join();
    }

    void PollLoop()
    {
        std::unique_lock wait(m_pollMutex);
        // wait_for returns true once m_stop is set, which ends the loop; on a timeout with m_stop
        // still false it returns false and one tick runs.
        while (!m_wake.wait_for(wait, kPollInterval, [this] { return m_stop; })) {
            // m_pollMutex is released during the tick so StopPoll can set m_stop without waiting
            // for PollTick to finish.
            wait.unlock();
            // A held lock skips this tick rather than delaying it, so an export that holds m_lock
            // while it joins the thread in StopPoll never waits on the thread in turn.
            if (m_lock.try_lock()) {
                try {
                    // Exceptions are swallowed so the thread keeps polling and m_lock is always
                    // unlocked afterwards.
                    m_link.PollTick();
                } catch (...) {
                }
                m_lock.unlock();
            }
            wait.lock();
        }
    }

    std::mutex m_lock;
    Link m_link;
    ReportStore m_reports;
    std::thread m_poll;
    std::mutex m_pollMutex;
    std::condition_variable m_wake;
    // Read by the loop's predicate under m_pollMutex.
    bool m_stop = false;
};

Library& Lib()
{
    // Built on the first export that needs it and destroyed at unload; the language runs its
    // construction once, even when threads race.
    static Library library;
    return library;
}

// Runs an operation under the library lock; an exception becomes -1
// (or "busy" for the Booleans).
template <class Operation>
std::int32_t Guarded(Operation operation, std::int32_t onException = kBadReply)
{
    try {
        // Lib() sits inside the try, so a construction that throws also yields onException.
        Library& lib = Lib();
        std::lock_guard guard(lib.Lock());
        return operation(lib);
    } catch (...) {
        return onException;
    }
}

} // namespace

extern "C" {

int32_t CloseCom(int32_t port)
{
    return Guarded([&](Library& lib) { return lib.Close(port); });
}

int32_t PosBusy(void)
{
    // An exception reports busy (1), not -1, because the host reads this as a Boolean; passing
    // true here and false in PosBusy1 is the only difference between the two exports.
    return Guarded([](Library& lib) { return lib.Core().PosBusy(true) ? 1 : 0; }, 1);
}

int32_t ReceiveKeyPos(int32_t* keyPosition)
{
    return Guarded([&](Library& lib) { return ecr::ReceiveKeyPos(lib.Core(), keyPosition); });
}

int32_t SetKeyPos(int32_t keyPosition)
{
    return Guarded([&](Library& lib) { return ecr::SetKeyPos(lib.Core(), keyPosition); });
}

int32_t SetTurkish(void)
{
    return Guarded([](Library& lib) { return ecr::SetTurkish(lib.Core()); });
}

int32_t LoadPLU(const char* barcode, const char* name, double price, uint8_t department)
{
    return Guarded([&](Library& lib) { return ecr::LoadPlu(lib.Core(), barcode, name, price, department); });
}

int32_t LoadDepartment(uint8_t number, const char* name, double price, uint8_t g, uint8_t f, uint8_t b, uint8_t v,
                       int32_t m)
{
    return Guarded(
        [&](Library& lib) { return ecr::LoadDepartment(lib.Core(), number, name, price, g, f, b, v, m); });
}

int32_t LoadGroup(const char* name1, const char* name2, const char* name3, const char* name4, const char* name5)
{
    // The five pointers go into one array for ecr::LoadGroup; it lives on this frame for the whole
    // guarded call.
    const char* const names[5] = {name1, name2, name3, name4, name5};
    return Guarded([&](Library& lib) { return ecr::LoadGroup(lib.Core(), names); });
}

int32_t LoadTender(uint8_t number, const char* name, double m, double r)
{
    return Guarded([&](Library& lib) { return ecr::LoadTender(lib.Core(), number, name, m, r); });
}

int32_t LoadVat(int32_t h, int32_t j, int32_t k, int32_t l, int32_t m, int32_t o)
{
    // The six rates are gathered in argument order for ecr::LoadVat.
    const int32_t rates[6] = {h, j, k, l, m, o};
    return Guarded([&](Library& lib) { return ecr::LoadVat(lib.Core(), rates); });
}

int32_t LoadMessage(uint8_t line, const char* text)
{
    return Guarded([&](Library& lib) { return ecr::LoadMessage(lib.Core(), line, text); });
}

int32_t LoadOperator(uint8_t number, const char* name)
{
    return Guarded([&](Library& lib) { return ecr::LoadOperator(lib.Core(), number, name); });
}

int32_t DeletePLU(const char* barcode)
{
    return Guarded([&](Library& lib) { return ecr::DeletePlu(lib.Core(), barcode); });
}

int32_t GetSales(const char* fileName, uint8_t filter)
{
    return Guarded([&](Library& lib) {
        // GetSales and Getsales1 share ecr::GetSales and differ only in the SalesExport tag.
        return ecr::GetSales(lib.Core(), SalesExport::GetSales, fileName, filter);
    });
}

int32_t ClearSales(void)
{
    return Guarded([](Library& lib) { return ecr::ClearSales(lib.Core()); });
}

int32_t LoadModifier(uint8_t number, uint8_t o, uint8_t g, double f, double m)
{
    return Guarded([&](Library& lib) { return ecr::LoadModifier(lib.Core(), number, o, g, f, m); });
}

int32_t GetDepartment(uint8_t number, char* buffer)
{
    return Guarded([&](Library& lib) { return ecr::GetDepartment(lib.Core(), number, buffer); });
}

int32_t GetVat(char* buffer)
{
    return Guarded([&](Library& lib) { return ecr::GetVat(lib.Core(), buffer); });
}

int32_t GetGroup(uint8_t number, char* buffer)
{
    return Guarded([&](Library& lib) { return ecr::GetGroup(lib.Core(), number, buffer); });
}

int32_t GetOperator(uint8_t number, char* buffer)
{
    return Guarded([&](Library& lib) { return ecr::GetOperator(lib.Core(), number, buffer); });
}

int32_t GetHeader(uint8_t line, char* buffer)
{
    return Guarded([&](Library& lib) { return ecr::GetHeader(lib.Core(), line, buffer); });
}

int32_t DisplayMsg(const char* text)
{
    return Guarded([&](Library& lib) { return ecr::DisplayMsgExport(lib.Core(), text); });
}

int32_t LoadLogo(const char* bitmapFileName)
{
    return Guarded([&](Library& lib) { return ecr::LoadLogo(lib.Core(), bitmapFileName); });
}

int32_t GetZRep(void)
{
    return Guarded([](Library& lib) { return ecr::GetZRep(lib.Core()); });
}

int32_t GetXRep(char** report)
{
    // The report text comes from the ReportStore that the Library owns, not from the call's stack.
    return Guarded([&](Library& lib) { return ecr::GetXRep(lib.Core(), lib.Reports(), report); });
}

int32_t GetSCasiyerRep(uint8_t zMode, char** report)
{
    return Guarded([&](Library& lib) {
        // The four mode reports differ only in the ModeReport tag passed to ecr::GetModeReport.
        return ecr::GetModeReport(lib.Core(), lib.Reports(), ModeReport::SCasiyer, zMode, report);
    });
}

int32_t GetTCasiyerRep(uint8_t zMode, char** report)
{
    return Guarded([&](Library& lib) {
        return ecr::GetModeReport(lib.Core(), lib.Reports(), ModeReport::TCasiyer, zMode, report);
    });
}

int32_t GetFinanceRep(uint8_t zMode, char** report)
{
    return Guarded([&](Library& lib) {
        return ecr::GetModeReport(lib.Core(), lib.Reports(), ModeReport::Finance, zMode, report);
    });
}

int32_t GetHourlyRep(uint8_t zMode, char** report)
{
    return Guarded([&](Library& lib) {
        return ecr::GetModeReport(lib.Core(), lib.Reports(), ModeReport::Hourly, zMode, report);
    });
}

int32_t LoadCurrency(uint8_t number, const char* name, uint8_t p, double v, double l)
{
    return Guarded([&](Library& lib) { return ecr::LoadCurrency(lib.Core(), number, name, p, v, l); });
}

int32_t GetCurrency(uint8_t number, char* buffer)
{
    return Guarded([&](Library& lib) { return ecr::GetCurrency(lib.Core(), number, buffer); });
}

int32_t GetFiscalRepWithNo(uint8_t zMode, char** report, uint16_t firstNumber, uint16_t lastNumber)
{
    return Guarded([&](Library& lib) {
        return ecr::GetFiscalRepWithNo(lib.Core(), lib.Reports(), zMode, report, firstNumber, lastNumber);
    });
}

int32_t GetFiscalRepWithDate(uint8_t zMode, char** report, uint16_t firstDay, uint16_t firstMonth,
                             uint16_t firstYear, uint16_t lastDay, uint16_t lastMonth, uint16_t lastYear)
{
    return Guarded([&](Library& lib) {
        return ecr::GetFiscalRepWithDate(lib.Core(), lib.Reports(), zMode, report, firstDay, firstMonth, firstYear,
                                         lastDay, lastMonth, lastYear);
    });
}

int32_t LoadLogoFromCode(const char* logoFileName)
{
    return Guarded([&](Library& lib) { return ecr::LoadLogoFromCode(lib.Core(), logoFileName); });
}

int32_t GetPlu(const char* fileName)
{
    return Guarded([&](Library& lib) { return ecr::GetPlu(lib.Core(), fileName); });
}

const char* GetVersion(void)
{
    // Takes neither the lock nor the Library, so it answers before OpenCom and never constructs
    // Lib().
    return kVersion;
}

int32_t PosBusy1(void)
{
    return Guarded([](Library& lib) { return lib.Core().PosBusy(false) ? 1 : 0; }, 1);
}

int32_t GetTender(uint8_t number, char* buffer)
{
    return Guarded([&](Library& lib) { return ecr::GetTender(lib.Core(), number, buffer); });
}

int32_t GetModifier(uint8_t number, char* buffer)
{
    return Guarded([&](Library& lib) { return ecr::GetModifier(lib.Core(), number, buffer); });
}

int32_t ClearError(void)
{
    return Guarded([](Library& lib) { return lib.Core().ClearError(); });
}

int32_t GetPLUNumber(void)
{
    return Guarded([](Library& lib) { return ecr::GetPluNumber(lib.Core()); });
}

int32_t ConnectionTest(void)
{
    return Guarded([](Library& lib) { return lib.Core().ConnectionTest(); });
}

int32_t Getsales1(const char* fileName, uint8_t filter)
{
    return Guarded([&](Library& lib) {
        return ecr::GetSales(lib.Core(), SalesExport::Getsales1, fileName, filter);
    });
}

int32_t OpenCom(int32_t port)
{
    // Goes through Library::Open, not the link directly, so the poll thread starts together with
    // the port.
    return Guarded([&](Library& lib) { return lib.Open(port); });
}

}
