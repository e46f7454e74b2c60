#include "LimitSize.h"

#include <QPointer>
#include <QWidget>

#include <map>

namespace {

class TLimitSizeQt;

// Which object governs which window; one entry per window.
std::map<const QWidget *, TLimitSizeQt *> &WindowRegistry()
{
    static std::map<const QWidget *, TLimitSizeQt *> registry;
    return registry;
}

class TLimitSizeQt final : public ILimitSize {
public:
    ~TLimitSizeQt() override
    {
        auto &registry = WindowRegistry();
        for (auto it = registry.begin(); it != registry.end(); ++it) {
            if (it->second == this) {
                registry.erase(it);
                break;
            }
        }
        if (FWnd) {
            FWnd->setMinimumSize(FOriginalMin);
            FWnd->setMaximumSize(FOriginalMax);
        }
    }

    bool SetLimit(QWidget *AHandle, int AMinWidth, int AMinHeight, int AMaxWidth, int AMaxHeight) override
    {
        FMinW = AMinWidth;
        FMinH = AMinHeight;
        FMaxW = AMaxWidth;
        FMaxH = AMaxHeight;
        if (AHandle == nullptr)
            return false;
        QWidget *window = AHandle->window();
        auto &registry = WindowRegistry();
        const auto found = registry.find(window);
        if (found != registry.end()) {
            if (found->second->FWnd == window) {
                if (found->second == this)
                    Apply();
                return false;
            }
            registry.erase(found); // a window that was destroyed; its address is reused
        }
        FWnd = window;
        FOriginalMin = window->minimumSize();
        FOriginalMax = window->maximumSize();
        registry[window] = this;
        Apply();
        return true;
    }

private:
    // Each value on its own: a value of 0 or less leaves that bound as the window had it.
    void Apply()
    {
        if (!FWnd)
            return;
        FWnd->setMinimumSize(FMinW > 0 ? FMinW : FOriginalMin.width(), FMinH > 0 ? FMinH : FOriginalMin.height());
        FWnd->setMaximumSize(FMaxW > 0 ? FMaxW : FOriginalMax.width(), FMaxH > 0 ? FMaxH : FOriginalMax.height());
    }

    QPointer<QWidget> FWnd;
    QSize FOriginalMin;
    QSize FOriginalMax;
    int FMinW = 0;
    int FMinH = 0;
    int FMaxW = 0;
    int FMaxH = 0;
};

class TLimitSizeFactoryQt final : public ILimitSizeFactory {
public:
    std::unique_ptr<ILimitSize> CreateLimitSize() override { return std::make_unique<TLimitSizeQt>(); }
};

TLimitSizeFactoryQt DefaultFactory;
ILimitSizeFactory *RegisteredFactory = &DefaultFactory;

} // namespace

ILimitSizeFactory *LimitSizeFactory()
{
    return RegisteredFactory;
}

void RegisterLimitSizeFactory(ILimitSizeFactory *AFactory)
{
    RegisteredFactory = AFactory;
}

ILimitSizeFactory *QtLimitSizeFactory()
{
    return &DefaultFactory;
}

TLimitSize::TLimitSize(QObject *AOwner) : QObject(AOwner)
{
    if (ILimitSizeFactory *factory = LimitSizeFactory())
        FLimitSize = factory->CreateLimitSize();
}

TLimitSize::~TLimitSize() = default;

QWidget *TLimitSize::RootForm() const
{
    // The window the owner sits in, not the top of the whole chain: a secondary window is a
    // child of the main window, and its limits are its own.
    for (QObject *owner = parent(); owner != nullptr; owner = owner->parent()) {
        if (auto *widget = qobject_cast<QWidget *>(owner))
            return widget->window();
    }
    return nullptr;
}

bool TLimitSize::SetLimit(int AMinWidth, int AMinHeight, int AMaxWidth, int AMaxHeight)
{
    FMinWidth = AMinWidth;
    FMinHeight = AMinHeight;
    FMaxWidth = AMaxWidth;
    FMaxHeight = AMaxHeight;
    QWidget *form = RootForm();
    if (!FLimitSize || form == nullptr)
        return false;
    return FLimitSize->SetLimit(form, AMinWidth, AMinHeight, AMaxWidth, AMaxHeight);
}

bool TLimitSize::SetMinWidth(int Value)
{
    return Value != FMinWidth && SetLimit(Value, FMinHeight, FMaxWidth, FMaxHeight);
}

bool TLimitSize::SetMinHeight(int Value)
{
    return Value != FMinHeight && SetLimit(FMinWidth, Value, FMaxWidth, FMaxHeight);
}

bool TLimitSize::SetMaxWidth(int Value)
{
    return Value != FMaxWidth && SetLimit(FMinWidth, FMinHeight, Value, FMaxHeight);
}

bool TLimitSize::SetMaxHeight(int Value)
{
    return Value != FMaxHeight && SetLimit(FMinWidth, FMinHeight, FMaxWidth, Value);
}
