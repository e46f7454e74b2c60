#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillon"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quillon"));
    auto *label = new QLabel(QStringLiteral("Quillon: the device log viewer is on its way."), &window);
    window.setCentralWidget(label);
    window.resize(640, 400);
    window.show();
    return QApplication::exec();
}
