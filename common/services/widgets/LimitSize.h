#pragma once

#include <QObject>

#include <memory>

class QWidget;

// Gives a window a minimum and a maximum size. Values are pixels; 0 (or less) means no
// limit of our own in that direction.
class ILimitSize {
public:
    virtual ~ILimitSize() = default;
    // Puts the limits in force on AHandle's window. True when this call took the window
    // over; false when AHandle is null or the window was already taken (by this object the
    // new limits are in force all the same; by another one they are only stored).
    virtual bool SetLimit(QWidget *AHandle, int AMinWidth, int AMinHeight, int AMaxWidth, int AMaxHeight) = 0;
};

class ILimitSizeFactory {
public:
    virtual ~ILimitSizeFactory() = default;
    virtual std::unique_ptr<ILimitSize> CreateLimitSize() = 0;
};

// The registered factory, the Qt one unless replaced; null when none is registered.
ILimitSizeFactory *LimitSizeFactory();
// Replaces the registered factory (not owned; null removes it). Tests use it.
void RegisterLimitSizeFactory(ILimitSizeFactory *AFactory);
// The built-in factory, which carries the limits out with Qt's minimum and maximum sizes.
ILimitSizeFactory *QtLimitSizeFactory();

// A window's minimum and maximum size as a non-visual child object of the window (or of any
// object whose parent chain reaches it). When the chain holds no widget the values are only
// stored. A setter given the value the property already has does nothing. Freeing it
// gives the window back the limits it had before.
class TLimitSize : public QObject {
    Q_OBJECT
public:
    explicit TLimitSize(QObject *AOwner);
    ~TLimitSize() override;

    int MinWidth() const { return FMinWidth; }
    int MinHeight() const { return FMinHeight; }
    int MaxWidth() const { return FMaxWidth; }
    int MaxHeight() const { return FMaxHeight; }
    // Each returns what SetLimit returned, false when the value was unchanged.
    bool SetMinWidth(int Value);
    bool SetMinHeight(int Value);
    bool SetMaxWidth(int Value);
    bool SetMaxHeight(int Value);

    // Stores the four values; forwards them with the root window to the ILimitSize when
    // both exist and returns its result; otherwise false.
    bool SetLimit(int AMinWidth, int AMinHeight, int AMaxWidth, int AMaxHeight);
    // The window of the first widget in the parent chain, else null.
    QWidget *RootForm() const;

private:
    std::unique_ptr<ILimitSize> FLimitSize;
    int FMinHeight = 0;
    int FMaxWidth = 0;
    int FMinWidth = 0;
    int FMaxHeight = 0;
};
