#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <typeinfo>
#include <vector>

// An idle handler: a method bound to an object (or a plain function), with the framework's
// idle arguments Sender and Done. Two handlers are equal when they bind the same method to
// the same object, so one can be removed with a handler made the same way:
//     ApplicationIdle()->AddEvent(TIdleEvent(this, &TfrmMain::IdleUpdateDisplayLog));
//     ApplicationIdle()->RemoveEvent(TIdleEvent(this, &TfrmMain::IdleUpdateDisplayLog));
// A handler bound to a QObject is skipped once that object is gone.
class TIdleEvent {
public:
    template <class T>
    TIdleEvent(T *AObject, void (T::*AMethod)(QObject *Sender, bool &Done))
        : FObject(AObject), FType(&typeid(AMethod)),
          FCall([AObject, AMethod](QObject *Sender, bool &Done) { (AObject->*AMethod)(Sender, Done); })
    {
        static_assert(sizeof(AMethod) <= sizeof(FMethod), "method pointer too large");
        std::memcpy(FMethod.data(), &AMethod, sizeof(AMethod));
        if constexpr (std::is_base_of_v<QObject, T>) {
            FGuard = AObject;
            FTracksObject = true;
        }
    }
    explicit TIdleEvent(void (*AFunction)(QObject *Sender, bool &Done));

    bool operator==(const TIdleEvent &AOther) const;
    // False once the bound QObject has been destroyed.
    bool IsAlive() const { return !FTracksObject || !FGuard.isNull(); }
    void operator()(QObject *Sender, bool &Done) const { FCall(Sender, Done); }

private:
    const void *FObject = nullptr;
    const std::type_info *FType = nullptr;
    std::array<unsigned char, 32> FMethod{};
    bool FTracksObject = false;
    QPointer<QObject> FGuard;
    std::function<void(QObject *, bool &)> FCall;
};

// Lets several windows share the application's idle event: each time the main thread's
// event loop has handled what was queued and is about to wait for more (the dispatcher's
// aboutToBlock) every handler runs once, in the order added, with the application as Sender and one Done flag (true to start with).
// When a handler leaves Done false the loop does not wait and idles again at once.
// Handlers added or removed while the handlers run take effect at once: a removed one is not
// called any more, an added one from the next pass. A pass never runs inside another (a
// handler opening a modal dialog does not re-enter the handlers). Main thread only.
class TApplicationIdle : public QObject {
    Q_OBJECT
public:
    // Needs the QCoreApplication; made before it, it attaches on the first AddEvent.
    explicit TApplicationIdle(QObject *AParent = nullptr);
    ~TApplicationIdle() override;

    // Appends; the same handler may be added twice and then runs twice per pass.
    void AddEvent(const TIdleEvent &IdleEvent);
    // Removes the first entry equal to IdleEvent; none found, nothing happens.
    void RemoveEvent(const TIdleEvent &IdleEvent);
    qsizetype Count() const { return qsizetype(FList.size()); }
    // One pass over the handlers, as on an idle event; returns the Done flag.
    bool DoIdle();

private:
    struct TEntry {
        std::uint64_t Id;
        TIdleEvent Event;
    };
    void Attach();
    void AboutToBlock();

    std::vector<TEntry> FList;
    std::uint64_t FNextId = 1;
    bool FDispatching = false;
    QMetaObject::Connection FConnection;
};

// The process-wide multiplexer, made on first use (after the QCoreApplication exists).
TApplicationIdle *ApplicationIdle();
