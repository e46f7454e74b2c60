#include "ApplicationIdle.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <memory>

TIdleEvent::TIdleEvent(void (*AFunction)(QObject *Sender, bool &Done)) : FType(&typeid(AFunction)), FCall(AFunction)
{
    static_assert(sizeof(AFunction) <= sizeof(FMethod), "function pointer too large");
    std::memcpy(FMethod.data(), &AFunction, sizeof(AFunction));
}

bool TIdleEvent::operator==(const TIdleEvent &AOther) const
{
    return FObject == AOther.FObject && *FType == *AOther.FType && FMethod == AOther.FMethod;
}

TApplicationIdle::TApplicationIdle(QObject *AParent) : QObject(AParent)
{
    Attach();
}

TApplicationIdle::~TApplicationIdle()
{
    QObject::disconnect(FConnection);
    FList.clear();
}

void TApplicationIdle::Attach()
{
    if (FConnection)
        return;
    QCoreApplication *app = QCoreApplication::instance();
    if (app == nullptr)
        return;
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(app->thread());
    if (dispatcher == nullptr)
        return;
    FConnection = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TApplicationIdle::AboutToBlock,
                          Qt::DirectConnection);
}

void TApplicationIdle::AddEvent(const TIdleEvent &IdleEvent)
{
    Attach();
    FList.push_back(TEntry{FNextId++, IdleEvent});
}

void TApplicationIdle::RemoveEvent(const TIdleEvent &IdleEvent)
{
    const auto found =
        std::find_if(FList.begin(), FList.end(), [&](const TEntry &AEntry) { return AEntry.Event == IdleEvent; });
    if (found != FList.end())
        FList.erase(found);
}

bool TApplicationIdle::DoIdle()
{
    bool done = true;
    if (FDispatching)
        return done;
    FDispatching = true;
    // Ids, not entries: handlers may add or remove entries while the pass runs.
    std::vector<std::uint64_t> ids;
    ids.reserve(FList.size());
    for (const TEntry &entry : FList)
        ids.push_back(entry.Id);
    QObject *sender = QCoreApplication::instance();
    for (std::uint64_t id : ids) {
        const auto found =
            std::find_if(FList.begin(), FList.end(), [id](const TEntry &AEntry) { return AEntry.Id == id; });
        if (found == FList.end() || !found->Event.IsAlive())
            continue;
        // A copy: the handler may remove its own entry.
        const TIdleEvent event = found->Event;
        event(sender, done);
    }
    // Entries of windows that went away without removing themselves.
    std::erase_if(FList, [](const TEntry &AEntry) { return !AEntry.Event.IsAlive(); });
    FDispatching = false;
    return done;
}

void TApplicationIdle::AboutToBlock()
{
    if (QThread::currentThread() != thread())
        return;
    if (!DoIdle()) {
        if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread()))
            dispatcher->wakeUp();
    }
}

TApplicationIdle *ApplicationIdle()
{
    static const std::unique_ptr<TApplicationIdle> instance = std::make_unique<TApplicationIdle>();
    return instance.get();
}
