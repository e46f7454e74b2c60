#pragma once

#include <QMetaObject>
#include <QObject>

#include <memory>
#include <type_traits>
#include <utility>

// ThreadSanitizer sees the order that std::mutex and std::thread give, but not the order
// that Qt's own locks give (Qt is not built with it), so every hand-off through Qt's event
// queue would read as a race. The suite's hand-offs say the order in so many words: what
// the sender did before the call happens before the work, and for a blocking call the work
// happens before what the sender does after it. Other builds compile to the plain call.

#if defined(__SANITIZE_THREAD__)
#define SUITE_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SUITE_THREAD_SANITIZER 1
#endif
#endif

#ifdef SUITE_THREAD_SANITIZER
extern "C" void __tsan_acquire(void *AAddress);
extern "C" void __tsan_release(void *AAddress);
#endif

#ifdef SUITE_THREAD_SANITIZER
// The work with the order stated around it, on the call object's own address (known to
// both threads without reading it): its making comes before the run, the run before its
// end, wherever Qt ends it. Token tells the sender of a blocking call that the run is done.
template <class Fn>
struct TOrderedCall {
    std::shared_ptr<char> Token;
    Fn Work;

    TOrderedCall(std::shared_ptr<char> AToken, Fn AWork) : Token(std::move(AToken)), Work(std::move(AWork))
    {
        __tsan_release(this);
    }
    TOrderedCall(TOrderedCall &&AOther) noexcept : Token(std::move(AOther.Token)), Work(std::move(AOther.Work))
    {
        __tsan_release(this);
    }
    TOrderedCall(const TOrderedCall &AOther) : Token(AOther.Token), Work(AOther.Work) { __tsan_release(this); }
    TOrderedCall &operator=(const TOrderedCall &) = delete;
    ~TOrderedCall() { __tsan_acquire(this); }
    void operator()()
    {
        __tsan_acquire(this);
        Work();
        __tsan_release(Token.get());
        __tsan_release(this);
    }
};
#endif

// QMetaObject::invokeMethod(ATarget, AWork, AType) with the order made known.
template <class Fn>
void InvokeInOrder(QObject *ATarget, Fn &&AWork, Qt::ConnectionType AType)
{
#ifdef SUITE_THREAD_SANITIZER
    auto Token = std::make_shared<char>(0);
    QMetaObject::invokeMethod(ATarget, TOrderedCall<std::decay_t<Fn>>(Token, std::forward<Fn>(AWork)), AType);
    __tsan_acquire(Token.get());
#else
    QMetaObject::invokeMethod(ATarget, std::forward<Fn>(AWork), AType);
#endif
}
