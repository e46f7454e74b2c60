#pragma once

#include "ApplicationType.h"
#include "uStyleUtils.h"

#include <QDialog>

class QLabel;
class QFrame;
class QPushButton;
class TFormStyleChanger;

// The version window: the program's title and four-part version, and the icon of the tool
// it describes. Applies the stored style when created and follows later changes.
class TfrmVersion : public QDialog {
    Q_OBJECT
public:
    explicit TfrmVersion(QWidget *AOwner = nullptr);
    ~TfrmVersion() override;

    // Shows the icon at AIndex of ImageListIcon (the ordinal of a TApplicationType); none
    // for an index without an image (Pellora).
    void SetGlyphImageIndex(int AIndex);

    QLabel *GlyphIcon = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblVersion = nullptr;
    QFrame *ldSep = nullptr;
    QPushButton *btnClose = nullptr;
    TImageList ImageListIcon;

private:
    void FormCreate();
    void FillSeparator();

    TFormStyleChanger *FFormStyleChanger = nullptr;
    int FGlyphImageIndex = -1;
};

// The application's main window, owner of the suite's dialogs; null when there is none.
[[nodiscard]] QWidget *ApplicationMainWindow();

// Shows the version window modally for a tool of the suite, owned by the main window.
void ShowVersionWindow(TApplicationType AApplicationType);
